#include "UPeticionHttp.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QNetworkRequest>
#include <QUrl>

#include <cstring>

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

TCuerpoUnaVez::TCuerpoUnaVez(const QByteArray& datos, QObject* padre) : QIODevice(padre), datos_(datos)
{
    open(QIODevice::ReadOnly);
}

bool TCuerpoUnaVez::seek(qint64 pos)
{
    return pos == this->pos() && QIODevice::seek(pos);
}

qint64 TCuerpoUnaVez::readData(char* destino, qint64 maximo)
{
    const qint64 n = std::min<qint64>(maximo, datos_.size() - pos());
    if (n <= 0)
        return 0;
    std::memcpy(destino, datos_.constData() + pos(), size_t(n));
    return n;
}
