#pragma once
// The HTTP transport to the agency's server.
//
// `tfConexion` describes one exchange and receives its outcome; `ThttpRTC`
// carries it out through the network door (ULectorRespuesta.h). One transport serves exactly one exchange
// and is destroyed afterwards. The progress dialog (UFSocket.h) creates the
// transport, runs the record and copies the outcome back into it.
//
// What the transport always does, whatever the record says:
// - HTTPS verifies the server's certificate chain against the system's
//   trusted authorities and the certificate against the host name; a failed
//   check is a connection error. Nothing in the program can switch it off.
// - Redirects are not followed: a 3xx reply is a failure with its status.
// - A request goes out at most once: no repost, no reconnection.
// - Nothing of the exchange is logged: no header, password or body.
// - Every exchange is bounded: the reply is read by the capped reader
//   (ULectorRespuesta.h) alone, so its body may hold at most
//   LimitesTransporte().maximoRespuesta bytes and its headers at most
//   TLectorRespuesta::MaximoCabeceras, on what the whole process holds,
//   and the whole exchange must
//   end within the receive time-out (20 seconds unless
//   AsignarTiempoRecepcion says otherwise), counted once from the moment
//   the request starts; besides, a request that makes no progress for 20
//   seconds while it connects and goes out is given up. Either limit
//   cancels the exchange, which then counts as failed.
// - The headers follow the HTTP rules (UPeticionHttp.h): "Host" is the
//   server with an IPv6 address in brackets and the port when it is not
//   the scheme's default; the reply is asked for in Catalan
//   (Accept-Language: ca) and as it is (Accept-Encoding: identity, the one
//   value that asks for no coding). A reply that comes coded anyway, or
//   shorter than its Content-Length, counts as failed. One longer than
//   announced is read to its announced length, and what follows is not
//   read: it arrives cut to that length.
// - Only a reply that arrived whole counts as a reply. One that broke off
//   after reaching the server (connection dropped, cut short, too large,
//   too slow, coded, cancelled) is a failure with the code "0", never with
//   the status of the part that came, and the reason is told besides
//   (tfConexion::MotivoError).
//
// The proxy (UProxyRed.h): the record's explicit proxy when it names one;
// otherwise the system's proxy for the request's scheme, except for the
// hosts of its exception list and the loopback host. The configuration
// checker chooses it alike.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include "UProxyRed.h"

#include <functional>
#include <memory>
#include <optional>

class QEventLoop;
class TLectorRespuesta;

// Progress of an exchange, reported on the GUI thread.
class IhttpGrafico {
public:
    virtual ~IhttpGrafico() = default;
    // Reply data arrived: bytes of content so far, the Content-Length header
    // (0 when absent), whether the reply is complete.
    virtual void recibirDatos(qint64 recibidos, qint64 longitud, bool completo) = 0;
    // Request data went out: bytes sent so far.
    virtual void enviarDatos(qint64 enviados) = 0;
};

// One exchange. A new record has every text empty, SSL false, no parameters
// and no reply.
struct tfConexion {
    QString Servidor;       // host; a leading "https://" or "http://" is removed before use
    QString Puerto;         // decimal text; empty means "80" (stored back when run)
    QString Ruta;           // the request path on the server
    bool SSL = false;       // true = HTTPS
    QString Metodo;         // "POST" or "GET"; anything else makes no request
    QString ProxyServidor;  // empty = no explicit proxy; "http://" is put in front when missing
    QString ProxyPuerto;    // decimal text; empty means "80" (stored back when run)
    QString ProxyUsuario;
    QString ProxyClave;
    // Lines name=value, values not yet encoded; absent = no parameters.
    std::optional<QStringList> Parametros;
    // The reply body after a successful exchange; absent until then.
    std::optional<QByteArray> Respuesta;
    // After a failure: the HTTP status in decimal, "0" when the exchange
    // broke off before a status arrived, empty when no connection was made.
    // Emptied after a success.
    QString CodigoError;
    // After a failure with a status: the message for it (MensajeError,
    // UFSocket.h); otherwise left as it was. A proxy's refusal (407) that
    // asks only for methods of authentication the program does not speak
    // says so instead of blaming the user and password.
    QString TextoError;
    // After a failure without any reply (no connection, a certificate that
    // fails its checks, a proxy that refuses, a time-out before the server
    // answered), or with a reply that broke off (the code "0": too large,
    // too slow, cancelled, coded, shorter than announced, cut): why, as a
    // sentence in Catalan. Empty otherwise.
    QString MotivoError;
    // The exchange's time-out in seconds, counted once from the request; 0
    // or less keeps the default of 20.
    int TiempoRecepcion = 0;
    // Run with the reply the moment a successful exchange has it, before
    // the progress window does anything else; may be empty. What it throws
    // is swallowed.
    std::function<void(const QByteArray&)> AlResponder;
};

