#include "UThttpRTC.h"

#include "UConfProxy.h"
#include "UCp1252.h"
#include "ULectorRespuesta.h"
#include "UGuarda.h"
#include "UMotivoRed.h"
#include "UPeticionHttp.h"
#include "UPlataforma.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace {

QList<QSslCertificate>& Confianza()
{
    static QList<QSslCertificate> c;
    return c;
}

// Removes every occurrence of the prefix, ignoring case.
QString QuitarPrefijo(QString texto, const QString& prefijo)
{
    texto.remove(prefijo, Qt::CaseInsensitive);
    return texto;
}

struct TProxy {
    QString host;
    int puerto = 0;
};

// "host:port", with or without a leading "http://" (any case, repeated);
// the port must be a number from 1 to 65535.
std::optional<TProxy> LeerHostPuerto(QString texto)
{
    static const QRegularExpression esquema(QStringLiteral("^(?:https?://)+"),
                                            QRegularExpression::CaseInsensitiveOption);
    texto = texto.trimmed().remove(esquema);
    while (texto.endsWith(QLatin1Char('/')))
        texto.chop(1);
    const int dosPuntos = texto.lastIndexOf(QLatin1Char(':'));
    if (dosPuntos <= 0)
        return std::nullopt;
    bool ok = false;
    const int puerto = texto.mid(dosPuntos + 1).toInt(&ok);
    if (!ok || puerto < 1 || puerto > 65535)
        return std::nullopt;
    return TProxy{texto.left(dosPuntos), puerto};
}

// The system proxy for a scheme, from a list in the Windows Internet API's
// form: "host:port" for every scheme, or "scheme=host:port" entries separated
// by ";" or blanks. An entry for the scheme wins over one for every scheme.
std::optional<TProxy> ProxyDelSistema(const QString& lista, const QString& esquema)
{
    static const QRegularExpression separadores(QStringLiteral("[;\\s]+"));
    std::optional<TProxy> general;
    for (const QString& entrada : lista.split(separadores, Qt::SkipEmptyParts)) {
        const int igual = entrada.indexOf(QLatin1Char('='));
        if (igual < 0) {
            if (!general)
                general = LeerHostPuerto(entrada);
        } else if (entrada.left(igual).compare(esquema, Qt::CaseInsensitive) == 0) {
            // A named entry without a port means port 80.
            QString valor = entrada.mid(igual + 1);
            if (!valor.contains(QRegularExpression(QStringLiteral(":\\d+/?$"))))
                valor += QStringLiteral(":80");
            if (auto p = LeerHostPuerto(valor))
                return p;
        }
    }
    return general;
}

bool EsBucleLocal(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(host) && a.isLoopback();
}

// The errors Qt attaches to a complete HTTP reply whose status is a 4xx or
// 5xx failure (400 and 418 come as an invalid operation).
bool ErrorDeEstado(QNetworkReply::NetworkError e)
{
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
        || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError)
        || e == QNetworkReply::ProtocolInvalidOperationError;
}

// A failure before anything was sent or answered.
struct TSinConexion {
    QString motivo;
};

} // namespace

bool ProxyExceptuado(const QString& host, const QString& lista)
{
    static const QRegularExpression separadores(QStringLiteral("[,;\\s]+"));
    const QString h = host.toLower();
    QHostAddress direccion;
    const bool esDireccion = direccion.setAddress(h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))
                                                      ? h.mid(1, h.size() - 2)
                                                      : h);
    for (QString e : lista.toLower().split(separadores, Qt::SkipEmptyParts)) {
        if (e == QLatin1String("*"))
            return true;
        // An address range: 192.0.2.0/24, 2001:db8::/32.
        if (e.contains(QLatin1Char('/'))) {
            const auto red = QHostAddress::parseSubnet(e);
            if (esDireccion && red.second >= 0 && !red.first.isNull() && direccion.isInSubnet(red))
                return true;
            continue;
        }
        if (!e.startsWith(QLatin1Char('[')) && e.count(QLatin1Char(':')) == 1)
            e.truncate(e.indexOf(QLatin1Char(':')));
        e.remove(QRegularExpression(QStringLiteral("^\\*?\\.+")));
        if (!e.isEmpty() && (h == e || h.endsWith(QLatin1Char('.') + e)))
            return true;
    }
    return false;
}

