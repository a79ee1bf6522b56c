/*
 * A base dialog that edits one grid row as a form: an Accepta/Cancel·la toolbar above a group box
 * whose form layout receives the fields. CrearCampo registers each edit with a field type that
 * sets its width, the keys it takes, how a pasted value is taken and the check run when it is
 * left; AnadirControl records every control in order and filters its keys. Derived dialogs supply
 * AceptarExecute, AlCancelar, AlEntrar and ComprobarTotal, and combine MoverFoco, ComprobarSalida
 * and ComprobarObligatorios before writing a row. Enter steps through the controls and accepts on
 * the one held in ultimo_; Escape cancels.
 */
#include "UFDialogoFila.h"
#include "UMarcoDialogo.h"

#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UErrores.h"
#include "UFAyuda00.h"
#include "UGuarda.h"
#include "UPrompter.h"
#include "UUtilidades.h"
#include "UValidaciones.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The language passed to TextoDeError for every coded message of this dialog.
const QString IdiomaMensajes = QStringLiteral("cat");

// Pixels per typed character of a field and the limits of a field's width.
constexpr int kPixelesCaracter = 7;
constexpr int kAnchoMinimo = 70;
constexpr int kAnchoMaximo = 470;
// Amounts and percentages share one width, dates another, whatever their maximum length.
constexpr int kAnchoImporte = 140;
constexpr int kAnchoFecha = 95;