// The parameters as the body (POST) or the query (GET) carries them: for each
// line, its name (the text before its first "="), "=", the encoded value (the
// text after it), lines joined by "&". Texts are Windows-1252 bytes. Empty for
// no list or an empty list.
QByteArray CodificarParametros(const std::optional<QStringList>& parametros);

// One value, byte for byte: letters, digits and $()*,-./:@_ stay as they are,
// a blank becomes "+", every other byte "%" and two upper-case hex digits.
QByteArray CodificarValor(const QByteArray& valor);

// The bounds of every exchange. Tests shrink them so that a misbehaving
// server is cut off quickly.
struct TLimitesTransporte {
    // The length of one second of the time-outs, in milliseconds.
    int milisegundosPorSegundo = 1000;
    // The largest reply body taken, in bytes. The server's replies are a few
    // lines of text.
    qint64 maximoRespuesta = 4 * 1024 * 1024;
};
TLimitesTransporte& LimitesTransporte();

class ThttpRTC {
public:
    static constexpr int TiempoPorDefecto = 20; // seconds

    ThttpRTC();
    ~ThttpRTC(); // cancels an exchange in progress
    ThttpRTC(const ThttpRTC&) = delete;
    ThttpRTC& operator=(const ThttpRTC&) = delete;

    void AsignarObservador(IhttpGrafico* observador) { observador_ = observador; }
    // The proxy address ("http://host:port"), its user and password.
    void AsignarProxy(const QString& direccion, const QString& usuario, const QString& clave);
    // Sets the exchange's time-out when the value is greater than 0.
    void AsignarTiempoRecepcion(int segundos);
    int TiempoRecepcion() const { return tiempoRecepcion_; }
    QString DireccionProxy() const { return proxyDireccion_; }

    bool UseSSL = false;

    // Send the request and wait for the reply while the application keeps
    // dispatching its events. True on a complete 200 reply; `cuerpo` gets the
    // reply body when one arrived, and nothing otherwise. Never throws.
    bool Post(const QString& servidor, const QString& puerto, std::optional<QByteArray>& cuerpo,
              const std::optional<QStringList>& parametros, const QString& ruta);
    bool Get(const QString& servidor, const QString& puerto, std::optional<QByteArray>& cuerpo,
             const std::optional<QStringList>& parametros, const QString& ruta);

    // Stops the exchange in progress; returns when it has stopped. A
    // transport cancelled before its exchange started makes no request.
    void Cancelar();

    // The outcome of the last exchange.
    bool Fallo() const { return fallo_; }
    QString Estado() const { return estado_; }
    const std::optional<QByteArray>& Cuerpo() const { return cuerpo_; }
    // Whether the whole request has gone out, and whether the reply's status
    // line and headers have arrived.
    bool PeticionEnviada() const;
    bool CabecerasRecibidas() const;
    // Why the last exchange failed when no reply arrived (see
    // tfConexion::MotivoError); empty otherwise.
    QString Motivo() const { return motivo_; }
    // When the proxy refused the exchange (407) asking only for methods of
    // authentication the program does not speak: which, as a sentence
    // without a final stop (MotivoMetodoProxy, UMotivoRed.h); empty
    // otherwise.
    QString MetodoProxyNoAdmitido() const { return metodoProxy_; }

private:
    bool Ejecutar(bool post, const QString& servidor, const QString& puerto, std::optional<QByteArray>& cuerpo,
                  const std::optional<QStringList>& parametros, const QString& ruta);
    void Terminado();

    QEventLoop* espera_ = nullptr;
    std::unique_ptr<TLectorRespuesta> lector_; // the exchange: capped reply, deadline, no-progress limit
    IhttpGrafico* observador_ = nullptr;
    QString estado_;
    bool fallo_ = false;
    bool cancelado_ = false;
    bool conProxy_ = false;
    QString motivo_;
    QString metodoProxy_;
    std::optional<QByteArray> cuerpo_;
    int tiempoRecepcion_ = TiempoPorDefecto;
    QString proxyDireccion_, proxyUsuario_, proxyClave_;
};

// Runs the record with a new transport reporting to `observador` and
// destroys it afterwards: normalises the server, port and proxy fields,
// makes the request and writes the outcome (Respuesta, or CodigoError and
// TextoError through `mensaje`). `transporte` points at the transport while
// it runs, so that a cancel button can reach it; it is null again on return.
// True when the exchange succeeded and `Respuesta` holds the reply. Never
// throws.
bool EjecutarRegistro(tfConexion& registro, IhttpGrafico* observador,
                      const std::function<QString(const QString&)>& mensaje, ThttpRTC*& transporte);

// Authorities trusted besides the system's, for every HTTPS exchange of the
// process. Only tests set them, to reach a server of their own; the program
// never does.
void FijarCertificadosConfianza(const QList<QSslCertificate>& certificados);
QList<QSslCertificate> CertificadosConfianza();
