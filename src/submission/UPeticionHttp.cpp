/*
 * Writes the host and the common headers of a request: a host name in ASCII form, an IP address
 * with or without brackets, and the port only when it is not the scheme's default.
 */
#include "UPeticionHttp.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QUrl>

QByteArray HostUrl(const QString& host)
{
    QString h = host.trimmed();
    if (h.size() >= 2 && h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    QHostAddress direccion;
    if (direccion.setAddress(h) && direccion.protocol() == QAbstractSocket::IPv6Protocol) {
        direccion.setScopeId(QString());
        return '[' + direccion.toString().toLatin1() + ']';
    }
    if (direccion.protocol() == QAbstractSocket::IPv4Protocol)
        return direccion.toString().toLatin1();
    const QByteArray r = QUrl::toAce(h);
    return r.isEmpty() ? h.toUtf8() : r;
}

QByteArray CabeceraHost(const QString& host, int puerto, bool https)
{
    QByteArray r = HostUrl(host);
    // Host "example.org" at 8080 over plain HTTP gives "example.org:8080"; port 443 is left out
    // for HTTPS but written for plain HTTP.
    if (puerto != (https ? 443 : 80))
        r += ':' + QByteArray::number(puerto);
    return r;
}

QList<std::pair<QByteArray, QByteArray>> CabecerasComunes()
{
    return {{"Accept-Language", "ca"}, {"Accept-Encoding", "identity"}};
}
