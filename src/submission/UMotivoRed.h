#pragma once
// The program's Catalan words for why a server could not be reached, in
// place of Qt's English network error text. The exchanges with the agency
// and the configuration checker ("CheckConfig.exe") tell the same reasons.

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

// Why no connection was made, from the network error. Through a proxy
// (`conProxy`) a plain request connects to the proxy, so a refusal, an
// unknown host or a connection closed before any answer is the proxy's; a
// secure request (`tunel`) through a proxy asks it for a tunnel first, and
// Qt reports a refused tunnel as an unknown network error.
QString MotivoRed(QNetworkReply::NetworkError e, bool conProxy, bool tunel = false);

// Why the server's certificate was refused; empty when there is no error.
QString MotivoCertificado(const QList<QSslError>& errores);

// What an HTTP status says, for the statuses that the server's message
// table (MensajeError, UFSocket.h) has no row for: a redirect, a request
// refused or not understood, a server error, a status of no known class.
// Empty for 200 and for a number that is no HTTP status (below 100 or above
// 999). Like the table's texts it has no final stop: the exchanges put the
// status after it in parentheses.
QString MotivoEstadoHttp(int estado);
