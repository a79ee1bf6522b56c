#pragma once
// The program's two conversations with the agency's server, each one POST
// through the connection progress window (UFSocket.h):
//
// - ObtenerCodigo asks for the registration code of the application in a
//   questionnaire and, on "OK", stores the code and the state "Presentada"
//   in the application's data file and in the window's document;
// - EnviarSolicitud sends the application package (the annex pages filled
//   for the code, with the company-and-project export attached) with its
//   digest; when the server accepts it ("DECATEGORIA") the code is shown,
//   the questionnaire is locked and saved with the state "Presentada" and
//   the user is told so.
//
// The server's host, port, paths, mode and the proxy come from the settings
// ("conf.bd"), read in memory. The data file is read in memory too: no plain
// copy of it or of the settings is written, and the package never touches
// the disk. A failed exchange leaves its text for ObtenerUltimoError; nothing
// of an exchange (parameters, reply, the proxy password) is logged.
//
// Neither exchange throws: a failure ends it quietly. A failure that is not
// the server's (settings or data file unreadable, package not made) leaves
// its own message as the last error.

#include <QByteArray>
#include <QString>

class TFQTRVCoop;
struct tfConexion;

// The questionnaire's code request. True when the server answered "OK" with
// a valid code (even when storing the code then failed); a reply "OK" with
// no code or an invalid one is a failure and stores nothing.
bool ObtenerCodigo(TFQTRVCoop& ventana);

// Sends the questionnaire's application package. Success shows in the
// window's EstadoSolicitud becoming "Presentada".
void EnviarSolicitud(TFQTRVCoop& ventana);

// The text of the last error either exchange left (empty at start).
QString ObtenerUltimoError();

// --- pieces of the exchanges, open to tests -------------------------------

// The reply as the exchanges read it: the body (Windows-1252) trimmed of
// leading and trailing blanks and control characters, and its first line,
// the text before the first CR LF (all of it when there is none).
struct TRespuestaServidor {
    QString texto;
    QString linea;
};
TRespuestaServidor LeerRespuesta(const QByteArray& cuerpo);

// The record of one exchange from the settings document at `rutaConf`:
// server, port, the path `obtener` (code request) or `procesar` (sending),
// HTTPS exactly for `modo` "False", the proxy exactly for `activo` "si"
// (with its user and password when a user is set), POST, and an empty
// parameter list. Throws std::runtime_error when the settings cannot be
// read.
void RellenarRegistro(tfConexion& registro, bool envio, const QString& rutaConf);

// A registration code as the program accepts it from the server: 1 to 15
// characters, each an upper-case letter A to Z, a digit or "-". The codes
// are numbers of up to 15 digits (as the local codes are), and the page-1
// bar code (Code 128 subset A, which has no lower-case letters) must hold
// the programme code, "-" and the code in its fixed width.
constexpr int LongitudMaximaCodigo = 15;
bool CodigoValido(const QString& codigo);
// The last error after a reply "OK" with a code that is not valid.
QString MensajeCodigoNoValido();

// The messages of the exchanges' refusals.
QString MensajeVersionCodigo();   // "version" to the code request
QString MensajeVersionEnvio();    // "version" to the sending
QString MensajeAcceso();          // "acceso"
QString MensajeHashIncorrecto();  // "HASHROIN"
QString PrefijoErrorCodigo();     // any other reply to the code request
QString PrefijoErrorEnvio();      // any other reply to the sending
QString MensajeEnviada();         // the sending accepted
// The sending accepted but the window's save failed, with its reason
// (`motivo`): whether the state "Presentada" reached the data file
// (`estadoEscrito`) or not.
QString MensajeEnviadaSinGuardar(bool estadoEscrito, const QString& motivo);

// The last error an exchange with a status but no reply leaves: the
// message for its code, the code in parentheses and, for a reply that broke
// off ("0"), why, as the transport knows it ("... (0) La resposta supera el
// límit de 4 MB i s'ha interromput.").
QString MensajeIntercambio(const tfConexion& registro);

// What is shown of a text that came from outside (a server's reply): its
// first `lineas` lines, at most `caracteres` characters in all, then "…"
// when anything was left out. Line breaks (CR LF, LF or CR) are kept as they
// are; no other control character is shown (a tab becomes a blank; NUL, ESC,
// DEL and the C1 characters are left out). Laying out a long unbroken text
// takes a text pane seconds or minutes, so nothing longer is ever handed to
// one.
QString AcotarTexto(const QString& texto, int lineas, int caracteres);
// A server's reply as the exchanges' errors show it.
constexpr int LineasTextoServidor = 5;
constexpr int CaracteresTextoServidor = 300;
QString TextoServidorVisible(const QString& texto);

// The web addresses the two "version" messages send the user to.
QString DireccionDescargaCodigo();
QString DireccionDescargaEnvio();
