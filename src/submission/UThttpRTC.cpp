/*
 * Runs one HTTP or HTTPS exchange inside a local event loop. Ejecutar builds the URL and a
 * TPeticionHttp, picks the proxy through ElegirProxy, hands the request to a TLectorRespuesta and
 * runs a QEventLoop. The reader's completion callback reaches Terminado, which sorts the reader's
 * state into fallo_, estado_, motivo_, cuerpo_ and metodoProxy_ and quits the loop. Cancelar cuts
 * the reader and marks the transport so that it refuses later exchanges. EjecutarRegistro wraps a
 * transport around a tfConexion; the trusted certificates and the limits are process-wide statics.
 */
#include "UThttpRTC.h"

#include "UCp1252.h"
#include "ULectorRespuesta.h"
#include "UGuarda.h"
#include "UMotivoRed.h"
#include "UPeticionHttp.h"
#include "UProxyRed.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>

#include <stdexcept>

namespace {

QList<QSslCertificate>& Confianza()
{
    // Each Ejecutar copies this list into its request, so a change affects only exchanges started
    // afterwards.
    static QList<QSslCertificate> c;
    return c;
}

// Removes every occurrence of the prefix, ignoring case.
QString QuitarPrefijo(QString texto, const QString& prefijo)
{
    texto.remove(prefijo, Qt::CaseInsensitive);
    return texto;
}

// A failure before anything was sent or answered.
struct TSinConexion {
    // Thrown inside Ejecutar's try block for problems found before the reader starts; its text
    // becomes motivo_.
    QString motivo;
};

QString MotivoCancelado()
{
    return QString::fromUtf8("S'ha cancel·lat la connexió.");
}

} // namespace

QByteArray CodificarValor(const QByteArray& valor)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray r;
    // Three bytes for each input byte is the worst case, a "%XX" escape.
    r.reserve(valor.size() * 3);
    for (const char c : valor) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')
            || QByteArrayView("$()*,-./:@_").contains(c)) {
            r.append(c);
        } else if (b == ' ') {
            r.append('+');
        } else {
            r.append('%');
            // High nibble first: "&" (0x26) becomes "%26".
            r.append(hex[b >> 4]);
            r.append(hex[b & 15]);
        }
    }
    return r;
}

QByteArray CodificarParametros(const std::optional<QStringList>& parametros)
{
    if (!parametros)
        return {};
    QByteArray r;
    bool primero = true;
    // Example: the lines "a=1 2" and "b" give "a=1+2&b=".
    for (const QString& linea : *parametros) {
        if (!primero)
            r.append('&');
        primero = false;
        const QByteArray bytes = ACp1252(linea);
        // The split is at the first "=", so "x=y=z" encodes its value "y=z" as "y%3Dz"; the name
        // is copied unescaped.
        const qsizetype igual = bytes.indexOf('=');
        if (igual < 0) {
            // A line without "=" is a name with an empty value.
            r.append(bytes);
            r.append('=');
        } else {
            r.append(bytes.left(igual));
            r.append('=');
            r.append(CodificarValor(bytes.mid(igual + 1)));
        }
    }
    return r;
}

TLimitesTransporte& LimitesTransporte()
{
    // One instance for the process; Ejecutar reads it again on each exchange.
    static TLimitesTransporte l;
    return l;
}

ThttpRTC::ThttpRTC() = default;

ThttpRTC::~ThttpRTC()
{
    // Cancelar swallows its own exceptions, so the destructor cannot throw.
    Cancelar();
}

void ThttpRTC::AsignarProxy(const QString& direccion, const QString& usuario, const QString& clave)
{
    proxyDireccion_ = direccion;
    proxyUsuario_ = usuario;
    proxyClave_ = clave;
}

void ThttpRTC::AsignarTiempoRecepcion(int segundos)
{
    // Zero or less leaves the earlier time-out in place.
    if (segundos > 0)
        tiempoRecepcion_ = segundos;
}

bool ThttpRTC::Post(const QString& servidor, const QString& puerto, std::optional<QByteArray>& cuerpo,
                    const std::optional<QStringList>& parametros, const QString& ruta)
{
    return Ejecutar(true, servidor, puerto, cuerpo, parametros, ruta);
}

bool ThttpRTC::Get(const QString& servidor, const QString& puerto, std::optional<QByteArray>& cuerpo,
                   const std::optional<QStringList>& parametros, const QString& ruta)
{
    return Ejecutar(false, servidor, puerto, cuerpo, parametros, ruta);
}

