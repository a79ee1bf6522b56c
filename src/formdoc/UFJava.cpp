/*
 * Holds the two setup dialogs: one for the path of the Java launcher, with buttons that open the
 * download pages, and one that warns when no PDF reader is found, or an old one. Both read the
 * local-machine registry through LeerRegistro, ExisteClaveRegistro and SubclavesRegistro. The Java
 * path is stored in the settings file at TConfiguracion::RutaPorDefecto. The warning dialog's
 * update button runs the action stored by FijarConfigurarImpresion; when none is stored, it opens
 * the Java dialog in Catalan. ComprobarAcrobat first looks up the reader with BuscarAcrobat and
 * shows the warning only when there is something to warn about.
 */
#include "UFJava.h"
#include "UMarcoDialogo.h"

#include "UConfiguracion.h"
#include "UConstantes.h"
#include "UGuarda.h"
#include "UPrompter.h"
#include "URegistro.h"
#include "UServicios.h"
#include "UUtilidades.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Every registry read in this file goes to this root; no user-level key is consulted.
constexpr TClaveRaiz HKLM = TClaveRaiz::HKEY_LOCAL_MACHINE;

// JavaSoft must exist before its two children are looked at; JavaDelRegistro tries the runtime key
// first and uses the development kit key only when the runtime key is absent.
const QString ClaveJavaSoft = QStringLiteral("\\SOFTWARE\\JavaSoft");
const QString ClaveJRE = QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Runtime Environment");
const QString ClaveJDK = QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Development Kit");

// BuscarAcrobat tries these keys in this order and stops at the first that exists; the last two
// must both exist for their branch to be taken.
const QString ClaveAppPaths = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\AcroRd32.exe");
const QString ClaveReader = QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat Reader");
const QString ClaveAcrobat = QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat");
const QString ClaveAdobeAcrobat = QStringLiteral("\\SOFTWARE\\Adobe\\Adobe Acrobat");

