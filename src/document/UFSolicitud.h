#pragma once
// The base of the document windows: each edits one application (one data
// file) inside the main window's MDI area. It opens the data file into its
// controls and grids, saves them back with the control hash, tells whether
// anything changed, checks mandatory fields, takes the user to a control and
// asks before closing with unsaved changes.
//
// The controls that carry data are registered explicitly (RegistrarCampo),
// in tab order; that list is what is stored and what the mandatory rule
// walks. Controls inside other controls (a combo box's own edit) are never
// picked up by accident.

#include "UVentanaSolicitud.h"
#include "UXMLSolicitud.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QMdiSubWindow;
class TFErrores;
class TStringAlignGrid;
class TXMLKORVIS;

// What a document window needs from the main window. The shell installs the
// main window's; tests install fakes.
class IPrincipalSolicitud {
public:
    virtual ~IPrincipalSolicitud() = default;
    virtual bool EsIdiomaCatalan() const = 0;
    virtual void HabilitarEditar(bool habilitar) = 0;
    virtual bool EstaCierreRechazado() const = 0;
    virtual void FijarCierreRechazado(bool rechazado) = 0;
    // The shared error list (may be null in tests).
    virtual TFErrores* ListaErrores() = 0;
    // Docks the error list into the bottom panel and shows it / hides it.
    virtual void MostrarListaErrores() = 0;
    virtual void OcultarListaErrores() = 0;
};

IPrincipalSolicitud& PrincipalSolicitud();
void FijarPrincipalSolicitud(IPrincipalSolicitud* principal);

using VectorControles = QList<QPointer<QWidget>>;

class TFSolicitud : public QWidget, public IVentanaSolicitud {
    Q_OBJECT
public:
    enum class TTipoCampo { Edit, Memo, Check, Combo, Grid };
    struct TCampoRegistrado {
        QString nombre;
        QPointer<QWidget> control;
        TTipoCampo tipo;
    };

    explicit TFSolicitud(QWidget* parent = nullptr);
    ~TFSolicitud() override;

    bool SoloLectura = false;
    int TipoTitulo = 1;
    QString EstadoSolicitud;
    // The window holds a state (EstadoSolicitud) that its data file could
    // not be given: until a save succeeds the window counts as changed, so
    // that closing it offers to save.
    bool EstadoSinGuardar = false;
    TDocumentoSolicitud Documento;
    TXMLSolicitudType Raiz() const { return Documento.Getsolicitud(); }
    QString HashGuardado;
    // The fingerprint of the data file as this window last read or wrote it
    // (TFicheroSolicitud::Huella).
    QByteArray HuellaFichero;

    QString NombreSolicitud() const override { return nombreSolicitud_; }
    void SetNombreSolicitud(const QString& nombre);

    // The data file of this window.
    QString RutaFichero() const;

    // Run before a save writes over the data file, with the fingerprint the
    // file has now. A file that is neither what this window last read or
    // wrote nor what this program last wrote there was changed outside: the
    // user is asked whether to replace it, and a No throws, so that nothing
    // is written and the window keeps its data. A missing file is simply
    // written again; a window that never read its file asks nothing.
    void ConfirmarSobrescritura(const QByteArray& huellaActual) const;
    // The document a save writes: the one stored (or, when the file cannot
    // be read, the one in memory) once the user has allowed replacing a file
    // changed outside, with this window's code in its header. The caller
    // puts the window's data in it.
    TDocumentoSolicitud DocumentoAGuardar();

    // Registers a control that carries data, under its objectName. The order
    // of registration is the tab order (VectorControles).
    void RegistrarCampo(QWidget* control, TTipoCampo tipo);
    const QList<TCampoRegistrado>& Campos() const { return campos_; }
    // The registered control with that name, ignoring the case of A to Z.
    QWidget* CampoPorNombre(const QString& nombre) const;

    virtual void GuardarCampos(const TXMLCamposType& campos);
    virtual bool AbrirSolicitud(const QString& nombre);
    virtual void GuardarSolicitud();
    virtual void ValidarSolicitud() = 0;
    virtual bool ConfirmarEdicion() = 0;
    virtual void ComprobarObligatorios(const VectorControles& controles);
    virtual void ObtenerControles(QWidget* contenedor, VectorControles& controles) const;
    virtual void IrAControl(QWidget* control);
    void IrAControlPorNombre(const QString& nombre) override;
    virtual void LimpiarDependientes(QWidget* control);
    virtual bool SinCambios();
    virtual TXMLKORVIS* GenerarFormulario(bool borrador, const QString& codigo);
    virtual TXMLKORVIS* GenerarFormularioFinal(bool borrador, const QString& codigo);
    virtual void GenerarPDF(bool borrador, TXMLKORVIS* documento);
    virtual void GenerarPDFFinal();

    void CargarCampos(const TXMLCamposType& campos);
    void CargarGrids(const TXMLTablasType& tablas);
    void GuardarGrids(const TXMLTablasType& tablas);

    // The largest grid a file may ask for: a file that asks for more rows is
    // refused rather than allowed to exhaust memory.
    static constexpr int kMaxFilasGrid = 10000;

    // The sub-window that shows this window (null when shown otherwise).
    QMdiSubWindow* SubVentana() const;

    // Leaves the field being edited in this window, so that its exit check
    // runs now, whatever window is active: the focus goes to the page
    // control, and a field that this move did not leave (the activation is
    // elsewhere: a box, a dialog, another window) is left by itself. A check
    // that refuses the value gives the focus back to its field. Every road
    // that commits the window's data or ends the window goes through here
    // before anything is saved.
    virtual void DejarCampoEnEdicion();
    // The window agreed to close: it is going, and nothing in it is to be
    // checked any more.
    bool Cerrando() const { return cerrando_; }
    // The last request to close this window ended with the user going back
    // at the save question (Escape, or the box closed): the window stays
    // with its data, nothing saved, and whatever asked it to close (the
    // program's exit) stops too.
    bool CierreVuelto() const { return cierreVuelto_; }

    void FormShow();
    void FormActivate();
    // The application's code is shown: the application is locked and
    // "Editar" may unlock it.
    bool TieneCodigo() const { return !CodigoMostrado().isEmpty(); }

protected:
    // The questionnaire's page control and code field; null when the window
    // has none.
    virtual QWidget* ControlDePaginas() const;
    virtual QString CodigoMostrado() const;
    // Runs after the window has agreed to close.
    virtual void AlCerrar() {}
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void FijarValor(const TCampoRegistrado& campo, const QString& valor);
    QString Valor(const TCampoRegistrado& campo) const;
    // Rebuilds `datos` of the document from the controls and grids.
    void ReconstruirDatos(const TDocumentoSolicitud& documento);
    // The close question and its answer: true when the window may close.
    bool FormClose();
    // Gives the close command of the window's frame Ctrl+F4 besides the
    // desktop's close key.
    void CerrarConCtrlF4();
    void AnadirError(const QString& mensaje, QWidget* control);

    QString nombreSolicitud_;
    QList<TCampoRegistrado> campos_;
    bool cerrando_ = false;
    bool cierreVuelto_ = false;
    bool mostrada_ = false;
};
