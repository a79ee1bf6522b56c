#include "UEnvioDatos.h"

#include "UDireccionesWeb.h"

#include "UBase64.h"
#include "UConfiguracion.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UCp1252.h"
#include "UCrypto.h"
#include "UExportacionQTRVCoop.h"
#include "UFSocket.h"
#include "UGuarda.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"
#include "UThttpRTC.h"
#include "UUtilidades.h"
#include "UValidaciones.h"
#include "UXMLKORVIS.h"
#include "UXMLSolicitud.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>

#include <memory>
#include <stdexcept>

namespace {

QString UltimoError;

const QString Presentada = QStringLiteral("Presentada");
const QString Crlf = QStringLiteral("\r\n");

// "resultado.htm" of the program folder is only ever deleted.
void BorrarResultado()
{
    const QString ruta = UnirRuta(CarpetaPrograma(), QStringLiteral("resultado.htm"));
    if (QFile::exists(ruta))
        QFile::remove(ruta);
}

QString Parametro(const QString& nombre, const QString& valor)
{
    return nombre + QLatin1Char('=') + valor;
}

// Runs the record in the progress window and reads the reply. Without a
// reply the last error becomes the failure's message and code; when the
// failure left no status (or the exchange succeeded) the caller looks the
// first line up, and the last error starts empty.
TRespuestaServidor Intercambiar(tfConexion& registro)
{
    EjecutarConexion(registro, 3, QStringLiteral("cat"));
    TRespuestaServidor r;
    if (registro.Respuesta)
        r = LeerRespuesta(*registro.Respuesta);
    else
        UltimoError = MensajeIntercambio(registro);
    if (registro.CodigoError.isEmpty())
        UltimoError.clear();
    return r;
}

// The last error of an exchange that got no reply: the exchange's own text
// followed by the reason the transport gave (refused, certificate, proxy,
// time-out...).
QString SinRespuesta(const QString& prefijo, const tfConexion& registro)
{
    if (registro.Respuesta || registro.MotivoError.isEmpty())
        return prefijo;
    return prefijo.endsWith(QLatin1Char(' ')) ? prefijo + registro.MotivoError
                                              : prefijo + QLatin1Char(' ') + registro.MotivoError;
}

// The state "Presentada" into the data file at `ruta`, nothing else
// changed. A failure leaves the file as it was: the window's save after the
// exchange writes the state again and tells its own failure. True when the
// file holds the state.
bool EscribirPresentada(const QString& ruta)
{
    try {
        const TDocumentoSolicitud documento = TFicheroSolicitud::Leer(ruta);
        documento.Getsolicitud().cabecera().Setestado(Presentada);
        documento.ActualizarHash();
        TFicheroSolicitud::Escribir(documento, ruta);
        return true;
    } catch (...) {
        return false;
    }
}

// The message of a failure that is not the server's.
QString TextoExcepcion(const std::exception& e)
{
    const QString texto = QString::fromUtf8(e.what());
    return texto.isEmpty() ? QStringLiteral("Error inesperat.") : texto;
}

} // namespace

TRespuestaServidor LeerRespuesta(const QByteArray& cuerpo)
{
    TRespuestaServidor r;
    r.texto = Recortar(DeCp1252(cuerpo));
    const qsizetype salto = r.texto.indexOf(Crlf);
    r.linea = salto < 0 ? r.texto : r.texto.left(salto);
    return r;
}

void RellenarRegistro(tfConexion& registro, bool envio, const QString& rutaConf)
{
    TConfiguracion conf(rutaConf);
    TXMLIniType ini = conf.ini();
    const TXMLServletType servlet = ini.servlet();
    registro.Servidor = servlet.servidor();
    registro.Puerto = servlet.puerto();
    registro.Ruta = envio ? servlet.procesar() : servlet.obtener();
    registro.SSL = ModoHttps(servlet);
    const TXMLProxyType proxy = ini.proxy();
    if (ProxyActivo(proxy)) {
        registro.ProxyServidor = proxy.server();
        registro.ProxyPuerto = proxy.pport();
        if (!proxy.user().isEmpty()) {
            registro.ProxyUsuario = proxy.user();
            registro.ProxyClave = proxy.pwd();
        }
    }
    registro.Metodo = QStringLiteral("POST");
    registro.Parametros = QStringList();
}

