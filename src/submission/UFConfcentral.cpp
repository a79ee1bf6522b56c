/*
 * Builds the input for an external configuration checker from the saved connection settings, runs
 * that checker on it, and offers the check from a small modal panel. DocumentoComprobacion reads
 * the servlet and proxy settings into a check document, and AnadirDireccion adds one GET address
 * per server path. ComprobarConfiguracion writes the document beside the program, registers it for
 * deletion, disables the caller's window and waits for the checker to end. TFConfcentral lays out
 * the panel's buttons and runs each click through Protegido. ConfigCentralExecute supplies the
 * print-configuration callback before the panel runs modally.
 */
#include "UFConfcentral.h"
#include "UMarcoDialogo.h"

#include "UCheckXml.h"
#include "UConfiguracion.h"
#include "UConstantes.h"
#include "UEjecutar.h"
#include "UFConfiguracion.h"
#include "UGuarda.h"
#include "UPrompter.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every address shares the servlet's host and port; only the description and the path differ. The
// ssl flag is first set to N and becomes S only when ModoHttps holds for the servlet.
void AnadirDireccion(const checkxml::TXMLUrlsType& urls, const TXMLServletType& servlet, const QString& descripcion,
                     const QString& ruta)
{
    const checkxml::TXMLUrlType url = urls.Add();
    url.Setservidor(servlet.servidor());
    url.Setdescripcion(descripcion);
    url.Setport(servlet.puerto());
    url.Setssl(QStringLiteral("N"));
    if (ModoHttps(servlet))
        url.Setssl(QStringLiteral("S"));
    url.Setruta(ruta);
    url.Setmetodo(QStringLiteral("GET"));
}

// The proxy host, port, user and password go into the document only when ProxyActivo holds;
// otherwise it carries just proxy N.
QByteArray DocumentoComprobacion()
{
    TConfiguracion conf;
    const TXMLProxyType proxy = conf.ini().proxy();
    const TXMLServletType servlet = conf.ini().servlet();

    QDomDocument doc = checkxml::NuevoCheckConfig();
    const checkxml::TXMLCheckConfigType raiz = checkxml::GetCheckConfig(doc);
    raiz.Setidioma(QStringLiteral("cat"));
    raiz.Acrobat().Setcheck(QStringLiteral("S"));
    raiz.Acrobat().Setversion(QStringLiteral("5.0"));
    raiz.Java().Setcheck(QStringLiteral("S"));
    raiz.Java().Setversion(QStringLiteral("1.4"));
    const checkxml::TXMLConf_internetType internet = raiz.conf_internet();
    if (ProxyActivo(proxy)) {
        internet.Setproxy(QStringLiteral("S"));
        internet.Setservidor(proxy.server());
        internet.Setport(proxy.pport());
        internet.Setusuario(proxy.user());
        internet.Setpassword(proxy.pwd());
    } else {
        internet.Setproxy(QStringLiteral("N"));
    }
    // The two addresses are the servlet's obtener and procesar paths, in that order.
    AnadirDireccion(raiz.urls(), servlet, QStringLiteral("Obtenir codi KALDE"), servlet.obtener());
    AnadirDireccion(raiz.urls(), servlet, QString::fromUtf8("Presentar Sol·licitud"), servlet.procesar());
    // The declaration as the checker expects it, with double quotes (Qt
    // would write single ones).
    if (doc.firstChild().isProcessingInstruction())
        doc.removeChild(doc.firstChild());
    // toByteArray(2) indents nested elements by two spaces. The hand-written declaration goes
    // first because the one Qt produced was removed just above.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + doc.toByteArray(2);
}

// The width a window needs for its title to be read whole: the window
// manager draws it in its own font, often bold and larger than the text of
// the windows, beside the window's icon and its buttons.
int AnchoParaTitulo(const QWidget& ventana)
{
    // Example: a 9-point title font and an 8-point window font give max(9, 8, 9) × 1.25 = 11.25
    // points, bold.
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    fuente.setBold(true);
    fuente.setPointSizeF(std::max({fuente.pointSizeF(), ventana.font().pointSizeF(), 9.0}) * 1.25);
    const QFontMetrics medidas(fuente);
    // Each of four title-bar slots, for the icon and the buttons, is taken as one line height plus
    // 12 pixels, and these are added to the width of the title text.
    const int boton = medidas.height() + 12;
    return medidas.horizontalAdvance(ventana.windowTitle()) + 4 * boton;
}

} // namespace

void BorrarComprobacionSobrante()
{
    // This is the same path that ComprobarConfiguracion writes. QFile::remove returns false for a
    // missing file, and that result is ignored.
    QFile::remove(UnirRuta(CarpetaPrograma(), QStringLiteral("check.xml")));
}