// A registry value read as text; empty when it is missing or not text.
QString LeerTexto(const QString& clave, const QString& nombre)
{
    QVariant v;
    // The call's own result is not checked: a missing value leaves the variant invalid, and the
    // type test below turns that into an empty string.
    LeerRegistro(HKLM, clave, nombre, v);
    // A value stored as a number or as binary data also gives empty text, so callers treat it
    // exactly like a missing one.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// The text after the last "/" or "\".
QString NombreFinal(const QString& ruta)
{
    // With "C:\Prog\AcroRd32.exe" the last backslash wins and "AcroRd32.exe" is returned; with no
    // separator at all both searches give -1, so mid(0) returns the whole text.
    const int i = qMax(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    return ruta.mid(i + 1);
}

// The greatest of the keys' names compared as dotted numbers, starting from
// `version`.
QString VersionNumerica(const QStringList& subclaves, QString version)
{
    // A subkey replaces the running value only when it compares greater, so an empty list, or one
    // with nothing greater, returns the starting value unchanged.
    for (const QString& s : subclaves)
        if (CompararVersiones(s, version) > 0)
            version = s;
    return version;
}

std::function<void()>& AccionConfigurarImpresion()
{
    // Empty until FijarConfigurarImpresion stores an action; it lives for the whole program, so
    // the stored action must not refer to objects that die earlier.
    static std::function<void()> accion;
    return accion;
}

// The launcher of the newest Java the registry names; empty when none.
QString JavaDelRegistro()
{
    // Each step below returns empty at the first missing piece, so a partly removed installation
    // gives no launcher instead of a broken path.
    if (!ExisteClaveRegistro(HKLM, ClaveJavaSoft))
        return QString();
    QString clave;
    if (ExisteClaveRegistro(HKLM, ClaveJRE))
        clave = ClaveJRE;
    else if (ExisteClaveRegistro(HKLM, ClaveJDK))
        clave = ClaveJDK;
    else
        return QString();
    // A key without versions names no installation.
    const QString version = TFJava::VersionMayor(SubclavesRegistro(HKLM, clave));
    // The highest version comes from VersionMayor, which compares text rather than numbers, and
    // names the subkey whose JavaHome value is read.
    if (version.isEmpty())
        return QString();
    // The key path ends in a backslash, as LeerRegistro receives it; JavaHome must be text, since
    // any other type reads as empty.
    const QString home = LeerTexto(clave + QLatin1Char('\\') + version + QLatin1Char('\\'), QStringLiteral("JavaHome"));
    if (home.isEmpty())
        return QString();
    // The launcher is taken to be "bin/java" under the home folder; its existence is not checked
    // here.
    return UnirRuta(home, QStringLiteral("bin/java"));
}

// Stores the launcher in the settings as the dialog's accept button does:
// false (and the dialog's message) when the text names no launcher. Settings
// that already hold it are not written again.
bool GuardarRutaJava(const QString& texto)
{
    const QFileInfo fi(texto);
    // An existing path that is not a folder is accepted, and so are the bare names "java.exe" and
    // "java" without any check on disk.
    const bool valida = (!texto.isEmpty() && fi.exists() && !fi.isDir()) || texto == QLatin1String("java.exe")
                        || texto == QLatin1String("java");
    if (!valida) {
        Prompter().Informar(QStringLiteral("Introduce una ruta completa correcta."));
        return false;
    }
    const QString conf = TConfiguracion::RutaPorDefecto();
    // Without a settings file nothing is stored and no message is shown; the accept button then
    // leaves the dialog open without a word.
    if (!QFileInfo::exists(conf))
        return false;
    TConfiguracion c(conf);
    // Comparing first avoids rewriting the file when the path is unchanged.
    if (c.ini().java().valor() != texto) {
        c.ini().java().Setvalor(texto);
        c.Guardar();
    }
    return true;
}

} // namespace

QString MensajeSinJava(bool idiomaCatalan)
{
    return idiomaCatalan
        ? QStringLiteral("No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests formularis;sense aquest producte l'aplicació no pot generar els formularis. Vostè ha d'anar en Configuració y polsar en Instal·lar Java.")
        : QStringLiteral("No dispone de la aplicación Java, que es necesario para poder visualizar estos formularios;sin este producto la aplicación no puede generar los formularios. Usted debe ir a Configuración y pulsar en Instalar Java.");
}

// ---------------------------------------------------------------------------
// TFJava

TFJava::TFJava(QWidget* parent, bool idiomaCatalan) : QDialog(parent), catalan_(idiomaCatalan)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("FJava"));
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(470);
    Label1->setBuddy(Edit1);
    Bbuscar = new QPushButton(this);
    Bbuscar->setObjectName(QStringLiteral("Bbuscar"));
    Bbuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    MemoEx1 = new QPlainTextEdit(this);
    MemoEx1->setObjectName(QStringLiteral("MemoEx1"));
    MemoEx1->setReadOnly(true);
    MemoEx1->setFrameShape(QFrame::NoFrame);
    MemoEx1->setFocusPolicy(Qt::NoFocus);
    MemoEx1->viewport()->setAutoFillBackground(false);
    // Four text lines plus 8 pixels fit the explanatory paragraph without a scroll bar at the
    // default font.
    MemoEx1->setFixedHeight(MemoEx1->fontMetrics().lineSpacing() * 4 + 8);
    Badobe = new QPushButton(this);
    Badobe->setObjectName(QStringLiteral("Badobe"));
    BJava = new QPushButton(this);
    BJava->setObjectName(QStringLiteral("BJava"));
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(16, 16, 16, 12);
    capa->setSpacing(8);
    capa->addWidget(Label1);
    capa->addWidget(Edit1);
    auto* filaBuscar = new QHBoxLayout;
    filaBuscar->addStretch();
    filaBuscar->addWidget(Bbuscar);
    capa->addLayout(filaBuscar);
    capa->addSpacing(8);
    capa->addWidget(MemoEx1);
    auto* descargas = new QHBoxLayout;
    descargas->addWidget(Badobe);
    descargas->addWidget(BJava);
    descargas->addStretch();
    capa->addLayout(descargas);
    capa->addSpacing(8);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    capa->addLayout(botones);

    // Every click handler runs inside Protegido, the same wrapper used for each button of both
    // dialogs.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Protegido([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Protegido([this] { BitBtn2Click(); }); });
    connect(Bbuscar, &QPushButton::clicked, this, [this] { Protegido([this] { BbuscarClick(); }); });
    connect(Badobe, &QPushButton::clicked, this, [this] { Protegido([this] { BadobeClick(); }); });
    connect(BJava, &QPushButton::clicked, this, [this] { Protegido([this] { BJavaClick(); }); });

    // Must run after every widget exists, since it sets their texts and fills Edit1 from the
    // settings.
    FormCreate();
}

