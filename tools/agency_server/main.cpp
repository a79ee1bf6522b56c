// A stand-in for the agency's server, listening on the loopback interface
// only. It speaks the program's two exchanges over HTTP or HTTPS:
//
//   POST <obtener>   proyecto, aplicacion, version, origen
//                    -> "OK" CR LF code, "version" or "acceso"
//   POST <procesar>  proyecto, aplicacion, version, codDOLVA, xml, comprobacion
//                    -> "DECATEGORIA" when the package's digest matches and it
//                       inflates, "HASHROIN" otherwise; "version" or "acceso"
//   GET  any path    -> a short text, so that a configuration checker can see
//                       the server is there
//
// Usage:
//   agency_server [--puerto N] [--tls --certificado cert.pem --clave key.pem]
//                 [--obtener PATH] [--procesar PATH] [--guion replies.json]
//                 [--registro requests.jsonl] [--duracion SECONDS]
//
// --puerto 0 (the default) takes a free port. Once listening, the server
// prints one line "ESCUCHANDO <port>" on standard output.
//
// --guion: a JSON array of scripted replies, used one per request in order
// before the working default takes over. Each reply is an object with
//   "estado"     HTTP status (default 200)
//   "cuerpo"     body text (default empty)
//   "cabeceras"  object of extra header lines
//   "retraso_ms" wait before answering
//   "accion"     "responder" (default), "cerrar" (close the connection
//                without answering) or "callar" (never answer)
//
// --registro: every request is appended as one JSON line: method, target,
// headers (in order, as received) and the body in base64. It exists for
// tests; without it nothing of a request is written anywhere.
//
// --duracion: the server ends after that many seconds (0, the default:
// never), so that a test that dies leaves nothing running for long.
//
// Trying the on-line road by hand: the shipped settings name
// https://127.0.0.1:8443. The program checks the server's certificate
// against the system's trusted authorities and nothing else, so make a test
// authority, trust it system-wide for the trial, and start the server with a
// certificate it signs for 127.0.0.1 (the commands below; remove the
// authority again afterwards).
/*
   openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
       -subj "/CN=ZOVAN trial authority" -addext basicConstraints=critical,CA:TRUE
   openssl req -newkey rsa:2048 -nodes -keyout srv.key -out srv.csr -subj "/CN=127.0.0.1"
   printf 'subjectAltName=IP:127.0.0.1\n' > ext.cnf
   openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \
       -extfile ext.cnf -out srv.pem
   sudo cp ca.pem /usr/local/share/ca-certificates/zovan-trial.crt && sudo update-ca-certificates
   agency_server --puerto 8443 --tls --certificado srv.pem --clave srv.key
*/

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <zlib.h>

namespace {

struct Respuesta {
    int estado = 200;
    QByteArray cuerpo;
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    int retrasoMs = 0;
    QString accion = QStringLiteral("responder");
};

struct Peticion {
    QByteArray metodo, destino;
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;
};

QByteArray TextoEstado(int estado)
{
    switch (estado) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 411: return "Length Required";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Form values as the program encodes them: "+" for a blank, %XX for a byte;
// the bytes are Windows-1252 and kept as bytes.
QByteArray DecodificarValor(QByteArray v)
{
    v.replace('+', ' ');
    return QByteArray::fromPercentEncoding(v);
}

QMap<QByteArray, QByteArray> Formulario(const QByteArray& cuerpo)
{
    QMap<QByteArray, QByteArray> r;
    for (const QByteArray& par : cuerpo.split('&')) {
        const qsizetype igual = par.indexOf('=');
        if (igual > 0)
            r.insert(par.left(igual), DecodificarValor(par.mid(igual + 1)));
    }
    return r;
}

// Base64 with "-" for 62, "*" for 63 and "." as padding.
QByteArray DecodificarVariante(QByteArray texto)
{
    texto.replace('-', '+').replace('*', '/').replace('.', '=');
    return QByteArray::fromBase64(texto);
}

bool Inflar(const QByteArray& datos)
{
    if (datos.isEmpty())
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    char buffer[16384];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
    }
    inflateEnd(&z);
    return r == Z_STREAM_END;
}

// Upper-case hexadecimal MD5 without leading zeros, as the program sends it.
QByteArray Md5Programa(const QByteArray& datos)
{
    QByteArray h = QCryptographicHash::hash(datos, QCryptographicHash::Md5).toHex().toUpper();
    while (h.startsWith('0'))
        h.remove(0, 1);
    return h;
}

class TServidor : public QObject {
public:
    QString obtener = QStringLiteral("/zovan/ObtenerCodigo");
    QString procesar = QStringLiteral("/zovan/ProcesarSolicitud");
    QList<Respuesta> guion;
    QString registro;
    int codigos = 0;

