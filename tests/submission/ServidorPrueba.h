#pragma once
// Test helpers for the exchanges with the agency's server: the stand-in
// server (tools/agency_server) started on the loopback interface, test
// certificates made with openssl, a small HTTP proxy, and a fixed system
// proxy. Everything listens on 127.0.0.1 and nothing talks to any other
// address.

#include "UPlataforma.h"
#include "common/Oraculo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <sys/socket.h>

// The stand-in server, scripted and logging each request.
class TServidorPrueba {
public:
    ~TServidorPrueba() { Parar(); }

    // Starts the server with the scripted replies (then its working default)
    // and waits until it listens. `extra`: more options (--tls ...).
    bool Iniciar(const QJsonArray& guion = {}, const QStringList& extra = {})
    {
        Parar();
        if (!dir_.isValid())
            return false;
        QFile::remove(Registro());
        QStringList args{QStringLiteral("--puerto"), QStringLiteral("0"), QStringLiteral("--registro"), Registro(),
                         QStringLiteral("--duracion"), QStringLiteral("120")};
        if (!guion.isEmpty()) {
            QFile g(dir_.filePath(QStringLiteral("guion.json")));
            if (!g.open(QIODevice::WriteOnly))
                return false;
            g.write(QJsonDocument(guion).toJson());
            g.close();
            args << QStringLiteral("--guion") << g.fileName();
        }
        args << extra;
        proceso_.setProgram(qEnvironmentVariable("ZOVAN_BUILD_DIR") + QStringLiteral("/tools/agency_server/agency_server"));
        proceso_.setArguments(args);
        proceso_.setProcessChannelMode(QProcess::SeparateChannels);
        proceso_.start();
        if (!proceso_.waitForStarted(60000))
            return false;
        QByteArray linea;
        QElapsedTimer t;
        t.start();
        while (!linea.contains('\n') && t.elapsed() < 60000) {
            if (!proceso_.waitForReadyRead(200) && proceso_.state() != QProcess::Running)
                break;
            linea += proceso_.readAllStandardOutput();
        }
        if (!linea.startsWith("ESCUCHANDO ")) {
            qWarning("agency_server: %s", proceso_.readAllStandardError().constData());
            return false;
        }
        puerto_ = linea.mid(11).trimmed().toInt();
        return puerto_ > 0;
    }

    void Parar()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished(5000);
        }
        puerto_ = 0;
    }

    int Puerto() const { return puerto_; }
    QString TextoPuerto() const { return QString::number(puerto_); }
    QString Registro() const { return dir_.filePath(QStringLiteral("registro.jsonl")); }

    // The requests received so far, in order.
    QList<QJsonObject> Peticiones() const
    {
        QList<QJsonObject> r;
        QFile f(Registro());
        if (!f.open(QIODevice::ReadOnly))
            return r;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty())
                r << QJsonDocument::fromJson(l).object();
        return r;
    }

    static QByteArray Cuerpo(const QJsonObject& p)
    {
        return QByteArray::fromBase64(p.value(QStringLiteral("cuerpo")).toString().toLatin1());
    }
    // The value of a header (the first of that name, ignoring case); null
    // when absent.
    static QString Cabecera(const QJsonObject& p, const QString& nombre)
    {
        for (const QJsonValue& v : p.value(QStringLiteral("cabeceras")).toArray()) {
            const QJsonArray par = v.toArray();
            if (par.at(0).toString().compare(nombre, Qt::CaseInsensitive) == 0)
                return par.at(1).toString();
        }
        return QString();
    }
    static QString NombreCabecera(const QJsonObject& p, const QString& nombre)
    {
        for (const QJsonValue& v : p.value(QStringLiteral("cabeceras")).toArray()) {
            const QJsonArray par = v.toArray();
            if (par.at(0).toString().compare(nombre, Qt::CaseInsensitive) == 0)
                return par.at(0).toString();
        }
        return QString();
    }

private:
    QTemporaryDir dir_;
    QProcess proceso_;
    int puerto_ = 0;
};

