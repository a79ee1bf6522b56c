/*
 * Runs the applications panel: a modal list of the stored applications, read through
 * TAlmacenSolicitudes, with commands to create, open, delete, import, export, rename and
 * duplicate. Each command's action runs its member through Protegido. After a change, Refrescar
 * rereads the list in name order and keeps the selection. Questions to the user go through
 * DialogosPanel, which uses TDialogosPanelQt unless FijarDialogosPanel set another. Opening and
 * renaming open windows go through the TDocumentosPanel hooks set with FijarDocumentosPanel.
 * InstalarPanel registers the main window's handlers that show the panel.
 */
#include "UPanel.h"
#include "UMarcoDialogo.h"

#include "UConstantes.h"
#include "UFPrincipal.h"
#include "UFicheroDatos.h"
#include "UFormaNombre.h"
#include "UFRenombre.h"
#include "UForm4.h"
#include "UGuarda.h"
#include "UNsolicitud.h"
#include "UPrompter.h"
#include "USelDir.h"
#include "UVentanaSolicitud.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace Almacen = TAlmacenSolicitudes;

namespace {

// The messages below are kept as UTF-8 literals and turned into QString only where they are shown.
QString Texto(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const kNoPertany = "Esta sol·licitud no pertany a este programa.";
const char* const kAnterior = "Esta sol·licitud pertany a una versió anterior de l'aplicació";
const char* const kNoObrir = "No s'ha pogut obrir el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.";
const char* const kNoDuplicar = "No s'ha pogut duplicar el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.";
const char* const kNoRenombrar = "No s'ha pogut renombrar el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.";
const char* const kSeleccionarAlmenys = "Ha de seleccionar almenys un document.";
const char* const kNoFitxerDades = "El fitxer no és un fitxer de dades de l'aplicació ZOVAN 2019.";

// Built on first use. FijarDocumentosPanel overwrites it by assignment, so hooks that were never
// set stay empty and are tested before each call.
TDocumentosPanel& Documentos()
{
    static TDocumentosPanel documentos;
    return documentos;
}

// A reference to the stored pointer, so FijarDialogosPanel can write it and DialogosPanel can read
// it. Null means the Qt dialogs.
TDialogosPanel*& DialogosFijados()
{
    static TDialogosPanel* dialogos = nullptr;
    return dialogos;
}

// The folder of the files last imported in this session.
QString& UltimaCarpetaImportar()
{
    // Lives only for the run. It stays empty until an import chooses at least one file.
    static QString carpeta;
    return carpeta;
}

// The file list of the program's file dialogs (Qt's own, shown in detail):
// size, type and date are always read whole; the name takes the rest of
// the width and is the one cut when the window is narrow.
void AjustarColumnasFicheros(QFileDialog& d)
{
    // The column setup below needs Qt's own dialog widgets, so the native dialog is turned off
    // first.
    d.setOption(QFileDialog::DontUseNativeDialog);
    PrepararDialogo(&d);
    d.setViewMode(QFileDialog::Detail);
    // The list is found by its object name. If it is not there, the function returns early and the
    // dialog keeps its size, since the resize comes after this test.
    auto* vista = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!vista)
        return;
    QHeaderView* cabecera = vista->header();
    cabecera->setStretchLastSection(false);
    // Column 0 is the name column and takes the spare width. Every other column sizes to its
    // content.
    cabecera->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < cabecera->count(); ++c)
        cabecera->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // Room for the name beside the three columns.
    const int ancho = d.fontMetrics().averageCharWidth();
    // With an average character width of 7 and a line height of 16, the dialog is made at least
    // 630 × 480. A larger current size is kept.
    d.resize(std::max(d.width(), 90 * ancho), std::max(d.height(), 30 * d.fontMetrics().height()));
}

// The list's column widths. From kFilasSinBarra rows on, the name column takes
// kAnchoNombreConBarra, 18 less than kAnchoNombre.
constexpr int kAnchoNombre = 265;
constexpr int kAnchoNombreConBarra = 247;
constexpr int kAnchoFecha = 135;
constexpr int kFilasSinBarra = 14;

} // namespace

const TDocumentosPanel& DocumentosPanel()
{
    return Documentos();
}

void FijarDocumentosPanel(const TDocumentosPanel& documentos)
{
    Documentos() = documentos;
}