namespace {

QString MotivoCancelado()
{
    return QString::fromUtf8("S'ha cancel·lat la connexió.");
}

} // namespace

QByteArray CodificarValor(const QByteArray& valor)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray r;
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
    for (const QString& linea : *parametros) {
        if (!primero)
            r.append('&');
        primero = false;
        const QByteArray bytes = ACp1252(linea);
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
    static TLimitesTransporte l;
    return l;
}

ThttpRTC::ThttpRTC() = default;

ThttpRTC::~ThttpRTC()
{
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
    fallo_ = false;
    estado_.clear();
    motivo_.clear();
    cuerpo_.reset();
    enviado_ = false;
    conProxy_ = false;
    cabeceras_ = false;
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
        const QString textoPuerto = puerto.isEmpty() ? QStringLiteral("80") : puerto;
        bool ok = false;
        const int numeroPuerto = textoPuerto.toInt(&ok);
        if (!ok || numeroPuerto < 1 || numeroPuerto > 65535)
            throw TSinConexion{QString::fromUtf8("El port del servidor no és vàlid (ha de ser un número de 1 a 65535).")};

        QUrl url;
        url.setScheme(UseSSL ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(host, QUrl::StrictMode);
        url.setPort(numeroPuerto);
        url.setPath(ruta.startsWith(QLatin1Char('/')) ? ruta : QLatin1Char('/') + ruta, QUrl::TolerantMode);
        const QByteArray codificados = CodificarParametros(parametros);
        if (!post && parametros)
            url.setQuery(QString::fromLatin1(codificados), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            throw TSinConexion{QString::fromUtf8("L'adreça del servidor no és vàlida.")};

        QNetworkRequest peticion(url);
        peticion.setRawHeader("Host", CabeceraHost(host, numeroPuerto, UseSSL));
        if (post)
            peticion.setRawHeader("Content-type", "application/x-www-form-urlencoded");
        FijarCabecerasComunes(peticion);
        const QByteArray datos = post ? codificados : QByteArray();
        peticion.setHeader(QNetworkRequest::ContentLengthHeader, datos.size());
        peticion.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        peticion.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        peticion.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        peticion.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        peticion.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        peticion.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        if (UseSSL) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
            if (!Confianza().isEmpty())
                ssl.addCaCertificates(Confianza());
            peticion.setSslConfiguration(ssl);
        }

        cliente_ = std::make_unique<QNetworkAccessManager>();
        cliente_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        cliente_->setStrictTransportSecurityEnabled(false);
        if (!proxyDireccion_.isEmpty()) {
            const auto p = LeerHostPuerto(proxyDireccion_);
            if (!p)
                throw TSinConexion{QString::fromUtf8(
                    "L'adreça o el port del servidor intermediari (proxy) no són vàlids (el port ha de ser un número "
                    "de 1 a 65535).")};
            cliente_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, p->host, quint16(p->puerto),
                                             proxyUsuario_, proxyClave_));
            conProxy_ = true;
            // A plain request goes to the proxy whole, so the credentials go
            // with it: answering a challenge would mean sending it again. A
            // secure one goes through a tunnel, whose opening carries them.
            if (!UseSSL && !proxyUsuario_.isEmpty())
                peticion.setRawHeader("Proxy-Authorization",
                                      "Basic " + (proxyUsuario_ + QLatin1Char(':') + proxyClave_).toUtf8().toBase64());
        } else if (const auto p = ProxyDelSistema(ProxySistema().ListaProxy(), url.scheme());
                   p && !EsBucleLocal(host) && !ProxyExceptuado(host, ProxySistema().Excepciones())) {
            // Credentials written in the desktop's proxy variable go as the
            // explicit proxy's do.
            const TCredencialesProxy c = CredencialesProxyEntorno(url.scheme(), p->host, p->puerto);
            cliente_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, p->host, quint16(p->puerto), c.usuario,
                                             c.clave));
            conProxy_ = true;
            if (!UseSSL && !c.usuario.isEmpty())
                peticion.setRawHeader("Proxy-Authorization",
                                      "Basic " + (c.usuario + QLatin1Char(':') + c.clave).toUtf8().toBase64());
        } else {
            cliente_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        }

        const int segundo = std::max(1, LimitesTransporte().milisegundosPorSegundo);
        QEventLoop espera;
        QTimer tiempo;
        tiempo.setSingleShot(true);
        espera_ = &espera;
        tiempo_ = &tiempo;
        TAlSalir limpiar([this] {
            espera_ = nullptr;
            tiempo_ = nullptr;
            lector_.reset();
            if (peticion_) {
                peticion_->disconnect();
                peticion_->abort();
                peticion_->deleteLater();
                peticion_ = nullptr;
            }
        });

        auto* cuerpoPeticion = new TCuerpoUnaVez(datos);
        peticion_ = cliente_->sendCustomRequest(peticion, post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET"),
                                                cuerpoPeticion);
        QNetworkReply* r = peticion_;
        cuerpoPeticion->setParent(r);
        // The reply is read by the capped reader alone; the whole exchange
        // ends by the receive time-out.
        lector_ = std::make_unique<TLectorRespuesta>(r, LimitesTransporte().maximoRespuesta,
                                                     tiempoRecepcion_ * segundo, [this] { Terminado(); });
        TLectorRespuesta* lector = lector_.get();
        const qint64 tamano = datos.size();
        QObject::connect(&tiempo, &QTimer::timeout, r, [lector] { lector->Cortar(TLectorRespuesta::Corte::Agotada); });
        // The whole request is out: from now on only the deadline counts.
        const auto enviado = [this, tamano] {
            if (enviado_)
                return;
            enviado_ = true;
            if (tiempo_)
                tiempo_->stop();
            if (observador_)
                observador_->enviarDatos(tamano);
        };
        QObject::connect(r, &QNetworkReply::uploadProgress, r,
                         [this, enviado, segundo](qint64 enviados, qint64 total) {
                             if (enviado_)
                                 return;
                             if (tiempo_)
                                 tiempo_->start(TiempoPorDefecto * segundo);
                             if (total > 0 && enviados >= total) {
                                 enviado();
                             } else if (observador_ && enviados > 0) {
                                 observador_->enviarDatos(enviados);
                             }
                         });
        QObject::connect(r, &QNetworkReply::requestSent, r, enviado);
        QObject::connect(r, &QNetworkReply::sslErrors, r,
                         [this](const QList<QSslError>& errores) { motivo_ = MotivoCertificado(errores); });
        QObject::connect(r, &QNetworkReply::metaDataChanged, r, [this] {
            cabeceras_ = true;
            if (tiempo_)
                tiempo_->stop();
        });
        QObject::connect(r, &QNetworkReply::downloadProgress, r, [this, r](qint64 recibidos, qint64) {
            if (observador_ && !r->isFinished())
                observador_->recibirDatos(recibidos, r->header(QNetworkRequest::ContentLengthHeader).toLongLong(),
                                          false);
        });
        tiempo.start(TiempoPorDefecto * segundo);
        if (r->isFinished())
            lector->Finalizar();
        if (peticion_)
            espera.exec();
    } catch (const TSinConexion& e) {
        fallo_ = true;
        motivo_ = e.motivo;
    } catch (...) {
        fallo_ = true;
    }
    if (fallo_ && estado_.isEmpty() && motivo_.isEmpty())
        motivo_ = QString::fromUtf8("No s'ha pogut establir la connexió amb el servidor.");
    cuerpo = cuerpo_;
    return !fallo_;
}

