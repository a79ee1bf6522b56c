#include "UFSolicitud.h"

#include "UConstantes.h"
#include "UControlesEx.h"
#include "UFErrores.h"
#include "UGuarda.h"
#include "UPrompter.h"
#include "UStringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

class TPrincipalNulo : public IPrincipalSolicitud {
public:
    bool EsIdiomaCatalan() const override { return true; }
    void HabilitarEditar(bool) override {}
    bool EstaCierreRechazado() const override { return rechazado; }
    void FijarCierreRechazado(bool r) override { rechazado = r; }
    TFErrores* ListaErrores() override { return nullptr; }
    void MostrarListaErrores() override {}
    void OcultarListaErrores() override {}
    bool rechazado = false;
};

TPrincipalNulo principalNulo;
IPrincipalSolicitud* principalActual = &principalNulo;

bool IgualSinMayusculas(const QString& a, const QString& b)
{
    // The class library compares component names ignoring the case of the
    // letters A to Z only.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a.at(i), y = b.at(i);
        if (x.unicode() >= 'a' && x.unicode() <= 'z')
            x = QChar(x.unicode() - 32);
        if (y.unicode() >= 'a' && y.unicode() <= 'z')
            y = QChar(y.unicode() - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Every line break made CR LF.
QString ConCrLf(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

// A combo box value: a decimal item index; anything else leaves the combo
// box unselected.
int IndiceCombo(const QString& valor)
{
    bool ok = false;
    const int i = valor.trimmed().toInt(&ok, 10);
    return ok ? i : -1;
}

bool EsBlanco(const QColor& c)
{
    return c.rgb() == QColor(Qt::white).rgb();
}

} // namespace

IPrincipalSolicitud& PrincipalSolicitud()
{
    return *principalActual;
}

void FijarPrincipalSolicitud(IPrincipalSolicitud* principal)
{
    principalActual = principal ? principal : &principalNulo;
}

TFSolicitud::TFSolicitud(QWidget* parent) : QWidget(parent) {}

TFSolicitud::~TFSolicitud() = default;

void TFSolicitud::SetNombreSolicitud(const QString& nombre)
{
    nombreSolicitud_ = nombre;
    setWindowTitle((TipoTitulo == 0 ? QStringLiteral("Expediente: ") : QString::fromUtf8("Sol·licitud: ")) + nombre);
    if (QMdiSubWindow* s = SubVentana())
        s->setWindowTitle(windowTitle());
}

QString TFSolicitud::RutaFichero() const
{
    return RutaSolicitudes() + nombreSolicitud_ + ExtensionDatos();
}

void TFSolicitud::ConfirmarSobrescritura(const QByteArray& huellaActual) const
{
    // A window that never read its file has nothing to compare with.
    if (HuellaFichero.isEmpty() || huellaActual.isEmpty() || huellaActual == HuellaFichero
        || huellaActual == TFicheroSolicitud::HuellaEscrita(RutaFichero()))
        return;
    const QString pregunta = QString::fromUtf8(
        "El fitxer de la sol·licitud %1 ha canviat al disc des que es va obrir en aquesta finestra. "
        "Vol substituir-lo per les dades d'aquesta finestra?").arg(nombreSolicitud_);
    // Enter keeps the other program's file: replacing it takes a deliberate
    // "Sí".
    if (!Prompter().PreguntarSiNo(pregunta, TPrompter::Aviso, TPrompter::No))
        throw std::runtime_error(QString::fromUtf8("No s'han desat les dades de %1: el fitxer del disc es conserva tal com és.")
                                     .arg(nombreSolicitud_).toStdString());
}

void TFSolicitud::RegistrarCampo(QWidget* control, TTipoCampo tipo)
{
    campos_.append({control->objectName(), control, tipo});
}

QWidget* TFSolicitud::CampoPorNombre(const QString& nombre) const
{
    for (const TCampoRegistrado& c : campos_)
        if (c.control && IgualSinMayusculas(c.nombre, nombre))
            return c.control;
    return nullptr;
}

QMdiSubWindow* TFSolicitud::SubVentana() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* s = qobject_cast<QMdiSubWindow*>(w))
            return s;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Values

QString TFSolicitud::Valor(const TCampoRegistrado& c) const
{
    switch (c.tipo) {
    case TTipoCampo::Edit:
        if (auto* e = qobject_cast<QLineEdit*>(c.control))
            return e->text();
        break;
    case TTipoCampo::Memo:
        if (auto* m = qobject_cast<QPlainTextEdit*>(c.control))
            return ConCrLf(m->toPlainText());
        break;
    case TTipoCampo::Check:
        if (auto* b = qobject_cast<QCheckBox*>(c.control))
            return b->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
        break;
    case TTipoCampo::Combo:
        if (auto* b = qobject_cast<QComboBox*>(c.control))
            return QString::number(b->currentIndex());
        break;
    case TTipoCampo::Grid:
        break;
    }
    return QString();
}

// Setting an edit's or a memo's text runs its change handler and setting a
// check box runs its handler, as typing or clicking would; a combo box's
// index is set silently.
void TFSolicitud::FijarValor(const TCampoRegistrado& c, const QString& valor)
{
    switch (c.tipo) {
    case TTipoCampo::Edit:
        if (auto* e = qobject_cast<QLineEdit*>(c.control))
            e->setText(valor);
        break;
    case TTipoCampo::Memo:
        if (auto* m = qobject_cast<QPlainTextEdit*>(c.control)) {
            QString t = ConCrLf(valor);
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            m->setPlainText(t);
        }
        break;
    case TTipoCampo::Check:
        if (auto* b = qobject_cast<QCheckBox*>(c.control))
            b->setChecked(valor == QLatin1String("S"));
        break;
    case TTipoCampo::Combo:
        if (auto* b = qobject_cast<QComboBox*>(c.control)) {
            const QSignalBlocker bloqueo(b);
            const int i = IndiceCombo(valor);
            b->setCurrentIndex(i >= 0 && i < b->count() ? i : -1);
        }
        break;
    case TTipoCampo::Grid:
        break;
    }
}

void TFSolicitud::CargarCampos(const TXMLCamposType& campos)
{
    for (int i = 0; i < campos.Count(); ++i) {
        const TXMLCampoType campo = campos.Get(i);
        const QString nombre = campo.nombre();
        for (const TCampoRegistrado& c : campos_) {
            if (c.control && c.tipo != TTipoCampo::Grid && IgualSinMayusculas(c.nombre, nombre)) {
                FijarValor(c, campo.valor());
                break;
            }
        }
    }
}

void TFSolicitud::CargarGrids(const TXMLTablasType& tablas)
{
    for (int i = 0; i < tablas.Count(); ++i) {
        const TXMLTablaType tabla = tablas.Get(i);
        const QString id = tabla.id();
        TStringAlignGrid* grid = nullptr;
        for (const TCampoRegistrado& c : campos_)
            if (c.control && IgualSinMayusculas(c.nombre, id))
                grid = qobject_cast<TStringAlignGrid*>(c.control);
        // A stored table whose id names no grid is skipped.
        if (!grid)
            continue;
        const TXMLFilasType filas = tabla.filas();
        const int n = filas.Count();
        if (n > kMaxFilasGrid)
            throw ESolicitudInvalida(QStringLiteral("La taula %1 té massa files (%2).").arg(id).arg(n).toStdString());
        TModeloRejilla& m = grid->Modelo();
        const int cabecera = 1;
        m.SetRowCount(qMax(n, cabecera));
        for (int k = 1; k <= n; ++k) {
            if (k >= m.RowCount())
                break;
            // Column ColCount is the hidden cell after the last visible
            // column (a table's row ID); anything beyond is dropped.
            const QStringList columnas = filas.Get(k - 1).Columnas();
            for (int col = 0; col < columnas.size() && col <= m.ColCount(); ++col)
                m.SetCells(col, k, columnas[col]);
        }
        grid->viewport()->update();
    }
}

void TFSolicitud::GuardarCampos(const TXMLCamposType& campos)
{
    campos.Clear();
    for (const TCampoRegistrado& c : campos_) {
        if (!c.control || c.tipo == TTipoCampo::Grid)
            continue;
        TXMLCampoType campo = campos.Add();
        campo.Setnombre(c.nombre);
        campo.Setvalor(Valor(c));
    }
}

void TFSolicitud::GuardarGrids(const TXMLTablasType& tablas)
{
    for (const TCampoRegistrado& c : campos_) {
        auto* grid = qobject_cast<TStringAlignGrid*>(c.control);
        if (!grid)
            continue;
        TXMLTablaType tabla;
        for (int i = 0; i < tablas.Count(); ++i)
            if (tablas.Get(i).id() == c.nombre)
                tabla = tablas.Get(i);
        if (tabla.EsNulo())
            tabla = tablas.Add();
        tabla.Setid(c.nombre);
        TXMLFilasType filas = tabla.filas();
        filas.Clear();
        const TModeloRejilla& m = grid->Modelo();
        // RowCount rows (the last one past the grid, empty) of ColCount + 1
        // cells: stored files rely on these counts. The cell after the last
        // visible column is the hidden one a table may keep with its row.
        for (int k = 1; k <= m.RowCount(); ++k) {
            TXMLFilaType fila = filas.Add();
            for (int col = 0; col <= m.ColCount(); ++col)
                fila.Add(k < m.RowCount() ? m.Cells(col, k) : QString());
        }
    }
}

void TFSolicitud::ReconstruirDatos(const TDocumentoSolicitud& documento)
{
    TXMLDatosType datos = documento.Getsolicitud().datos();
    TXMLCamposType campos = datos.campos();
    TXMLTablasType tablas = datos.tablas();
    campos.Clear();
    tablas.Clear();
    GuardarCampos(campos);
    GuardarGrids(tablas);
}

// ---------------------------------------------------------------------------
// Open and save

bool TFSolicitud::AbrirSolicitud(const QString& nombre)
{
    // The file is read and checked first, so that a damaged file leaves the
    // window as it was.
    const QString ruta = RutaSolicitudes() + nombre + ExtensionDatos();
    QByteArray huella;
    TDocumentoSolicitud documento = TFicheroSolicitud::Leer(ruta, &huella);
    SetNombreSolicitud(nombre);
    Documento = documento;
    HuellaFichero = huella;
    EstadoSinGuardar = false;
    HashGuardado = Raiz().cabecera().hash();
    const TXMLDatosType datos = Raiz().datos();
    CargarCampos(datos.campos());
    CargarGrids(datos.tablas());
    return true;
}

TDocumentoSolicitud TFSolicitud::DocumentoAGuardar()
{
    const QString codigo = Raiz().cabecera().codigoDOLVA();
    // The header comes from the file as stored; when it cannot be read any
    // more (deleted or damaged meanwhile), from the document in memory, so
    // that the user's data can still be saved.
    TDocumentoSolicitud documento;
    QByteArray huella;
    try {
        documento = TFicheroSolicitud::Leer(RutaFichero(), &huella);
    } catch (const std::runtime_error&) {
        documento = Documento.Clonar();
        huella = TFicheroSolicitud::Huella(RutaFichero());
    }
    // A file changed outside since it was opened is replaced only when the
    // user says so.
    ConfirmarSobrescritura(huella);
    documento.Getsolicitud().cabecera().SetcodigoDOLVA(codigo);
    return documento;
}

void TFSolicitud::GuardarSolicitud()
{
    TDocumentoSolicitud documento = DocumentoAGuardar();
    ReconstruirDatos(documento);
    const QString hash = documento.ActualizarHash();
    TFicheroSolicitud::Escribir(documento, RutaFichero(), &HuellaFichero);
    Documento = documento;
    EstadoSinGuardar = false;
    if (!hash.isEmpty())
        HashGuardado = hash;
}

bool TFSolicitud::SinCambios()
{
    if (EstadoSinGuardar)
        return false;
    bool resultado = false;
    try {
        ReconstruirDatos(Documento);
        resultado = Documento.CalcularHash() == HashGuardado;
    } catch (...) {
        resultado = false;
    }
    const QString estado = Raiz().cabecera().estado();
    if (estado == QLatin1String("Presentada"))
        return true;
    return resultado || estado == QLatin1String("PresentadaM");
}

// ---------------------------------------------------------------------------
// Mandatory fields

void TFSolicitud::ObtenerControles(QWidget* contenedor, VectorControles& controles) const
{
    controles.clear();
    for (const TCampoRegistrado& c : campos_) {
        if (!c.control)
            continue;
        if (!contenedor || contenedor == this || contenedor->isAncestorOf(c.control))
            controles.append(c.control);
    }
}

void TFSolicitud::AnadirError(const QString& mensaje, QWidget* control)
{
    if (TFErrores* lista = PrincipalSolicitud().ListaErrores())
        lista->AnadirError(nombreSolicitud_, mensaje, control);
}

namespace {
// The text of an ObligadoSi target: a check box answers by being checked.
bool CondicionCumplida(QWidget* obligadoSi)
{
    if (auto* b = qobject_cast<QCheckBox*>(obligadoSi))
        return b->isChecked();
    return !TextoControl(obligadoSi).isEmpty();
}

bool Falta(QWidget* obligadoSi, const QString& texto)
{
    if (obligadoSi)
        return CondicionCumplida(obligadoSi) && texto.isEmpty();
    return texto.isEmpty();
}
} // namespace

void TFSolicitud::ComprobarObligatorios(const VectorControles& controles)
{
    const bool espanol = TipoTitulo == 0;
    const QString prefijo = espanol ? QStringLiteral("El campo \"") : QStringLiteral("El camp \"");
    const QString sufijo = espanol ? QString::fromUtf8("\" no puede estar vacío.") : QStringLiteral("\" no pot estar buit.");
    for (const QPointer<QWidget>& w : controles) {
        if (!w)
            continue;
        if (auto* e = qobject_cast<TPBEditEx*>(w)) {
            if (!e->Obligado || e->property("Tag").toInt() == 5)
                continue;
            const bool excepcion = e->objectName() == QLatin1String("projambit") || e->objectName() == QLatin1String("projsubsector");
            if (!e->isEnabled() && !EsBlanco(e->Color()) && !excepcion)
                continue;
            if (Falta(e->ObligadoSi(), e->text()))
                AnadirError(prefijo + e->NombreCampo + sufijo, e->CompoFoco() ? e->CompoFoco() : e);
        } else if (auto* m = qobject_cast<TMemoEx*>(w)) {
            if (m->Obligado && Falta(m->ObligadoSi(), m->toPlainText()))
                AnadirError(prefijo + m->NombreCampo + sufijo, m);
        } else if (auto* c = qobject_cast<TComboBoxExt*>(w)) {
            if (c->Obligado && Falta(c->ObligadoSi(), c->currentText()))
                AnadirError(prefijo + c->NombreCampo + sufijo, c);
        } else if (auto* b = qobject_cast<TCheckBoxEx*>(w)) {
            TGrupoEx* g = b->Grupo();
            if (!g)
                continue;
            const QList<TCheckBoxEx*> miembros = g->Miembros();
            if (miembros.isEmpty() || miembros.first() != b || !g->Obligado)
                continue;
            bool alguno = false;
            for (TCheckBoxEx* m : miembros)
                alguno = alguno || (m && m->isChecked());
            if (alguno)
                continue;
            const QString mensaje = g->objectName() == QLatin1String("GAcreditat")
                ? QStringLiteral("\"") + g->Nombre + sufijo
                : prefijo + g->Nombre + sufijo;
            AnadirError(mensaje, miembros.first());
        }
    }
}

// ---------------------------------------------------------------------------
// Navigation

void TFSolicitud::IrAControl(QWidget* control)
{
    if (!control)
        return;
    if (QMdiSubWindow* s = SubVentana()) {
        // A minimised window is restored; a maximised one stays maximised.
        if (s->isMinimized())
            s->showNormal();
        if (QMdiArea* area = s->mdiArea())
            area->setActiveSubWindow(s);
    }
    show();
    // Every page that holds the control becomes the current one, from the
    // outside in.
    QList<QWidget*> cadena;
    for (QWidget* w = control; w && w != this; w = w->parentWidget())
        cadena.prepend(w);
    for (QWidget* w : cadena) {
        for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                const int i = tabs->indexOf(w);
                if (i >= 0) {
                    tabs->setCurrentIndex(i);
                    break;
                }
            }
        }
    }
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(control);
            break;
        }
    }
    if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
}