void TFJava::FormCreate()
{
    const bool ca = catalan_;
    setWindowTitle(ca ? QStringLiteral("Configuració") : QStringLiteral("Configuración"));
    Label1->setText(ca ? QStringLiteral("Ruta de la màquina virtual Java (comando java.exe). Versió 1.4 mínim.")
                       : QStringLiteral("Ruta de la máquina virtual Java (comando java.exe). Versión 1.4 mínimo."));
    BitBtn1->setText(ca ? QStringLiteral("&Acceptar") : QStringLiteral("&Aceptar"));
    BitBtn2->setText(ca ? QStringLiteral("&Cancel·lar") : QStringLiteral("&Cancelar"));
    Badobe->setText(ca ? QStringLiteral("&Instal·lar Acrobat") : QStringLiteral("&Instalar Acrobat"));
    BJava->setText(ca ? QStringLiteral("Instal·lar &Java") : QStringLiteral("Instalar &Java"));
    Bbuscar->setText(ca ? QStringLiteral("Cercar &ruta de la màquina virtual Java")
                        : QStringLiteral("Buscar &ruta de la máquina virtual Java"));
    MemoEx1->setPlainText(ca
        ? QStringLiteral("Per a un correcte funcionament de l'aplicació, és necessari tenir instal·lat un visor PDF i l'aplicació Java, a continuació estan els enllaços a les pàgines oficials per a descarregar-se les aplicacions.")
        : QStringLiteral("Para un correcto funcionamiento de la aplicación, es necesario tener instalado un visor PDF y la aplicación Java, a continuación están los enlaces a las páginas oficiales para descargarse las aplicaciones."));

    // The stored path. Settings that cannot be read leave the field empty:
    // the dialog is also made at start-up, where a damaged file must not
    // stop the program.
    const QString conf = TConfiguracion::RutaPorDefecto();
    // A missing file or one whose reading throws leaves Edit1 empty; the exception is caught and
    // dropped here.
    if (QFileInfo::exists(conf)) {
        try {
            TConfiguracion c(conf);
            Edit1->setText(c.ini().java().valor());
        } catch (const std::exception&) {
        }
    }
}

QString TFJava::VersionMayor(const QStringList& versiones)
{
    // An empty list gives an empty string through value(0). The comparison is textual and
    // case-insensitive, so between "1.8" and "1.10" the first wins because '8' sorts after '1'.
    QString mayor = versiones.value(0);
    for (int i = 1; i < versiones.size(); ++i)
        if (QString::compare(versiones[i], mayor, Qt::CaseInsensitive) > 0)
            mayor = versiones[i];
    return mayor;
}

QString TFJava::BuscarJava() const
{
    // Gives the same answer as BuscarJavaInstalada; the dialog's own state is not used.
    return JavaDelRegistro();
}

void TFJava::BitBtn1Click()
{
    // When the path is refused or cannot be stored, the dialog stays open so the user can correct
    // the field.
    if (GuardarRutaJava(Edit1->text()))
        accept();
}

void TFJava::BitBtn2Click()
{
    reject();
}

void TFJava::BbuscarClick()
{
    const QString java = BuscarJava();
    // Only a non-empty result replaces the field. The message shown otherwise is always the
    // Catalan one, whatever language the dialog was made in.
    if (!java.isEmpty())
        Edit1->setText(java);
    else
        Prompter().Informar(MensajeSinJava(true));
}

QString TFJava::DireccionDescargaJava()
{
    return QStringLiteral("https://adoptium.net/temurin/releases/");
}

QString TFJava::DireccionDescargaLector()
{
    return QStringLiteral("https://get.adobe.com/reader/");
}