QString AcotarTexto(const QString& texto, int lineas, int caracteres)
{
    QString r;
    int linea = 1;
    int contados = 0;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    for (; i < n; ++i) {
        QChar c = texto.at(i);
        // Control characters (C0 but the line breaks, DEL, C1) are never
        // shown: a tab as a blank, the others not at all.
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c.unicode() != '\r' && c.unicode() != '\n'
                 && (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)))
            continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (linea >= lineas)
                break;
            ++linea;
            r += c;
            if (c == QLatin1Char('\r') && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n'))
                r += texto.at(++i);
            continue;
        }
        if (contados >= caracteres)
            break;
        r += c;
        ++contados;
    }
    if (i >= n)
        return r;
    // Never half a character, nor a break before the mark.
    if (!r.isEmpty() && r.back().isHighSurrogate())
        r.chop(1);
    while (!r.isEmpty() && (r.back() == QLatin1Char('\r') || r.back() == QLatin1Char('\n')))
        r.chop(1);
    return r + QString::fromUtf8("…");
}

QString MensajeIntercambio(const tfConexion& registro)
{
    QString r = registro.TextoError + QStringLiteral(" (") + registro.CodigoError + QLatin1Char(')');
    if (!registro.MotivoError.isEmpty())
        r += QLatin1Char(' ') + registro.MotivoError;
    return r;
}

QString TextoServidorVisible(const QString& texto)
{
    return AcotarTexto(texto, LineasTextoServidor, CaracteresTextoServidor);
}

bool CodigoValido(const QString& codigo)
{
    if (codigo.isEmpty() || codigo.size() > LongitudMaximaCodigo)
        return false;
    for (const QChar c : codigo) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-'))
            return false;
    }
    return true;
}

QString MensajeCodigoNoValido()
{
    return QString::fromUtf8("El servidor ha enviat un codi KALDE que no és vàlid; no s'ha desat res a la "
                             "sol·licitud. Torni-ho a intentar més tard.");
}

QString DireccionDescargaCodigo()
{
    return DireccionWebAgencia();
}

QString DireccionDescargaEnvio()
{
    return DireccionWebPrograma();
}

QString MensajeVersionCodigo()
{
    return QString::fromUtf8("Vostè té instal·lada la versió ") + VersionAplicacion()
        + QString::fromUtf8(" és necessari que es descarregui la darrera versió en ") + DireccionDescargaCodigo();
}

QString MensajeVersionEnvio()
{
    return QString::fromUtf8("Vostè té instal·lada la versió ") + VersionAplicacion()
        + QString::fromUtf8(" és necessari que es descarregui la darrera versió en ") + DireccionDescargaEnvio();
}

QString MensajeAcceso()
{
    return QString::fromUtf8("Vostè no està autoritzat per a usar aquest servei. Vostè ha de posar-se en contacte "
                             "amb l'administrador, perquè li doni permís d'accés");
}

QString MensajeHashIncorrecto()
{
    return QString::fromUtf8("Error al comprovar les dades amb el servidor, hi ha hagut una fallada quan s'estaven "
                             "enviant les dades, per favor, torni a internar-lo més tard.");
}

QString PrefijoErrorCodigo()
{
    return QString::fromUtf8("S'ha produït el següent error:.");
}

QString PrefijoErrorEnvio()
{
    return QString::fromUtf8("Error al contactar amb el servidor, si us plau intenteu-ho més tard. Error: ");
}

QString MensajeEnviada()
{
    return QString::fromUtf8("Sol·licitud enviada amb èxit, ara pot imprimir la sol·licitud.");
}

