#pragma once
// The questionnaire: the document window in which a company fills in its
// application, page by page. It is the only kind of document window.
//
// Its controls are made from the field catalogue (UCatalogoCampos.h): every
// control gets its component name, its metadata and its initial value from
// there, the data-carrying ones are registered in catalogue order (the order
// a save writes them), and the references between them are given by name
// and resolved once. The pages are laid out by UPaginasQTRVCoop.h.
//
// Ten pages in one tab control, "AdvPageControl1": three always shown, four
// shown while their yes-box on the first page is checked, three never shown.
// Each page holds one scroll area that carries the page's sheet.
//
// Opening reads the data file in memory; saving writes it once, atomically,
// and then removes every stray file from the application's companion folder;
// closing removes them as well, against the data file as saved.
//
// The window's behaviour is split by subject over several source files, named
// beside each group of operations below: field entry checks, the rules
// between fields and page switches, tables, validation, states and locking,
// the project report and the annex.

#include "UFSolicitud.h"

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QCheckBox;
class QMdiArea;
class QMdiSubWindow;
class QPainter;
class QPushButton;
class QRect;
class QScrollArea;
class QTabWidget;
class QWheelEvent;
class TFBarraEspera;
class TPBEditEx;
class TStringAlignGrid;

namespace Catalogo {
struct TDefPagina;
}

class TFQTRVCoop : public TFSolicitud {
    Q_OBJECT
public:
    explicit TFQTRVCoop(QWidget* parent = nullptr);
    ~TFQTRVCoop() override;

    // The size the window is designed for (it is shown maximized).
    static constexpr int AnchoDiseno = 1071;
    static constexpr int AltoDiseno = 831;
    // Pixels a page moves per wheel notch: the desktop's lines per notch
    // (QApplication::wheelScrollLines) times a line of the pages' text.
    static int PasoRueda();

    // The project type last accepted; set when an application is opened.
    QString TipoProyectoAnterior;
    // The wait window shown by IniciarEspera; null otherwise.
    QPointer<TFBarraEspera> VentanaEspera;

    // --- open and save ---------------------------------------------------
    bool AbrirSolicitud(const QString& nombre) override;
    void GuardarSolicitud() override;

    // --- waiting around long operations ----------------------------------
    // Disables the main window and shows the wait window with the text.
    void IniciarEspera(const QString& texto);
    // Hides and frees the wait window when there is one; enables the main
    // window in every case.
    void FinalizarEspera();

    // --- pages -------------------------------------------------------------
    QTabWidget* ControlPaginas() const { return paginas_; }
    // The tab page, its scroll area; null for an unknown name.
    QWidget* Pagina(const QString& nombre) const;
    QScrollArea* ScrollDePagina(const QString& nombre) const;
    // Whether the page's tab is shown, and showing or hiding it.
    bool PaginaVisible(const QString& nombre) const;
    void MostrarPagina(const QString& nombre, bool mostrar);

    // Any control the catalogue names (fields, tables, buttons, tool bars,
    // labels, the bar-code image), or null.
    QWidget* Control(const QString& nombre) const { return controles_.value(nombre); }
    template <class T>
    T* Control(const QString& nombre) const { return qobject_cast<T*>(Control(nombre)); }
    // The controls of a page that the keyboard visits, in tab order.
    QList<QWidget*> OrdenTabulacion(const QString& pagina) const { return tabulacion_.value(pagina); }
    // The form's actions by name (table actions, Action1 to Action3, ...).
    QAction* Accion(const QString& nombre) const { return acciones_.value(nombre); }

    // --- companion folder ----------------------------------------------------
    // The check at the end of opening: the attachment named by `ruta` must be
    // in the companion folder, else the shared error list says so.
    void ComprobarAdjunto();
    // The files of the companion folder; those a save deletes (all but the
    // one `ruta` names); those a close deletes (all but the one the data
    // file as saved names).
    QStringList FicherosCarpeta() const;
    QStringList FicherosNoAdjuntos() const;
    QStringList FicherosNoAdjuntosGuardados() const;

    // --- validation (UValidacionQTRVCoop.cpp) -----------------------------
    // Adds every problem to the shared error list: the mandatory rule page
    // by page (the report page excluded) with the foreseen-cost rule after
    // the first page and the capital rule after the second, the annex
    // tables of the checked yes-boxes, and the stored attachment.
    void ValidarSolicitud() override;
    // Moves the focus to the page control so that the exit check of the
    // field being edited runs; false when that check kept the focus.
    bool ConfirmarEdicion() override;
    // Also runs the check of a field left while the window was hidden.
    void DejarCampoEnEdicion() override;
    // The foreseen cost must be above zero.
    virtual void ComprobarCostePrevisto();
    // While the capital table is enabled: not empty, and shares adding up to
    // 100 %.
    virtual void ComprobarCapital();
    // The sum of the shares (column 3 of the capital table), rounded to 15
    // significant digits; 0 when not above zero. Throws EConversion when a
    // share cannot be read.
    double SumaParticipacion() const;