void TFJava::BadobeClick()
{
    // The address goes to AbrirUrlAvisando; the dialog does not wait for the browser.
    AbrirUrlAvisando(DireccionDescargaLector());
}

void TFJava::BJavaClick()
{
    AbrirUrlAvisando(DireccionDescargaJava());
}

QString BuscarJavaInstalada()
{
    // Only the registry is read: the dialog itself is not made.
    return JavaDelRegistro();
}

void GuardarJavaInstalada(const QString& java)
{
    // Start-up goes on whatever happens here.
    Protegido([&java] { GuardarRutaJava(java); });
}

void MostrarConfiguracionImpresion(bool idiomaCatalan)
{
    TFJava f(nullptr, idiomaCatalan);
    // The title repeats the one FormCreate already set for the same language.
    f.setWindowTitle(idiomaCatalan ? QStringLiteral("Configuració") : QStringLiteral("Configuración"));
    f.exec();
}

void FijarConfigurarImpresion(std::function<void()> accion)
{
    AccionConfigurarImpresion() = std::move(accion);
}

void EjecutarConfigurarImpresion()
{
    // Without a stored action, the Java dialog opens in Catalan, modal, and returns when the user
    // closes it.
    if (AccionConfigurarImpresion())
        AccionConfigurarImpresion()();
    else
        MostrarConfiguracionImpresion(true);
}

// ---------------------------------------------------------------------------
// TFAcrobat