// A scripted reply.
inline QJsonObject Respuesta(int estado, const QString& cuerpo = {}, const QString& accion = {},
                             const QJsonObject& cabeceras = {})
{
    QJsonObject o{{QStringLiteral("estado"), estado}, {QStringLiteral("cuerpo"), cuerpo}};
    if (!accion.isEmpty())
        o.insert(QStringLiteral("accion"), accion);
    if (!cabeceras.isEmpty())
        o.insert(QStringLiteral("cabeceras"), cabeceras);
    return o;
}

// Test certificates: an authority and two server certificates it signs, one
// for 127.0.0.1 and one for the name "agencia.invalid".
class TCertificadosPrueba {
public:
    bool Generar()
    {
        if (!dir_.isValid())
            return false;
        QFile ext(Ruta(QStringLiteral("ext.cnf")));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("[ip]\nsubjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                  "[nombre]\nsubjectAltName=DNS:agencia.invalid\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n");
        ext.close();
        if (!Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", Ruta("ca.key"), "-out",
                      Ruta("ca.pem"), "-days", "2", "-subj", "/CN=ZOVAN test authority", "-addext",
                      "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}))
            return false;
        for (const char* tipo : {"ip", "nombre"}) {
            const QString t = QString::fromLatin1(tipo);
            if (!Openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", Ruta(t + ".key"), "-out",
                          Ruta(t + ".csr"), "-subj", "/CN=ZOVAN test server " + t})
                || !Openssl({"x509", "-req", "-in", Ruta(t + ".csr"), "-CA", Ruta("ca.pem"), "-CAkey", Ruta("ca.key"),
                             "-CAcreateserial", "-out", Ruta(t + ".pem"), "-days", "2", "-extfile", Ruta("ext.cnf"),
                             "-extensions", t}))
                return false;
        }
        return true;
    }
    QString Ruta(const QString& nombre) const { return dir_.filePath(nombre); }
    // Options of agency_server for TLS with one of the two certificates.
    QStringList OpcionesTls(const QString& tipo) const
    {
        return {QStringLiteral("--tls"), QStringLiteral("--certificado"), Ruta(tipo + QStringLiteral(".pem")),
                QStringLiteral("--clave"), Ruta(tipo + QStringLiteral(".key"))};
    }
    QList<QSslCertificate> Autoridad() const
    {
        return QSslCertificate::fromPath(Ruta(QStringLiteral("ca.pem")));
    }
    // A server's TLS configuration with one of the two certificates, for a
    // server of the test's own (TEscuchaLocal::UsarTls).
    QSslConfiguration ConfiguracionServidor(const QString& tipo) const
    {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate::fromPath(Ruta(tipo + QStringLiteral(".pem"))).value(0));
        QFile clave(Ruta(tipo + QStringLiteral(".key")));
        if (clave.open(QIODevice::ReadOnly))
            c.setPrivateKey(QSslKey(clave.readAll(), QSsl::Rsa));
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        return c;
    }

private:
    bool Openssl(const QStringList& args)
    {
        QProcess p;
        if (!Oraculo::Iniciar(p, QStringLiteral("openssl"), args))
            return false;
        if (!p.waitForFinished(180000) || p.exitCode() != 0) {
            qWarning("openssl %s: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
            return false;
        }
        return true;
    }
    QTemporaryDir dir_;
};

// A listener on 127.0.0.1 (or ::1 when asked) at a free port, in the
// test's own process: each connection goes to Atender with a buffer of what
// has arrived, which lives as long as the socket; a socket closed by the
// peer is deleted and counted.
class TEscuchaLocal : public QObject {
public:
    int conexiones = 0; // connections accepted
    int cerradas = 0;   // connections closed since, by either side

    // Speaks TLS with this configuration (its certificate and key): call
    // before Iniciar. A connection counts once its handshake is done.
    void UsarTls(const QSslConfiguration& configuracion)
    {
        tls_ = std::make_unique<QSslConfiguration>(configuracion);
    }