    // --- field entry checks (UEntradaQTRVCoop.cpp) ---------------------------
    // Run when the user leaves the field; an empty field is not checked. An
    // accepted value takes the validator's normal form; a refused one is
    // reported in an information box, emptied, and the focus is back in the
    // field before the focus change that ran the check ends.
    void soldniExit(TPBEditEx* campo);         // NIF/NIE, padded to 9
    void sol_nifExit(TPBEditEx* campo);        // company code, padded to 9
    void dadescpExit(TPBEditEx* campo);        // province, 5 digits, town look-up
    void dadescorreoExit(TPBEditEx* campo);    // e-mail
    void dadestelExit(TPBEditEx* campo);       // telephone
    void dadesfaxExit(TPBEditEx* campo);       // fax
    void dadesexertancExit(TPBEditEx* campo);  // year 2017 or 2018
    void anyfExit(TPBEditEx* campo);           // year up to 2019
    void dadesactExit(TPBEditEx* campo);       // amount
    void dadesplantillaExit(TPBEditEx* campo); // quantity; the staff above zero
    void solimportExit(TPBEditEx* campo);      // amount that fits the field
    void dadesporccapitalExit(TPBEditEx* campo); // percentage
    void soldiafExit(TPBEditEx* campo);        // day (of solmesf)
    void dginiralExit(TPBEditEx* campo);       // project dates; the duration
    // Day and month of the first page must make a date of 2019.
    void solmesfChange();
    // projdurada := the years from dginiral to dgfinral, empty unless both
    // dates are there.
    void CalcularDuracion();
    // Key filters: what a numeric field lets through (digits and backspace;
    // for amounts also one ",", none once the text holds one).
    static bool dadgnempKeyPress(QChar c);
    static bool solimportKeyPress(const QString& texto, QChar c);
    // Entry: the help page of an empty field ("ajuda" + its help number +
    // ".rvf", when there is one) shown once the focus has settled; amounts
    // lose their formatting for editing.
    void solempEnter(TPBEditEx* campo);
    void dadescorreoEnter(TPBEditEx* campo);
    void solimportEnter(TPBEditEx* campo);
    void dadesfacEnter(TPBEditEx* campo);
    void dadesporccapitalEnter(TPBEditEx* campo);
    // The help window's size (width x height) for a help number; 0 x 0
    // keeps the window's own.
    static QSize TamanoAyuda(int numero);
    static QString FicheroAyuda(int numero);
    // Shows a help page modally when it exists; never fails.
    void MostrarPaginaAyuda(const QString& fichero, int alto, int ancho);

    // --- copies, page switches, project type (UReglasQTRVCoop.cpp) --------
    // dadesnom and dadesdni repeat solemp and solnif.
    virtual void solempChange();
    virtual void solnifChange();
    // The composed names of the legal representative (also solnombre), the
    // contact person and the technical contact.
    void dadesreplegalnomChange();
    void dadespersocontnomChange();
    void dadesConTecnicnomChange();
    // The collaboration total goes on to prestotproj and then to solinvpre.
    void Imp3Change();
    void prestotprojChange();
    // The project summary keeps at most LineasResumen lines.
    static constexpr int LineasResumen = 15;
    void dadgmemChange();
    // as1_nom, as3_nom, as4_nom: the edits that depend on the changed one
    // are enabled (yellow) while it has text, else disabled, grey, empty.
    void as1_nomChange(TPBEditEx* campo);
    // The annex pages' yes/no boxes (either box of the question): the yes
    // shows the page (with its help page the first time); withdrawing it
    // while the page is shown asks, and Yes hides the page and discards
    // its table (or its measures), No restores the yes.
    virtual void sol1Click(QCheckBox* pulsada);
    virtual void sol3Click(QCheckBox* pulsada);
    virtual void sol3_1Click(QCheckBox* pulsada);
    virtual void sol3_2Click(QCheckBox* pulsada);
    // Questions answered by one box: a checked box unchecks the others.
    void sol5Click(QCheckBox* pulsada);
    void acreSiClick(QCheckBox* pulsada);
    // altres_mesures enabled and mandatory while mesures10 is checked.
    void mesures1Click();
    // The fields that depend on the project type (collective or not); an
    // empty type changes nothing.
    virtual void AplicarTipoProyecto();
    static bool EsProyectoColectivo(const QString& tipo);
    // A type chosen in the project-type list: a change from an accepted type
    // is confirmed first and resets the applicant type and legal form.
    void CambiarTipoProyecto(const QString& tipo);
    // Look-up buttons.
    void BitBtncnaeClick();
    void BitBtn1Click();
    void Bentitat_jurClick();
    void BitBtndadestipussolClick();
    void BitBtn11Click();
    void BambitClick();
    void Bambit_secClick();
    // The help buttons (bt_1_sol, BitBtn2, BitBtn7, BitBtn8, BitBtnas1,
    // BitBtn6, BitBtn4, BitBtn5, BtnMateixes, btnBtnMinimis, btnMinimsPesca,
    // BitBtn10): each shows its page.
    void BotonAyudaClick(QPushButton* boton);