void ComprobarConfiguracion(QWidget* ventana)
{
    QString error;
    {
        TFicherosTemporales temporales;
        // The QPointer turns null if the window is destroyed during the wait, so a dead window is
        // never re-enabled. It also stays null when the window was already disabled, which leaves
        // such a window as it was.
        QPointer<QWidget> deshabilitada;
        try {
            const QByteArray documento = DocumentoComprobacion();
            const QString ruta = UnirRuta(CarpetaPrograma(), QStringLiteral("check.xml"));
            // The file is registered before it is written, so a file left half-written by a
            // failing write is still removed.
            temporales.Anadir(ruta);
            EscribirFicheroPrivado(ruta, documento);
            // The window is disabled only after the file is written, so a failure while building
            // or writing the document leaves the window untouched.
            if (ventana && ventana->isEnabled()) {
                deshabilitada = ventana;
                ventana->setEnabled(false);
            }
            // The checker's window is the user's to read: no time limit, and
            // the window is enabled again as soon as the checker has ended.
            EjecutarYEsperar(UnirRuta(CarpetaPrograma(), QStringLiteral("CheckConfig.exe")), {QStringLiteral("check.xml")},
                             TModoVentana::Normal, CarpetaPrograma());
        } catch (const EEjecucionInterrumpida&) {
            // The user is leaving the program: nothing to tell.
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("Error inesperat.");
        }
        // This runs after success and after every caught failure alike, and before the file is
        // deleted.
        if (deshabilitada)
            deshabilitada->setEnabled(true);
        temporales.BorrarTodos();
    }
    // error stays null when nothing was caught, which includes the interrupted case. The temporary
    // file is already deleted when the message appears.
    if (!error.isNull())
        Prompter().MostrarError(QStringLiteral("Error:") + error);
}

TFConfcentral::TFConfcentral(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FConfcentral"));
    setWindowTitle(QString::fromUtf8("Panell de configuració"));
    // Together with SetFixedSize below, this fixed-size hint keeps the user from resizing the
    // panel.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    PrepararDialogo(this);
    // autoFillBackground is needed for the white Window colour to be painted at all.
    setAutoFillBackground(true);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);

    JvGIFAnimator1 = new QLabel(this);
    JvGIFAnimator1->setObjectName(QStringLiteral("JvGIFAnimator1"));
    JvGIFAnimator1->setPixmap(ImagenConfiguracion());
    JvGIFAnimator1->setFixedSize(200, 55);

    // All buttons share one recipe: a standard style icon, left-aligned text padded by 10 px, a
    // minimum height of 32, and autoDefault off so that no button becomes the default on focus.
    const auto boton = [this](const char* nombre, const QString& texto, QStyle::StandardPixmap icono) {
        auto* b = new QPushButton(style()->standardIcon(icono), texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));
        return b;
    };
    Bcomprovar = boton("Bcomprovar", QString::fromUtf8("Comprovar configuració"), QStyle::SP_DialogApplyButton);
    BConfImp = boton("BConfImp", QString::fromUtf8("Configurar Impressió"), QStyle::SP_FileDialogDetailedView);
    BConfInt = boton("BConfInt", QStringLiteral("Configurar Internet"), QStyle::SP_DriveNetIcon);
    BConfInt->setVisible(false);
    BCancelar = boton("BCancelar", QStringLiteral("Sortir"), QStyle::SP_DialogCloseButton);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(16, 12, 16, 12);
    capa->setSpacing(8);
    capa->addWidget(JvGIFAnimator1, 0, Qt::AlignHCenter);
    capa->addSpacing(4);
    capa->addWidget(Bcomprovar);
    capa->addWidget(BConfImp);
    capa->addWidget(BConfInt);
    capa->addSpacing(4);
    capa->addWidget(BCancelar);
    capa->setSizeConstraint(QLayout::SetFixedSize);
    // The window is never narrower than its own title needs.
    const QMargins m = capa->contentsMargins();
    // The strut fixes the width of the contents; subtracting the 16 + 16 margins makes the whole
    // window that wide. Example: a title needing 300 px gives a 268 px strut, and a short title
    // gives 260 − 32 = 228.
    capa->addStrut(std::max(260, AnchoParaTitulo(*this)) - m.left() - m.right());

    connect(Bcomprovar, &QPushButton::clicked, this, [this] { Protegido([this] { BcomprovarClick(); }); });
    connect(BConfImp, &QPushButton::clicked, this, [this] { Protegido([this] { BConfImpClick(); }); });
    connect(BConfInt, &QPushButton::clicked, this, [this] { Protegido([this] { BConfIntClick(); }); });
    connect(BCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { BCancelarClick(); }); });
}

void TFConfcentral::BcomprovarClick()
{
    ComprobarConfiguracion(this);
}

void TFConfcentral::BConfImpClick()
{
    // Does nothing when no callback was supplied.
    if (ConfigurarImpresion)
        ConfigurarImpresion();
}

void TFConfcentral::BConfIntClick()
{
    ConfIntExecute(this);
}

void TFConfcentral::BCancelarClick()
{
    close();
}

void TFConfcentral::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centring happens after the base show, so rect() already has the final fixed size. It is
    // skipped when no screen is known.
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void ConfigCentralExecute(QWidget* principal, const std::function<void()>& configurarImpresion)
{
    // The panel lives on the stack. The callback is copied in before exec(), and the panel is
    // destroyed when exec() returns.
    TFConfcentral panel(principal);
    panel.ConfigurarImpresion = configurarImpresion;
    panel.exec();
}

void CheckConfigExecute(QWidget* principal)
{
    ComprobarConfiguracion(principal);
}
