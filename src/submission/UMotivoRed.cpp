#include "UMotivoRed.h"

// Why no connection was made, from the network error. Through a proxy a
// plain request connects to the proxy, so a refusal or an unknown host is
// the proxy's. A secure one first asks the proxy for a tunnel; Qt reports
// a proxy that refuses the connection, or answers the tunnel's request with
// an error, as an unknown network error.
QString MotivoRed(QNetworkReply::NetworkError e, bool conProxy, bool tunel)
{
    if (conProxy && tunel && e == QNetworkReply::UnknownNetworkError)
        e = QNetworkReply::ProxyConnectionRefusedError;
    else if (conProxy && e == QNetworkReply::ConnectionRefusedError)
        e = QNetworkReply::ProxyConnectionRefusedError;
    else if (conProxy && e == QNetworkReply::HostNotFoundError)
        e = QNetworkReply::ProxyNotFoundError;
    const char* t = nullptr;
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        t = "El servidor ha refusat la connexió.";
        break;
    case QNetworkReply::HostNotFoundError:
        t = "No s'ha trobat el servidor (comprovi el nom del servidor i la connexió a internet).";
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
