#include "UConfProxy.h"

#include "UPlataforma.h"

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