QString MensajeEnviadaSinGuardar(bool estadoEscrito, const QString& motivo)
{
    const QString texto = estadoEscrito
        ? QString::fromUtf8("Sol·licitud enviada amb èxit, però no s'han pogut guardar les dades de la sol·licitud "
                            "al fitxer. %1")
        : QString::fromUtf8("Sol·licitud enviada amb èxit, però no s'ha pogut guardar al fitxer que la sol·licitud "
                            "està presentada. %1");
    return texto.arg(motivo);
}

QString ObtenerUltimoError()
{
    return UltimoError;
}

bool ObtenerCodigo(TFQTRVCoop& ventana)
{
    bool resultado = false;
    try {
        BorrarResultado();
        const QString ruta = ventana.RutaFichero();
        const TDocumentoSolicitud documento = TFicheroSolicitud::Leer(ruta);

        tfConexion registro;
        RellenarRegistro(registro, false, TConfiguracion::RutaPorDefecto());
        const QString nif = TextoControl(ventana.Control(QStringLiteral("solnif")));
        registro.Parametros = QStringList{
            Parametro(QStringLiteral("proyecto"), IdFormato()),
            Parametro(QStringLiteral("aplicacion"), CodPrograma()),
            Parametro(QStringLiteral("version"), VersionAplicacion()),
            Parametro(QStringLiteral("origen"), CompletarConCeros(nif, 9)),
        };
        const TRespuestaServidor respuesta = Intercambiar(registro);
        if (!registro.CodigoError.isEmpty())
            return false;

        if (respuesta.linea == QLatin1String("OK")) {
            const qsizetype salto = respuesta.texto.indexOf(Crlf);
            const QString codigo = salto < 0 ? QString() : respuesta.texto.mid(salto + 2);
            // The code goes into the data file, the code fields and the bar
            // code: one that is not a code is refused and nothing is stored.
            if (!CodigoValido(codigo)) {
                UltimoError = MensajeCodigoNoValido();
                return false;
            }
            resultado = true;

            // The applicant's tax number is checked; the verdict only sets the
            // last error.
            QString comprobado = nif, error;
            vNIFCIF(comprobado, error);
            UltimoError = error;

            // The data file gets the code alone: the state "Presentada" is
            // written only once the server has accepted the package, so a
            // program killed in between leaves an application that is not
            // locked as presented.
            // The window takes the code once the file holds it, and the state
            // only from the save that writes it: a window never holds what
            // its file does not, nor counts as saved when it is not.
            const TXMLSolicitudType raiz = documento.Getsolicitud();
            raiz.cabecera().SetcodigoDOLVA(codigo);

            const QString hash = documento.ActualizarHash();
            TFicheroSolicitud::Escribir(documento, ruta);
            ventana.Raiz().cabecera().SetcodigoDOLVA(codigo);
            if (!hash.isEmpty())
                ventana.HashGuardado = hash;
        } else if (respuesta.linea == QLatin1String("version")) {
            UltimoError = MensajeVersionCodigo();
        } else if (respuesta.linea == QLatin1String("acceso")) {
            UltimoError = MensajeAcceso();
        } else {
            UltimoError = registro.Respuesta ? PrefijoErrorCodigo() + TextoServidorVisible(respuesta.texto)
                                             : SinRespuesta(PrefijoErrorCodigo(), registro);
        }
    } catch (const std::exception& e) {
        UltimoError = TextoExcepcion(e);
    } catch (...) {
        UltimoError = QStringLiteral("Error inesperat.");
    }
    return resultado;
}