void TFSolicitud::IrAControlPorNombre(const QString& nombre)
{
    if (nombre.isEmpty())
        return;
    for (QWidget* w : findChildren<QWidget*>(nombre))
        IrAControl(w);
}

void TFSolicitud::LimpiarDependientes(QWidget* control)
{
    auto* edit = qobject_cast<TPBEditEx*>(control);
    if (!edit)
        return;
    edit->clear();
    for (const TCampoRegistrado& c : campos_) {
        if (auto* e = qobject_cast<TPBEditEx*>(c.control); e && e->ObligadoSi() == control)
            e->clear();
        else if (auto* m = qobject_cast<TMemoEx*>(c.control); m && m->ObligadoSi() == control)
            m->clear();
    }
}

TXMLKORVIS* TFSolicitud::GenerarFormulario(bool, const QString&) { return nullptr; }
TXMLKORVIS* TFSolicitud::GenerarFormularioFinal(bool, const QString&) { return nullptr; }
void TFSolicitud::GenerarPDF(bool, TXMLKORVIS*) {}
void TFSolicitud::GenerarPDFFinal() {}

QWidget* TFSolicitud::ControlDePaginas() const
{
    return findChild<QWidget*>(QStringLiteral("AdvPageControl1"));
}

QString TFSolicitud::CodigoMostrado() const
{
    if (QObject* c = findChild<QObject*>(QStringLiteral("codDOLVA_S_1")))
        return TextoControl(c);
    return QString();
}