    // --- tables (UTablasQTRVCoop.cpp) ---------------------------------------
    // Column count, widths, headings and alignment of every table, as
    // designed, and their drawing.
    virtual void PrepararTablas();
    // Row heights of one table: 18 pixels per text line that AltoFila finds.
    virtual void AjustarAltoTabla(TStringAlignGrid* tabla);
    // The text lines a row needs: its cells wrapped to their columns' widths
    // (the last column and hidden columns not measured; "as2" by column 0).
    int AltoFila(const TStringAlignGrid* tabla, int fila) const;
    // The sum of a column's entries from the second on (the heading is
    // skipped), empty ones skipped, each read as an amount. Throws
    // EConversion for an entry that is not a number.
    static double SumaColumna(const QStringList& columna);
    static double SumaColumna(const TStringAlignGrid* tabla, int columna);
    // Every total field of the table := the amount text of its column's sum.
    void RecalcularTotales(TStringAlignGrid* tabla);
    // Empties a declaration table (mem2_5, mem2_6, mem2_7): its heading and
    // one empty row stay, and its totals become "0,00".
    virtual void VaciarTablaDeclaracion(TStringAlignGrid* tabla);

    // Capital distribution (GridCapital; buttons btnCapital...; a double
    // click edits).
    void CapitalAfegirExecute();
    void CapitalEliminarExecute();
    void CapitalEditarExecute();
    // External collaboration costs (dcd2, tool bar M_3); Imp3 keeps its total.
    void dcd2_nuevoExecute();
    void dcd2_eliminarExecute();
    void dcd2_editarExecute();
    // Other attendees (as2, tool bar M_as2).
    void as2_nuevoExecute();
    void as2_eliminarExecute();
    void as2_editarExecute();
    // Add, delete and edit on a declaration table (mem2_5, mem2_6, mem2_7),
    // its totals recomputed. Action1 to Action3 run them on the table of the
    // page whose button ran the action; the tool bar M_mateixes clicks the
    // hidden buttons of mem2_5.
    void AnadirDeclaracion(TStringAlignGrid* tabla);
    void EliminarDeclaracion(TStringAlignGrid* tabla);
    void EditarDeclaracion(TStringAlignGrid* tabla);
    void Action1Execute();
    void Action2Execute();
    void Action3Execute();
    void nuevomateixesExecute();
    void eliminarmateixesExecute();
    void editarmateixesExecute();
    // Double click and Enter on dcd2 and as2: edit the table, or add to it
    // when it is empty. A double click on a declaration table edits.
    void aepDblClick(TStringAlignGrid* tabla);
    void aepKeyDown(TStringAlignGrid* tabla, int tecla);
    void mem2_5DblClick(TStringAlignGrid* tabla);
    // Cell drawing: heading, data and current row (UTablasQTRVCoop.cpp).
    void GridCapitalDrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r);
    void aepDrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r);
    void as2DrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r);
    void mem2_5DrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r);
    void mem2_6DrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r);

    // --- states and locking (UEstadosQTRVCoop.cpp) -------------------------
    // A code obtained on line: the bar code of CodPrograma + "-" + code on
    // the first page, "ZOVAN " + code in every code field, Editar enabled.
    virtual void MostrarCodigo(const QString& codigo);
    // A local code: the same without touching the bar code.
    virtual void MostrarCodigoManual(const QString& codigo);
    // Code fields emptied, bar code hidden, Editar disabled.
    virtual void BorrarCodigo();
    // Every field, button, table and tool bar disabled; fields white. The
    // page tabs stay usable.
    virtual void BloquearFormulario();
    // Fields, buttons, tables and tool bars enabled again with their colours;
    // computed fields, copies and code fields stay read-only.
    virtual void DesbloquearFormulario();
    // The hidden button Bteditar's click (return to editing): the code and
    // the state leave the data file, the application is opened again and
    // unlocked.
    virtual void BteditarClick();
    // The final annex without an on-line code: a local code, the state
    // "PresentadaM", save, final PDF, lock. With "PresentadaM" already, the
    // final PDF again only.
    virtual void ImprimirSinCodigo();
    // The failed on-line request's dialog, offering to print without a code
    // (the window installed with FijarDialogoErrorCodigo, UEnvioQTRVCoop.h).
    virtual void MostrarErrorCodigo();

    // --- project report (UAdjuntoQTRVCoop.cpp) ------------------------------
    // Attach a PDF to the companion folder, view it, remove it.
    virtual void bt_rutaClick();
    virtual void bt_visorClick();
    virtual void BitBtn3Click();
    // Whether the program's PDF library reads the file; never throws.
    static bool PDFValido(const QString& ruta);
    // The file's size, or -1 when it cannot be opened for reading or is no
    // regular file (a named pipe is never waited on).
    static qint64 TamanoFichero(const QString& ruta);

    // --- annex (UAnexoQTRVCoop.cpp) -----------------------------------------
    // The annex pages filled from the templates: for a draft (`borrador`),
    // for the package sent on line (with the bar-code picture of the code),
    // or, GenerarFormularioFinal, for the final PDF (no bar code). The
    // caller owns the result. Throws std::runtime_error when a template, the
    // attached report or a filled page cannot be read.
    TXMLKORVIS* GenerarFormulario(bool borrador, const QString& codigo) override;
    TXMLKORVIS* GenerarFormularioFinal(bool borrador, const QString& codigo) override;
    // The draft ("PDF/Esborrany_" + name + ".pdf") or, not a draft, the
    // annex with the code; `documento` (freed here) holds the pages, or null
    // to fill them now. GenerarPDFFinal: the final annex ("PDF/" + name +
    // ".pdf"). The PDF is opened in the PDF reader; every failure ends in a
    // message box.
    void GenerarPDF(bool borrador, TXMLKORVIS* documento) override;
    void GenerarPDFFinal() override;

