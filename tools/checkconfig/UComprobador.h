#pragma once
// The configuration checker's work and its window. The checker tries each
// address of the check document in turn, through the proxy the program
// would use (UProxyRed.h: the one the document names, else the system's),
// and tells which on its first line, then what it found in one Catalan line
// per address. Every exchange goes through the program's network door
// (ULectorRespuesta.h): a reply larger than the cap, with headers larger
// than theirs, or one that does not end within the deadline, is given up at
// once and its line says why, in the program's words. The addresses are
// tried one after another without blocking the event loop, and a check
// holds nothing that must be waited for, so closing the window stops the
// check and ends the checker at once.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QPushButton;
class QTextBrowser;
class TLectorRespuesta;
struct TProxyRed;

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
    TProxyRed ProxyDe(const TDireccionComprobacion& d) const;

    TComprobacion comprobacion_;
    TLimitesComprobacion limites_;
    std::unique_ptr<TLectorRespuesta> lector_;
    QString nombre_;
    bool https_ = false;
    bool proxy_ = false;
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