void ThttpRTC::Terminado()
{
    QNetworkReply* r = peticion_;
    if (!r || !lector_)
        return;
    peticion_ = nullptr;
    if (tiempo_)
        tiempo_->stop();
    const TLectorRespuesta::Corte corte = lector_->Motivo();
    const bool agotado = corte == TLectorRespuesta::Corte::Agotada;
    const bool excedido = corte == TLectorRespuesta::Corte::Excedida;
    cancelado_ = cancelado_ || corte == TLectorRespuesta::Corte::Cancelada;
    const QByteArray leido = lector_->Cuerpo();
    r->disconnect();
    r->deleteLater();

    const QVariant atributo = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool hayEstado = atributo.isValid();
    const int estado = atributo.toInt();
    const QNetworkReply::NetworkError error = r->error();

    // The whole reply arrived: its status, no transfer error (other than the
    // one Qt attaches to a status of failure itself), not stopped by a
    // limit or a cancel, as long as it said it was, and not coded.
    bool completa = hayEstado && !agotado && !excedido && !cancelado_
        && (error == QNetworkReply::NoError || (estado != 200 && ErrorDeEstado(error)));
    if (completa) {
        bool ok = false;
        const QByteArray longitud = r->rawHeader("Content-Length").trimmed();
        if (r->hasRawHeader("Content-Length") && (longitud.toLongLong(&ok) != leido.size() || !ok))
            completa = false;
        const QByteArray codificacion = r->rawHeader("Content-Encoding").trimmed().toLower();
        if (!codificacion.isEmpty() && codificacion != "identity")
            completa = false;
    }

    if (completa) {
        cuerpo_ = leido;
        if (estado != 200) {
            estado_ = QString::number(estado);
            fallo_ = true;
        }
        if (observador_)
            observador_->recibirDatos(cuerpo_->size(), r->header(QNetworkRequest::ContentLengthHeader).toLongLong(),
                                      true);
    } else if (error == QNetworkReply::ProxyAuthenticationRequiredError) {
        estado_ = QStringLiteral("407");
        fallo_ = true;
    } else if (conProxy_ && !hayEstado && !cabeceras_ && !cancelado_ && !agotado
               && (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProxyConnectionClosedError
                   || error == QNetworkReply::ContentReSendError)) {
        // The proxy took the connection and closed it without a word (Qt
        // then tries to send the request again, which the body refuses):
        // the proxy's failure, told as such, and at once.
        fallo_ = true;
        motivo_ = MotivoRed(QNetworkReply::ProxyConnectionClosedError, true, UseSSL);
    } else if (hayEstado || enviado_ || error == QNetworkReply::RemoteHostClosedError
               || error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ContentReSendError) {
        // The server was reached but the exchange did not complete: cut
        // short, too long, too large, coded, or cancelled. Whatever part of
        // the reply came is no reply.
        estado_ = QStringLiteral("0");
        fallo_ = true;
    } else {
        // No connection: refused, no such host, a certificate that fails
        // its checks, a proxy that refuses, a time-out while connecting.
        fallo_ = true;
        if (cancelado_)
            motivo_ = MotivoCancelado();
        else if (agotado && conProxy_ && UseSSL)
            // Through a proxy a secure connection is a tunnel the proxy opens
            // first. Qt does not report a proxy that closes the connection
            // while asked for it, so the exchange only ends here; the
            // reason names the proxy.
            motivo_ = QString::fromUtf8("No s'ha pogut obrir la connexió segura a través del servidor intermediari "
                                        "(proxy) dins del temps d'espera.");
        else if (agotado)
            motivo_ = QString::fromUtf8("El servidor no ha respost dins del temps d'espera.");
        else if (motivo_.isEmpty())
            motivo_ = MotivoRed(error, conProxy_, UseSSL);
    }
    if (espera_)
        espera_->quit();
}

