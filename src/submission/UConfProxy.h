#pragma once
// The proxy that the system's Internet settings name, as the connection
// dialog reads it. The list comes from ProxySistema() (UPlataforma.h) in
// the Windows Internet API's form: "host:port" for every protocol, or
// "scheme=host:port" entries separated by ";".

#include <QString>

struct TProxyProtocolo {
    QString host;   // empty when the system names no usable proxy
    int puerto = 0; // 0 when absent or not a number
};

// The system's proxy list, or empty.
QString ListaProxySistema();

// The entry for the scheme (case-sensitive "scheme="), cut at the next ";";
// a list of one proxy for every scheme is taken whole, and a list of entries
// for other schemes only names none for this one. The text before the first
// ":" is the host and the text after it the port; without a ":" the host is
// empty.
TProxyProtocolo ProxyDeProtocolo(const QString& esquema);

// ProxyDeProtocolo("http").
TProxyProtocolo ProxyHttp();

// The user and password written in the desktop's proxy variable for the
// scheme ("http_proxy", else "HTTP_PROXY"; "https_proxy" for "https") in
// the form http://user:password@host:port, percent-escapes decoded. Only
// when that variable names the proxy `host`:`puerto`, the one in use:
// empty otherwise. The system's proxy list carries no credentials, so the
// connection dialog never shows them; nothing logs them.
struct TCredencialesProxy {
    QString usuario;
    QString clave;
};
TCredencialesProxy CredencialesProxyEntorno(const QString& esquema, const QString& host, int puerto);
