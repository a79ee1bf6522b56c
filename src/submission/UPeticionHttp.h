#pragma once
// The request headers that the program's exchanges and the configuration
// checker (tools/checkconfig, which compiles this file in) send to a
// server, as the HTTP rules write them. Qt Core and Qt Network only.

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QNetworkRequest;

// The "Host" header for a request to `host` at `puerto`: the host name (in
// its ASCII form), an IPv4 address as it is, an IPv6 address between
// brackets (given with or without them; a zone is not sent); then ":" and
// the port unless it is the scheme's default (80, or 443 for HTTPS).
QByteArray CabeceraHost(const QString& host, int puerto, bool https);

// The headers every request carries: the reply is wanted in Catalan
// ("Accept-Language: ca", where Qt would send the system's language or
// English) and as it is, with no coding ("Accept-Encoding: identity", where
// Qt would ask for compressed replies and inflate them itself).
void FijarCabecerasComunes(QNetworkRequest& peticion);

// The body of a request (empty for a GET), sent with the request as a verb
// of its own (sendCustomRequest). Qt sends a request again by itself when
// the connection closes before the reply begins, after rewinding the body;
// this body cannot be rewound, so such a second sending fails (Qt's
// ContentReSendError) instead of reaching the server twice.
class TCuerpoUnaVez : public QIODevice {
public:
    explicit TCuerpoUnaVez(const QByteArray& datos, QObject* padre = nullptr);
    bool reset() override { return false; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return datos_.size(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* destino, qint64 maximo) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray datos_;
};
