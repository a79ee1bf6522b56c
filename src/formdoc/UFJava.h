#pragma once
// The two outside programs the annex needs: the Java runtime that runs the
// PDF tools and the PDF reader that shows the result. Both are looked up in
// the registry (URegistro.h) every time they are needed.
//
// TFJava is the print-configuration dialog: the path of the Java launcher,
// looked up or typed, stored as `java`/`valor` of the settings ("conf.bd"),
// and the buttons that open the download pages. Its look-up BuscarJava needs
// an instance but shows nothing.
//
// TFAcrobat is the warning shown by ComprobarAcrobat when no PDF reader is
// installed or the reader is of version 6.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

class TFJava : public QDialog {
    Q_OBJECT
public:
    // The texts follow the language flag (true: Catalan).
    explicit TFJava(QWidget* parent = nullptr, bool idiomaCatalan = true);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;      // path of the Java launcher
    QPushButton* BitBtn1 = nullptr;  // accept
    QPushButton* BitBtn2 = nullptr;  // cancel
    QPushButton* Badobe = nullptr;   // PDF reader download page
    QPushButton* Bbuscar = nullptr;  // look the runtime up
    QPushButton* BJava = nullptr;    // Java download page
    QPlainTextEdit* MemoEx1 = nullptr;

    // The launcher of the installed Java runtime: "JavaHome" of the greatest
    // version of the runtime key (of the development kit's key when there is
    // no runtime key) followed by "/bin/java"; empty when none is installed.
    // Whether the file exists is not checked.
    QString BuscarJava() const;
    // The greatest of the names compared as text ignoring case; the earlier
    // one on a tie; empty for none.
    static QString VersionMayor(const QStringList& versiones);

    // Accept: the text must name an existing file or be a bare launcher name
    // ("java.exe", or "java" as it is called here); it is stored in the
    // settings and the dialog closes. Without "conf.bd" nothing is stored
    // and the dialog stays open.
    void BitBtn1Click();
    void BitBtn2Click();
    // The look-up into Edit1, or the message that Java is missing.
    void BbuscarClick();
    void BadobeClick();
    void BJavaClick();

    static QString DireccionDescargaJava();
    static QString DireccionDescargaLector();

private:
    void FormCreate();
    bool catalan_;
};

// The message that no Java runtime is installed, in the language asked for.
QString MensajeSinJava(bool idiomaCatalan);

// The start-up probe: the launcher found (empty when none) ...
QString BuscarJavaInstalada();
// ... and, when one was found, storing it as the dialog's accept button does
// (a launcher that no longer exists gets the dialog's message instead).
void GuardarJavaInstalada(const QString& java);

// The print-configuration dialog shown modally (the main window's print
// configuration action): caption "Configuració" ("Configuración").
void MostrarConfiguracionImpresion(bool idiomaCatalan = true);

// What the reader warning's update button runs: the main window's print
// configuration action once the shell has set it (null: show the dialog
// directly).
void FijarConfigurarImpresion(std::function<void()> accion);
void EjecutarConfigurarImpresion();

class TFAcrobat : public QDialog {
    Q_OBJECT
public:
    explicit TFAcrobat(QWidget* parent = nullptr);

    // Modal results of the buttons and of closing otherwise.
    static constexpr int ResultadoSeguir = 1;
    static constexpr int ResultadoCerrar = 2;
    static constexpr int ResultadoActualizar = 3;

    QTextBrowser* ayuda = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&Seguir"
    QPushButton* BitBtn2 = nullptr;  // "&Actualitzar Acrobat"

    // The registry look-up of the PDF reader. `version` starts as "0.0" when
    // empty; `lector` becomes the reader's program path, "acrobat" for a
    // full Acrobat installation, or empty. Never throws.
    void BuscarAcrobat(QString& version, QString& lector);

    void BitBtn1Click();
    void BitBtn2Click();
    // The pane's paragraphs, each in bold.
    void FijarParrafos(const QStringList& parrafos);

    void reject() override;
};

// Looks the PDF reader up and warns when there is none or it is of version
// 6 (TFAcrobat, modal). Returns 0 when nothing was shown, else the window's
// result (1 "&Seguir", 3 "&Actualitzar Acrobat", 2 closed otherwise).
int ComprobarAcrobat(QString& lector, QString& version);
