// The questionnaire's field entry checks: what runs when the user enters a
// field (its help page while it is empty, amounts unformatted for editing),
// what the numeric fields let through from the keyboard, and the checks that
// run when the user leaves a field.
//
// A check never lets a refused value stay: the message is shown, the field
// is emptied and the focus goes back to it before the focus change that ran
// the check is over, so that whoever moved the focus (ConfirmarEdicion, a
// click on another field) finds the focus back in the field.

#include "UQTRVCoop.h"

#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UErrores.h"
#include "UFAyuda00.h"
#include "UFpobl.h"
#include "UGuarda.h"
#include "UPrompter.h"
#include "UUtilidades.h"
#include "UValidaciones.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>

namespace {

// Years the fields accept.
constexpr int PrimerAnyoExercici = 2017;
constexpr int UltimoAnyoExercici = 2018;
constexpr int UltimoAnyoFundacion = 2019;
constexpr int AnyoInicioProyecto = 2019;

QString Cat(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString TextoCodigo(const QString& codigo)
{
    return TextoDeError(codigo, QStringLiteral("cat"));
}

// The year placeholders of the message texts, every occurrence, ignoring
// case.
QString Rellenar(QString texto, const QString& marca, const QString& valor)
{
    return texto.replace(marca, valor, Qt::CaseInsensitive);
}

// The messages of the year checks, their years filled in.
QString MensajeAnyoExercici(const QString& codigo)
{
    QString mensaje = TextoCodigo(codigo);
    mensaje = Rellenar(mensaje, Cat("#añoa"), QString::number(PrimerAnyoExercici));
    return Rellenar(mensaje, Cat("#añob"), QString::number(UltimoAnyoExercici));
}

QString MensajeAnyoFundacion(const QString& codigo)
{
    return Rellenar(TextoCodigo(codigo), Cat("#año"), QString::number(UltimoAnyoFundacion) + QLatin1Char('.'));
}

// The message a field's exit check gives for a text that is not a value of
// the field at all: what a refused paste shows.
std::function<QString(const QString&)> MensajeCodigo(const char* codigo)
{
    return [codigo](const QString&) { return TextoCodigo(QLatin1String(codigo)); };
}

// The project summary takes Enter only while it holds other than its
// maximum number of lines.
class TFiltroResumen : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            return false;
        auto* memo = qobject_cast<QPlainTextEdit*>(objeto);
        if (memo && memo->document()->blockCount() == TFQTRVCoop::LineasResumen) {
            tecla->accept();
            return true;
        }
        return false;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Wiring

void TFQTRVCoop::ConectarEntrada()
{
    auto edit = [this](const char* nombre) { return Control<TPBEditEx>(QString::fromLatin1(nombre)); };

    // Exit checks.
    using Salida = void (TFQTRVCoop::*)(TPBEditEx*);
    const struct {
        Salida manejador;
        std::initializer_list<const char*> campos;
    } salidas[] = {
        {&TFQTRVCoop::soldniExit, {"soldni"}},
        {&TFQTRVCoop::sol_nifExit, {"solnif"}},
        {&TFQTRVCoop::dadescpExit, {"dadescp"}},
        {&TFQTRVCoop::dadescorreoExit, {"dadescorreo", "dadescorreoreplegal", "dadesEmailTecnic"}},
        {&TFQTRVCoop::dadestelExit, {"dadestel", "dadestelfmobil"}},
        {&TFQTRVCoop::dadesfaxExit, {"dadesfax"}},
        {&TFQTRVCoop::dadesexertancExit, {"dadesexertanc"}},
        {&TFQTRVCoop::anyfExit, {"anyf"}},
        // importremuneracio takes amounts like dadesfac (same key filter and
        // entry rewrite), so it gets the same amount check on leaving.
        {&TFQTRVCoop::dadesactExit, {"dadesfac", "importremuneracio", "dadesact", "dadesdespesard", "dadesfactinter"}},
        {&TFQTRVCoop::dadesplantillaExit, {"dadesplantilla", "dadesexporta"}},
        {&TFQTRVCoop::solimportExit, {"solimport", "prestotproj"}},
        {&TFQTRVCoop::dadesporccapitalExit, {"dadesporccapital"}},
        {&TFQTRVCoop::soldiafExit, {"soldiaf"}},
        {&TFQTRVCoop::dginiralExit, {"dginiral", "dgfinral"}},
    };
    for (const auto& s : salidas) {
        for (const char* n : s.campos) {
            TPBEditEx* campo = edit(n);
            if (!campo)
                continue;
            const Salida manejador = s.manejador;
            connect(campo, &TPBEditEx::Salida, this, [this, campo, manejador] {
                // A window that is closing checks nothing: there is nobody
                // to tell and nowhere to go back to.
                if (Cerrando())
                    return;
                const QPointer<TPBEditEx> dejado(campo);
                auto comprobar = [this, dejado, manejador] {
                    if (dejado)
                        Protegido([&] { (this->*manejador)(dejado.data()); });
                };
                // Hidden, not closed: the document area hides a window while
                // it changes its state (another window maximized in front of
                // it, restored, minimised), and the focus leaves the field on
                // the way. Its check waits for the field's next exit or the
                // window's next commit or close, which run it whatever window
                // is active then.
                if (!isVisible()) {
                    campoSinComprobar_ = campo;
                    comprobacionPendiente_ = comprobar;
                    return;
                }
                if (campoSinComprobar_ == campo) {
                    campoSinComprobar_ = nullptr;
                    comprobacionPendiente_ = nullptr;
                }
                comprobar();
            });
        }
    }
    if (TPBEditEx* mes = edit("solmesf"))
        connect(mes, &QLineEdit::textChanged, this, [this] { Protegido([this] { solmesfChange(); }); });

    // Character filters: what the numeric fields take, typed or pasted.
    for (const char* n : {"soldiaf", "dadescp", "dadestel", "dadesfax", "dadesexertanc", "anyf", "dadestelfmobil"})
        if (TPBEditEx* campo = edit(n))
            campo->SetFiltroCaracteres([](const QString&, QChar c) { return dadgnempKeyPress(c); });
    for (const char* n : {"solimport", "importremuneracio", "dadesfac", "dadesact", "dadesplantilla", "dadesexporta",
                          "dadesdespesard", "dadesfactinter", "dadesporccapital"})
        if (TPBEditEx* campo = edit(n))
            campo->SetFiltroCaracteres(&solimportKeyPress);
    // A pasted or dropped value goes into those fields whole (an amount may
    // have its thousands points, as the field shows it), or not at all, with
    // the message the field's exit check gives for a text that is no value
    // of it.
    const std::function<QString(const QString&)> tal;
    const std::function<QString(const QString&)> importe = &ImporteTecleado;
    const struct {
        std::initializer_list<const char*> campos;
        std::function<QString(const QString&)> tecleado;
        std::function<QString(const QString&)> mensaje;
    } valores[] = {
        {{"soldiaf"}, tal, MensajeCodigo("2020")},
        {{"dadescp"}, tal, MensajeCodigo("2010")},
        {{"dadestel", "dadestelfmobil"}, tal, MensajeCodigo("2003")},
        {{"dadesfax"}, tal, MensajeCodigo("2016")},
        {{"dadesexertanc"}, tal, [](const QString&) { return MensajeAnyoExercici(QStringLiteral("2017")); }},
        {{"anyf"}, tal, [](const QString&) { return MensajeAnyoFundacion(QStringLiteral("2019")); }},
        {{"solimport", "importremuneracio", "dadesfac", "dadesact", "dadesdespesard", "dadesfactinter"}, importe,
         MensajeCodigo("2013")},
        {{"dadesplantilla", "dadesexporta"}, importe, MensajeCodigo("2024")},
        {{"dadesporccapital"}, tal, MensajeCodigo("2011")},
    };
    for (const auto& v : valores)
        for (const char* n : v.campos)
            if (TPBEditEx* campo = edit(n))
                campo->SetValorPegado({v.tecleado, v.mensaje});
    if (auto* resumen = Control<TMemoEx>(QStringLiteral("dadgmem")))
        resumen->installEventFilter(new TFiltroResumen(this));

    // Entry.
    using Entrada = void (TFQTRVCoop::*)(TPBEditEx*);
    const struct {
        Entrada manejador;
        std::initializer_list<const char*> campos;
    } entradas[] = {
        {&TFQTRVCoop::solempEnter,
         {"solnombre", "solemp", "solnif", "solimport", "solproject", "dadesdirecc", "dadessigla", "dadesexertanc",
          "dginiral", "dgfinral", "dadespersocont", "dadesConTecnic", "dadesreplegalnom", "dadesreplegalcognom1",
          "dadesreplegalcognom2", "dadespersocontnom", "dadespersocontcognom1", "dadespersocontcognom2",
          "dadesConTecnicnom", "dadesConTecniccognom1", "dadesConTecniccognom2", "dadesEmailTecnic", "dadesact1"}},
        {&TFQTRVCoop::dadescorreoEnter, {"dadescorreo", "dadesweb", "dadescorreoreplegal"}},
        {&TFQTRVCoop::solimportEnter, {"dadesact", "dadesplantilla", "dadesexporta", "dadesdespesard", "dadesfactinter"}},
        {&TFQTRVCoop::dadesfacEnter, {"dadesfac", "importremuneracio"}},
        {&TFQTRVCoop::dadesporccapitalEnter, {"dadesporccapital"}},
    };
    for (const auto& e : entradas) {
        for (const char* n : e.campos) {
            TPBEditEx* campo = edit(n);
            if (!campo)
                continue;
            const Entrada manejador = e.manejador;
            connect(campo, &TPBEditEx::Entrada, this,
                    [this, campo, manejador] { Protegido([&] { (this->*manejador)(campo); }); });
        }
    }
    // A field that takes the focus because its page was brought to the
    // front was not entered by the user: no help page for it.
    connect(ControlPaginas(), &QTabWidget::currentChanged, this, [this] { ++cambiosPagina_; });

    // The project summary is a memo: its help on entry.
    if (auto* resumen = Control<TMemoEx>(QStringLiteral("dadgmem")))
        connect(resumen, &TMemoEx::Entrada, this, [this, resumen] { Protegido([&] { AyudaAlEntrar(resumen); }); });
}

// ---------------------------------------------------------------------------
// Refusing a value

void TFQTRVCoop::DevolverFoco(QWidget* campo)
{
    if (!campo || campo->isHidden() || !campo->isEnabled() || campo->focusPolicy() == Qt::NoFocus)
        return;
    // The field comes back because its value was refused: its help page
    // would only cover the message the user is reading.
    const bool antes = devolviendoFoco_;
    devolviendoFoco_ = true;
    TAlSalir fin([this, antes] { devolviendoFoco_ = antes; });
    // Unlike the go-to-control of the error list, this leaves the window as
    // it is: the user is working in it, maximized or not.
    if (campo->isVisible()) {
        for (QWidget* p = campo->parentWidget(); p && p != this; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(campo);
                break;
            }
        }
        campo->setFocus(Qt::OtherFocusReason);
    }
    // A field left because the user brought another page to the front is no
    // longer shown: its page comes back once that change is over (changing
    // pages in the middle of it would leave the tabs and the pages apart).
    // Nothing happens when the user has left the window meanwhile. While
    // the program has no active window (the message's box has just gone and
    // the window system has not yet given the activation back) the
    // document area's current window tells where the user is.
    QPointer<QWidget> destino(campo);
    QTimer::singleShot(0, this, [this, destino] {
        if (!destino || (destino->hasFocus() && destino->isVisible()) || !destino->isEnabled())
            return;
        if (QWidget* foco = QApplication::focusWidget()) {
            if (foco != destino && !isAncestorOf(foco))
                return;
        } else if (QMdiSubWindow* s = SubVentana(); s && s->mdiArea() && s->mdiArea()->currentSubWindow() != s) {
            return;
        }
        const bool antes = devolviendoFoco_;
        devolviendoFoco_ = true;
        TAlSalir fin([this, antes] { devolviendoFoco_ = antes; });
        QTabWidget* paginas = ControlPaginas();
        for (int i = 0; i < paginas->count(); ++i) {
            if (paginas->widget(i)->isAncestorOf(destino)) {
                paginas->setCurrentIndex(i);
                break;
            }
        }
        destino->setFocus(Qt::OtherFocusReason);
    });
}

void TFQTRVCoop::RechazarCampo(QWidget* campo, const QString& mensaje)
{
    ++rechazos_;
    Prompter().Informar(mensaje);
    FijarTextoControl(campo, QString());
    DevolverFoco(campo);
}

// ---------------------------------------------------------------------------
// Exit checks

void TFQTRVCoop::soldniExit(TPBEditEx* campo)
{
    if (campo->text().isEmpty())
        return;
    QString texto = CompletarConCeros(campo->text(), 9);
    QString codigo;
    if (vNIF(texto, codigo))
        campo->setText(texto);
    else
        RechazarCampo(campo, TextoCodigo(codigo));
}

void TFQTRVCoop::sol_nifExit(TPBEditEx* campo)
{
    if (campo->text().isEmpty())
        return;
    QString texto = CompletarConCeros(campo->text(), 9);
    QString codigo;
    if (vCIF(texto, codigo))
        campo->setText(texto);
    else
        RechazarCampo(campo, TextoCodigo(codigo));
}

void TFQTRVCoop::dadescpExit(TPBEditEx* campo)
{
    const QString cp = campo->text();
    if (cp.isEmpty())
        return;
    static const QStringList provincias = {QStringLiteral("08"), QStringLiteral("17"), QStringLiteral("25"),
                                           QStringLiteral("43")};
    if (std::none_of(provincias.begin(), provincias.end(), [&](const QString& p) { return cp.startsWith(p); })) {
        RechazarCampo(campo, Cat("El codi postal ha de començar per 08, 17, 25 o 43."));
        return;
    }
    QString codigo;
    if (!vCodigoPostal(cp, codigo)) {
        RechazarCampo(campo, TextoCodigo(codigo));
        return;
    }
    if (cp.size() != 5)
        return;
    QString municipio, comarca;
    switch (BuscarMunicipioCampo(cp, municipio, comarca)) {
    case TResultadoMunicipio::NoEncontrado:
        Prompter().Informar(Cat("No s'ha trobat cap codi amb aquesta numeració"));
        [[fallthrough]];
    case TResultadoMunicipio::Encontrado:
        FijarTextoControl(Control(QStringLiteral("dadesmunici")), municipio);
        FijarTextoControl(Control(QStringLiteral("dadescomarca")), comarca);
        break;
    case TResultadoMunicipio::Cancelado:
        break;
    }
}

void TFQTRVCoop::dadescorreoExit(TPBEditEx* campo)
{
    if (campo->text().isEmpty())
        return;
    QString codigo;
    if (vEmail(campo->text(), codigo))
        return;
    RechazarCampo(campo, codigo == MensajeVariosEmail() ? codigo : TextoCodigo(codigo));
}

void TFQTRVCoop::dadestelExit(TPBEditEx* campo)
{
    QString codigo;
    if (!campo->text().isEmpty() && !vTelefono(campo->text(), codigo))
        RechazarCampo(campo, TextoCodigo(codigo));
}

void TFQTRVCoop::dadesfaxExit(TPBEditEx* campo)
{
    QString codigo;
    if (!campo->text().isEmpty() && !vFax(campo->text(), codigo))
        RechazarCampo(campo, TextoCodigo(codigo));
}

void TFQTRVCoop::dadesexertancExit(TPBEditEx* campo)
{
    QString codigo;
    if (campo->text().isEmpty() || vAnyoRango(campo->text(), PrimerAnyoExercici, UltimoAnyoExercici, codigo))
        return;
    RechazarCampo(campo, MensajeAnyoExercici(codigo));
}

void TFQTRVCoop::anyfExit(TPBEditEx* campo)
{
    QString codigo;
    if (campo->text().isEmpty() || vAnyoMaximo(campo->text(), UltimoAnyoFundacion, codigo))
        return;
    RechazarCampo(campo, MensajeAnyoFundacion(codigo));
}

void TFQTRVCoop::dadesactExit(TPBEditEx* campo)
{
    if (campo->text().isEmpty())
        return;
    QString texto = campo->text();
    QString codigo;
    if (vImporte(texto, codigo))
        campo->setText(texto);
    else
        RechazarCampo(campo, TextoCodigo(codigo));
}

void TFQTRVCoop::dadesplantillaExit(TPBEditEx* campo)
{
    if (campo->text().isEmpty())
        return;
    QString texto = campo->text();
    QString codigo;
    if (!vCantidad(texto, codigo)) {
        RechazarCampo(campo, TextoCodigo(codigo));
        return;
    }
    campo->setText(texto);
    if (campo->objectName() == QLatin1String("dadesplantilla") && TextoANumero(texto) == 0)
        RechazarCampo(campo, Cat("El camp plantilla ha de ser més gran que zero."));
}

void TFQTRVCoop::solimportExit(TPBEditEx* campo)
{
    if (campo->text().isEmpty())
        return;
    QString texto = campo->text();
    QString codigo;
    if (!vImporte(texto, codigo)) {
        RechazarCampo(campo, TextoCodigo(codigo));
        return;
    }
    campo->setText(texto);
    QString mensaje;
    if (!vLongitudMaxima(texto, campo->MaxLength(), mensaje))
        RechazarCampo(campo, mensaje);
}

void TFQTRVCoop::dadesporccapitalExit(TPBEditEx* campo)
{
    if (campo->text().isEmpty())
        return;
    QString codigo;
    if (vPorcentaje(campo->text(), codigo))
        campo->setText(NumeroATexto(TextoANumero(campo->text())));
    else
        RechazarCampo(campo, TextoCodigo(codigo));
}

void TFQTRVCoop::soldiafExit(TPBEditEx* campo)
{
    const QString dia = campo->text();
    if (dia.isEmpty())
        return;
    QString codigo;
    if (!vDia(dia, codigo)) {
        RechazarCampo(campo, TextoCodigo(codigo));
        return;
    }
    const QString mes = TextoControl(Control(QStringLiteral("solmesf")));
    if (!mes.isEmpty() && !vFecha(dia, mes, QStringLiteral("2017"), QStringLiteral("cat"), codigo))
        RechazarCampo(campo, TextoCodigo(codigo));
}

void TFQTRVCoop::solmesfChange()
{
    auto* dia = Control<TPBEditEx>(QStringLiteral("soldiaf"));
    const QString mes = TextoControl(Control(QStringLiteral("solmesf")));
    if (!dia || dia->text().isEmpty() || mes.isEmpty())
        return;
    QString codigo;
    if (vFecha(dia->text(), mes, QStringLiteral("2019"), QStringLiteral("cat"), codigo))
        return;
    DevolverFoco(dia);
    Prompter().Informar(TextoCodigo(codigo));
    dia->clear();
}

void TFQTRVCoop::dginiralExit(TPBEditEx* campo)
{
    // The duration follows whatever the dates end up being.
    TAlSalir duracion([this] { CalcularDuracion(); });
    if (campo->text().isEmpty())
        return;
    QString texto = campo->text();
    QString codigo;
    if (!vFechaDesde1900(texto, codigo)) {
        RechazarCampo(campo, TextoCodigo(codigo));
        return;
    }
    campo->setText(texto);
    if (campo->objectName() == QLatin1String("dginiral") && TextoAFecha(texto).year() != AnyoInicioProyecto) {
        RechazarCampo(campo, Cat("La data d'inici ha de ser de l'any 2019"));
        return;
    }
    auto* inicio = Control<TPBEditEx>(QStringLiteral("dginiral"));
    auto* fin = Control<TPBEditEx>(QStringLiteral("dgfinral"));
    if (!inicio || !fin || inicio->text().isEmpty() || fin->text().isEmpty())
        return;
    QDate desde, hasta;
    try {
        desde = TextoAFecha(inicio->text());
        hasta = TextoAFecha(fin->text());
    } catch (const EConversion&) {
        // The other date was never accepted here (a damaged file): it is
        // checked when the user leaves it.
        return;
    }
    if (desde > hasta)
        RechazarCampo(fin, Cat("La data d'acabament ha de ser posterior a la data d'inici."));
}

void TFQTRVCoop::CalcularDuracion()
{
    const QString inicio = TextoControl(Control(QStringLiteral("dginiral")));
    const QString fin = TextoControl(Control(QStringLiteral("dgfinral")));
    QString duracion;
    if (!inicio.isEmpty() && !fin.isEmpty())
        duracion = DuracionEnAnyos(fin, inicio);
    FijarTextoControl(Control(QStringLiteral("projdurada")), duracion);
}

// ---------------------------------------------------------------------------
// Key filters

bool TFQTRVCoop::dadgnempKeyPress(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\b');
}

bool TFQTRVCoop::solimportKeyPress(const QString& texto, QChar c)
{
    if (c == QLatin1Char(','))
        return !texto.contains(QLatin1Char(','));
    return dadgnempKeyPress(c);
}

// ---------------------------------------------------------------------------
// Entry

QSize TFQTRVCoop::TamanoAyuda(int n)
{
    auto en = [n](int desde, int hasta) { return n >= desde && n <= hasta; };
    switch (n) {
    case 11: case 31: case 55: case 62: case 65: case 66: case 74:
        return {328, 260};
    case 15: case 126:
        return {450, 350};
    case 18: case 27: case 28: case 30: case 37: case 56:
        return {350, 295};
    case 19:
        return {350, 300};
    case 24: case 25:
        return {800, 600};
    case 36: case 53: case 54:
        return {450, 400};
    default:
        break;
    }
    if (en(12, 14) || n == 16 || n == 17 || en(20, 23) || n == 26 || n == 29 || en(32, 34) || en(38, 52) || n == 63
        || n == 67 || en(75, 77))
        return {328, 205};
    return {0, 0};
}

QString TFQTRVCoop::FicheroAyuda(int numero)
{
    return QStringLiteral("ajuda%1.rvf").arg(numero);
}

void TFQTRVCoop::MostrarPaginaAyuda(const QString& fichero, int alto, int ancho)
{
    // Help is a courtesy: nothing fails because of it.
    try {
        if (!ExisteAyuda(fichero))
            return;
        TFAyuda00 ayuda(this);
        ayuda.setWindowTitle(QStringLiteral("Ajuda"));
        ayuda.Accepta()->setText(QStringLiteral("&Accepta"));
        ayuda.MostrarAyuda(alto, ancho, fichero);
        EjecutarModal(ayuda);
    } catch (...) {
    }
}

void TFQTRVCoop::AyudaAlEntrar(QWidget* campo)
{
    if (devolviendoFoco_ || !TextoControl(campo).isEmpty())
        return;
    const int numero = campo->property("HelpContext").toInt();
    if (numero == 0 || !ExisteAyuda(FicheroAyuda(numero)))
        return;
    // Shown once the focus has settled: the click or key that entered the
    // field is over, and a field that was only passed through (its value
    // refused elsewhere, the focus gone on) gets none.
    QPointer<QWidget> destino(campo);
    const int cambios = cambiosPagina_;
    QTimer::singleShot(0, this, [this, destino, numero, cambios] {
        if (!destino || !destino->hasFocus() || !TextoControl(destino).isEmpty() || cambios != cambiosPagina_)
            return;
        const QSize tamano = TamanoAyuda(numero);
        MostrarPaginaAyuda(FicheroAyuda(numero), tamano.height(), tamano.width());
    });
}

void TFQTRVCoop::solempEnter(TPBEditEx* campo)
{
    AyudaAlEntrar(campo);
}

void TFQTRVCoop::dadescorreoEnter(TPBEditEx* campo)
{
    AyudaAlEntrar(campo);
}

void TFQTRVCoop::solimportEnter(TPBEditEx* campo)
{
    AyudaAlEntrar(campo);
    campo->setText(QuitarFormatoNumero(campo->text()));
}

void TFQTRVCoop::dadesfacEnter(TPBEditEx* campo)
{
    AyudaAlEntrar(campo);
    campo->setText(QuitarFormatoNumero(campo->text()));
}

void TFQTRVCoop::dadesporccapitalEnter(TPBEditEx* campo)
{
    campo->setText(QuitarFormatoNumero(campo->text()));
}
