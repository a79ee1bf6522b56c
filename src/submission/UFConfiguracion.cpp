/*
 * Provides the proxy configuration wizard, the picture shared with the central panel, and the path
 * of a first-run marker. The constructor builds the widgets, restricts the two port fields and
 * connects every signal through Protegido. It then calls FormCreate, which loads the saved
 * settings; when the marker exists, it takes the system's HTTP proxy instead and deletes the
 * marker. The radio buttons, the authentication check box and the two mode check boxes enable,
 * clear and mirror one another through their toggled signals. Accepting validates the fields and
 * writes the proxy and servlet settings through Guardar. The dialog closes only when saving
 * succeeded.
 */
#include "UFConfiguracion.h"
#include "UMarcoDialogo.h"

#include "UConfProxy.h"
#include "UConfiguracion.h"
#include "UConstantes.h"
#include "UFAyuda00.h"
#include "UGuarda.h"
#include "UPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This heads every message shown when reading or saving the configuration throws. TextoError puts
// the exception text on the next line.
const char* const kErrorLectura = "ERROR al leer el fichero de configuración:";

QString TextoError(const std::exception& e)
{
    return QString::fromUtf8(kErrorLectura) + QLatin1Char('\n') + QString::fromUtf8(e.what());
}

// Both the main Return key and the keypad Enter count.
bool EsIntro(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

QPixmap ImagenConfiguracion()
{
    // The picture is drawn at the screen's pixel ratio so the 200×55 logical image stays sharp.
    // Without an application object, a ratio of 1 is used.
    const qreal escala = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap p(QSize(200, 55) * escala);
    p.setDevicePixelRatio(escala);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally from the top-left to the bottom-right corner of the rounded
    // rectangle.
    QLinearGradient fondo(0, 0, 200, 55);
    fondo.setColorAt(0, QColor(0x1F, 0x5F, 0x9E));
    fondo.setColorAt(1, QColor(0x12, 0x3A, 0x66));
    g.setPen(Qt::NoPen);
    g.setBrush(fondo);
    g.drawRoundedRect(QRectF(0, 0, 200, 55), 6, 6);
    // A small network: three nodes joined to a centre.
    g.setPen(QPen(QColor(255, 255, 255, 200), 2));
    const QPointF centro(30, 27.5);
    for (const QPointF& n : {QPointF(12, 12), QPointF(48, 14), QPointF(22, 45)})
        g.drawLine(centro, n);
    // The filled circles are drawn after the lines, so they cover the line ends.
    g.setBrush(Qt::white);
    g.setPen(Qt::NoPen);
    g.drawEllipse(centro, 6, 6);
    for (const QPointF& n : {QPointF(12, 12), QPointF(48, 14), QPointF(22, 45)})
        g.drawEllipse(n, 4, 4);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(17);
    g.setFont(f);
    g.setPen(Qt::white);
    // The text sits to the right of the network drawing, starting at x = 62 with a width of 134,
    // so it ends inside the 200-pixel image.
    g.drawText(QRectF(62, 6, 134, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZOVAN 2019"));
    f.setBold(false);
    f.setPixelSize(11);
    g.setFont(f);
    g.drawText(QRectF(62, 30, 134, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("Configuració"));
    return p;
}

QString RutaMarcaPrimeraVez()
{
    // CarpetaPrograma() and DirListados() are joined by plain concatenation before the file name
    // is added.
    return UnirRuta(CarpetaPrograma() + DirListados(), QStringLiteral("primera.bd"));
}

TFConexionInternet::TFConexionInternet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FConexionInternet"));
    setWindowTitle(QString::fromUtf8("Asistente de configuración del servidor"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    PrepararDialogo(this);

    // The white top panel with the picture and the heading.
    auto* superior = new QWidget(this);
    superior->setObjectName(QStringLiteral("PanelSuperior"));
    superior->setAutoFillBackground(true);
    QPalette blanco = superior->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    blanco.setColor(QPalette::WindowText, Qt::black);
    superior->setPalette(blanco);
    ConfInternet = new QLabel(superior);
    ConfInternet->setObjectName(QStringLiteral("ConfInternet"));
    ConfInternet->setPixmap(ImagenConfiguracion());
    // The label takes the same fixed 200×55 size as the pixmap's logical size.
    ConfInternet->setFixedSize(200, 55);
    Label3 = new QLabel(QString::fromUtf8("CONFIGURACIÓN DEL SERVIDOR PROXY"), superior);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont negrita = Label3->font();
    negrita.setBold(true);
    Label3->setFont(negrita);
    Label3->setWordWrap(true);
    auto* capaSuperior = new QHBoxLayout(superior);
    capaSuperior->addWidget(ConfInternet);
    capaSuperior->addSpacing(8);
    capaSuperior->addWidget(Label3, 1);

    Btobtenir = new QPushButton(QString::fromUtf8("Obtenir Configuració Internet"), this);
    Btobtenir->setObjectName(QStringLiteral("Btobtenir"));
    Btobtenir->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    RadioButton1 = new QRadioButton(QString::fromUtf8("Conexión directa a Internet"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // The direct option starts checked, so the call to RadioButton1Click in FormCreate passes its
    // guard.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QString::fromUtf8("Acceso mediante servidor PROXY"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));

    GroupBox2 = new QGroupBox(QString::fromUtf8(" Configuración del PROXY  "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // The proxy group starts disabled to match the direct default; RadioButton2Click enables it.
    GroupBox2->setEnabled(false);
    Label6 = new QLabel(QStringLiteral("Servidor:"), GroupBox2);
    Label6->setObjectName(QStringLiteral("Label6"));
    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label7 = new QLabel(QStringLiteral("Puerto:"), GroupBox2);
    Label7->setObjectName(QStringLiteral("Label7"));
    Edit2 = new QLineEdit(GroupBox2);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The field is wide enough for seven zeros plus frame padding, which is more than the
    // five-digit maximum allowed by typing.
    Edit2->setFixedWidth(Edit2->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    CheckBox1 = new QCheckBox(QString::fromUtf8("Se requiere autentificación mediante usuario y contraseña"), GroupBox2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label8 = new QLabel(QStringLiteral("Usuario:"), GroupBox2);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setEnabled(false);
    usuario = new QLineEdit(GroupBox2);
    usuario->setObjectName(QStringLiteral("usuario"));
    usuario->setEnabled(false);
    Label9 = new QLabel(QString::fromUtf8("Contraseña:"), GroupBox2);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setEnabled(false);
    password = new QLineEdit(GroupBox2);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    password->setEnabled(false);
    auto* rejilla = new QGridLayout(GroupBox2);
    rejilla->addWidget(Label6, 0, 0);
    rejilla->addWidget(Edit1, 0, 1);
    rejilla->addWidget(Label7, 0, 2);
    rejilla->addWidget(Edit2, 0, 3);
    rejilla->addWidget(CheckBox1, 1, 0, 1, 4);
    rejilla->addWidget(Label8, 2, 0);
    rejilla->addWidget(usuario, 2, 1, 1, 3);
    rejilla->addWidget(Label9, 3, 0);
    rejilla->addWidget(password, 3, 1, 1, 3);
    rejilla->setColumnStretch(1, 1);

    // The agency server's address: never shown.
    GroupBox1 = new QGroupBox(QString::fromUtf8("Dirección del envio de datos "), this);
    // This group stays hidden, but FormCreate still fills its fields and Guardar writes them back,
    // so saving keeps the servlet values.
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = new QLabel(QString::fromUtf8("Modo de conexión:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    estandard = new QCheckBox(QString::fromUtf8("Estándar (http)"), GroupBox1);
    estandard->setObjectName(QStringLiteral("estandard"));
    // estandard starts checked and segur unchecked; their handlers keep the two opposite.
    estandard->setChecked(true);
    segur = new QCheckBox(QStringLiteral("Seguro (https)"), GroupBox1);
    segur->setObjectName(QStringLiteral("segur"));
    Label5 = new QLabel(QStringLiteral("Servidor:"), GroupBox1);
    Label5->setObjectName(QStringLiteral("Label5"));
    servidor = new QLineEdit(GroupBox1);
    servidor->setObjectName(QStringLiteral("servidor"));
    Label2 = new QLabel(QStringLiteral("Puerto:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    puerto = new QLineEdit(GroupBox1);
    puerto->setObjectName(QStringLiteral("puerto"));
    Label4 = new QLabel(QStringLiteral("Ruta:"), GroupBox1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setVisible(false);
    ruta = new QLineEdit(GroupBox1);
    ruta->setObjectName(QStringLiteral("ruta"));
    ruta->setVisible(false);
    auto* rejilla1 = new QGridLayout(GroupBox1);
    rejilla1->addWidget(Label1, 0, 0);
    rejilla1->addWidget(estandard, 0, 1);
    rejilla1->addWidget(segur, 0, 2);
    rejilla1->addWidget(Label5, 1, 0);
    rejilla1->addWidget(servidor, 1, 1, 1, 2);
    rejilla1->addWidget(Label2, 2, 0);
    rejilla1->addWidget(puerto, 2, 1);
    rejilla1->addWidget(Label4, 3, 0);
    rejilla1->addWidget(ruta, 3, 1, 1, 2);
    GroupBox1->setVisible(false);

    obtener_proxy = new QPushButton(QStringLiteral("&Obtenir configuració"), this);
    obtener_proxy->setObjectName(QStringLiteral("obtener_proxy"));
    // This button stays hidden, but its handler also runs from RadioButton2Click.
    obtener_proxy->setVisible(false);

    BitBtn3 = new QPushButton(QStringLiteral("&Ajuda"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    Action1 = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Aceptar"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action2 = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"), this);
    Action2->setObjectName(QStringLiteral("Action2"));
    BarraAcciones = new QToolBar(this);
    BarraAcciones->setObjectName(QStringLiteral("BarraAcciones"));
    BarraAcciones->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BarraAcciones->addAction(Action1);
    BarraAcciones->addAction(Action2);

    // With autoDefault off, a focused push button ignores Enter, which then reaches keyPressEvent
    // below.
    for (QPushButton* b : {Btobtenir, obtener_proxy, BitBtn3})
        b->setAutoDefault(false);

    auto* botones = new QHBoxLayout;
    botones->addWidget(BitBtn3);
    botones->addStretch();
    botones->addWidget(BarraAcciones);

    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(12, 8, 12, 8);
    cuerpo->addWidget(Btobtenir, 0, Qt::AlignLeft);
    cuerpo->addWidget(RadioButton1);
    cuerpo->addWidget(RadioButton2);
    cuerpo->addWidget(GroupBox2);
    cuerpo->addWidget(GroupBox1);
    cuerpo->addWidget(obtener_proxy);
    cuerpo->addLayout(botones);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(superior);
    capa->addLayout(cuerpo);
    // With SetFixedSize, the dialog takes its layout's size hint, and it is at least 480 wide.
    capa->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(480);

    LimitarPuerto(Edit2);
    LimitarPuerto(puerto);
    // Enter in any of these fields accepts through eventFilter. Only the fields marked by
    // LimitarPuerto have their typing restricted.
    for (QLineEdit* campo : {Edit1, Edit2, usuario, password, servidor, puerto, ruta})
        campo->installEventFilter(this);

    // Turns a member function into a slot that calls it inside Protegido.
    const auto protegido = [this](void (TFConexionInternet::*metodo)()) {
        return [this, metodo] { Protegido([this, metodo] { (this->*metodo)(); }); };
    };
    // The radio handlers run only for the button that becomes checked. The toggled(false) of the
    // button being unchecked is ignored.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            Protegido([this] { RadioButton1Click(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            Protegido([this] { RadioButton2Click(); });
    });
    connect(CheckBox1, &QCheckBox::toggled, this, protegido(&TFConexionInternet::CheckBox1Click));
    connect(estandard, &QCheckBox::toggled, this, protegido(&TFConexionInternet::estandardClick));
    connect(segur, &QCheckBox::toggled, this, protegido(&TFConexionInternet::segurClick));
    connect(Btobtenir, &QPushButton::clicked, this, protegido(&TFConexionInternet::BtobtenirClick));
    connect(obtener_proxy, &QPushButton::clicked, this, protegido(&TFConexionInternet::obtener_proxyClick));
    connect(BitBtn3, &QPushButton::clicked, this, protegido(&TFConexionInternet::BitBtn3Click));
    connect(Action1, &QAction::triggered, this, protegido(&TFConexionInternet::BitBtn1Click));
    connect(Action2, &QAction::triggered, this, protegido(&TFConexionInternet::BitBtn2Click));

    // FormCreate runs last, once every connection exists, so the setChecked calls it makes also
    // fire the handlers above.
    Protegido([this] { FormCreate(); });
}

void TFConexionInternet::LimitarPuerto(QLineEdit* campo)
{
    // Typing and pasting let through digits only, at most five; a value the
    // program puts in the field is shown as it is.
    campo->setProperty("zovanPuerto", true);
    // Drops are refused, so text cannot be dragged into the field.
    campo->setAcceptDrops(false);
    campo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(campo, &QLineEdit::customContextMenuRequested, this, [this, campo](const QPoint& punto) {
        // The menu is the standard one and is deleted when closed. Its paste action loses its own
        // connection and pastes through PegarDigitos instead.
        QMenu* menu = campo->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (QAction* pegar = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
            pegar->disconnect();
            connect(pegar, &QAction::triggered, this, [this, campo] { PegarDigitos(campo); });
        }
        menu->popup(campo->mapToGlobal(punto));
    });
}

void TFConexionInternet::PegarDigitos(QLineEdit* campo)
{
    QString digitos;
    for (const QChar c : QGuiApplication::clipboard()->text())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    // The room left is five minus the characters that remain once the selection is replaced.
    // Example: the field "80" with nothing selected leaves 3, so clipboard text "8a0 80" yields
    // the digits "8080" and "808" is inserted.
    const qsizetype libre = 5 - (campo->text().size() - campo->selectedText().size());
    if (libre > 0 && !digitos.isEmpty())
        campo->insert(digitos.left(libre));
}

void TFConexionInternet::AplicarCatalan()
{
    // Each text set here replaces the Spanish one given in the constructor.
    setWindowTitle(QString::fromUtf8("Assistent de configuració del servidor"));
    Label3->setText(QString::fromUtf8("CONFIGURACIÓ DEL SERVIDOR PROXY"));
    RadioButton1->setText(QString::fromUtf8("Connexió directa a internet"));
    RadioButton2->setText(QString::fromUtf8("Accés mitjançant servidor PROXY"));
    GroupBox2->setTitle(QString::fromUtf8("Configuració del PROXY"));
    Label7->setText(QStringLiteral("Port:"));
    CheckBox1->setText(QString::fromUtf8("Es requereix autenticació mitjançant usuari i contrasenya"));
    Label8->setText(QStringLiteral("Usuari:"));
    Label9->setText(QStringLiteral("Contrasenya:"));
    GroupBox1->setTitle(QString::fromUtf8("Adreça d'enviament de dades"));
    Label1->setText(QString::fromUtf8("Mode de connexió"));
    estandard->setText(QString::fromUtf8("Estàndard"));
    segur->setText(QStringLiteral("Segur (https)"));
    Label2->setText(QStringLiteral("Port"));
    Action1->setText(QStringLiteral("Accepta"));
    Action2->setText(QString::fromUtf8("Cancel·la"));
}

void TFConexionInternet::FormCreate()
{
    // The program's language flag is always Catalan.
    AplicarCatalan();
    // First-run path: with the marker present, the proxy comes from the system through
    // BtobtenirClick rather than from the saved settings, and only the servlet values are read
    // from the file.
    const QString marca = RutaMarcaPrimeraVez();
    if (QFileInfo::exists(marca)) {
        try {
            TConfiguracion conf;
            BtobtenirClick();
            const TXMLServletType servlet = conf.ini().servlet();
            servidor->setText(servlet.servidor());
            puerto->setText(servlet.puerto());
            ruta->setText(servlet.obtener());
            if (ModoHttps(servlet)) {
                segur->setChecked(true);
                segurClick();
            }
        } catch (const std::exception& e) {
            Prompter().Informar(TextoError(e));
        }
        // The marker is removed after the attempt whether or not reading succeeded, so later
        // openings use the saved proxy.
        QFile::remove(marca);
        return;
    }
    try {
        TConfiguracion conf;
        const TXMLProxyType proxy = conf.ini().proxy();
        // Only the exact value "no" means a direct connection; any other value, the empty one
        // included, selects the proxy.
        const bool directa = proxy.activo() == QLatin1String("no");
        if (!directa) {
            // Checking RadioButton2 fires RadioButton2Click, which fills Edit1 and Edit2 from the
            // system proxy. The saved values are set afterwards, so they win.
            RadioButton2->setChecked(true);
            Edit1->setText(proxy.server());
            Edit2->setText(proxy.pport());
            // Authentication counts as on for any value other than "no".
            if (proxy.autentificacion() != QLatin1String("no")) {
                CheckBox1->setChecked(true);
                usuario->setText(proxy.user());
                password->setText(proxy.pwd());
            } else {
                CheckBox1->setChecked(false);
                usuario->clear();
                password->clear();
            }
        } else {
            // RadioButton1 is already checked from the constructor, so no toggled signal fires;
            // this call applies the disabled, cleared state directly.
            RadioButton1Click();
        }
        const TXMLServletType servlet = conf.ini().servlet();
        servidor->setText(servlet.servidor());
        puerto->setText(servlet.puerto());
        ruta->setText(servlet.obtener());
        // segurClick unchecks estandard, so the pair stays opposite.
        if (ModoHttps(servlet)) {
            segur->setChecked(true);
            segurClick();
        }
    } catch (const std::exception& e) {
        Prompter().Informar(TextoError(e));
    }
}

void TFConexionInternet::BtobtenirClick()
{
    const TProxyProtocolo p = ProxyHttp();
    // An empty host means there is no system proxy. In that case the direct option is chosen, and
    // its handler clears the proxy fields. A port of 0 shows as an empty field.
    if (!p.host.isEmpty()) {
        Edit1->setText(p.host);
        Edit2->setText(p.puerto ? QString::number(p.puerto) : QString());
        // If RadioButton2 was not yet checked, its handler refills the same two fields from
        // ProxyHttp.
        RadioButton2->setChecked(true);
    } else {
        RadioButton1->setChecked(true);
    }
}

void TFConexionInternet::obtener_proxyClick()
{
    const TProxyProtocolo p = ProxyHttp();
    // The fields are overwritten unconditionally, so an absent system proxy empties them.
    Edit1->setText(p.host);
    Edit2->setText(p.puerto ? QString::number(p.puerto) : QString());
}

void TFConexionInternet::RadioButton1Click()
{
    if (!RadioButton1->isChecked())
        return;
    // Choosing the direct option disables and clears the proxy fields and turns authentication
    // off.
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox2, Label6, Label7, Edit1, Edit2})
        w->setEnabled(false);
    Edit1->clear();
    Edit2->clear();
    CheckBox1->setChecked(false);
    // This is called explicitly because setChecked(false) emits no toggled signal when the box was
    // already unchecked, and the user fields must still be disabled and cleared.
    CheckBox1Click();
    CheckBox1->setEnabled(false);
}

void TFConexionInternet::RadioButton2Click()
{
    if (!RadioButton2->isChecked())
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox2, Label6, Label7, Edit1, Edit2, CheckBox1})
        w->setEnabled(true);
    // Enabling the proxy option replaces Edit1 and Edit2 with the system proxy, or empties them
    // when none is set.
    obtener_proxyClick();
}

void TFConexionInternet::CheckBox1Click()
{
    const bool marcado = CheckBox1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label8, Label9, usuario, password})
        w->setEnabled(marcado);
    // Unchecking wipes the credentials instead of only disabling their fields.
    if (!marcado) {
        usuario->clear();
        password->clear();
    }
}

void TFConexionInternet::estandardClick()
{
    // Keeps estandard and segur opposite. setChecked emits toggled only on a real change, so the
    // pair of handlers stops after one round. For example, checking segur unchecks estandard,
    // whose handler sets segur to true, which it already is.
    segur->setChecked(!estandard->isChecked());
}

void TFConexionInternet::segurClick()
{
    estandard->setChecked(!segur->isChecked());
}

QString MensajePuertoProxyNoValido()
{
    return QString::fromUtf8("El port del PROXY ha de ser un número entre 1 i 65535.");
}

void TFConexionInternet::BitBtn1Click()
{
    // Each check returns early and focuses the first offending field, so the dialog stays open
    // with the entries intact.
    if (RadioButton2->isChecked() && (Edit1->text().isEmpty() || Edit2->text().isEmpty())) {
        Prompter().Informar(
            QString::fromUtf8("Los campos servidor y puerto en la configuración del PROXY no pueden estar vacíos."));
        (Edit1->text().isEmpty() ? Edit1 : Edit2)->setFocus();
        return;
    }
    if (RadioButton2->isChecked()) {
        // A port no connection can use is refused here rather than found out
        // at the first exchange.
        bool numero = false;
        // toInt accepts leading zeros, so "0080" passes as 80. Typing allows five digits, so 70000
        // is possible and is refused here, as are 0 and any non-numeric value the program placed
        // in the field.
        const int puertoProxy = Edit2->text().toInt(&numero);
        if (!numero || puertoProxy < 1 || puertoProxy > 65535) {
            Prompter().Informar(MensajePuertoProxyNoValido());
            Edit2->setFocus();
            Edit2->selectAll();
            return;
        }
    }
    // This check ignores the radio buttons, but CheckBox1 is always unchecked once the direct
    // option is chosen.
    if (CheckBox1->isChecked() && (usuario->text().isEmpty() || password->text().isEmpty())) {
        Prompter().Informar(
            QString::fromUtf8("Los campos usuario y contraseña en la configuración del PROXY no pueden estar vacíos."));
        (usuario->text().isEmpty() ? usuario : password)->setFocus();
        return;
    }
    // Saved before the window closes, so that a failure leaves the user's
    // entries on screen.
    try {
        Guardar();
    } catch (const std::exception& e) {
        Prompter().Informar(TextoError(e));
        return;
    }
    accept();
}

void TFConexionInternet::Guardar()
{
    TConfiguracion conf;
    const TXMLProxyType proxy = conf.ini().proxy();
    // Server and port are written even for a direct connection, where RadioButton1Click has left
    // them empty.
    proxy.Setactivo(RadioButton1->isChecked() ? QStringLiteral("no") : QStringLiteral("si"));
    proxy.Setserver(Edit1->text());
    proxy.Setpport(Edit2->text());
    if (CheckBox1->isChecked()) {
        proxy.Setautentificacion(QStringLiteral("si"));
        proxy.Setuser(usuario->text());
        proxy.Setpwd(password->text());
    } else {
        proxy.Setautentificacion(QStringLiteral("no"));
        proxy.Setuser(QString());
        proxy.Setpwd(QString());
    }
    const TXMLServletType servlet = conf.ini().servlet();
    servlet.Setservidor(servidor->text());
    servlet.Setpuerto(puerto->text());
    servlet.Setobtener(ruta->text());
    // "True" is written when the standard (http) box is checked, and "False" otherwise.
    servlet.Setmodo(estandard->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    // The setters above only change the loaded settings; they are persisted here.
    conf.Guardar();
}

void TFConexionInternet::BitBtn2Click()
{
    reject();
}

void TFConexionInternet::BitBtn3Click()
{
    const QString pagina = QStringLiteral("ajuda_sensecodi.rvf");
    // Does nothing when the help page does not exist.
    if (!ExisteAyuda(pagina))
        return;
    // The help dialog is modal and lives on the stack, showing the page in a 450×450 area.
    TFAyuda00 ayuda(this);
    ayuda.setWindowTitle(QStringLiteral("Ajuda"));
    ayuda.Accepta()->setText(QStringLiteral("&Accepta"));
    ayuda.MostrarAyuda(450, 450, pagina);
    ayuda.exec();
}

void TFConexionInternet::keyPressEvent(QKeyEvent* e)
{
    if (EsIntro(e)) {
        // Enter on a button presses it; anywhere else it accepts.
        if (auto* boton = qobject_cast<QAbstractButton*>(focusWidget()); boton && !qobject_cast<QRadioButton*>(boton)
            && !qobject_cast<QCheckBox*>(boton)) {
            boton->click();
        } else {
            Protegido([this] { BitBtn1Click(); });
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFConexionInternet::eventFilter(QObject* objeto, QEvent* e)
{
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    // Enter in any filtered field accepts at once, before the port rules below are applied.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (EsIntro(k)) {
            Protegido([this] { BitBtn1Click(); });
            return true;
        }
        if (campo && campo->property("zovanPuerto").toBool()) {
            // The paste shortcut is taken over, so only the digits from the clipboard arrive.
            if (k->matches(QKeySequence::Paste)) {
                PegarDigitos(campo);
                return true;
            }
            const QString t = k->text();
            // Only printable text is judged. Backspace, Delete, the arrows and shortcuts other
            // than paste carry no printable text, so they pass.
            if (!t.isEmpty() && t.at(0).isPrint()) {
                const bool digito = t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9');
                // Example: with "12345" and nothing selected, every digit is refused; with "45"
                // selected, three characters remain, so a digit is accepted and replaces the
                // selection.
                const bool cabe = campo->text().size() - campo->selectedText().size() < 5;
                if (!digito || !cabe)
                    return true;
            }
        }
    } else if (e->type() == QEvent::MouseButtonRelease && campo && campo->property("zovanPuerto").toBool()
               && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton) {
        return true; // no pasting of the selection
    }
    return QDialog::eventFilter(objeto, e);
}

void TFConexionInternet::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centring happens after the base show, once the fixed size is known; it is skipped when no
    // screen is known.
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void ConfIntExecute(QWidget* parent)
{
    // The dialog is modal and lives on the stack, and its result is ignored. Settings change only
    // when accepting has saved them.
    TFConexionInternet dialogo(parent);
    dialogo.exec();
}