    bool Iniciar(const QHostAddress& direccion = QHostAddress(QHostAddress::LocalHost))
    {
        const auto aceptar = [this] {
            while (QTcpSocket* s = escucha_->nextPendingConnection()) {
                ++conexiones;
                auto* buffer = new QByteArray;
                connect(s, &QObject::destroyed, [buffer] { delete buffer; });
                connect(s, &QTcpSocket::disconnected, this, [this] { ++cerradas; });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                Atender(s, buffer);
            }
        };
        if (tls_) {
            auto* seguro = new QSslServer(this);
            seguro->setSslConfiguration(*tls_);
            escucha_ = seguro;
            connect(seguro, &QTcpServer::pendingConnectionAvailable, this, aceptar);
        } else {
            escucha_ = new QTcpServer(this);
            connect(escucha_, &QTcpServer::newConnection, this, aceptar);
        }
        return escucha_->listen(direccion, 0);
    }
    int Puerto() const { return escucha_ ? escucha_->serverPort() : 0; }

protected:
    virtual void Atender(QTcpSocket* s, QByteArray* buffer) = 0;

private:
    QTcpServer* escucha_ = nullptr;
    std::unique_ptr<QSslConfiguration> tls_;
};

// A small HTTP proxy on 127.0.0.1. Plain requests (absolute URI) are
// answered by the proxy itself with `respuesta`; CONNECT tunnels go to
// 127.0.0.1:`destinoTunel` whatever host they name. With `usuario` set, a
// request without the right Basic credentials gets 407, with the challenge
// headers of `desafio` (Basic alone unless told). With `rechazoTunel`
// set (a status line), a CONNECT gets that answer and the connection closes.
class TProxyPrueba : public TEscuchaLocal {
public:
    QString usuario, clave;
    int destinoTunel = 0;
    QByteArray rechazoTunel;
    QByteArray desafio = "Proxy-Authenticate: Basic realm=\"prueba\"\r\n";
    QByteArray respuesta = "OK\r\nPROXY";
    QList<QByteArray> lineas;      // the request line of each request
    QList<QByteArray> credenciales; // its Proxy-Authorization value (empty when none)


private:
    void Atender(QTcpSocket* s, QByteArray* buffer) override
    {
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            buffer->append(s->readAll());
            while (true) {
                const qsizetype fin = buffer->indexOf("\r\n\r\n");
                if (fin < 0)
                    return;
                const QList<QByteArray> cabecera = buffer->left(fin).split('\n');
                qsizetype longitud = 0;
                QByteArray autorizacion;
                for (const QByteArray& l : cabecera) {
                    const QByteArray t = l.trimmed();
                    if (t.toLower().startsWith("content-length:"))
                        longitud = t.mid(15).trimmed().toLongLong();
                    if (t.toLower().startsWith("proxy-authorization:"))
                        autorizacion = t.mid(20).trimmed();
                }
                if (buffer->size() < fin + 4 + longitud)
                    return;
                buffer->remove(0, fin + 4 + longitud);
                const QByteArray linea = cabecera.value(0).trimmed();
                lineas << linea;
                credenciales << autorizacion;
                if (!usuario.isEmpty()
                    && autorizacion != "Basic " + (usuario + QLatin1Char(':') + clave).toUtf8().toBase64()) {
                    s->write("HTTP/1.1 407 Proxy Authentication Required\r\n" + desafio + "Content-Length: 0\r\n\r\n");
                    continue;
                }
                if (linea.startsWith("CONNECT ") && !rechazoTunel.isEmpty()) {
                    s->write(rechazoTunel + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                    return;
                }
                if (linea.startsWith("CONNECT ")) {
                    Tunel(s, buffer);
                    return;
                }
                s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(respuesta.size())
                         + "\r\nConnection: close\r\n\r\n" + respuesta);
                s->disconnectFromHost();
                return;
            }
        });
    }

    void Tunel(QTcpSocket* s, QByteArray* pendiente)
    {
        disconnect(s, &QTcpSocket::readyRead, nullptr, nullptr);
        auto* destino = new QTcpSocket(s);
        // Held as the base class: the tunnel's end may be told of the other
        // end's close while the client's socket is being destroyed, when it
        // is no QTcpSocket any more.
        QPointer<QAbstractSocket> origen(s);
        connect(destino, &QTcpSocket::connected, s, [s, destino, pendiente] {
            s->write("HTTP/1.1 200 Connection established\r\n\r\n");
            if (!pendiente->isEmpty())
                destino->write(*pendiente);
            pendiente->clear();
        });
        connect(s, &QTcpSocket::readyRead, destino, [s, destino] { destino->write(s->readAll()); });
        connect(destino, &QTcpSocket::readyRead, s, [s, destino] { s->write(destino->readAll()); });
        connect(destino, &QTcpSocket::disconnected, s, [origen] {
            if (origen)
                origen->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, destino, [destino] { destino->disconnectFromHost(); });
        destino->connectToHost(QHostAddress::LocalHost, quint16(destinoTunel));
    }
};