void EnviarSolicitud(TFQTRVCoop& ventana)
{
    QPointer<TFQTRVCoop> v(&ventana);
    bool esperando = false;
    TAlSalir cerrarEspera([&] {
        if (esperando && v)
            v->FinalizarEspera();
    });
    try {
        ventana.IniciarEspera(QStringLiteral("Processant abans de l'enviament"));
        esperando = true;

        BorrarResultado();
        const TDocumentoSolicitud documento = TFicheroSolicitud::Leer(ventana.RutaFichero());
        tfConexion registro;
        RellenarRegistro(registro, true, TConfiguracion::RutaPorDefecto());

        // The package: the annex pages filled for the code, the export
        // attached, the whole text compressed; its digest and its variant
        // base64 are taken from the same bytes.
        const QString codigo = documento.Getsolicitud().cabecera().codigoDOLVA();
        QString xml, comprobacion;
        {
            std::unique_ptr<TXMLKORVIS> paquete(ventana.GenerarFormulario(false, codigo));
            if (!paquete)
                throw std::runtime_error("No s'ha pogut generar el formulari.");
            const QString dades = GenerarXMLDades(ventana);
            paquete->AnadirAnexo(QStringLiteral("xmldolva.xml"), ComprimirCadenaB64(dades.toUtf8()), FormatoZlibB64);
            QByteArray bytes = paquete->TextoGuardado(TXMLKORVIS::GuardadoZlib);
            QBuffer flujo(&bytes);
            flujo.open(QIODevice::ReadOnly);
            comprobacion = TCrypto().HashMD5(flujo);
            xml = StreamAB64Variante(flujo);
        }

        esperando = false;
        ventana.FinalizarEspera();

        registro.Parametros = QStringList{
            Parametro(QStringLiteral("proyecto"), IdFormato()),
            Parametro(QStringLiteral("aplicacion"), CodPrograma()),
            Parametro(QStringLiteral("version"), VersionAplicacion()),
            Parametro(QStringLiteral("codDOLVA"), codigo),
            Parametro(QStringLiteral("xml"), xml),
            Parametro(QStringLiteral("comprobacion"), comprobacion),
        };
        registro.TiempoRecepcion = 1800;
        // The moment the server accepts, the data file says so, before the
        // progress window waits to close: a program killed after that keeps
        // the state of an application the server has.
        const QString ruta = ventana.RutaFichero();
        bool presentadaEscrita = false;
        registro.AlResponder = [ruta, &presentadaEscrita](const QByteArray& cuerpo) {
            if (LeerRespuesta(cuerpo).linea == QLatin1String("DECATEGORIA"))
                presentadaEscrita = EscribirPresentada(ruta);
        };
        const TRespuestaServidor respuesta = Intercambiar(registro);
        if (!registro.CodigoError.isEmpty() || !v)
            return;

        if (respuesta.linea == QLatin1String("DECATEGORIA")) {
            ventana.MostrarCodigo(codigo);
            ventana.BloquearFormulario();
            ventana.EstadoSolicitud = Presentada;
            // The server has the application: a save that fails now is told
            // as both, sent and not saved, with its reason. The window keeps
            // the state and counts as changed, so that closing it offers to
            // save again.
            try {
                ventana.GuardarSolicitud();
            } catch (const std::exception& e) {
                ventana.EstadoSinGuardar = true;
                Prompter().MostrarError(MensajeEnviadaSinGuardar(presentadaEscrita, TextoExcepcion(e)));
                return;
            }
            Prompter().Informar(MensajeEnviada());
        } else if (respuesta.linea == QLatin1String("HASHROIN")) {
            UltimoError = MensajeHashIncorrecto();
        } else if (respuesta.linea == QLatin1String("version")) {
            UltimoError = MensajeVersionEnvio();
        } else if (respuesta.linea == QLatin1String("acceso")) {
            UltimoError = MensajeAcceso();
        } else {
            UltimoError = registro.Respuesta ? PrefijoErrorEnvio() + TextoServidorVisible(respuesta.texto)
                                             : SinRespuesta(PrefijoErrorEnvio(), registro);
        }
    } catch (const std::exception& e) {
        UltimoError = TextoExcepcion(e);
    } catch (...) {
        UltimoError = QStringLiteral("Error inesperat.");
    }
}