// ---------------------------------------------------------------------------
// Show, activate, close

void TFSolicitud::FormShow()
{
    for (QScrollArea* a : findChildren<QScrollArea*>())
        a->verticalScrollBar()->setValue(0);
    for (QTabWidget* t : findChildren<QTabWidget*>())
        if (t->count() > 0)
            t->setCurrentIndex(0);
}

void TFSolicitud::FormActivate()
{
    PrincipalSolicitud().HabilitarEditar(TieneCodigo());
}

void TFSolicitud::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown once, when it opens: the document area hides and shows the
    // window again as another one is maximized in front of it and it comes
    // back, and the user then finds the page and place they left.
    if (!e->spontaneous() && !mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

bool TFSolicitud::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Protegido([this] { FormActivate(); });
    if (e->type() == QEvent::ParentChange)
        CerrarConCtrlF4();
    return QWidget::event(e);
}

void TFSolicitud::CerrarConCtrlF4()
{
    // A document window closes by Ctrl+F4 on every desktop, and by the
    // desktop's own close key too: the window's own close command (its
    // system menu's) takes both, so that one key never has two owners.
    QMdiSubWindow* s = SubVentana();
    if (!s || !s->systemMenu())
        return;
    const QList<QKeySequence> teclasCerrar = QKeySequence::keyBindings(QKeySequence::Close);
    const QKeySequence ctrlF4(Qt::ControlModifier | Qt::Key_F4);
    // The close command is the menu's last one, and it takes the desktop's
    // close key.
    QAction* cerrar = nullptr;
    for (QAction* a : s->systemMenu()->actions())
        if (!a->isSeparator())
            cerrar = a;
    if (!cerrar || cerrar->shortcuts() != teclasCerrar || teclasCerrar.contains(ctrlF4))
        return;
    cerrar->setShortcuts(QList<QKeySequence>{ctrlF4} + teclasCerrar);
}

