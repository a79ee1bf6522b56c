#pragma once
// The program's Catalan words for why a server could not be reached, in
// place of Qt's English network error text. The exchanges with the agency
// and the configuration checker ("CheckConfig.exe") tell the same reasons.

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

// Why no connection was made, from the network error. Through a proxy
// (`conProxy`) a plain request connects to the proxy, so a refusal or an
// unknown host is the proxy's; a secure request (`tunel`) through a proxy
// asks it for a tunnel first, and Qt reports a refused tunnel as an unknown
// network error.
QString MotivoRed(QNetworkReply::NetworkError e, bool conProxy, bool tunel = false);

// Why the server's certificate was refused; empty when there is no error.
QString MotivoCertificado(const QList<QSslError>& errores);
