#pragma once
// The connection progress window: runs one exchange with the agency's
// server (UThttpRTC.h), showing the elapsed time, the bytes sent and
// received and a status line, with a button to cancel. It closes itself
// when the exchange is over and leaves the outcome in the record.
// "Connectar" is disabled from the moment a request starts; it comes back
// only when the exchange has failed, so that one press sends one request.
//
//     tfConexion r;  ...fill it...
//     EjecutarConexion(r, 3, "cat");
//     if (r.Respuesta) ...   // the exchange is judged by the record alone

#include "UThttpRTC.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The message for an error code or a server keyword, in Spanish for the
// language "es" and in Catalan for any other. An HTTP status that the table
// has no row for gets what the status means (MotivoEstadoHttp,
// UMotivoRed.h); any other code it does not know gives an empty text.
QString MensajeError(const QString& codigo, const QString& idioma);

// A small busy animation (the picture that runs while connecting).
class TAnimacionConexion : public QWidget {
    Q_OBJECT
public:
    explicit TAnimacionConexion(QWidget* parent = nullptr);
    void Iniciar();
    void Parar();
    bool Activa() const;
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* reloj_;
    int paso_ = 0;
};

class TFSocket : public QDialog, public IhttpGrafico {
    Q_OBJECT
public:
    explicit TFSocket(QWidget* parent = nullptr);
    ~TFSocket() override;

    tfConexion* Conexion = nullptr; // not owned
    bool Silencioso = false;        // no message box on failure
    QString Idioma;                 // "es" = Spanish, anything else = Catalan

    // Catalan texts in place of the Spanish design texts.
    void AplicarCatalan();

    // Runs the record (also the "Connectar" button's work).
    void Ejecutar();
    QString MensajeError(const QString& codigo) const { return ::MensajeError(codigo, Idioma); }
    bool Ejecutando() const { return ejecutando_; }
    ThttpRTC* Transporte() const { return transporte_; }

    void recibirDatos(qint64 recibidos, qint64 longitud, bool completo) override;
    void enviarDatos(qint64 enviados) override;

    void BCancelarClick();
    void Timer1Timer();
    void Timer2Timer();

    QLabel* Ltiempo = nullptr;
    QLabel* Lenviados = nullptr;
    QLabel* Lrecibidos = nullptr;
    QLabel* Lmensaje = nullptr;
    QPushButton* BAceptar = nullptr;
    QPushButton* BCancelar = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    TAnimacionConexion* gif = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QGroupBox* cabecera_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    ThttpRTC* transporte_ = nullptr;
    QDateTime inicio_;
    bool ejecutando_ = false;
    bool iniciado_ = false;
    bool cancelado_ = false;
};

// Creates the window, runs the record in it modally and frees it. `estilo`
// is the window style the callers pass (3); the language is as in TFSocket.
// Returns the window's result, which is always "rejected": the window closes
// itself.
int EjecutarConexion(tfConexion& registro, int estilo, const QString& idioma);
