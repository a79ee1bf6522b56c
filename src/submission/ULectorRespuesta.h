#pragma once
// The one reader of network replies. Every exchange that the program or the
// configuration checker (tools/checkconfig) has with a server is made here
// and nowhere else: one HTTP/1.1 request on a connection of its own, over
// a plain or TLS socket, directly or through an HTTP proxy, and its reply
// read under these bounds, which hold on what the whole process holds:
// - a size cap on the body: a reply (or a chunk of a chunked one) announced
//   to take the body past the cap is given up the moment it is announced,
//   and one that grows past it the moment it does; at most the cap is ever
//   kept;
// - a cap on the status line and headers together (the headers of interim
//   replies and a chunked reply's trailers count too): a server that floods
//   headers, or sends one header line without end, is given up at the cap;
// - an overall deadline, counted once from the start, however slowly or
//   steadily the reply comes; optionally, a shorter limit on making no
//   progress while the connection is made and the request goes out.
// Qt's socket holds at most a small read buffer, and every cut closes the
// connection at once, in the caller's thread: nothing goes on reading or
// holding the reply afterwards, and nothing has to be waited for.
//
// Why not Qt's QNetworkAccessManager: its HTTP thread reads a reply's
// headers without a bound, byte by byte, for as long as the server keeps
// sending, and does nothing else meanwhile (a cut never reaches it, and
// destroying the manager waits five seconds for it, then leaves it running);
// and a chunked reply's chunks are decoded there into memory the read
// buffer size does not bound (one chunk of a gigabyte takes hundreds of
// megabytes before the reader sees a byte).
//
// What it sends: the request line, "Host" (UPeticionHttp.h), the caller's
// headers, "Content-Length" (also for an empty body) and
// "Connection: close", then the body, once: nothing is ever sent again.
// Through a proxy a plain request goes to the proxy whole (with the
// absolute address); a secure one goes through a tunnel the proxy opens
// (CONNECT) and is checked against the server's name. The proxy's user and
// password go with the request, or with the tunnel's opening, as Basic
// credentials; a challenge is not answered (that would mean sending again).
// HTTPS always checks the certificate chain and the host name. Redirects
// are not followed: a 3xx is a reply like any other.
//
// The checker does not link the program's libraries: it compiles this file
// in. It needs Qt Core and Qt Network only, and must stay so.

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

class QTcpSocket;

// One request and where it goes.
struct TPeticionHttp {
    QString host;      // the server: a name, or an address (IPv6 with or without brackets)
    int puerto = 80;
    bool https = false;
    QByteArray metodo = "GET";
    QByteArray destino = "/"; // the path and query, encoded as they go out
    // Sent after "Host", in this order.
    QList<std::pair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;
    // The HTTP proxy the request goes through; none when the host is empty.
    QString proxyHost;
    int proxyPuerto = 0;
    QString proxyUsuario, proxyClave;
    // Authorities trusted besides the system's.
    QList<QSslCertificate> autoridades;
};

class TLectorRespuesta {
public:
    // Why the reply did not end by itself.
    enum class Corte {
        Ninguno,    // it ended by itself (whole, or broken off by the peer or the network)
        Excedida,   // the body was, or was announced, larger than the cap
        Cabeceras,  // the status line and headers passed their cap
        Agotada,    // the deadline passed (or the limit on making no progress)
        Cancelada,  // the caller cancelled it
        Codificada, // the body comes in a coding (gzip...) that is not read
        Invalida,   // what came is not an HTTP reply
    };

    // What the caller hears, on its own thread; each may be empty. Any of
    // them may call Cortar; none may delete the reader (delete it from the
    // event loop once alTerminar has returned).
    struct TAvisos {
        std::function<void(qint64 enviados, qint64 total)> alEnviar; // bytes of the body sent
        std::function<void()> alCabeceras;                           // the final status and headers are in
        std::function<void(qint64 recibidos, qint64 longitud)> alRecibir; // body bytes so far; longitud -1 when unknown
        std::function<void()> alTerminar;                            // once, however it ended
    };

    // The largest status line and headers taken, together.
    static constexpr qint64 MaximoCabeceras = 64 * 1024;

    // Prepares the exchange; nothing happens before Iniciar. `maximo` is
    // the body's cap in bytes, `plazoMs` the whole exchange's deadline and
    // `inactividadMs` (0: none) the longest time without progress while the
    // connection is made and the request goes out.
    TLectorRespuesta(TPeticionHttp peticion, qint64 maximo, int plazoMs, int inactividadMs, TAvisos avisos);
    // Stops at once; a running exchange is given up without alTerminar.
    ~TLectorRespuesta();
    TLectorRespuesta(const TLectorRespuesta&) = delete;
    TLectorRespuesta& operator=(const TLectorRespuesta&) = delete;

    // Connects and sends. alTerminar may already have run when it returns
    // (an address that cannot be connected to at all).
    void Iniciar();
    // Gives the exchange up for `motivo` (the first reason given counts);
    // alTerminar runs.
    void Cortar(Corte motivo);