// The Qt set is built on the first call. A pointer set by FijarDialogosPanel takes precedence
// while it is not null.
TDialogosPanel& DialogosPanel()
{
    static TDialogosPanelQt qt;
    return DialogosFijados() ? *DialogosFijados() : qt;
}

void FijarDialogosPanel(TDialogosPanel* dialogos)
{
    DialogosFijados() = dialogos;
}

// ---------------------------------------------------------------------------
// The program's dialogs

bool TDialogosPanelQt::NuevaSolicitud(QWidget* padre)
{
    // The dialog ends Accepted only after TNsolicitud has created the application, so true means
    // one exists.
    TNsolicitud d(padre);
    return d.exec() == QDialog::Accepted;
}

std::optional<QString> TDialogosPanelQt::PedirNombre(QWidget* padre)
{
    // The result comes from Cancelado, not from exec's return code. The text is returned
    // untrimmed; OtroNombre trims it.
    TForm4 d(padre);
    d.exec();
    if (d.Cancelado)
        return std::nullopt;
    return d.Edit1->text();
}

std::optional<QString> TDialogosPanelQt::PedirNuevoNombre(QWidget* padre, const QString& anterior)
{
    TFRenombre d(padre);
    // Set before exec, since the dialog reads it when it is shown.
    d.NombreAnterior = anterior;
    d.exec();
    if (!d.Aceptado)
        return std::nullopt;
    return d.nombre->text();
}

std::optional<QString> TDialogosPanelQt::ElegirCarpeta(QWidget* padre)
{
    TSelDir d(padre);
    d.exec();
    if (!d.SelDirAceptado)
        return std::nullopt;
    // The path in the dialog's edit is trimmed and given '/' separators.
    return QDir::fromNativeSeparators(d.Ruta->text().trimmed());
}

QStringList TDialogosPanelQt::ElegirFicheros(QWidget* padre, const QString& carpeta)
{
    // The filter matches files ending in the data extension. Several files may be chosen. A
    // cancelled dialog returns an empty list, which the import treats as nothing to do.
    QFileDialog d(padre, QStringLiteral("Importar"), carpeta,
                  QStringLiteral("Fitxers KALDE (*") + ExtensionDatos() + QLatin1Char(')'));
    d.setFileMode(QFileDialog::ExistingFiles);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    AjustarColumnasFicheros(d);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.selectedFiles();
}

std::optional<QString> TDialogosPanelQt::ElegirDestino(QWidget* padre, const QString& propuesta)
{
    // The overwrite question is the manager's, asked about the file that is
    // really written.
    QFileDialog d(padre, QStringLiteral("Exportar"), propuesta,
                  QStringLiteral("Fitxers KALDE (*") + ExtensionDatos().toUpper() + QLatin1Char(')'));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setOption(QFileDialog::DontConfirmOverwrite);
    AjustarColumnasFicheros(d);
    // An accepted dialog whose first selected file is empty counts as cancelled.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().value(0).isEmpty())
        return std::nullopt;
    return d.selectedFiles().value(0);
}

// ---------------------------------------------------------------------------
// The window

TUPanel::TUPanel(QWidget* parent)
    : QDialog(parent)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("UPanel"));
    setWindowTitle(QString::fromUtf8("Sol·licituds"));
    setModal(true);
    FormCreate();
}

