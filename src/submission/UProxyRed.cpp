/*
 * Chooses the proxy for one request and checks proxy addresses. ElegirProxy tries the settings'
 * address first, parsed by LeerHostPuerto, and stops there whether or not it parses. Only when the
 * settings are blank does it read the platform's list through ProxyDelSistema. It then skips that
 * proxy for loopback hosts and for hosts that ProxyExceptuado finds in the platform's exception
 * list. The helpers keep no state beyond their compiled regular expressions.
 */
#include "UProxyRed.h"

#include "UConfProxy.h"
#include "UPlataforma.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace {

struct THostPuerto {
    QString host;
    int puerto = 0;
};

// "host:port", with or without a leading "http://" (any case, repeated);
// the port must be a number from 1 to 65535.
std::optional<THostPuerto> LeerHostPuerto(QString texto)
{
    static const QRegularExpression esquema(QStringLiteral("^(?:https?://)+"),
                                            QRegularExpression::CaseInsensitiveOption);
    texto = texto.trimmed().remove(esquema);
    while (texto.endsWith(QLatin1Char('/')))
        texto.chop(1);
    // The last colon is taken, so "[::1]:3128" keeps "[::1]" as its host.
    const int dosPuntos = texto.lastIndexOf(QLatin1Char(':'));
    // A colon at index 0 means an empty host, and -1 means no colon; both are rejected.
    if (dosPuntos <= 0)
        return std::nullopt;
    bool ok = false;
    const int puerto = texto.mid(dosPuntos + 1).toInt(&ok);
    if (!ok || puerto < 1 || puerto > 65535)
        return std::nullopt;
    return THostPuerto{texto.left(dosPuntos), puerto};
}

// The system proxy for a scheme, from a list in the Windows Internet API's
// form: "host:port" for every scheme, or "scheme=host:port" entries separated
// by ";" or blanks. An entry for the scheme wins over one for every scheme.
std::optional<THostPuerto> ProxyDelSistema(const QString& lista, const QString& esquema)
{
    static const QRegularExpression separadores(QStringLiteral("[;\\s]+"));
    static const QRegularExpression conPuerto(QStringLiteral(":\\d+/?$"));
    std::optional<THostPuerto> general;
    // Example: with "http=p1:3128;https=p2" and the scheme "https", "p2" has no port, becomes
    // "p2:80" and is returned at once.
    for (const QString& entrada : lista.split(separadores, Qt::SkipEmptyParts)) {
        const int igual = entrada.indexOf(QLatin1Char('='));
        if (igual < 0) {
            // Only the first general entry is kept, and it is returned only when no named entry
            // for the scheme parses.
            if (!general)
                general = LeerHostPuerto(entrada);
        } else if (entrada.left(igual).compare(esquema, Qt::CaseInsensitive) == 0) {
            // A named entry without a port means port 80.
            QString valor = entrada.mid(igual + 1);
            if (!valor.contains(conPuerto))
                valor += QStringLiteral(":80");
            // A named entry that fails to parse is passed over, and the search goes on.
            if (auto p = LeerHostPuerto(valor))
                return p;
        }
    }
    return general;
}

bool EsBucleLocal(QString host)
{
    if (host.size() >= 2 && host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(host) && a.isLoopback();
}

} // namespace

TProxyRed ElegirProxy(const QString& direccion, const QString& usuario, const QString& clave, const QString& host,
                      const QString& esquema)
{
    TProxyRed r;
    // Any text that is not blank commits to the settings' proxy, so a malformed one fails with
    // valido false instead of falling back to the system's.
    if (!direccion.trimmed().isEmpty()) {
        r.origen = TProxyRed::Origen::Configuracion;
        const auto p = LeerHostPuerto(direccion);
        if (!p) {
            // origen stays Configuracion, so Activo() is also true; callers must test valido
            // first, as Ejecutar does.
            r.valido = false;
            return r;
        }
        r.host = p->host;
        r.puerto = p->puerto;
        // The settings' proxy serves every host, loopback included, with the settings' own
        // credentials.
        r.usuario = usuario;
        r.clave = clave;
        return r;
    }
    const auto p = ProxyDelSistema(ProxySistema().ListaProxy(), esquema);
    if (!p || EsBucleLocal(host) || ProxyExceptuado(host, ProxySistema().Excepciones()))
        return r;
    r.origen = TProxyRed::Origen::Sistema;
    r.host = p->host;
    r.puerto = p->puerto;
    // The credentials are looked up for the chosen proxy's host and port, not for the target's.
    const TCredencialesProxy c = CredencialesProxyEntorno(esquema, p->host, p->puerto);
    r.usuario = c.usuario;
    r.clave = c.clave;
    return r;
}

QString MotivoProxyNoValido()
{
    return QString::fromUtf8("L'adreça o el port del servidor intermediari (proxy) no són vàlids (el port ha de ser "
                             "un número de 1 a 65535).");
}

bool ProxyExceptuado(const QString& host, const QString& lista)
{
    static const QRegularExpression separadores(QStringLiteral("[,;\\s]+"));
    static const QRegularExpression comodin(QStringLiteral("^\\*?\\.+"));
    const QString h = host.toLower();
    QHostAddress direccion;
    // The brackets are stripped only to test whether the host is an address; name matching below
    // compares the lowercased host as given.
    const bool esDireccion = direccion.setAddress(h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))
                                                      ? h.mid(1, h.size() - 2)
                                                      : h);
    for (QString e : lista.toLower().split(separadores, Qt::SkipEmptyParts)) {
        if (e == QLatin1String("*"))
            return true;
        // An address range: 192.0.2.0/24, 2001:db8::/32.
        if (e.contains(QLatin1Char('/'))) {
            const auto red = QHostAddress::parseSubnet(e);
            // A range counts only for a host that is an address, and only when the range parsed
            // (prefix length not -1); a malformed range is skipped and never matched as a name.
            if (esDireccion && red.second >= 0 && !red.first.isNull() && direccion.isInSubnet(red))
                return true;
            continue;
        }
        // Exactly one colon means a name or IPv4 address with a port, which is cut off; an
        // unbracketed IPv6 address has more colons and is left whole.
        if (!e.startsWith(QLatin1Char('[')) && e.count(QLatin1Char(':')) == 1)
            e.truncate(e.indexOf(QLatin1Char(':')));
        // "*.example.org" and ".example.org" both become "example.org". The suffix test needs a
        // dot in front, so "badexample.org" does not match, and an entry left empty, such as "*.",
        // matches nothing.
        e.remove(comodin);
        if (!e.isEmpty() && (h == e || h.endsWith(QLatin1Char('.') + e)))
            return true;
    }
    return false;
}