    // --- the outcome
    bool Terminada() const { return terminada_; }
    Corte Motivo() const { return corte_; }
    // The whole reply arrived: its headers and its body as framed
    // (Content-Length, chunks or the connection's end).
    bool Completa() const { return completa_; }
    // How far the exchange got.
    bool Conectada() const { return conectada_; }             // the server, or the proxy, took the connection
    bool Cifrada() const { return cifrada_; }                 // the TLS handshake with the server is done
    bool PeticionEnviada() const { return enviada_; }         // the whole request went out
    bool EstadoRecibido() const { return estado_ > 0; }       // a valid status line arrived
    bool CabecerasRecibidas() const { return cabecerasCompletas_; }
    bool HayDatos() const { return bytesRecibidos_ > 0; }     // anything at all came from the server
    // The final reply's status (also while its headers are still coming);
    // 0 before a status line.
    int Estado() const { return estado_; }
    // The network's error when the connection ended before the reply did,
    // in Qt's terms (a proxy's refusal of the tunnel is
    // ProxyConnectionRefusedError, its 407 ProxyAuthenticationRequiredError,
    // a proxy that closes when asked for a tunnel ProxyConnectionClosedError);
    // NoError otherwise.
    QNetworkReply::NetworkError Error() const { return error_; }
    // The certificate errors of a refused TLS handshake.
    const QList<QSslError>& ErroresSsl() const { return erroresSsl_; }
    // A header of the final reply (the first of that name, ignoring case);
    // null when absent.
    QByteArray Cabecera(const QByteArray& nombre) const;
    // Every header of that name, ignoring case, in the order they came: of
    // the final reply, or of the proxy's answer when it refused the tunnel.
    QList<QByteArray> Cabeceras(const QByteArray& nombre) const;
    // The body's announced length (Content-Length), -1 when none.
    qint64 LongitudAnunciada() const { return longitud_; }
    // Body bytes received (never more than the cap plus one).
    qint64 Recibidos() const { return recibidos_; }
    // What arrived of the body, at most the cap.
    const QByteArray& Cuerpo() const { return cuerpo_; }
    qint64 Maximo() const { return maximo_; }
    int PlazoMs() const { return plazoMs_; }
    // The coding of a refused coded body ("gzip").
    QByteArray Codificacion() const { return codificacion_; }
    bool ConProxy() const { return !peticion_.proxyHost.isEmpty(); }
    bool Https() const { return peticion_.https; }

private:
    enum class Fase { Inicio, Conectando, Tunel, Cifrando, Estado, Cabeceras, Cuerpo, Trozo, DatosTrozo, FinTrozo, Remolque, Hecha };
    enum class Marco { Nada, Longitud, Trozos, HastaCierre };
    enum class Lectura { Completa, Falta, Excede };

    void Conectado();
    void Enviar();
    void Escrito(qint64 bytes);
    void Leer();
    void Procesar(const char* datos, qint64 n);
    Lectura Linea(const char*& p, const char* fin, qint64 maximo);
    void LineaCompleta(QByteArray linea);
    void FinCabeceras();
    void TomarCuerpo(const char*& p, const char* fin);
    void ReservarCuerpo();
    void FinRed(QAbstractSocket::SocketError e);
    void Concluir();
    void Terminar(bool completa);
    void Progreso();

    TPeticionHttp peticion_;
    qint64 maximo_;
    int plazoMs_;
    int inactividadMs_;
    TAvisos avisos_;
    std::unique_ptr<QObject> contexto_; // the connections' receiver: gone with the reader
    QTcpSocket* socket_ = nullptr;      // owned; deleted later, never inside its own signal
    QTimer plazo_;
    QTimer inactividad_;

    Fase fase_ = Fase::Inicio;
    Marco marco_ = Marco::Nada;
    bool tunel_ = false;                // the status and headers being read are the proxy's answer to CONNECT
    QByteArray linea_;
    qint64 bytesCabeceras_ = 0;
    qint64 bytesRecibidos_ = 0;
    QList<std::pair<QByteArray, QByteArray>> cabeceras_;
    int estado_ = 0;
    int estadoLeido_ = 0;               // the status of the reply being read (interim or final)
    qint64 longitud_ = -1;
    qint64 restante_ = 0;
    qint64 recibidos_ = 0;
    QByteArray cuerpo_;
    QByteArray codificacion_;
    QByteArray solicitud_;              // request line and headers, as sent
    qint64 escritos_ = 0;
    bool conectada_ = false;
    bool cifrada_ = false;
    bool enviada_ = false;
    bool cabecerasCompletas_ = false;
    bool completa_ = false;
    bool terminada_ = false;
    bool leyendo_ = false;
    bool otraVuelta_ = false;
    bool finPendiente_ = false;      // the connection ended; judged once what it holds is read
    bool concluyendo_ = false;
    QAbstractSocket::SocketError errorFin_ = QAbstractSocket::UnknownSocketError;
    Corte corte_ = Corte::Ninguno;
    QNetworkReply::NetworkError error_ = QNetworkReply::NoError;
    QList<QSslError> erroresSsl_;
};