    void Atender(QTcpSocket* s)
    {
        auto* buffer = new QByteArray;
        QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        const auto leer = [this, s, buffer] {
            buffer->append(s->readAll());
            const qsizetype fin = buffer->indexOf("\r\n\r\n");
            if (fin < 0)
                return;
            Peticion p;
            const QList<QByteArray> lineas = buffer->left(fin).split('\n');
            const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
            p.metodo = primera.value(0);
            p.destino = primera.value(1);
            qsizetype longitud = 0;
            for (qsizetype i = 1; i < lineas.size(); ++i) {
                const QByteArray l = lineas[i].trimmed();
                const qsizetype dp = l.indexOf(':');
                if (dp <= 0)
                    continue;
                p.cabeceras.append({l.left(dp), l.mid(dp + 1).trimmed()});
                if (l.left(dp).toLower() == "content-length")
                    longitud = l.mid(dp + 1).trimmed().toLongLong();
            }
            if (buffer->size() < fin + 4 + longitud)
                return;
            p.cuerpo = buffer->mid(fin + 4, longitud);
            buffer->clear();
            QObject::disconnect(s, &QTcpSocket::readyRead, nullptr, nullptr);
            Registrar(p);
            Responder(s, p);
        };
        QObject::connect(s, &QTcpSocket::readyRead, s, leer);
        if (s->bytesAvailable() > 0)
            leer();
    }

private:
    void Registrar(const Peticion& p)
    {
        if (registro.isEmpty())
            return;
        QJsonArray cabeceras;
        for (const auto& [n, v] : p.cabeceras)
            cabeceras.append(QJsonArray{QString::fromLatin1(n), QString::fromLatin1(v)});
        const QJsonObject o{{QStringLiteral("metodo"), QString::fromLatin1(p.metodo)},
                            {QStringLiteral("destino"), QString::fromLatin1(p.destino)},
                            {QStringLiteral("cabeceras"), cabeceras},
                            {QStringLiteral("cuerpo"), QString::fromLatin1(p.cuerpo.toBase64())}};
        QFile f(registro);
        if (f.open(QIODevice::Append))
            f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    }

    Respuesta PorDefecto(const Peticion& p)
    {
        Respuesta r;
        const QString ruta = QString::fromLatin1(p.destino.split('?').value(0));
        if (p.metodo == "GET") {
            r.cuerpo = "ZOVAN agency server stand-in";
            return r;
        }
        if (p.metodo != "POST") {
            r.estado = 400;
            return r;
        }
        const auto f = Formulario(p.cuerpo);
        const bool conocido = f.value("proyecto") == "DOLVA_2010" && f.value("aplicacion") == "ZVN19";
        if (ruta == obtener) {
            if (!conocido)
                r.cuerpo = "acceso";
            else if (f.value("version") != "1.0")
                r.cuerpo = "version";
            else
                r.cuerpo = "OK\r\n" + NuevoCodigo();
        } else if (ruta == procesar) {
            const QByteArray paquete = DecodificarVariante(f.value("xml"));
            if (!conocido)
                r.cuerpo = "acceso";
            else if (f.value("version") != "1.0")
                r.cuerpo = "version";
            else if (f.value("codDOLVA").isEmpty() || Md5Programa(paquete) != f.value("comprobacion")
                     || !Inflar(paquete))
                r.cuerpo = "HASHROIN";
            else
                r.cuerpo = "DECATEGORIA";
        } else {
            r.estado = 404;
        }
        return r;
    }

    QByteArray NuevoCodigo()
    {
        // Fifteen digits: the date and time of the request and a counter.
        return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss")).toLatin1()
            + QByteArray::number(++codigos % 1000).rightJustified(3, '0');
    }