void TUPanel::FormCreate()
{
    QStyle* s = style();
    // Each command action gets an object name and runs its member m through Protegido when
    // triggered.
    auto accion = [this](const char* nombre, const QString& caption, const QIcon& icono, void (TUPanel::*m)()) {
        auto* a = new QAction(icono, caption, this);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, [this, m] { Protegido([this, m] { (this->*m)(); }); });
        return a;
    };
    Nova = accion("Nova", QStringLiteral("Nova"), s->standardIcon(QStyle::SP_FileIcon), &TUPanel::NovaExecute);
    Obrir = accion("Obrir", QStringLiteral("Obrir"), s->standardIcon(QStyle::SP_DialogOpenButton), &TUPanel::ObrirExecute);
    Eliminar = accion("Eliminar", QStringLiteral("Suprimir"), s->standardIcon(QStyle::SP_TrashIcon), &TUPanel::EliminarExecute);
    Importar = accion("Importar", QStringLiteral("&Importar"), s->standardIcon(QStyle::SP_ArrowDown), &TUPanel::ImportarExecute);
    Exportar = accion("Exportar", QStringLiteral("&Exportar"), s->standardIcon(QStyle::SP_ArrowUp), &TUPanel::ExportarExecute);
    Salir = accion("Salir", QStringLiteral("Surt"), s->standardIcon(QStyle::SP_DialogCloseButton), &TUPanel::SalirExecute);
    Renombrar = accion("Renombrar", QStringLiteral("Renombra"), s->standardIcon(QStyle::SP_FileDialogDetailedView), &TUPanel::RenombrarExecute);
    Renombrar->setToolTip(Texto("Renombra una sol·licitud"));
    Duplicar = accion("Duplicar", QStringLiteral("Duplica"), s->standardIcon(QStyle::SP_FileDialogNewFolder), &TUPanel::DuplicarExecute);
    Duplicar->setToolTip(Texto("Duplica una sol·licitud"));

    auto barra = [this](const char* nombre, const QList<QAction*>& acciones, Qt::ToolButtonStyle estilo) {
        auto* b = new QToolBar(this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolButtonStyle(estilo);
        b->setIconSize(QSize(20, 20));
        b->setMovable(false);
        for (QAction* a : acciones)
            b->addAction(a);
        return b;
    };
    auto* filaBarras = new QHBoxLayout;
    filaBarras->setSpacing(12);
    filaBarras->addWidget(barra("MArchivo1", {Nova, Obrir, Eliminar}, Qt::ToolButtonTextBesideIcon));
    filaBarras->addWidget(barra("MArchivo2", {Importar, Exportar}, Qt::ToolButtonTextBesideIcon));
    filaBarras->addStretch(1);
    filaBarras->addWidget(barra("MSalir", {Salir}, Qt::ToolButtonTextBesideIcon));

    // The table starts with no rows and two columns: name, then modification date. Rows come from
    // MostrarFilas.
    cuadro = new QTableWidget(0, 2, this);
    cuadro->setObjectName(QStringLiteral("cuadro"));
    cuadro->setHorizontalHeaderLabels({Texto("Sol·licituds"), Texto("Data modificació")});
    cuadro->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    cuadro->verticalHeader()->hide();
    cuadro->setSelectionMode(QAbstractItemView::SingleSelection);
    cuadro->setSelectionBehavior(QAbstractItemView::SelectRows);
    cuadro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cuadro->setShowGrid(true);
    cuadro->setWordWrap(false);
    cuadro->setTabKeyNavigation(false);
    // The row height is the font's line height plus 6 pixels.
    cuadro->verticalHeader()->setDefaultSectionSize(cuadro->fontMetrics().height() + 6);
    QHeaderView* cabecera = cuadro->horizontalHeader();
    cabecera->setSectionsClickable(true);
    cabecera->setSortIndicatorShown(true);
    cabecera->setHighlightSections(false);
    cabecera->setStretchLastSection(false);
    cabecera->resizeSection(0, kAnchoNombre);
    cabecera->resizeSection(1, kAnchoFecha);
    // The selection keeps its colour when the list loses the focus.
    QPalette paleta = cuadro->palette();
    paleta.setColor(QPalette::Inactive, QPalette::Highlight, paleta.color(QPalette::Active, QPalette::Highlight));
    paleta.setColor(QPalette::Inactive, QPalette::HighlightedText, paleta.color(QPalette::Active, QPalette::HighlightedText));
    cuadro->setPalette(paleta);
    // As wide as its two columns and the scroll bar.
    cuadro->setFixedWidth(kAnchoNombre + kAnchoFecha + 2 * cuadro->frameWidth() + s->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    // A header click sorts by that column. A double click opens the selected application.
    connect(cabecera, &QHeaderView::sectionClicked, this, [this](int c) { Protegido([this, c] { cuadroColumnClick(c); }); });
    connect(cuadro, &QTableWidget::cellDoubleClicked, this, [this] { Protegido([this] { cuadroDblClick(); }); });
    MostrarFlecha();

    auto* grupoTotales = new QGroupBox(Texto("Nº Sol·licituds"), this);
    auto* capaTotales = new QHBoxLayout(grupoTotales);
    capaTotales->addWidget(new QLabel(QStringLiteral("Totals:"), grupoTotales));
    Ltotales = new QLabel(QStringLiteral("0"), grupoTotales);
    Ltotales->setObjectName(QStringLiteral("Ltotales"));
    QFont negrita = Ltotales->font();
    negrita.setBold(true);
    Ltotales->setFont(negrita);
    capaTotales->addWidget(Ltotales);
    capaTotales->addStretch(1);

    auto* lateral = new QVBoxLayout;
    lateral->addWidget(grupoTotales);
    lateral->addWidget(barra("Mduplica", {Renombrar}, Qt::ToolButtonTextBesideIcon));
    lateral->addWidget(barra("Mduplica2", {Duplicar}, Qt::ToolButtonTextBesideIcon));
    lateral->addStretch(1);

    auto* centro = new QHBoxLayout;
    centro->addWidget(cuadro);
    centro->addLayout(lateral, 1);

    auto* grupoAyuda = new QGroupBox(QStringLiteral("Ajuda"), this);
    ayuda = new QTextBrowser(grupoAyuda);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    ayuda->setFocusPolicy(Qt::NoFocus);
    ayuda->setPlainText(QStringList{
        Texto("Per tal d'omplir un imprès de sol·licitud, cal que efectueu els següents passos:"),
        QString(),
        Texto("1. Crear un imprès de sol·licitud prement la icona \"Nova\" i donant-li un nom que no ha de contenir ni punts ni comes o d'altres"),
        Texto("2. Obrir l'imprès de sol·licitud fent doble clic sobre la sol·licitud creada o seleccionar-la i prémer obrir"),
    }.join(QLatin1Char('\n')));
    // The help box is fixed at six lines plus 12 pixels. The list takes the rest of the height.
    ayuda->setFixedHeight(ayuda->fontMetrics().lineSpacing() * 6 + 12);
    auto* capaAyuda = new QVBoxLayout(grupoAyuda);
    capaAyuda->addWidget(ayuda);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(filaBarras);
    capa->addLayout(centro, 1);
    capa->addWidget(grupoAyuda);
    // The width comes from the layout's size hint, which the table's fixed width sets.
    resize(sizeHint().width(), 520);
}

void TUPanel::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shows that come from the window system are skipped. The list is reread, and start-up
    // warnings are shown, only when the program shows the panel.
    if (!e->spontaneous())
        Protegido([this] { FormShow(); });
}

