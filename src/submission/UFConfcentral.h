#pragma once
// The configuration panel and the configuration check.
//
// The check writes "check.xml" in the program folder from the connection
// settings (the agency server's two addresses and the proxy, password
// included, because the checker must go through the proxy as the program
// does), runs "CheckConfig.exe" of the program folder on it and waits until
// the checker ends. The plain file is readable by its owner only and is
// deleted on every path, failures included. While the checker runs, the
// given window is disabled.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// Removes a "check.xml" left in the program folder by a run that was
// killed while the checker ran (it holds the proxy password). Called at
// start-up; a missing file is no error, and a failure is not reported.
void BorrarComprobacionSobrante();

// The check; `ventana` (may be null) is disabled while the checker runs.
// Failures are shown as "Error:" followed by their text.
void ComprobarConfiguracion(QWidget* ventana);

class TFConfcentral : public QDialog {
    Q_OBJECT
public:
    explicit TFConfcentral(QWidget* parent = nullptr);

    // What "Configurar Impressió" runs (the print configuration).
    std::function<void()> ConfigurarImpresion;

    void BcomprovarClick();
    void BConfImpClick();
    void BConfIntClick();
    void BCancelarClick();

    QLabel* JvGIFAnimator1 = nullptr;
    QPushButton* Bcomprovar = nullptr;
    QPushButton* BConfImp = nullptr;
    QPushButton* BConfInt = nullptr; // never shown
    QPushButton* BCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// The main window's actions: "Configuració" opens the panel modally;
// "Comprovar Configuració" runs the check with the main window disabled.
void ConfigCentralExecute(QWidget* principal, const std::function<void()>& configurarImpresion);
void CheckConfigExecute(QWidget* principal);