// A misbehaving HTTP server on 127.0.0.1, in the test's own process. It
// reads each request whole, counts it, then answers as told: some bytes
// (and closes, resets or holds the connection), a reply dripped a piece at
// a time, or a reply without end (the same block written again and again:
// a body, chunks, header lines...). It stops writing after `limite` bytes
// after the header (and closes), so that a client without limits still
// ends.
class TServidorHostil : public TEscuchaLocal {
public:
    enum Modo { Bytes, Goteo, SinFin };
    Modo modo = Bytes;
    QByteArray cabecera;          // written first: status line, headers and the blank line
    QByteArray cuerpo;            // Bytes: written after the header
    bool cerrar = true;           // Bytes: close after writing, or hold the connection
    bool reiniciar = false;       // Bytes: end the connection with a reset (RST) instead of closing it
    int retrasoMs = 0;            // Bytes: wait so long before answering
    int intervaloMs = 50;         // Goteo: one block every so many milliseconds
    QByteArray bloque;            // Goteo, SinFin: the block written again and again ("x", 64 KiB of "x")
    qint64 limite = 64ll << 20;   // Goteo, SinFin: bytes written at most after the header
    int peticiones = 0;           // requests read whole
    QList<QByteArray> recibidas;  // each request's header block
    qint64 escritos = 0;          // bytes written after the header, all connections together

    QString TextoPuerto() const { return QString::number(Puerto()); }

private:
    void Atender(QTcpSocket* s, QByteArray* buffer) override
    {
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            buffer->append(s->readAll());
            const qsizetype fin = buffer->indexOf("\r\n\r\n");
            if (fin < 0)
                return;
            qsizetype longitud = 0;
            for (const QByteArray& l : buffer->left(fin).split('\n'))
                if (l.trimmed().toLower().startsWith("content-length:"))
                    longitud = l.trimmed().mid(15).trimmed().toLongLong();
            if (buffer->size() < fin + 4 + longitud)
                return;
            ++peticiones;
            recibidas << buffer->left(fin);
            buffer->clear();
            disconnect(s, &QTcpSocket::readyRead, nullptr, nullptr);
            Responder(s);
        });
    }

    void Responder(QTcpSocket* s)
    {
        if (modo == Bytes && retrasoMs > 0) {
            QTimer::singleShot(retrasoMs, s, [this, s] {
                s->write(cabecera + cuerpo);
                if (cerrar)
                    s->disconnectFromHost();
            });
            return;
        }
        s->write(cabecera);
        if (modo == Bytes) {
            s->write(cuerpo);
            if (reiniciar) {
                // Once all is out, the connection is reset, not closed.
                connect(s, &QTcpSocket::bytesWritten, s, [s] {
                    if (s->bytesToWrite() > 0)
                        return;
                    const linger l{1, 0};
                    ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
                    s->abort();
                });
            } else if (cerrar) {
                s->disconnectFromHost();
            }
            return;
        }
        auto* deEsta = new qint64(0); // this connection's
        connect(s, &QObject::destroyed, [deEsta] { delete deEsta; });
        if (modo == Goteo) {
            const QByteArray pieza = bloque.isEmpty() ? QByteArray("x") : bloque;
            auto* reloj = new QTimer(s);
            connect(reloj, &QTimer::timeout, s, [this, s, deEsta, pieza] {
                if (*deEsta >= limite) {
                    s->disconnectFromHost();
                    return;
                }
                s->write(pieza);
                *deEsta += pieza.size();
                this->escritos += pieza.size();
            });
            reloj->start(intervaloMs);
            return;
        }
        const QByteArray pieza = bloque.isEmpty() ? QByteArray(64 << 10, 'x') : bloque;
        // What the socket still holds unsent: with TLS, also what it has
        // encrypted and not yet sent.
        auto* seguro = qobject_cast<QSslSocket*>(s);
        const auto pendientes = [s, seguro] { return s->bytesToWrite() + (seguro ? seguro->encryptedBytesToWrite() : 0); };
        const auto mas = [this, s, deEsta, pieza, pendientes] {
            while (pendientes() < (256 << 10)) {
                if (*deEsta >= limite) {
                    s->disconnectFromHost();
                    return;
                }
                s->write(pieza);
                *deEsta += pieza.size();
                this->escritos += pieza.size();
            }
        };
        connect(s, &QTcpSocket::bytesWritten, s, mas);
        if (seguro)
            connect(seguro, &QSslSocket::encryptedBytesWritten, s, mas);
        mas();
    }
};