void TUPanel::FormShow()
{
    // The list opens sorted by name, ascending.
    SentidoOrden = true;
    Refrescar();
    cuadro->setFocus();
    // Applications the start-up found cut in the middle of a move and could
    // not put in their place: the user is told where their data is, once.
    const QStringList avisos = Almacen::TomarAvisosArranque();
    if (!avisos.isEmpty())
        Prompter().Informar(avisos.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------------------
// The list

// The list is read again in ascending name order; the selected
// application stays selected while it is listed.
void TUPanel::Refrescar()
{
    // Read before filas_ is replaced, because Seleccionada maps the selected row through filas_.
    const QString seleccionada = Seleccionada();
    filas_ = Almacen::Listar();
    // Listar gives name order, so the indicator is reset to column 0 ascending to match.
    columnaOrden_ = 0;
    SentidoOrden = true;
    MostrarFlecha();
    int fila = -1;
    // The first exact name match wins. With nothing selected the loop never runs, fila stays -1,
    // and no row is selected.
    for (int i = 0; i < filas_.size() && fila < 0 && !seleccionada.isEmpty(); ++i)
        if (filas_[i].nombre == seleccionada)
            fila = i;
    MostrarFilas(fila);
}

void TUPanel::MostrarFilas(int seleccion)
{
    // Rows are rebuilt from filas_ each time. The new item objects are given to the table.
    cuadro->clearContents();
    cuadro->setRowCount(int(filas_.size()));
    for (int i = 0; i < filas_.size(); ++i) {
        auto* nombre = new QTableWidgetItem(filas_[i].nombre);
        auto* fecha = new QTableWidgetItem(filas_[i].fecha);
        fecha->setTextAlignment(Qt::AlignCenter);
        cuadro->setItem(i, 0, nombre);
        cuadro->setItem(i, 1, fecha);
    }
    Ltotales->setText(QString::number(filas_.size()));
    // Example: with 13 rows the name column is 265 wide; with 14 rows it is 247.
    cuadro->horizontalHeader()->resizeSection(0, filas_.size() >= kFilasSinBarra ? kAnchoNombreConBarra : kAnchoNombre);
    // A selection of -1 or past the end leaves no row selected.
    cuadro->clearSelection();
    if (seleccion >= 0 && seleccion < filas_.size()) {
        cuadro->selectRow(seleccion);
        cuadro->scrollToItem(cuadro->item(seleccion, 0));
    }
}

void TUPanel::MostrarFlecha()
{
    cuadro->horizontalHeader()->setSortIndicator(columnaOrden_, SentidoOrden ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int TUPanel::FilaSeleccionada() const
{
    // Single selection by rows: the first selected row, or -1 when none is selected.
    const QModelIndexList filas = cuadro->selectionModel()->selectedRows();
    return filas.isEmpty() ? -1 : filas.first().row();
}

QString TUPanel::Seleccionada() const
{
    const int f = FilaSeleccionada();
    // A row past the end of filas_ gives an empty name, the same as no selection.
    return f < 0 || f >= filas_.size() ? QString() : filas_[f].nombre;
}

// Selects the first row whose name matches exactly. If none matches, the selection is cleared and
// the result is false.
bool TUPanel::Seleccionar(const QString& nombre)
{
    for (int i = 0; i < filas_.size(); ++i) {
        if (filas_[i].nombre == nombre) {
            cuadro->selectRow(i);
            return true;
        }
    }
    cuadro->clearSelection();
    return false;
}

// Sorts the rows with `ordenar` and keeps the selected row selected.
void TUPanel::Reordenar(void (*ordenar)(QList<TAlmacenSolicitudes::TFila>&, bool), bool ascendente)
{
    // The selected row is marked in filas_, so the mark moves with the row through the sort. After
    // sorting, the marked row is found again and shown selected.
    const int sel = FilaSeleccionada();
    for (int i = 0; i < filas_.size(); ++i)
        filas_[i].seleccionada = i == sel;
    ordenar(filas_, ascendente);
    int nueva = -1;
    for (int i = 0; i < filas_.size(); ++i)
        if (filas_[i].seleccionada)
            nueva = i;
    MostrarFilas(nueva);
}

void TUPanel::OrdenarPorNombre(bool ascendente)
{
    Reordenar(&Almacen::OrdenarPorNombre, ascendente);
}

void TUPanel::OrdenarPorFecha(bool ascendente)
{
    Reordenar(&Almacen::OrdenarPorFecha, ascendente);
}

void TUPanel::cuadroColumnClick(int columna)
{
    // Only the two columns sort. Any other index is ignored.
    if (columna != 0 && columna != 1)
        return;
    // Clicking the sorted column again reverses the order; another column starts ascending.
    // Example: name ascending, click name gives descending, then click date gives date ascending.
    const bool ascendente = columna != columnaOrden_ ? true : !SentidoOrden;
    SentidoOrden = ascendente;
    columnaOrden_ = columna;
    if (columna == 0)
        OrdenarPorNombre(ascendente);
    else
        OrdenarPorFecha(ascendente);
    MostrarFlecha();
}

void TUPanel::cuadroDblClick()
{
    ObrirExecute();
}

// ---------------------------------------------------------------------------
// Commands

int TUPanel::ComprobarVersion(const QString& nombre) const
{
    return Almacen::ComprobarVersion(nombre);
}

int TUPanel::ComprobarVersionFichero(const QString& ruta) const
{
    return Almacen::ComprobarVersionFichero(ruta);
}

QStringList TUPanel::NombresAbiertos() const
{
    // The open names come from the Abiertas hook when it is set. Otherwise they come from the
    // windows in the main window's MDI area, and the list is empty when there is no main window.
    if (DocumentosPanel().Abiertas)
        return DocumentosPanel().Abiertas();
    QStringList abiertas;
    if (TFPrincipal* p = TFPrincipal::Instancia())
        for (IVentanaSolicitud* v : VentanasSolicitudDe(p->AreaMdi()))
            abiertas.append(v->NombreSolicitud());
    return abiertas;
}

bool TUPanel::Abierta(const QString& nombre) const
{
    return NombresAbiertos().contains(nombre);
}

void TUPanel::NovaExecute()
{
    // The list is reread however the new-application dialog ends.
    TAlSalir refrescar([this] { Protegido([this] { Refrescar(); }); });
    DialogosPanel().NuevaSolicitud(this);
}

void TUPanel::ObrirExecute()
{
    try {
        const QString nombre = Seleccionada();
        bool versionDistinta = false;
        // An application that is already open is neither checked nor opened again; the panel just
        // closes. Version 0 opens it. Any other version shows the message, rereads the list and
        // keeps the panel open.
        if (!nombre.isEmpty() && !Abierta(nombre)) {
            const int v = ComprobarVersion(nombre);
            if (v == 0) {
                Almacen::PrepararApertura(nombre);
                // With no Abrir hook, the runtime_error ends in the last catch, which shows
                // kNoObrir.
                if (!DocumentosPanel().Abrir)
                    throw std::runtime_error("No hi ha cap finestra per obrir la sol·licitud.");
                DocumentosPanel().Abrir(nombre);
            } else {
                Prompter().Informar(Texto(v < 0 ? kNoPertany : kAnterior));
                Refrescar();
                versionDistinta = true;
            }
        }
        // With nothing selected, the panel still closes if some application is open. Only when
        // nothing is selected and none is open does the message show.
        if (nombre.isEmpty() && NombresAbiertos().isEmpty())
            Prompter().Informar(Texto("Ha de seleccionar una sol·licitud per poder-la obrir."));
        else if (!versionDistinta)
            accept();
    } catch (const EFicheroDatos& e) {
        Prompter().Informar(e.Texto());
    } catch (...) {
        Prompter().Informar(Texto(kNoObrir));
    }
}

void TUPanel::EliminarExecute()
{
    if (Seleccionada().isEmpty()) {
        Prompter().Informar(Texto(kSeleccionarAlmenys));
        return;
    }
    // Deletion happens only after the user answers yes.
    if (!Prompter().PreguntarSiNo(Texto("Està segur que vol eliminar les sol·licituds seleccionades?")))
        return;
    if (!EliminarSeleccionadas())
        Prompter().Informar(Texto("Alguna de les sol·licituds no han estat esborrades. Comprovi que existeix el fitxer o té permisos d'accés."));
}

bool TUPanel::EliminarSeleccionadas()
{
    bool resultado = true;
    const QString nombre = Seleccionada();
    if (!nombre.isEmpty()) {
        // An open application is refused with its own message. Returning true keeps
        // EliminarExecute from adding the generic failure message.
        if (Abierta(nombre)) {
            Prompter().Informar(Texto("No es pot eliminar una sol·licitud mentre estigui oberta."));
            return true;
        }
        if (!Almacen::EliminarFichero(nombre))
            resultado = false;
        const QString carpeta = Almacen::RutaCarpeta(nombre);
        const QFileInfo fi(carpeta);
        // The folder is removed only after the file was removed. isSymLink also catches a link
        // whose target is gone, for which exists is false because it follows the link.
        if (resultado && (fi.exists() || fi.isSymLink()))
            Almacen::BorrarCarpeta(carpeta, RutaSolicitudes());
    }
    // The list is reread whether or not the removal succeeded.
    Refrescar();
    return resultado;
}

void TUPanel::ImportarExecute()
{
    // ImportarSolicitudes gives 1 for every end it handles, including refusals and cancels. Only
    // an unexpected exception gives -1 and this message.
    if (ImportarSolicitudes() != 1)
        Prompter().Informar(Texto("Ha succeït un error important els documents."));
}

bool TUPanel::OtroNombre(QString& nombre)
{
    const std::optional<QString> otro = DialogosPanel().PedirNombre(this);
    if (!otro)
        return false;
    // The name asked for is trimmed, then checked again from the top of the naming loop.
    nombre = otro->trimmed();
    return true;
}

QString TUPanel::CarpetaInicialImportar()
{
    // The last import folder is used only while it is still a directory. Otherwise the user's home
    // is used.
    const QString ultima = UltimaCarpetaImportar();
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir())
        return QDir::cleanPath(ultima);
    return QDir::cleanPath(QDir::homePath());
}

int TUPanel::ImportarSolicitudes()
{
    // Whatever was imported before a stop is listed.
    TAlSalir refrescar([this] { Protegido([this] { Refrescar(); }); });
    try {
        const QStringList ficheros = DialogosPanel().ElegirFicheros(this, CarpetaInicialImportar());
        if (!ficheros.isEmpty())
            UltimaCarpetaImportar() = QFileInfo(ficheros.first()).absolutePath();
        for (const QString& fichero : ficheros) {
            const QString nombreFichero = QFileInfo(fichero).fileName();
            // The extension starts at the last dot. Example: "a.b.x" gives the name "a.b" and the
            // extension ".x". A name with no dot keeps the whole name and an empty extension,
            // which never matches the data extension.
            const int punto = nombreFichero.lastIndexOf(QLatin1Char('.'));
            const QString extension = punto < 0 ? QString() : nombreFichero.mid(punto);
            QString nombre = punto < 0 ? nombreFichero : nombreFichero.left(punto);
            const bool deDatos = extension.compare(ExtensionDatos(), Qt::CaseInsensitive) == 0;
            // A copy whose export was cut short is checked as it is
            // imported: the data file its folder still carries.
            if (!deDatos || ComprobarVersionFichero(Almacen::FicheroAImportar(fichero)) == -1) {
                // One file that is not a data file stops the rest of the import. Files imported
                // before it stay, and the list is reread on exit.
                Prompter().Informar(Texto(kNoFitxerDades));
                return 1;
            }
            // Repeats until a name is settled or the user cancels the name prompt, which ends the
            // whole import.
            for (;;) {
                // A non-empty reason means the name is refused as it stands. The user is told why,
                // and a new name is asked for.
                const QString motivo = MotivoNombreNuevo(nombre);
                if (!motivo.isEmpty()) {
                    Prompter().Informar(motivo);
                    if (!OtroNombre(nombre))
                        return 1;
                    continue;
                }
                // A new name takes its one form; the application whose name
                // reads like it is the one it would replace.
                nombre = FormaNombre(nombre);
                // If an existing application reads like the new name, the self-import check
                // compares the file with that application; otherwise it compares it with the new
                // name.
                const QStringList parecidas = Almacen::Parecidas(nombre);
                if (Almacen::ImportacionSobreSiMisma(fichero, parecidas.value(0, nombre))) {
                    Prompter().Informar(Texto("No es pot importar una sol·licitud sobre si mateixa."));
                    return 1;
                }
                if (parecidas.isEmpty()) {
                    // A folder of the user's under that name is neither
                    // taken over nor replaced: another name is asked for.
                    const QString ocupada = Almacen::MotivoCarpetaOcupada(nombre);
                    if (ocupada.isEmpty())
                        break;
                    Prompter().Informar(ocupada);
                } else if (Abierta(parecidas.first())) {
                    Prompter().Informar(Texto("No es pot sobreescriure una sol·licitud mentre estigui oberta."));
                } else if (Prompter().PreguntarSiNo(Texto("Ja hi ha una sol·licitud amb el nom '") + parecidas.first()
                                                    + Texto("'. Desitja sobreescriure-la?"))) {
                    // Replaced under its own name, as it is spelled.
                    nombre = parecidas.first();
                    break;
                }
                // Reached after an occupied folder, an open application or a refused overwrite.
                // Each of these asks for another name.
                if (!OtroNombre(nombre))
                    return 1;
            }
            // Reached only with a name that is free, or that names an application the user agreed
            // to overwrite.
            Almacen::Importar(fichero, nombre);
        }
        return 1;
    } catch (const ERechazo& e) {
        Prompter().Informar(e.Texto());
        return 1;
    } catch (const EFicheroDatos& e) {
        // Not a file that can be read as an application: nothing written.
        Prompter().Informar(e.Texto());
        return 1;
    } catch (...) {
        // Anything other than ERechazo or EFicheroDatos becomes -1, which ImportarExecute reports
        // as an import error.
        return -1;
    }
}

void TUPanel::ExportarExecute()
{
    if (Seleccionada().isEmpty()) {
        Prompter().Informar(Texto(kSeleccionarAlmenys));
        return;
    }
    // Placed after the selection check, so an export with nothing selected does not reread the
    // list.
    TAlSalir refrescar([this] { Protegido([this] { Refrescar(); }); });
    if (ExportarSolicitudes() != 1)
        Prompter().Informar(Texto("Ha succeït un error exportant els documents."));
}

int TUPanel::ExportarSolicitudes()
{
    try {
        const QString nombre = Seleccionada();
        const std::optional<QString> carpeta = DialogosPanel().ElegirCarpeta(this);
        // No folder chosen, or no selection, ends the export with 1 and no message.
        if (!carpeta || nombre.isEmpty())
            return 1;
        auto pregunta = [](const QStringList& existentes) {
            return Prompter().PreguntarSiNo(existentes.join(QLatin1Char('\n')) + Texto(" ja existeix. Desitja sobreescriure'l?"));
        };
        // The exported file is named after the application, with the data extension in upper case.
        QString destino = UnirRuta(*carpeta, nombre + ExtensionDatos().toUpper());
        QStringList existentes = Almacen::ExistentesExportacion(nombre, destino);
        // If the user declines to overwrite, a save dialog offers another destination once. A
        // second refusal ends the export with nothing written.
        if (!existentes.isEmpty() && !pregunta(existentes)) {
            const std::optional<QString> otro = DialogosPanel().ElegirDestino(this, destino);
            if (!otro)
                return 1;
            // Whatever extension the user typed, it is replaced by the upper-case data extension.
            // The files that would be overwritten are then looked up again for the new path.
            destino = Almacen::CambiarExtension(*otro, ExtensionDatos().toUpper());
            existentes = Almacen::ExistentesExportacion(nombre, destino);
            if (!existentes.isEmpty() && !pregunta(existentes))
                return 1;
        }
        Almacen::Exportar(nombre, destino);
        return 1;
    } catch (const ERechazo& e) {
        Prompter().Informar(e.Texto());
        return 1;
    } catch (...) {
        return -1;
    }
}

void TUPanel::SalirExecute()
{
    reject();
}

void TUPanel::DuplicarExecute()
{
    const QString nombre = Seleccionada();
    if (nombre.isEmpty())
        return;
    try {
        const int v = ComprobarVersion(nombre);
        if (v != 0) {
            // An application from another program or version is not duplicated. The list is reread
            // in case its file changed.
            Prompter().Informar(v < 0 ? Texto(kNoPertany) : Texto(kAnterior) + QLatin1Char('.'));
            Refrescar();
            return;
        }
        const QString nuevo = Almacen::Duplicar(nombre);
        // Refrescar rebuilds filas_ before the copy is looked up. Seleccionar then finds the new
        // name and selects the copy.
        Refrescar();
        Seleccionar(nuevo);
    } catch (const ERechazo& e) {
        Prompter().Informar(e.Texto());
        Refrescar();
    } catch (const EFicheroDatos& e) {
        Prompter().Informar(e.Texto());
        Refrescar();
    } catch (...) {
        Prompter().Informar(Texto(kNoDuplicar));
        Refrescar();
    }
}

void TUPanel::RenombrarExecute()
{
    const QString nombre = Seleccionada();
    if (nombre.isEmpty())
        return;
    TAlSalir refrescar([this] { Protegido([this] { Refrescar(); }); });
    try {
        const int v = ComprobarVersion(nombre);
        if (v != 0) {
            Prompter().Informar(v < 0 ? Texto(kNoPertany) : Texto(kAnterior) + QLatin1Char('.'));
            return;
        }
        const std::optional<QString> nuevo = DialogosPanel().PedirNuevoNombre(this, nombre);
        if (!nuevo)
            return;
        // Renombrar returns the name as stored, which may differ from what was typed. Open windows
        // are given that name when the Renombrar hook is set.
        const QString renombrada = Almacen::Renombrar(nombre, *nuevo);
        if (DocumentosPanel().Renombrar)
            DocumentosPanel().Renombrar(nombre, renombrada);
    } catch (const ERechazo& e) {
        Prompter().Informar(e.Texto());
    } catch (const EFicheroDatos& e) {
        Prompter().Informar(e.Texto());
    } catch (...) {
        Prompter().Informar(Texto(kNoRenombrar));
    }
}

// ---------------------------------------------------------------------------

void InstalarPanel(TFPrincipal& principal)
{
    TFPrincipal* p = &principal;
    // The Panel handler shows the panel modally over the main window. It is built afresh on each
    // call.
    principal.FijarManejador(QStringLiteral("Panel"), [p] {
        TUPanel panel(p);
        panel.exec();
    });
    // The Nueva handler first asks for a new application. The panel is shown only when one was
    // created, so the list opens with it included.
    principal.FijarManejador(QStringLiteral("Nueva"), [p] {
        TUPanel panel(p);
        if (DialogosPanel().NuevaSolicitud(p))
            panel.exec();
    });
}