void ThttpRTC::Cancelar()
{
    cancelado_ = true;
    try {
        if (lector_ && peticion_)
            lector_->Cortar(TLectorRespuesta::Corte::Cancelada); // finishes the reply at once
    } catch (...) {
    }
}

bool EjecutarRegistro(tfConexion& registro, IhttpGrafico* observador,
                      const std::function<QString(const QString&)>& mensaje, ThttpRTC*& transporte)
{
    bool exito = false;
    try {
        ThttpRTC cliente;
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
        if (!post && registro.Metodo != QLatin1String("GET"))
            return false;
        std::optional<QByteArray> cuerpo;
        try {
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

        if (cliente.Fallo() || !cliente.Cuerpo()) {
            registro.CodigoError = cliente.Estado();
            if (!registro.CodigoError.isEmpty() && mensaje)
                registro.TextoError = mensaje(registro.CodigoError);
            registro.MotivoError = registro.CodigoError.isEmpty() ? cliente.Motivo() : QString();
        } else {
            registro.Respuesta = *cliente.Cuerpo();
            registro.CodigoError.clear();
            registro.MotivoError.clear();
            exito = true;
            if (registro.AlResponder) {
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
    Confianza() = certificados;
}

QList<QSslCertificate> CertificadosConfianza()
{
    return Confianza();
}