bool EsDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// With a fixed-size layout the dialog takes its layout's size, so every added row grows it.
TFDialogoFila::TFDialogoFila(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    PrepararDialogo(this);
    setModal(true);
    auto* capa = new QVBoxLayout(this);
    capa->setSizeConstraint(QLayout::SetFixedSize);
    capa->setContentsMargins(6, 4, 6, 8);
    capa->setSpacing(4);

    Aceptar = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accepta"), this);
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    Cancelar = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("Cancel·la"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    // Accepta runs AceptarExecute under Protegido; Cancel·la goes through reject so AlCancelar
    // runs.
    connect(Aceptar, &QAction::triggered, this, [this] { Protegido([this] { AceptarExecute(); }); });
    connect(Cancelar, &QAction::triggered, this, [this] { reject(); });

    Barra = new QToolBar(this);
    Barra->setObjectName(QStringLiteral("ActionToolBar1"));
    Barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Barra->setIconSize(QSize(16, 16));
    Barra->setMovable(false);
    Barra->setFloatable(false);
    Barra->addAction(Aceptar);
    Barra->addAction(Cancelar);
    capa->addWidget(Barra);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Accepting moves the focus here, so that the field being left is
    // checked; the keyboard never stops here.
    GroupBox1->setFocusPolicy(Qt::ClickFocus);
    formulario_ = new QFormLayout(GroupBox1);
    formulario_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formulario_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    formulario_->setHorizontalSpacing(8);
    formulario_->setVerticalSpacing(5);
    capa->addWidget(GroupBox1);
}

TFDialogoFila::~TFDialogoFila() = default;

// Example: "Nom" with puntoFinal gives El camp "Nom" no pot estar buit.
QString TFDialogoFila::MensajeCampoVacio(const QString& nombre, bool puntoFinal)
{
    return QStringLiteral("El camp \"") + nombre + QStringLiteral("\" no pot estar buit")
        + (puntoFinal ? QStringLiteral(".") : QString());
}

QString TFDialogoFila::MensajeFecha2000()
{
    return QStringLiteral("La data ha de ser posterior a 01/01/2000");
}

// Each checked type maps to its own message; a text field has none and gets an empty string.
QString TFDialogoFila::MensajeValorNoValido(TTipoCampo tipo)
{
    switch (tipo) {
    case TTipoCampo::Importe:
        return TextoDeError(QStringLiteral("2013"), IdiomaMensajes);
    case TTipoCampo::Porcentaje:
        return TextoDeError(QStringLiteral("2011"), IdiomaMensajes);
    case TTipoCampo::FechaDesde1900:
        return TextoDeError(QStringLiteral("2008"), IdiomaMensajes);
    case TTipoCampo::FechaDesde2000:
        return MensajeFecha2000();
    case TTipoCampo::Texto:
        break;
    }
    return QString();
}

TFDialogoFila::TTipoCampo TFDialogoFila::TipoCampo(const TPBEditEx* campo) const
{
    // Controls not created through CrearCampo count as text, so they are never checked on leaving.
    return tipos_.value(campo, TTipoCampo::Texto);
}

TPBEditEx* TFDialogoFila::CrearCampo(const QString& nombre, const QString& etiqueta, int maxLength, TTipoCampo tipo,
                                     int ancho)
{
    auto* e = new TPBEditEx(GroupBox1);
    e->setObjectName(nombre);
    e->SetMaxLength(maxLength);
    // A positive width wins. For text, 7 pixels per character plus 12, kept within 70 to 470.
    // Example: 20 → 152; 5 → 47 → 70; 80 → 572 → 470.
    if (ancho <= 0) {
        switch (tipo) {
        case TTipoCampo::Importe:
        case TTipoCampo::Porcentaje:
            ancho = kAnchoImporte;
            break;
        case TTipoCampo::FechaDesde1900:
        case TTipoCampo::FechaDesde2000:
            ancho = kAnchoFecha;
            break;
        case TTipoCampo::Texto:
            ancho = qBound(kAnchoMinimo, maxLength * kPixelesCaracter + 12, kAnchoMaximo);
            break;
        }
    }
    e->setFixedWidth(ancho);
    tipos_.insert(e, tipo);
    // Text fields get neither a key filter nor a paste rule.
    if (tipo != TTipoCampo::Texto) {
        e->SetFiltroCaracteres([tipo](const QString& texto, QChar c) { return PasaCaracter(tipo, texto, c); });
        // A pasted value goes in whole (an amount with its thousands points
        // in place) or not at all, with the field's message for a bad value.
        TPBEditEx::TValorPegado valor;
        if (tipo == TTipoCampo::Importe)
            valor.Tecleado = &ImporteTecleado;
        valor.Mensaje = [tipo](const QString&) { return MensajeValorNoValido(tipo); };
        e->SetValorPegado(std::move(valor));
    }
    // On entry an amount or percentage loses its formatting and is selected whole, ready to
    // retype; AlEntrar runs first.
    connect(e, &TPBEditEx::Entrada, this, [this, e] {
        Protegido([this, e] {
            AlEntrar(e);
            const TTipoCampo t = TipoCampo(e);
            if (t == TTipoCampo::Importe || t == TTipoCampo::Porcentaje) {
                e->setText(QuitarFormatoImporte(e->text()));
                e->selectAll();
            }
        });
    });
    // Skipped while MoverFoco moves the focus, since it has already checked the field being left.
    connect(e, &TPBEditEx::Salida, this, [this, e] {
        if (!omitirSalida_)
            Protegido([this, e] { ComprobarSalida(e); });
    });
    AnadirControl(etiqueta, e);
    return e;
}

void TFDialogoFila::AnadirControl(const QString& etiqueta, QWidget* control)
{
    // A control without a label still takes a row, with an empty label cell.
    if (etiqueta.isEmpty()) {
        formulario_->addRow(QString(), control);
    } else {
        auto* l = new QLabel(etiqueta, GroupBox1);
        l->setBuddy(control);
        formulario_->addRow(l, control);
    }
    // The filter lets eventFilter see the control's keys; the order of componentes_ is the order
    // ComprobarObligatorios checks.
    control->installEventFilter(this);
    componentes_.append(control);
}

// Always false, so a check can return it as its verdict; the field is emptied and takes the focus
// back.
bool TFDialogoFila::Rechazar(TPBEditEx* campo, const QString& mensaje)
{
    Prompter().Informar(mensaje);
    campo->clear();
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

// A null or text field passes. Empty amounts and dates pass here; a required empty field is caught
// by ComprobarObligatorios. On success the validated text is written back into the field.
bool TFDialogoFila::ComprobarSalida(TPBEditEx* campo)
{
    if (!campo)
        return true;
    QString texto = campo->text();
    QString codigo;
    switch (TipoCampo(campo)) {
    case TTipoCampo::Texto:
        return true;
    case TTipoCampo::Importe: {
        if (texto.isEmpty())
            return true;
        if (!vImporte(texto, codigo))
            return Rechazar(campo, TextoDeError(codigo, IdiomaMensajes));
        campo->setText(texto);
        QString mensaje;
        // The length limit is checked on the text as written back, which can differ from the one
        // typed.
        if (!vLongitudMaxima(texto, campo->MaxLength(), mensaje))
            return Rechazar(campo, mensaje);
        return true;
    }
    // Even an empty percentage reaches ComprobarTotal, so the derived dialog rechecks the total on
    // every leave.
    case TTipoCampo::Porcentaje:
        if (!texto.isEmpty()) {
            if (!vPorcentaje(texto, codigo))
                return Rechazar(campo, TextoDeError(codigo, IdiomaMensajes));
            campo->setText(RealATexto(TextoAReal(texto)));
        }
        return ComprobarTotal(campo);
    case TTipoCampo::FechaDesde1900:
        if (texto.isEmpty())
            return true;
        if (!vFechaDesde1900(texto, codigo))
            return Rechazar(campo, TextoDeError(codigo, IdiomaMensajes));
        campo->setText(texto);
        return true;
    case TTipoCampo::FechaDesde2000:
        if (texto.isEmpty())
            return true;
        if (!vFechaDesde2000(texto, codigo))
            return Rechazar(campo, MensajeFecha2000());
        campo->setText(texto);
        return true;
    }
    return true;
}

bool TFDialogoFila::MoverFoco(QWidget* destino)
{
    // The field being left is checked here rather than from its focus-out,
    // so that the verdict is known whatever the window's activation.
    auto* actual = qobject_cast<TPBEditEx*>(focusWidget());
    // Only registered fields are checked, and not when the focus stays on the same field. On
    // failure Rechazar has already placed the focus.
    if (actual && actual != destino && tipos_.contains(actual) && !ComprobarSalida(actual))
        return false;
    // Set only while the focus moves, so the Salida handler does not run the same check twice.
    omitirSalida_ = true;
    TAlSalir fin([this] { omitirSalida_ = false; });
    destino->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TFDialogoFila::ComprobarObligatorios()
{
    // Controls are checked in the order they were added; the first empty required one is reported
    // and the search stops. A field's CompoFoco, when set, takes the focus in its place.
    for (QWidget* w : componentes_) {
        if (auto* e = qobject_cast<TPBEditEx*>(w)) {
            if (!e->Obligado || !e->text().isEmpty())
                continue;
            Prompter().Informar(MensajeCampoVacio(e->NombreCampo, true));
            QWidget* foco = e->CompoFoco() ? e->CompoFoco() : e;
            foco->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (auto* c = qobject_cast<TCheckBoxEx*>(w)) {
            TGrupoEx* g = c->Grupo();
            if (!g || !g->Obligado)
                continue;
            const QList<TCheckBoxEx*> miembros = g->Miembros();
            // A group is checked once, at its first member; the message appears only when no
            // member is checked.
            if (miembros.isEmpty() || miembros.first() != c)
                continue;
            bool alguna = false;
            for (TCheckBoxEx* m : miembros)
                alguna = alguna || m->isChecked();
            if (alguna)
                continue;
            Prompter().Informar(MensajeCampoVacio(g->Nombre, true));
            c->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void TFDialogoFila::MostrarAyudaFila(const QString& fichero, int alto, int ancho)
{
    // Without the help file nothing is shown.
    if (!ExisteAyuda(fichero))
        return;
    try {
        TFAyuda00 ayuda(this);
        ayuda.setWindowTitle(QStringLiteral("Ajuda"));
        ayuda.Accepta()->setText(QStringLiteral("&Accepta"));
        ayuda.MostrarAyuda(alto, ancho, fichero);
        EjecutarModal(ayuda);
    } catch (...) {
        // Help is a courtesy: nothing the user typed depends on it.
    }
}

void TFDialogoFila::reject()
{
    // cancelando_ stops a nested reject from running AlCancelar again. AlCancelar runs under
    // Protegido, so the dialog closes even when it fails.
    if (cancelando_)
        return;
    cancelando_ = true;
    TAlSalir fin([this] { cancelando_ = false; });
    Protegido([this] { AlCancelar(); });
    QDialog::reject();
}

// Amounts and percentages take digits and one ","; dates digits, "/" and
// "-" (while the text has no ","). Backspace passes.
bool TFDialogoFila::PasaCaracter(TTipoCampo tipo, const QString& texto, QChar c)
{
    // Example: in an amount "12,5" a second "," is refused; in a date "01/02" a "/" passes. Once
    // the text holds a ",", only digits and backspace pass.
    if (c == QLatin1Char('\b'))
        return true;
    if (EsDigito(c))
        return true;
    if (texto.contains(QLatin1Char(',')))
        return false;
    if (tipo == TTipoCampo::Importe || tipo == TTipoCampo::Porcentaje)
        return c == QLatin1Char(',');
    if (tipo == TTipoCampo::FechaDesde1900 || tipo == TTipoCampo::FechaDesde2000)
        return c == QLatin1Char('/') || c == QLatin1Char('-');
    return true;
}

bool TFDialogoFila::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only registered controls are handled: Enter on ultimo_ accepts, on any other it moves to the
    // next control.
    if (evento->type() == QEvent::KeyPress && componentes_.contains(qobject_cast<QWidget*>(objeto))) {
        auto* k = static_cast<QKeyEvent*>(evento);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (objeto == ultimo_)
                Aceptar->trigger();
            else
                focusNextChild();
            return true;
        case Qt::Key_Escape:
            Cancelar->trigger();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFDialogoFila::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The size is settled before centring, so width and height are final when the dialog is placed
    // on its screen's available area.
    adjustSize();
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
