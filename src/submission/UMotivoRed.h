#pragma once
// The program's Catalan words for why a server could not be reached, in
// place of Qt's English network error text. The exchanges with the agency
// and the configuration checker ("CheckConfig.exe") tell the same reasons.

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>
#include <QStringList>

// Why no connection was made, from the network error. Through a proxy
// (`conProxy`) a plain request connects to the proxy, so a refusal, an
// unknown host or a connection closed before any answer is the proxy's; a
// secure request (`tunel`) through a proxy asks it for a tunnel first, and
// Qt reports a refused tunnel as an unknown network error.
QString MotivoRed(QNetworkReply::NetworkError e, bool conProxy, bool tunel = false);

// Why the server's certificate was refused; empty when there is no error.
QString MotivoCertificado(const QList<QSslError>& errores);

// What an HTTP status says, for the statuses that the server's message
// table (MensajeError, UFSocket.h) has no row for: a redirect, a request
// refused or not understood, a server error, a status of no known class.
// Empty for 200 and for a number that is no HTTP status (below 100 or above
// 999). Like the table's texts it has no final stop: the exchanges put the
// status after it in parentheses.
QString MotivoEstadoHttp(int estado);

class TLectorRespuesta;

// "1 MB", "64 kB", "300 bytes".
QString TextoTamano(qint64 bytes);
// "1 segon", "20 segons", "30 minuts".
QString TextoSegundos(int segundos);
// "de" before a text that starts with a number, as Catalan writes it:
// "de 4 MB", "d'1 MB", "d'11 segons".
QString DeNumero(const QString& texto);

// Why an exchange that reached the server did not end with a whole reply,
// as the transport knows it: the body's cap, the headers' cap, the deadline
// (`segundosPlazo` long), a cancel, a coded body, a reply that is no HTTP,
// a body shorter than announced, a connection cut. A clause without a
// capital or a stop ("la resposta supera el límit d'1 MB i s'ha
// interromput"); Frase makes a sentence of it.
QString MotivoInterrupcion(const TLectorRespuesta& lector, int segundosPlazo);
QString Frase(const QString& clausula);

// The program's words for what a gateway's status says (the rows for 502
// and 504 of the server's message table, MensajeError in UFSocket.h):
// through a proxy, the proxy could not reach the server. Empty for any
// other status.
inline constexpr const char* TextoEstado502 = "No s'ha trobat la direcció indicada (gateway o proxy)";
inline constexpr const char* TextoEstado504 =
    "El servidor remot no pot ser trobat a causa de la configuració del Proxy.";
QString MotivoPasarela(int estado);

// The authentication methods (schemes) a proxy's refusal (407) offers, from
// the values of its Proxy-Authenticate headers: each challenge's first
// token. Every challenge is looked at for Basic; the names kept to be shown
// are the first few, in the order they came, each once (ignoring case), as
// the proxy spells them ("Basic", "NTLM", "Negotiate"), each cut to a
// bounded length.
struct TEsquemasProxy {
    static constexpr qsizetype MaximoNombres = 4;
    QStringList nombres;   // at most MaximoNombres
    bool basic = false;    // Basic is among all of them
    bool mas = false;      // there are others than those named
};
TEsquemasProxy EsquemasAutenticacion(const QList<QByteArray>& valores);

// Why a proxy's 407 is no verdict on the user and password: the proxy
// offers only methods the program does not speak (it sends the user and
// password the Basic way, and that alone), the first few named ("o altres"
// after them when there are more). Like MotivoEstadoHttp it has no final
// stop. Empty when the proxy offers Basic among them, wherever it comes, or
// names no method at all: it then refused the user and password given, or
// asks for them.
QString MotivoMetodoProxy(const TEsquemasProxy& esquemas);
// The same for the proxy's answer the reader got (a 407 from the proxy, to
// a plain request or to the tunnel's); empty for any other.
QString MotivoMetodoProxy(const TLectorRespuesta& lector);