    void Responder(QTcpSocket* s, const Peticion& p)
    {
        const Respuesta r = guion.isEmpty() ? PorDefecto(p) : guion.takeFirst();
        QPointer<QTcpSocket> socket(s);
        auto enviar = [socket, r] {
            if (!socket)
                return;
            if (r.accion == QLatin1String("cerrar")) {
                socket->abort();
                return;
            }
            if (r.accion == QLatin1String("callar"))
                return;
            QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + TextoEstado(r.estado) + "\r\n";
            salida += "Content-Type: text/plain; charset=windows-1252\r\n";
            salida += "Content-Length: " + QByteArray::number(r.cuerpo.size()) + "\r\n";
            salida += "Connection: close\r\n";
            for (const auto& [n, v] : r.cabeceras)
                salida += n + ": " + v + "\r\n";
            salida += "\r\n" + r.cuerpo;
            socket->write(salida);
            socket->disconnectFromHost();
        };
        if (r.retrasoMs > 0)
            QTimer::singleShot(r.retrasoMs, s, enviar);
        else
            enviar();
    }
};

QList<Respuesta> LeerGuion(const QString& ruta, QString& error)
{
    QList<Respuesta> r;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return r;
    }
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &e);
    if (!d.isArray()) {
        error = e.errorString();
        return r;
    }
    for (const QJsonValue& v : d.array()) {
        const QJsonObject o = v.toObject();
        Respuesta x;
        x.estado = o.value(QStringLiteral("estado")).toInt(200);
        x.cuerpo = o.value(QStringLiteral("cuerpo")).toString().toLatin1();
        x.retrasoMs = o.value(QStringLiteral("retraso_ms")).toInt(0);
        x.accion = o.value(QStringLiteral("accion")).toString(QStringLiteral("responder"));
        const QJsonObject c = o.value(QStringLiteral("cabeceras")).toObject();
        for (auto it = c.begin(); it != c.end(); ++it)
            x.cabeceras.append({it.key().toLatin1(), it.value().toString().toLatin1()});
        r.append(x);
    }
    return r;
}

int Fallar(const QString& mensaje)
{
    std::fprintf(stderr, "agency_server: %s\n", qPrintable(mensaje));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    TServidor servidor;
    int puerto = 0, duracion = 0;
    bool tls = false;
    QString certificado, clave, guion;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString valor = args.value(i + 1);
        if (a == QLatin1String("--tls")) {
            tls = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Fallar(QStringLiteral("missing value after %1").arg(a));
        ++i;
        if (a == QLatin1String("--puerto"))
            puerto = valor.toInt();
        else if (a == QLatin1String("--certificado"))
            certificado = valor;
        else if (a == QLatin1String("--clave"))
            clave = valor;
        else if (a == QLatin1String("--obtener"))
            servidor.obtener = valor;
        else if (a == QLatin1String("--procesar"))
            servidor.procesar = valor;
        else if (a == QLatin1String("--guion"))
            guion = valor;
        else if (a == QLatin1String("--registro"))
            servidor.registro = valor;
        else if (a == QLatin1String("--duracion"))
            duracion = valor.toInt();
        else
            return Fallar(QStringLiteral("unknown option %1").arg(a));
    }
    if (!guion.isEmpty()) {
        QString error;
        servidor.guion = LeerGuion(guion, error);
        if (!error.isEmpty())
            return Fallar(QStringLiteral("cannot read %1: %2").arg(guion, error));
    }

    std::unique_ptr<QTcpServer> escucha;
    if (tls) {
        QFile fc(certificado), fk(clave);
        if (!fc.open(QIODevice::ReadOnly) || !fk.open(QIODevice::ReadOnly))
            return Fallar(QStringLiteral("--tls needs --certificado and --clave files"));
        const QList<QSslCertificate> cadena = QSslCertificate::fromData(fc.readAll(), QSsl::Pem);
        const QByteArray pemClave = fk.readAll();
        QSslKey k(pemClave, QSsl::Rsa, QSsl::Pem);
        if (k.isNull())
            k = QSslKey(pemClave, QSsl::Ec, QSsl::Pem);
        if (cadena.isEmpty() || k.isNull())
            return Fallar(QStringLiteral("cannot read the certificate or the key"));
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificateChain(cadena);
        c.setPrivateKey(k);
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        auto* s = new QSslServer;
        s->setSslConfiguration(c);
        escucha.reset(s);
        QObject::connect(s, &QSslServer::errorOccurred, s, [](QSslSocket* socket, QAbstractSocket::SocketError) {
            socket->deleteLater();
        });
        // A client that rejects the certificate drops the connection.
        QObject::connect(s, &QSslServer::peerVerifyError, s, [](QSslSocket*, const QSslError&) {});
    } else {
        escucha = std::make_unique<QTcpServer>();
    }
    QObject::connect(escucha.get(), &QTcpServer::pendingConnectionAvailable, escucha.get(), [&] {
        while (QTcpSocket* s = escucha->nextPendingConnection())
            servidor.Atender(s);
    });
    if (!escucha->listen(QHostAddress::LocalHost, quint16(puerto)))
        return Fallar(escucha->errorString());
    std::printf("ESCUCHANDO %d\n", int(escucha->serverPort()));
    std::fflush(stdout);
    if (duracion > 0)
        QTimer::singleShot(duracion * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
