#include "UMotivoRed.h"

// Why no connection was made, from the network error. Through a proxy a
// plain request connects to the proxy, so a refusal, an unknown host or a
// connection closed before any answer is the proxy's. A secure one first asks the proxy for a tunnel; Qt reports
// a proxy that refuses the connection, or answers the tunnel's request with
// an error, as an unknown network error.
QString MotivoRed(QNetworkReply::NetworkError e, bool conProxy, bool tunel)
{
    // Qt reports a connection closed before the reply as a failure to send
    // the request again (which the program never lets it do).
    if (e == QNetworkReply::ContentReSendError)
        e = QNetworkReply::RemoteHostClosedError;
    if (conProxy && tunel && e == QNetworkReply::UnknownNetworkError)
        e = QNetworkReply::ProxyConnectionRefusedError;
    else if (conProxy && e == QNetworkReply::ConnectionRefusedError)
        e = QNetworkReply::ProxyConnectionRefusedError;
    else if (conProxy && e == QNetworkReply::HostNotFoundError)
        e = QNetworkReply::ProxyNotFoundError;
    else if (conProxy && e == QNetworkReply::RemoteHostClosedError)
        e = QNetworkReply::ProxyConnectionClosedError;
    const char* t = nullptr;
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        t = "El servidor ha refusat la connexió.";
        break;
    case QNetworkReply::HostNotFoundError:
        t = "No s'ha trobat el servidor (comprovi el nom del servidor i la connexió a internet).";
        break;
    case QNetworkReply::RemoteHostClosedError:
        t = "El servidor ha tancat la connexió sense respondre.";
        break;
    case QNetworkReply::TimeoutError:
        t = "El servidor no ha respost dins del temps d'espera.";
        break;
    case QNetworkReply::OperationCanceledError:
        t = "S'ha cancel·lat la connexió.";
        break;
    case QNetworkReply::SslHandshakeFailedError:
        t = "No s'ha pogut establir una connexió segura amb el servidor.";
        break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        t = "La xarxa no està disponible.";
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
        t = "El servidor intermediari (proxy) ha refusat la connexió.";
        break;
    case QNetworkReply::ProxyConnectionClosedError:
        t = "El servidor intermediari (proxy) ha tancat la connexió.";
        break;
    case QNetworkReply::ProxyNotFoundError:
        t = "No s'ha trobat el servidor intermediari (proxy).";
        break;
    case QNetworkReply::ProxyTimeoutError:
        t = "El servidor intermediari (proxy) no ha respost dins del temps d'espera.";
        break;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        t = "El servidor intermediari (proxy) no ha acceptat l'usuari i la contrasenya.";
        break;
    case QNetworkReply::UnknownProxyError:
        t = "El servidor intermediari (proxy) ha refusat la connexió.";
        break;
    default:
        t = "No s'ha pogut establir la connexió amb el servidor.";
        break;
    }
    return QString::fromUtf8(t);
}

QString MotivoCertificado(const QList<QSslError>& errores)
{
    for (const QSslError& e : errores) {
        switch (e.error()) {
        case QSslError::CertificateExpired:
            return QString::fromUtf8("El certificat del servidor ha caducat.");
        case QSslError::CertificateNotYetValid:
            return QString::fromUtf8("El certificat del servidor encara no és vàlid.");
        case QSslError::CertificateRevoked:
            return QString::fromUtf8("El certificat del servidor ha estat revocat.");
        case QSslError::HostNameMismatch:
            return QString::fromUtf8("El certificat del servidor no correspon al nom del servidor.");
        default:
            break;
        }
    }
    if (errores.isEmpty())
        return QString();
    return QString::fromUtf8("El certificat del servidor no és d'una autoritat de confiança.");
}

QString MotivoEstadoHttp(int estado)
{
    const char* t = nullptr;
    switch (estado) {
    case 204:
        t = "El servidor ha acceptat la petició però no ha enviat cap resposta";
        break;
    case 301:
    case 308:
        t = "El servidor indica que l'adreça ha canviat definitivament, i el programa no segueix redireccions: "
            "comprovi l'adreça del servidor a la configuració";
        break;
    case 302:
    case 303:
    case 307:
        t = "El servidor remet la petició a una altra adreça, i el programa no segueix redireccions: comprovi "
            "l'adreça del servidor a la configuració";
        break;
    case 400:
        t = "El servidor no ha acceptat la petició perquè no és correcta";
        break;
    case 401:
        t = "El servidor demana identificar-se amb un usuari i una contrasenya";
        break;
    case 405:
        t = "El servidor no admet aquest tipus de petició en aquesta adreça";
        break;
    case 408:
        t = "El servidor ha deixat d'esperar la petició";
        break;
    case 410:
        t = "L'adreça indicada ja no existeix al servidor";
        break;
    case 413:
        t = "El servidor no accepta una petició tan gran";
        break;
    case 414:
        t = "L'adreça de la petició és massa llarga per al servidor";
        break;
    case 429:
        t = "El servidor ha rebut massa peticions; torni-ho a intentar més tard";
        break;
    case 501:
        t = "El servidor no sap atendre aquesta petició";
        break;
    case 505:
        t = "El servidor no admet la versió del protocol HTTP de la petició";
        break;
    default:
        if (estado < 100 || estado > 999 || estado == 200)
            return QString();
        if (estado < 200)
            t = "El servidor ha enviat una resposta provisional en lloc de la resposta";
        else if (estado < 300)
            t = "El servidor ha acceptat la petició però no ha enviat la resposta esperada";
        else if (estado < 400)
            t = "El servidor ha respost amb una redirecció, que el programa no segueix";
        else if (estado < 500)
            t = "El servidor ha refusat la petició";
        else if (estado < 600)
            t = "El servidor ha tingut un error i no ha pogut atendre la petició";
        else
            t = "El servidor ha respost amb un estat desconegut";
        break;
    }
    return QString::fromUtf8(t);
}