TFAcrobat::TFAcrobat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAcrobat"));
    setWindowTitle(QStringLiteral("Avís: Acrobat "));
    // A title bar without close, minimise or maximise boxes.
    // No border buttons.
    PrepararDialogo(this, false);
    // Modal, like the Java dialog; ComprobarAcrobat waits in exec until one of the three results
    // below is given.
    setModal(true);

    ayuda = new QTextBrowser(this);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    ayuda->setReadOnly(true);
    ayuda->setOpenLinks(false);
    ayuda->setMinimumSize(480, 170);
    // The button texts are fixed in Catalan, as are the paragraphs ComprobarAcrobat sets.
    BitBtn1 = new QPushButton(QStringLiteral("&Seguir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Actualitzar Acrobat"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(12, 12, 12, 12);
    capa->addWidget(ayuda);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    botones->addStretch();
    capa->addLayout(botones);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { Protegido([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Protegido([this] { BitBtn2Click(); }); });
}

void TFAcrobat::BitBtn1Click()
{
    // Seguir, Actualitzar and closing each give a result of their own, so callers can tell the
    // three apart.
    done(ResultadoSeguir);
}

void TFAcrobat::BitBtn2Click()
{
    // The window closes with its result whatever the configuration does.
    struct TCerrar {
        TFAcrobat* f;
        // The destructor calls done even when EjecutarConfigurarImpresion throws, so the caller's
        // exec always gets ResultadoActualizar.
        ~TCerrar() { f->done(ResultadoActualizar); }
    } cerrar{this};
    EjecutarConfigurarImpresion();
}

void TFAcrobat::reject()
{
    // Escape and any other closing request come here instead of the default rejection, so they
    // yield ResultadoCerrar.
    done(ResultadoCerrar);
}

void TFAcrobat::FijarParrafos(const QStringList& parrafos)
{
    ayuda->clear();
    // Every paragraph goes in bold in a block of its own; an empty string gives a blank line,
    // which ComprobarAcrobat uses for spacing.
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    QTextCursor c(ayuda->document());
    for (int i = 0; i < parrafos.size(); ++i) {
        if (i > 0)
            c.insertBlock();
        c.setCharFormat(negrita);
        c.insertText(parrafos[i], negrita);
    }
}

void TFAcrobat::BuscarAcrobat(QString& version, QString& lector)
{
    // An empty version starts at "0.0" so that VersionNumerica has something to compare against; a
    // version passed in is kept unless a greater subkey is found.
    if (version.isEmpty())
        version = QStringLiteral("0.0");
    lector.clear();
    try {
        if (ExisteClaveRegistro(HKLM, ClaveAppPaths)) {
            // The key's default value is the reader program, "Path" its
            // folder (ending in the separator).
            const QString carpeta = LeerTexto(ClaveAppPaths, QStringLiteral("Path"));
            // The key's default value is read with an empty name; only its final component is
            // kept, and it is appended to the "Path" folder.
            QString programa = NombreFinal(LeerTexto(ClaveAppPaths, QString()));
            if (programa.isEmpty())
                programa = QStringLiteral("AcroRd32.exe");
            // Without a folder, lector stays empty even though the key exists, and the later
            // branches are not tried.
            lector = carpeta.isEmpty() ? QString() : carpeta + programa;
        } else if (ExisteClaveRegistro(HKLM, ClaveReader)) {
            version = VersionNumerica(SubclavesRegistro(HKLM, ClaveReader), version);
            const QString carpeta = LeerTexto(ClaveReader + QLatin1Char('\\') + version + QStringLiteral("\\Installer\\"),
                                              QStringLiteral("Path"));
            // The Reader branch sets version to the greatest subkey and adds the fixed relative
            // program path to that version's install folder.
            lector = carpeta.isEmpty() ? QString() : carpeta + QStringLiteral("Reader/AcroRd32.exe");
        } else if (ExisteClaveRegistro(HKLM, ClaveAcrobat) && ExisteClaveRegistro(HKLM, ClaveAdobeAcrobat)) {
            version = VersionNumerica(SubclavesRegistro(HKLM, ClaveAcrobat), version);
            const QString instalacion = LeerTexto(
                ClaveAdobeAcrobat + QLatin1Char('\\') + version + QStringLiteral("\\InstallPath\\"), QString());
            // Here lector is the marker word "acrobat", not a path; ComprobarAcrobat tests for
            // that word to pick its text.
            lector = instalacion.isEmpty() ? QString() : QStringLiteral("acrobat");
        }
    } catch (...) {
        // A registry failure leaves no reader, but a version already updated in a branch stays
        // changed.
        lector.clear();
    }
}

int ComprobarAcrobat(QString& lector, QString& version)
{
    TFAcrobat f;
    // Cleared first so that only the paragraphs chosen below are shown.
    f.ayuda->clear();
    f.BuscarAcrobat(version, lector);
    // With no reader found, the dialog's result is returned, and it may be any of the three
    // TFAcrobat results.
    if (lector.isEmpty()) {
        f.FijarParrafos({
            QString(),
            QStringLiteral("Vostè no disposa de l'Adobe Acrobat Reader ©, que és necessari per poder visualitzar aquests formularis;sense aquest producte l'aplicació no pot generar els formularis. Cal prémer el botó \"Actualitzar Acrobat\" que trobaran a l'aplicació"),
            QString(),
            QStringLiteral("Premi \"Seguir\" per a tornar al formulari."),
            QStringLiteral("Premi \"Actualitzar Acrobat\", per actualitzar-se a l'última versió."),
            QString(),
        });
        return f.exec();
    }
    // Any version whose text starts with '6' gets the upgrade advice. Through the App Paths branch
    // the version is the caller's value, or "0.0" when none was passed, so it rarely starts with
    // '6' there.
    if (version.startsWith(QLatin1Char('6'))) {
        const QString producto = lector == QLatin1String("acrobat") ? QStringLiteral(" de l'Adobe Acrobat ©, ")
                                                                     : QStringLiteral(" de l'Adobe Acrobat Reader ©, ");
        f.FijarParrafos({
            QString(),
            QStringLiteral("Vostè disposa de la versió ") + version + producto
                + QStringLiteral("Seria recomanable que l'actualitzés a l'última versió de l'Adobe Acrobat Reader ©, ")
                + QStringLiteral("doncs pot ser que apareguin camps en blanc en el PDF. Cal prémer el botó \"Actualitzar Acrobat\" ")
                + QStringLiteral("que trobaran a l'aplicació"),
            QString(),
            QStringLiteral("Premi \"Seguir\" per a imprimir el formulari."),
            QStringLiteral("Premi \"Actualitzar Acrobat\", per a instal·lar-se l'última versió."),
            QString(),
        });
        return f.exec();
    }
    // 0 means no dialog was shown: a reader was found and its version needs no warning.
    return 0;
}
