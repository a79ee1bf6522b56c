#pragma once
// The proxy an exchange goes through. The program's transport (UThttpRTC.h)
// and the configuration checker (tools/checkconfig, which compiles this file
// in) choose it alike:
// - the settings' proxy, when they name one;
// - otherwise the system's proxy for the request's scheme (ProxySistema(),
//   UPlataforma.h; on a Linux desktop its http_proxy and https_proxy), with
//   the user and password written in the desktop's proxy variable
//   (CredencialesProxyEntorno, UConfProxy.h), except for the hosts of its
//   exception list (ProxyExceptuado) and the loopback host (127.0.0.1,
//   localhost), which are always reached directly;
// - otherwise none: a direct connection.

#include <QString>

struct TProxyRed {
    enum class Origen { Ninguno, Configuracion, Sistema };
    Origen origen = Origen::Ninguno;
    QString host;
    int puerto = 0;
    QString usuario, clave;
    // False when the settings name a proxy whose address or port is not
    // valid (the port must be a number from 1 to 65535): no connection is
    // made.
    bool valido = true;
    bool Activo() const { return origen != Origen::Ninguno; }
};

// The proxy for a request to `host` by `esquema` ("http" or "https").
// `direccion` is the settings' proxy as "host:port", with or without
// "http://" (empty: the settings name none), with its user and password.
TProxyRed ElegirProxy(const QString& direccion, const QString& usuario, const QString& clave, const QString& host,
                      const QString& esquema);

// The message for a settings' proxy that is not valid.
QString MotivoProxyNoValido();

// Whether `host` is reached without the system's proxy by the exception
// list `lista` (entries separated by "," ";" or blanks): a name or address
// (its domain's hosts too: "example.org" and ".example.org" both cover
// www.example.org; a ":port" is ignored), an address range in CIDR form
// ("192.0.2.0/24", "2001:db8::/32"), or "*" for every host.
bool ProxyExceptuado(const QString& host, const QString& lista);
