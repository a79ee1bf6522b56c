#pragma once
// The configuration checker's work and its window. The checker tries each
// address of the check document in turn, through the proxy the document
// names, and tells what it found in one Catalan line per address. Replies
// are read through the capped reader (ULectorRespuesta.h): a reply larger
// than the cap, or one that does not end within the deadline, is given up
// and its line says so. The addresses are tried one after another without
// blocking the event loop, so closing the window stops the check at once.

#include <QDialog>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QNetworkReply;
class QPushButton;
class QTextBrowser;
class TLectorRespuesta;

struct TDireccionComprobacion {
    QString descripcion, servidor, puerto, ruta, metodo;
    bool ssl = false;
};

// What the check document asks for.
struct TComprobacion {
    bool proxy = false;
    QString proxyServidor, proxyPuerto, usuario, clave;
    QList<TDireccionComprobacion> direcciones;
};

// The bounds of each address's exchange.
struct TLimitesComprobacion {
    qint64 maximo = 1 << 20; // bytes of a reply
    int plazoMs = 20000;     // the whole exchange, from the request
};

// Runs the check: the first line tells how the connection is made, then one
// line per address. Never throws.
class TComprobador : public QObject {
    Q_OBJECT
public:
    TComprobador(const TComprobacion& comprobacion, const TLimitesComprobacion& limites, QObject* parent = nullptr);
    ~TComprobador() override;

    // Starts the check; the lines come through Linea, then Acabado.
    void Iniciar();
    // Abandons the address in progress and tries no other; Acabado does not
    // come. Nothing is left running.
    void Parar();
    bool Terminado() const { return terminado_; }
    const QStringList& Lineas() const { return lineas_; }

signals:
    void Linea(const QString& texto);
    void Acabado();

private:
    void Siguiente();
    void Resultado();
    void Anadir(const QString& linea);

    TComprobacion comprobacion_;
    TLimitesComprobacion limites_;
    QNetworkAccessManager red_;
    QPointer<QNetworkReply> respuesta_;
    std::unique_ptr<TLectorRespuesta> lector_;
    QString motivoCertificado_;
    QString nombre_;
    bool https_ = false;
    qsizetype indice_ = 0;
    bool parado_ = false;
    bool terminado_ = false;
    QStringList lineas_;
};

// The window that shows the check as it goes. "Tancar", Esc and the
// window's close box all close it at any moment; closing stops the check.
class TVentanaComprobacion : public QDialog {
    Q_OBJECT
public:
    // `comprobador` may be null: the window then shows `error` alone.
    explicit TVentanaComprobacion(TComprobador* comprobador, const QString& error = QString(),
                                  QWidget* parent = nullptr);

    QTextBrowser* Resultado = nullptr;
    QPushButton* Cerrar = nullptr;

public slots:
    void done(int resultado) override;

private:
    void Mostrar();
    QPointer<TComprobador> comprobador_;
};

// Installs Qt's own Catalan texts (the report's context menu, standard
// buttons), as the program does at start-up. False when the translation is
// not installed.
bool InstalarTraduccionQt();