void TFSolicitud::DejarCampoEnEdicion()
{
    // The focus moves off the field being edited here.
    if (QWidget* paginas = ControlDePaginas())
        paginas->setFocus(Qt::OtherFocusReason);
    // A field that has the focus now took it back from a check that refused
    // its value. Any other field still entered was not reached by the move
    // and is left here: a window that is not the active one takes the focus
    // without telling its controls, and a field the focus left for another
    // window (which does not leave it) stays entered when its own window's
    // focus then moves elsewhere behind its back, as the document area does
    // when it activates another document.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->hasFocus())
            DejarCampo(w);
}

bool TFSolicitud::FormClose()
{
    IPrincipalSolicitud& principal = PrincipalSolicitud();
    TAlSalir ocultar([&principal] { principal.OcultarListaErrores(); });
    const QString pregunta = principal.EsIdiomaCatalan()
        ? QStringLiteral("Desitja guardar les dades de ") + nombreSolicitud_ + QStringLiteral("?")
        : QString::fromUtf8("¿Desea guardar los datos de ") + nombreSolicitud_ + QStringLiteral("?");

    // The field being edited is left: its exit check runs (and tells its
    // refusal) before anything is saved.
    QWidget* paginas = ControlDePaginas();
    cierreVuelto_ = false;
    DejarCampoEnEdicion();

    if (SinCambios()) {
        principal.FijarCierreRechazado(false);
        return true;
    }
    const TPrompter::Boton respuesta = Prompter().PreguntarSiNoOVolver(pregunta);
    if (respuesta == TPrompter::Si) {
        GuardarSolicitud();
        principal.FijarCierreRechazado(false);
        return true;
    }
    if (respuesta != TPrompter::No) {
        // The user went back (Escape, the box closed): No would lose the
        // changes, so the window stays as it is, and so does the program.
        cierreVuelto_ = true;
        principal.FijarCierreRechazado(true);
        return false;
    }
    QWidget* foco = QApplication::focusWidget();
    // A tab widget hands its focus on to its tab bar (its focus proxy): the
    // page control holds the focus then too.
    const bool focoEnPaginas = paginas && foco && (foco == paginas || foco == paginas->focusProxy());
    if (!paginas || focoEnPaginas || !isAncestorOf(foco)) {
        principal.FijarCierreRechazado(false);
        return true;
    }
    if (auto* e = qobject_cast<TPBEditEx*>(foco)) {
        if (!e->text().isEmpty()) {
            principal.FijarCierreRechazado(true);
            return false;
        }
        principal.FijarCierreRechazado(false);
        return true;
    }
    // Another control kept the focus: the window is minimised, not closed.
    if (QMdiSubWindow* s = SubVentana())
        s->showMinimized();
    return false;
}

void TFSolicitud::closeEvent(QCloseEvent* e)
{
    bool cerrar = false;
    const bool ok = Protegido([&] { cerrar = FormClose(); });
    if (!ok) {
        // A save that failed keeps the window open with the user's data.
        PrincipalSolicitud().FijarCierreRechazado(true);
        e->ignore();
        return;
    }
    if (cerrar) {
        cerrando_ = true;
        Protegido([this] { AlCerrar(); });
        e->accept();
    } else {
        e->ignore();
    }
}