// A fixed system proxy list.
class TProxySistemaFijo : public TProxySistema {
public:
    QString lista;
    QString excepciones;
    QString ListaProxy() const override { return lista; }
    QString Excepciones() const override { return excepciones; }
};

// A check document (check.xml) with one address "A", plain HTTP on 127.0.0.1
// at `puerto` (or on `servidor`), path /o, reached directly or through the
// proxy on 127.0.0.1 at `proxy`.
inline QString DocumentoUnaDireccion(int puerto, int proxy = 0, const QString& servidor = QStringLiteral("127.0.0.1"),
                                     bool ssl = false)
{
    const QString internet = proxy ? QStringLiteral("<proxy>S</proxy><servidor>127.0.0.1</servidor><port>%1</port>")
                                         .arg(proxy)
                                   : QStringLiteral("<proxy>N</proxy>");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><conf_internet>%1"
                          "</conf_internet><urls><url><servidor>%3</servidor><descripcion>A</descripcion>"
                          "<port>%2</port><ssl>%4</ssl><ruta>/o</ruta><metodo>GET</metodo></url></urls>"
                          "</CheckConfig>\n")
        .arg(internet)
        .arg(puerto)
        .arg(servidor, ssl ? QStringLiteral("S") : QStringLiteral("N"));
}

// An environment variable set for one test (unset for a null value),
// restored afterwards. Processes started meanwhile inherit it.
struct TVariablePrueba {
    QByteArray nombre, antes;
    bool habia;
    TVariablePrueba(const char* n, const QByteArray& valor)
        : nombre(n), antes(qgetenv(n)), habia(qEnvironmentVariableIsSet(n))
    {
        if (valor.isNull())
            qunsetenv(n);
        else
            qputenv(n, valor);
    }
    ~TVariablePrueba()
    {
        if (habia)
            qputenv(nombre.constData(), antes);
        else
            qunsetenv(nombre.constData());
    }
    TVariablePrueba(const TVariablePrueba&) = delete;
    TVariablePrueba& operator=(const TVariablePrueba&) = delete;
};

// A 200 reply of `cuerpo` as a server frames it (`marco`): "Content-Length"
// (announced), "no length" (to the connection's end), "chunks" (of
// `trozo` bytes) or "one chunk".
inline void ResponderEnMarco(TServidorHostil& s, const QString& marco, const QByteArray& cuerpo, qsizetype trozo)
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    s.modo = TServidorHostil::Bytes;
    if (marco == QLatin1String("Content-Length")) {
        s.cabecera = ok + "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n";
        s.cuerpo = cuerpo;
    } else if (marco == QLatin1String("no length")) {
        s.cabecera = ok + "Connection: close\r\n\r\n";
        s.cuerpo = cuerpo;
    } else {
        s.cabecera = ok + "Transfer-Encoding: chunked\r\n\r\n";
        if (marco != QLatin1String("chunks"))
            trozo = cuerpo.size();
        s.cuerpo.clear();
        for (qsizetype i = 0; i < cuerpo.size(); i += trozo) {
            const QByteArray parte = cuerpo.mid(i, trozo);
            s.cuerpo += QByteArray::number(parte.size(), 16) + "\r\n" + parte + "\r\n";
        }
        s.cuerpo += "0\r\n\r\n";
    }
}
