#include "UConfProxy.h"

#include "UPlataforma.h"

#include <QUrl>

QString ListaProxySistema()
{
    return ProxySistema().ListaProxy();
}

TProxyProtocolo ProxyDeProtocolo(const QString& esquema)
{
    TProxyProtocolo r;
    QString v = ListaProxySistema();
    if (v.isEmpty())
        return r;
    const QString clave = esquema + QLatin1Char('=');
    const qsizetype i = v.indexOf(clave);
    if (i >= 0) {
        v = v.mid(i + clave.size());
        const qsizetype fin = v.indexOf(QLatin1Char(';'));
        if (fin >= 0)
            v.truncate(fin);
    } else if (v.contains(QLatin1Char('='))) {
        // Entries for other schemes only: none names a proxy for this one.
        return r;
    }
    const qsizetype dosPuntos = v.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) {
        bool ok = false;
        const int puerto = v.mid(dosPuntos + 1).toInt(&ok);
        r.puerto = ok ? puerto : 0;
        r.host = v.left(dosPuntos);
    }
    return r;
}

TProxyProtocolo ProxyHttp()
{
    return ProxyDeProtocolo(QStringLiteral("http"));
}

TCredencialesProxy CredencialesProxyEntorno(const QString& esquema, const QString& host, int puerto)
{
    TCredencialesProxy r;
    const QByteArray nombre = esquema.toLower().toLatin1() + "_proxy";
    QString valor = qEnvironmentVariable(nombre.constData());
    if (valor.isEmpty())
        valor = qEnvironmentVariable(nombre.toUpper().constData());
    valor = valor.trimmed();
    if (valor.isEmpty())
        return r;
    if (!valor.contains(QLatin1String("://")))
        valor.prepend(QLatin1String("http://"));
    const QUrl url(valor);
    if (!url.isValid() || url.userName().isEmpty() || url.host().compare(host, Qt::CaseInsensitive) != 0
        || url.port(80) != puerto)
        return r;
    r.usuario = url.userName(QUrl::FullyDecoded);
    r.clave = url.password(QUrl::FullyDecoded);
    return r;
}
