#include "UPeticionHttp.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QNetworkRequest>
#include <QUrl>

QByteArray CabeceraHost(const QString& host, int puerto, bool https)
{
    QString h = host.trimmed();
    if (h.size() >= 2 && h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    QByteArray r;
    QHostAddress direccion;
    if (direccion.setAddress(h) && direccion.protocol() == QAbstractSocket::IPv6Protocol) {
        direccion.setScopeId(QString());
        r = '[' + direccion.toString().toLatin1() + ']';
    } else if (direccion.protocol() == QAbstractSocket::IPv4Protocol) {
        r = direccion.toString().toLatin1();
    } else {
        r = QUrl::toAce(h);
        if (r.isEmpty())
            r = h.toUtf8();
    }
    if (puerto != (https ? 443 : 80))
        r += ':' + QByteArray::number(puerto);
    return r;
}

void FijarCabecerasComunes(QNetworkRequest& peticion)
{
    peticion.setRawHeader("Accept-Language", "ca");
    peticion.setRawHeader("Accept-Encoding", "identity");
}
