#pragma once
// The connection dialog: a direct Internet connection or one through a
// proxy server (host, port and optional user name and password), stored in
// the settings document "conf.bd" (UConfiguracion.h). The agency server's
// host, port, path and mode sit in a group that is never shown; they are
// read from the settings and written back unchanged.
//
// The proxy fields can be filled from the system's proxy: with the
// "Obtenir Configuració Internet" button, whenever the proxy option is
// chosen, and once by themselves the first time the dialog opens after
// installation (the marker file "primera.bd" in the lists folder, which the
// dialog deletes; nothing is saved until the user accepts).
//
// The password stays in the enciphered settings: it is shown masked and
// never written anywhere else.

#include <QDialog>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;

// The picture at the top of the configuration windows (200 x 55).
QPixmap ImagenConfiguracion();

// The path of the first-run marker.
QString RutaMarcaPrimeraVez();

// The box shown when the proxy port is not a number from 1 to 65535; the
// settings are then not saved.
QString MensajePuertoProxyNoValido();

class TFConexionInternet : public QDialog {
    Q_OBJECT
public:
    explicit TFConexionInternet(QWidget* parent = nullptr);

    void AplicarCatalan();
    void FormCreate();
    void BitBtn1Click(); // accept and save
    void BitBtn2Click(); // cancel
    void BitBtn3Click(); // help
    void BtobtenirClick();
    void obtener_proxyClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void CheckBox1Click();
    void estandardClick();
    void segurClick();

    QLabel* ConfInternet = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Btobtenir = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* usuario = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* password = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* estandard = nullptr;
    QCheckBox* segur = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* servidor = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* puerto = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* ruta = nullptr;
    QPushButton* obtener_proxy = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QAction* Action1 = nullptr;
    QAction* Action2 = nullptr;
    QToolBar* BarraAcciones = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Guardar();
    void LimitarPuerto(QLineEdit* campo);
    void PegarDigitos(QLineEdit* campo);
};

// The main window's "Conf. Internet" action: the dialog, modally.
void ConfIntExecute(QWidget* parent);