protected:
    // After the window agreed to close: the stray files of the companion
    // folder go.
    void AlCerrar() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormCreate();
    void CrearPaginas();
    void CrearControles();
    void CrearAcciones();
    QWidget* CrearControl(int indice);
    void Maquetar();
    void ConectarManejadores();
    // The tables' drawing, double clicks, keys and actions.
    void ConectarTablas();
    // The project report's buttons.
    void ConectarAdjunto();
    // The wheel over a page: true when the event is used up.
    bool RuedaPagina(QScrollArea* scroll, const Catalogo::TDefPagina& pagina, QWheelEvent* e);
    QWidget* VentanaPrincipal() const;
    // Field entry checks and the rules between fields.
    void ConectarEntrada();
    void ConectarReglas();
    void AyudaAlEntrar(QWidget* campo);
    // A refused value: message, field emptied, focus back.
    void RechazarCampo(QWidget* campo, const QString& mensaje);
    void DevolverFoco(QWidget* campo);
    void DesmarcarOtros(QCheckBox* marcada);
    void ClickAnexo(const QString& pagina, QCheckBox* pulsada);

    QTabWidget* paginas_ = nullptr;
    QHash<QString, QWidget*> hojas_;        // page name -> sheet in its scroll area
    QHash<QString, QWidget*> controles_;    // component name -> control
    QHash<QString, QAction*> acciones_;
    QHash<QString, QList<QWidget*>> tabulacion_;
    QHash<QObject*, const Catalogo::TDefPagina*> ruedas_; // viewport / scroll bar -> page
    QPushButton* bteditar_ = nullptr;
    QPointer<QWidget> principalDeshabilitada_;
    bool devolviendoFoco_ = false;
    // A field left while the window was hidden, and its check, which has not
    // run yet.
    QPointer<QWidget> campoSinComprobar_;
    std::function<void()> comprobacionPendiente_;
    int cambiosPagina_ = 0;   // pages brought to the front so far
    int rechazos_ = 0;        // values refused by the exit checks so far
};

// Creates a questionnaire and keeps it as the unit's questionnaire instance.
// The caller puts it into the MDI area (MostrarEnAreaMdi) and opens an
// application in it.
TFQTRVCoop* CrearFormularioSolicitud();

// Adds the questionnaire to the MDI area as a sub-window that deletes itself
// when closed, at the designed size, and shows it maximized.
QMdiSubWindow* MostrarEnAreaMdi(QMdiArea* area, TFQTRVCoop* formulario);

// The questionnaire last made by CrearFormularioSolicitud (null once freed).
TFQTRVCoop* FQTRVCoop();

// True while a questionnaire is opening an application: the yes-boxes of the
// first page show no help page meanwhile.
bool CargandoSolicitud();
