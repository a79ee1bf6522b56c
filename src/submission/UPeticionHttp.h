#pragma once
// The request headers that the program's exchanges and the configuration
// checker (tools/checkconfig, which compiles this file in) send to a
// server, as the HTTP rules write them. Qt Core and Qt Network only.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// The host as an address names it: the host name in its ASCII form, an
// IPv4 address as it is, an IPv6 address between brackets (given with or
// without them; a zone is not sent).
QByteArray HostUrl(const QString& host);

// The "Host" header for a request to `host` at `puerto`: HostUrl, then ":"
// and the port unless it is the scheme's default (80, or 443 for HTTPS).
QByteArray CabeceraHost(const QString& host, int puerto, bool https);

// The headers every request carries: the reply is wanted in Catalan
// ("Accept-Language: ca") and as it is, with no coding
// ("Accept-Encoding: identity").
QList<std::pair<QByteArray, QByteArray>> CabecerasComunes();