bool ThttpRTC::Ejecutar(bool post, const QString& servidor, const QString& puerto, std::optional<QByteArray>& cuerpo,
                        const std::optional<QStringList>& parametros, const QString& ruta)
{
    // The outcome is reset before the refusal check, so the getters describe this call even when
    // it is refused.
    cuerpo_.reset();
    estado_.clear();
    motivo_.clear();
    metodoProxy_.clear();
    fallo_ = false;
    conProxy_ = false;
    // espera_ is non-null while an exchange of this transport waits in its loop, for example when
    // an event dispatched by that loop calls Post again. cancelado_ stays set once it is set.
    if (espera_ || cancelado_) {
        // One exchange at a time, and none after a cancel.
        fallo_ = true;
        if (cancelado_)
            motivo_ = MotivoCancelado();
        cuerpo = cuerpo_;
        return false;
    }
    try {
        const QString host = post ? QuitarPrefijo(servidor, QStringLiteral("http://")) : servidor;
        // An empty port means 80; "0", "65536" or "8o" throw before any connection.
        const QString textoPuerto = puerto.isEmpty() ? QStringLiteral("80") : puerto;
        bool ok = false;
        const int numeroPuerto = textoPuerto.toInt(&ok);
        if (!ok || numeroPuerto < 1 || numeroPuerto > 65535)
            throw TSinConexion{QString::fromUtf8("El port del servidor no és vàlid (ha de ser un número de 1 a 65535).")};

        QUrl url;
        url.setScheme(UseSSL ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(host, QUrl::StrictMode);
        url.setPort(numeroPuerto);
        // A missing leading slash is added, so "envio" becomes "/envio".
        url.setPath(ruta.startsWith(QLatin1Char('/')) ? ruta : QLatin1Char('/') + ruta, QUrl::TolerantMode);
        const QByteArray codificados = CodificarParametros(parametros);
        // GET carries the encoded parameters in the query; POST sends the same bytes as its body
        // below.
        if (!post && parametros)
            url.setQuery(QString::fromLatin1(codificados), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            throw TSinConexion{QString::fromUtf8("L'adreça del servidor no és vàlida.")};

        TPeticionHttp peticion;
        peticion.host = url.host();
        peticion.puerto = numeroPuerto;
        peticion.https = UseSSL;
        peticion.metodo = post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
        // Only the path and query remain, for example "/envio?a=1", the origin-form target of the
        // request line.
        peticion.destino = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (post)
            peticion.cabeceras << std::pair(QByteArrayLiteral("Content-type"),
                                            QByteArrayLiteral("application/x-www-form-urlencoded"));
        peticion.cabeceras << CabecerasComunes();
        peticion.cuerpo = post ? codificados : QByteArray();
        peticion.autoridades = Confianza();

        // The proxy is chosen from the host text before URL normalisation and from the URL's
        // scheme, which follows UseSSL.
        const TProxyRed proxy = ElegirProxy(proxyDireccion_, proxyUsuario_, proxyClave_, host, url.scheme());
        // A settings' proxy that is not valid stops the exchange; it is never bypassed for a
        // direct connection.
        if (!proxy.valido)
            throw TSinConexion{MotivoProxyNoValido()};
        if (proxy.Activo()) {
            peticion.proxyHost = proxy.host;
            peticion.proxyPuerto = proxy.puerto;
            peticion.proxyUsuario = proxy.usuario;
            peticion.proxyClave = proxy.clave;
            conProxy_ = true;
        }

        // At least 1 ms, so a zero test setting cannot collapse the time-outs; with the default
        // 1000, the receive time-out is 20 × 1000 = 20000 ms.
        const int segundo = std::max(1, LimitesTransporte().milisegundosPorSegundo);
        QEventLoop espera;
        espera_ = &espera;
        // On every way out of the try block, normal or thrown, the loop pointer and the reader are
        // released, so PeticionEnviada and CabecerasRecibidas report false once Ejecutar returns.
        TAlSalir limpiar([this] {
            espera_ = nullptr;
            lector_.reset();
        });

        // The reply is read by the capped reader alone: the whole exchange
        // ends by the receive time-out, and one that makes no progress
        // while it connects and goes out by the default time-out.
        const qint64 tamano = peticion.cuerpo.size();
        TLectorRespuesta::TAvisos avisos;
        avisos.alEnviar = [this, tamano](qint64 enviados, qint64) {
            if (!observador_)
                return;
            // Once the reader counts the request as sent, the body's full size is reported instead
            // of the running count.
            if (lector_ && lector_->PeticionEnviada())
                observador_->enviarDatos(tamano);
            else if (enviados > 0)
                observador_->enviarDatos(enviados);
        };
        // A negative length is passed on as 0.
        avisos.alRecibir = [this](qint64 recibidos, qint64 longitud) {
            if (observador_)
                observador_->recibirDatos(recibidos, std::max<qint64>(0, longitud), false);
        };
        avisos.alTerminar = [this] { Terminado(); };
        lector_ = std::make_unique<TLectorRespuesta>(peticion, LimitesTransporte().maximoRespuesta,
                                                     tiempoRecepcion_ * segundo, TiempoPorDefecto * segundo,
                                                     std::move(avisos));
        lector_->Iniciar();
        // The reader may finish within Iniciar. Its quit() would then come before exec() starts,
        // and exec() would have nothing to end it.
        if (!lector_->Terminada())
            espera.exec();
    } catch (const TSinConexion& e) {
        fallo_ = true;
        motivo_ = e.motivo;
    } catch (...) {
        fallo_ = true;
    }
    // A failure with neither a status nor a reason, including one thrown by something other than
    // TSinConexion, gets the generic connection message.
    if (fallo_ && estado_.isEmpty() && motivo_.isEmpty())
        motivo_ = QString::fromUtf8("No s'ha pogut establir la connexió amb el servidor.");
    // The caller's cuerpo is written on every path, so it ends empty unless a complete reply
    // arrived.
    cuerpo = cuerpo_;
    return !fallo_;
}

bool ThttpRTC::PeticionEnviada() const
{
    // False once the exchange has ended, because the reader is released on leaving Ejecutar.
    return lector_ && lector_->PeticionEnviada();
}

bool ThttpRTC::CabecerasRecibidas() const
{
    return lector_ && lector_->CabecerasRecibidas();
}

void ThttpRTC::Terminado()
{
    if (!lector_)
        return;
    const TLectorRespuesta& l = *lector_;
    const TLectorRespuesta::Corte corte = l.Motivo();
    const bool agotado = corte == TLectorRespuesta::Corte::Agotada;
    // A cut by cancellation also sets the flag for good, so later exchanges of this transport are
    // refused.
    cancelado_ = cancelado_ || corte == TLectorRespuesta::Corte::Cancelada;
    const QNetworkReply::NetworkError error = l.Error();
    // A proxy's refusal that is no verdict on the user and password.
    if (conProxy_)
        metodoProxy_ = MotivoMetodoProxy(l);

    if (l.Completa()) {
        // The whole reply: its status and its body as framed, as it is.
        cuerpo_ = l.Cuerpo();
        // A complete reply other than 200 still leaves its body in cuerpo_ but fails with its
        // status; for example, a 302 gives estado_ "302".
        if (l.Estado() != 200) {
            estado_ = QString::number(l.Estado());
            fallo_ = true;
        }
        if (observador_)
            observador_->recibirDatos(cuerpo_->size(), std::max<qint64>(0, l.LongitudAnunciada()), true);
    } else if (error == QNetworkReply::ProxyAuthenticationRequiredError) {
        // The proxy refused the user and password of the tunnel.
        estado_ = QStringLiteral("407");
        fallo_ = true;
    } else if (conProxy_ && l.Conectada() && !l.Cifrada() && !l.EstadoRecibido() && !l.HayDatos() && !cancelado_
               && !agotado
               && (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProxyConnectionClosedError)) {
        // The proxy took the connection and closed it without a word (a
        // plain request went to the proxy itself; a secure one never got
        // through its tunnel to the server): the proxy's failure, told as
        // such, and at once.
        fallo_ = true;
        motivo_ = MotivoRed(QNetworkReply::ProxyConnectionClosedError, true, UseSSL);
    } else if (l.EstadoRecibido() || l.PeticionEnviada() || l.HayDatos()) {
        // The server was reached but the exchange did not complete: cut
        // short, too long, too large, coded, or cancelled. Whatever part of
        // the reply came is no reply; why is told besides.
        estado_ = QStringLiteral("0");
        fallo_ = true;
        motivo_ = Frase(MotivoInterrupcion(l, tiempoRecepcion_));
    } else {
        // No connection: refused, no such host, a certificate that fails
        // its checks, a proxy that refuses, a time-out while connecting.
        fallo_ = true;
        // A cancel comes before a time-out, and both come before any certificate or network error
        // that the cut itself may have left.
        if (cancelado_)
            motivo_ = MotivoCancelado();
        else if (agotado)
            motivo_ = QString::fromUtf8("El servidor no ha respost dins del temps d'espera.");
        else if (!l.ErroresSsl().isEmpty() && !MotivoCertificado(l.ErroresSsl()).isEmpty())
            motivo_ = MotivoCertificado(l.ErroresSsl());
        else
            motivo_ = MotivoRed(error, conProxy_, UseSSL);
    }
    // espera_ is null once Ejecutar has left its try block, so a late call quits nothing.
    if (espera_)
        espera_->quit();
}

void ThttpRTC::Cancelar()
{
    // Set first, so that a transport with no exchange running also refuses its next Post or Get.
    cancelado_ = true;
    try {
        if (lector_ && !lector_->Terminada())
            lector_->Cortar(TLectorRespuesta::Corte::Cancelada); // ends the exchange at once
    } catch (...) {
    }
}

bool EjecutarRegistro(tfConexion& registro, IhttpGrafico* observador,
                      const std::function<QString(const QString&)>& mensaje, ThttpRTC*& transporte)
{
    bool exito = false;
    try {
        ThttpRTC cliente;
        // transporte points at a local object; the guard below nulls it on every exit, including
        // the early return for an unknown method.
        transporte = &cliente;
        TAlSalir soltar([&transporte] { transporte = nullptr; });
        cliente.AsignarObservador(observador);
        if (!registro.ProxyServidor.isEmpty()) {
            if (!registro.ProxyServidor.contains(QLatin1String("http://")))
                registro.ProxyServidor.prepend(QLatin1String("http://"));
            if (registro.ProxyPuerto.isEmpty())
                registro.ProxyPuerto = QStringLiteral("80");
            cliente.AsignarProxy(registro.ProxyServidor + QLatin1Char(':') + registro.ProxyPuerto,
                                 registro.ProxyUsuario, registro.ProxyClave);
        }
        cliente.UseSSL = registro.SSL;
        if (registro.TiempoRecepcion > 0)
            cliente.AsignarTiempoRecepcion(registro.TiempoRecepcion);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();

        const bool post = registro.Metodo == QLatin1String("POST");
        // The comparison is case-sensitive: any other method returns false with no request, after
        // the proxy fields have already been rewritten in the record.
        if (!post && registro.Metodo != QLatin1String("GET"))
            return false;
        std::optional<QByteArray> cuerpo;
        try {
            // Both prefixes are removed wherever they occur, and the cleaned server and the
            // default port are written back to the record.
            registro.Servidor = QuitarPrefijo(registro.Servidor, QStringLiteral("https://"));
            registro.Servidor = QuitarPrefijo(registro.Servidor, QStringLiteral("http://"));
            if (registro.Puerto.isEmpty())
                registro.Puerto = QStringLiteral("80");
            if (post)
                cliente.Post(registro.Servidor, registro.Puerto, cuerpo, registro.Parametros, registro.Ruta);
            else
                cliente.Get(registro.Servidor, registro.Puerto, cuerpo, registro.Parametros, registro.Ruta);
        } catch (...) {
        }

        // A complete reply other than 200 fails here too, so the record gets no Respuesta for it.
        if (cliente.Fallo() || !cliente.Cuerpo()) {
            registro.CodigoError = cliente.Estado();
            if (!registro.CodigoError.isEmpty() && mensaje)
                registro.TextoError = mensaje(registro.CodigoError);
            // A note about the proxy's method replaces whatever text mensaje gave for the 407.
            if (!cliente.MetodoProxyNoAdmitido().isEmpty())
                registro.TextoError = cliente.MetodoProxyNoAdmitido();
            // Why, when no reply came or the one that came was cut.
            registro.MotivoError = registro.CodigoError.isEmpty() || registro.CodigoError == QLatin1String("0")
                ? cliente.Motivo()
                : QString();
        } else {
            registro.Respuesta = *cliente.Cuerpo();
            // TextoError is not cleared on success, so text from an earlier failure stays.
            registro.CodigoError.clear();
            registro.MotivoError.clear();
            exito = true;
            if (registro.AlResponder) {
                // The reply is already stored and exito is set, so a throwing callback cannot turn
                // the exchange into a failure.
                try {
                    registro.AlResponder(*registro.Respuesta);
                } catch (...) {
                }
            }
        }
    } catch (...) {
    }
    return exito;
}

void FijarCertificadosConfianza(const QList<QSslCertificate>& certificados)
{
    // Replaces the whole list; only requests built after this call get it.
    Confianza() = certificados;
}

QList<QSslCertificate> CertificadosConfianza()
{
    return Confianza();
}
