#include "ULectorRespuesta.h"

#include "UPeticionHttp.h"

#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace {

// What Qt's socket may hold unread: the reply waits in the network, not in
// the process, until it is read.
constexpr qint64 BufferSocket = 64 * 1024;
// Read in one go before the event loop runs again, so that a fast server
// never keeps the window from answering.
constexpr qint64 LecturaPorVuelta = 256 * 1024;
// The most room reserved at once for a body of unknown length.
constexpr qint64 MaximoReservado = 64 * 1024 * 1024;
// The longest chunk-size line taken: the size, any extensions and the line's
// end (CR LF), together.
constexpr qint64 MaximoLineaTrozo = 1024;
// More hexadecimal digits than this is a chunk of more than 2^60 bytes.
constexpr int MaximoDigitosTrozo = 15;

// The chunk size of a chunk-size line: -1 when it is none, -2 when it is
// larger than any cap (more digits than fit).
qint64 TamanoTrozo(QByteArray linea)
{
    const qsizetype extension = linea.indexOf(';');
    if (extension >= 0)
        linea.truncate(extension);
    linea = linea.trimmed();
    if (linea.isEmpty())
        return -1;
    qint64 v = 0;
    int digitos = 0;
    for (const char c : std::as_const(linea)) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return -1;
        if (v == 0 && d == 0)
            continue;
        if (++digitos > MaximoDigitosTrozo)
            return -2;
        v = v * 16 + d;
    }
    return v;
}

// A Content-Length value: -1 when it is no number, -2 when it is larger
// than any cap.
qint64 Longitud(const QByteArray& valor)
{
    const QByteArray v = valor.trimmed();
    if (v.isEmpty())
        return -1;
    qint64 n = 0;
    int digitos = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return -1;
        if (n == 0 && c == '0')
            continue;
        if (++digitos > 18)
            return -2;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The comma-separated values of every header of that name.
QList<QByteArray> Valores(const QList<std::pair<QByteArray, QByteArray>>& cabeceras, const QByteArray& nombre)
{
    QList<QByteArray> r;
    for (const auto& [n, v] : cabeceras)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            for (const QByteArray& parte : v.split(','))
                if (!parte.trimmed().isEmpty())
                    r << parte.trimmed().toLower();
    return r;
}

QNetworkReply::NetworkError ErrorDeSocket(QAbstractSocket::SocketError e)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError:
        return QNetworkReply::TemporaryNetworkFailureError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// The host as a socket connects to it: without the brackets of an IPv6
// address.
QString HostSinCorchetes(const QString& host)
{
    const QString h = host.trimmed();
    if (h.size() >= 2 && h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        return h.mid(1, h.size() - 2);
    return h;
}

// A line without its LF or CR LF.
QByteArray SinFinDeLinea(QByteArray linea)
{
    linea.chop(1);
    if (linea.endsWith('\r'))
        linea.chop(1);
    return linea;
}

QByteArray CredencialesBasic(const QString& usuario, const QString& clave)
{
    return "Basic " + (usuario + QLatin1Char(':') + clave).toUtf8().toBase64();
}

} // namespace

TLectorRespuesta::TLectorRespuesta(TPeticionHttp peticion, qint64 maximo, int plazoMs, int inactividadMs,
                                   TAvisos avisos)
    : peticion_(std::move(peticion)), maximo_(std::max<qint64>(0, maximo)), plazoMs_(std::max(1, plazoMs)),
      inactividadMs_(std::max(0, inactividadMs)), avisos_(std::move(avisos))
{
    plazo_.setSingleShot(true);
    inactividad_.setSingleShot(true);
    QObject::connect(&plazo_, &QTimer::timeout, [this] { Cortar(Corte::Agotada); });
    QObject::connect(&inactividad_, &QTimer::timeout, [this] { Cortar(Corte::Agotada); });
}

TLectorRespuesta::~TLectorRespuesta()
{
    plazo_.stop();
    inactividad_.stop();
    terminada_ = true;
    contexto_.reset(); // no signal reaches this reader any more
    if (socket_) {
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
}

void TLectorRespuesta::Iniciar()
{
    if (fase_ != Fase::Inicio || terminada_)
        return;
    contexto_ = std::make_unique<QObject>();
    QObject* c = contexto_.get();
    const bool conProxy = ConProxy();
    if (peticion_.https) {
        auto* s = new QSslSocket;
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!peticion_.autoridades.isEmpty())
            ssl.addCaCertificates(peticion_.autoridades);
        s->setSslConfiguration(ssl);
        QObject::connect(s, &QSslSocket::sslErrors, c, [this](const QList<QSslError>& e) { erroresSsl_ = e; });
        QObject::connect(s, &QSslSocket::encrypted, c, [this] {
            cifrada_ = true;
            Progreso();
            Enviar();
        });
        socket_ = s;
    } else {
        socket_ = new QTcpSocket;
    }
    // The proxy, when there is one, is spoken to here: the socket itself
    // never takes one from the application or the system.
    socket_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    socket_->setReadBufferSize(BufferSocket);
    QObject::connect(socket_, &QAbstractSocket::connected, c, [this] { Conectado(); });
    QObject::connect(socket_, &QIODevice::readyRead, c, [this] { Leer(); });
    QObject::connect(socket_, &QIODevice::bytesWritten, c, [this](qint64 n) { Escrito(n); });
    QObject::connect(socket_, &QAbstractSocket::errorOccurred, c, [this](QAbstractSocket::SocketError e) { FinRed(e); });
    QObject::connect(socket_, &QAbstractSocket::disconnected, c,
                     [this] { FinRed(QAbstractSocket::RemoteHostClosedError); });

    plazo_.start(plazoMs_);
    if (inactividadMs_ > 0)
        inactividad_.start(inactividadMs_);
    fase_ = Fase::Conectando;
    const int puerto = conProxy ? peticion_.proxyPuerto : peticion_.puerto;
    if (puerto < 1 || puerto > 65535) {
        error_ = conProxy ? QNetworkReply::ProxyNotFoundError : QNetworkReply::HostNotFoundError;
        Terminar(false);
        return;
    }
    socket_->connectToHost(conProxy ? HostSinCorchetes(peticion_.proxyHost) : HostSinCorchetes(peticion_.host),
                           quint16(puerto));
    // A TLS socket reads through a plain one it makes only now: the bound
    // is given again so that it holds there too.
    if (socket_ && !terminada_)
        socket_->setReadBufferSize(BufferSocket);
}

void TLectorRespuesta::Progreso()
{
    if (!enviada_ && inactividadMs_ > 0 && !terminada_)
        inactividad_.start(inactividadMs_);
}

void TLectorRespuesta::Conectado()
{
    if (terminada_)
        return;
    conectada_ = true;
    Progreso();
    if (ConProxy() && peticion_.https) {
        // The tunnel: the proxy connects to the server and then passes the
        // encrypted bytes both ways.
        const QByteArray destino = HostUrl(peticion_.host) + ':' + QByteArray::number(peticion_.puerto);
        QByteArray conectar = "CONNECT " + destino + " HTTP/1.1\r\nHost: " + destino + "\r\n";
        if (!peticion_.proxyUsuario.isEmpty())
            conectar += "Proxy-Authorization: " + CredencialesBasic(peticion_.proxyUsuario, peticion_.proxyClave)
                + "\r\n";
        conectar += "\r\n";
        tunel_ = true;
        fase_ = Fase::Estado;
        socket_->write(conectar);
        return;
    }
    if (peticion_.https) {
        fase_ = Fase::Cifrando;
        auto* s = static_cast<QSslSocket*>(socket_);
        s->setPeerVerifyName(HostSinCorchetes(peticion_.host));
        s->startClientEncryption();
        return;
    }
    Enviar();
}

void TLectorRespuesta::Enviar()
{
    if (terminada_)
        return;
    QByteArray destino = peticion_.destino.isEmpty() ? QByteArray("/") : peticion_.destino;
    // A plain request through a proxy names the whole address.
    if (ConProxy() && !peticion_.https)
        destino = "http://" + HostUrl(peticion_.host) + ':' + QByteArray::number(peticion_.puerto) + destino;
    QByteArray s = peticion_.metodo + ' ' + destino + " HTTP/1.1\r\n";
    s += "Host: " + CabeceraHost(peticion_.host, peticion_.puerto, peticion_.https) + "\r\n";
    for (const auto& [nombre, valor] : std::as_const(peticion_.cabeceras))
        s += nombre + ": " + valor + "\r\n";
    if (ConProxy() && !peticion_.https && !peticion_.proxyUsuario.isEmpty())
        s += "Proxy-Authorization: " + CredencialesBasic(peticion_.proxyUsuario, peticion_.proxyClave) + "\r\n";
    s += "Content-Length: " + QByteArray::number(peticion_.cuerpo.size()) + "\r\n";
    s += "Connection: close\r\n\r\n";
    solicitud_ = s;
    escritos_ = 0;
    tunel_ = false;
    fase_ = Fase::Estado;
    linea_.clear();
    bytesCabeceras_ = 0;
    cabeceras_.clear();
    socket_->write(solicitud_);
    if (!peticion_.cuerpo.isEmpty())
        socket_->write(peticion_.cuerpo);
}

void TLectorRespuesta::Escrito(qint64 bytes)
{
    if (terminada_ || solicitud_.isEmpty() || enviada_)
        return;
    escritos_ += bytes;
    const qint64 total = solicitud_.size() + peticion_.cuerpo.size();
    const qint64 cuerpo = std::clamp<qint64>(escritos_ - solicitud_.size(), 0, peticion_.cuerpo.size());
    if (escritos_ >= total) {
        enviada_ = true;
        inactividad_.stop();
    } else {
        Progreso();
    }
    if (const auto f = avisos_.alEnviar; f && (cuerpo > 0 || enviada_))
        f(cuerpo, peticion_.cuerpo.size());
}

void TLectorRespuesta::Leer()
{
    if (terminada_ || !socket_)
        return;
    if (leyendo_) {
        // Reached again from inside a caller's notice (a progress window
        // that lets events through): the outer read reads it afterwards.
        otraVuelta_ = true;
        return;
    }
    leyendo_ = true;
    otraVuelta_ = false;
    const qint64 antes = recibidos_;
    qint64 vuelta = 0;
    char bloque[16 * 1024];
    while (!terminada_ && vuelta < LecturaPorVuelta) {
        const qint64 n = socket_->read(bloque, sizeof bloque);
        if (n <= 0)
            break;
        vuelta += n;
        if (!tunel_)
            bytesRecibidos_ += n; // the proxy's answer to the tunnel is not the server's
        Procesar(bloque, n);
    }
    if (!terminada_ && recibidos_ != antes)
        if (const auto f = avisos_.alRecibir)
            f(recibidos_, longitud_);
    leyendo_ = false;
    if (terminada_ || concluyendo_)
        return;
    // The connection ended meanwhile: the rest is read and judged now.
    if (finPendiente_) {
        Concluir();
        return;
    }
    // More is waiting: read it on the next turn of the event loop, never
    // from inside this one.
    if (socket_ && (otraVuelta_ || socket_->bytesAvailable() > 0))
        QTimer::singleShot(0, contexto_.get(), [this] { Leer(); });
}

TLectorRespuesta::Lectura TLectorRespuesta::Linea(const char*& p, const char* fin, qint64 maximo)
{
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(fin - p)));
    const char* hasta = nl ? nl + 1 : fin;
    if (linea_.size() + (hasta - p) > maximo) {
        // What fits is kept, for the judge of a line that is too long.
        linea_.append(p, std::max<qint64>(0, std::min<qint64>(hasta - p, maximo - linea_.size())));
        p = fin;
        return Lectura::Excede;
    }
    linea_.append(p, hasta - p);
    p = hasta;
    return nl ? Lectura::Completa : Lectura::Falta;
}

void TLectorRespuesta::Procesar(const char* datos, qint64 n)
{
    const char* p = datos;
    const char* fin = datos + n;
    while (p < fin && !terminada_) {
        switch (fase_) {
        case Fase::Estado:
        case Fase::Cabeceras:
        case Fase::Remolque: {
            const Lectura r = Linea(p, fin, MaximoCabeceras - bytesCabeceras_);
            if (r == Lectura::Excede) {
                Cortar(Corte::Cabeceras);
                return;
            }
            if (r == Lectura::Falta) {
                // A reply that does not start as one is known at once.
                const QByteArray inicio = linea_.trimmed();
                if (fase_ == Fase::Estado && inicio.size() >= 5 && !inicio.startsWith("HTTP/"))
                    Cortar(Corte::Invalida);
                return;
            }
            bytesCabeceras_ += linea_.size();
            LineaCompleta(SinFinDeLinea(std::exchange(linea_, QByteArray())));
            break;
        }
        case Fase::Trozo:
        case Fase::FinTrozo: {
            const Lectura r = Linea(p, fin, MaximoLineaTrozo);
            if (r == Lectura::Excede) {
                Cortar(fase_ == Fase::Trozo && TamanoTrozo(linea_) == -2 ? Corte::Excedida : Corte::Invalida);
                return;
            }
            if (r == Lectura::Falta)
                return;
            LineaCompleta(SinFinDeLinea(std::exchange(linea_, QByteArray())));
            break;
        }
        case Fase::Cuerpo:
        case Fase::DatosTrozo:
            TomarCuerpo(p, fin);
            break;
        default:
            // Bytes after the proxy's answer to the tunnel, before the
            // secure connection: none belongs to the reply.
            return;
        }
    }
}

void TLectorRespuesta::LineaCompleta(QByteArray linea)
{
    switch (fase_) {
    case Fase::Estado: {
        if (linea.trimmed().isEmpty())
            return; // blank lines before the status line are tolerated
        // "HTTP/1.1 200 OK": the version, a blank, three digits, then a
        // blank and the reason, or nothing.
        const bool valida = linea.size() >= 12 && linea.startsWith("HTTP/") && std::isdigit(uchar(linea[5]))
            && linea[6] == '.' && std::isdigit(uchar(linea[7])) && linea[8] == ' ' && std::isdigit(uchar(linea[9]))
            && std::isdigit(uchar(linea[10])) && std::isdigit(uchar(linea[11]))
            && (linea.size() == 12 || linea[12] == ' ');
        const int estado = valida ? linea.mid(9, 3).toInt() : 0;
        if (estado < 100) {
            Cortar(Corte::Invalida);
            return;
        }
        estadoLeido_ = estado;
        if (!tunel_)
            estado_ = estado;
        cabeceras_.clear();
        fase_ = Fase::Cabeceras;
        return;
    }
    case Fase::Cabeceras:
        if (linea.isEmpty()) {
            FinCabeceras();
            return;
        }
        if ((linea.startsWith(' ') || linea.startsWith('\t')) && !cabeceras_.isEmpty()) {
            cabeceras_.last().second += ' ' + linea.trimmed();
            return;
        }
        if (const qsizetype dosPuntos = linea.indexOf(':'); dosPuntos > 0)
            cabeceras_ << std::pair(linea.left(dosPuntos).trimmed(), linea.mid(dosPuntos + 1).trimmed());
        return;
    case Fase::Trozo: {
        const qint64 tamano = TamanoTrozo(linea);
        if (tamano == -1) {
            Cortar(Corte::Invalida);
        } else if (tamano == -2 || tamano > maximo_ - cuerpo_.size()) {
            // The chunk would take the body past the cap: given up now,
            // before any of it is read.
            Cortar(Corte::Excedida);
        } else if (tamano == 0) {
            fase_ = Fase::Remolque;
        } else {
            restante_ = tamano;
            fase_ = Fase::DatosTrozo;
        }
        return;
    }
    case Fase::FinTrozo:
        if (!linea.isEmpty())
            Cortar(Corte::Invalida);
        else
            fase_ = Fase::Trozo;
        return;
    case Fase::Remolque:
        if (linea.isEmpty())
            Terminar(true);
        return;
    default:
        return;
    }
}

void TLectorRespuesta::FinCabeceras()
{
    if (tunel_) {
        // The proxy's answer to CONNECT.
        if (estadoLeido_ >= 200 && estadoLeido_ < 300) {
            tunel_ = false;
            fase_ = Fase::Cifrando;
            cabeceras_.clear();
            bytesCabeceras_ = 0;
            estadoLeido_ = 0;
            Progreso();
            auto* s = static_cast<QSslSocket*>(socket_);
            s->setPeerVerifyName(HostSinCorchetes(peticion_.host));
            s->startClientEncryption();
            return;
        }
        error_ = estadoLeido_ == 407 ? QNetworkReply::ProxyAuthenticationRequiredError
                                     : QNetworkReply::ProxyConnectionRefusedError;
        Terminar(false);
        return;
    }
    if (estadoLeido_ < 200) {
        if (estadoLeido_ == 101) {
            Cortar(Corte::Invalida); // never asked for
            return;
        }
        // An interim reply (100 Continue...): the final one follows; its
        // headers still count against the cap.
        fase_ = Fase::Estado;
        cabeceras_.clear();
        return;
    }
    cabecerasCompletas_ = true;
    inactividad_.stop();
    if (const auto f = avisos_.alCabeceras) {
        f();
        if (terminada_)
            return;
    }

    // Only a body as it is can be read: any coding is refused.
    for (const QByteArray& c : Valores(cabeceras_, "content-encoding"))
        if (c != "identity" && codificacion_.isEmpty())
            codificacion_ = c;
    bool trozos = false;
    const QList<QByteArray> transferencia = Valores(cabeceras_, "transfer-encoding");
    for (qsizetype i = 0; i < transferencia.size(); ++i) {
        const QByteArray& t = transferencia.at(i);
        if (t == "chunked" && i == transferencia.size() - 1)
            trozos = true;
        else if (t != "identity" && codificacion_.isEmpty())
            codificacion_ = t;
    }
    if (!codificacion_.isEmpty()) {
        Cortar(Corte::Codificada);
        return;
    }

    const bool sinCuerpo = estado_ == 204 || estado_ == 304;
    if (!trozos) {
        const QList<QByteArray> longitudes = Valores(cabeceras_, "content-length");
        for (const QByteArray& l : longitudes) {
            const qint64 n = Longitud(l);
            if (n == -1 || (longitud_ >= 0 && n != longitud_)) {
                Cortar(Corte::Invalida);
                return;
            }
            longitud_ = n == -2 ? std::numeric_limits<qint64>::max() : n;
        }
    }
    if (sinCuerpo) {
        Terminar(true);
    } else if (trozos) {
        marco_ = Marco::Trozos;
        fase_ = Fase::Trozo;
        ReservarCuerpo();
    } else if (longitud_ > maximo_) {
        Cortar(Corte::Excedida);
    } else if (longitud_ == 0) {
        Terminar(true);
    } else if (longitud_ > 0) {
        marco_ = Marco::Longitud;
        restante_ = longitud_;
        cuerpo_.reserve(longitud_);
        fase_ = Fase::Cuerpo;
    } else {
        marco_ = Marco::HastaCierre;
        fase_ = Fase::Cuerpo;
        ReservarCuerpo();
    }
}

void TLectorRespuesta::ReservarCuerpo()
{
    // A body of unknown length gets its room once: growing it a piece at a
    // time would copy it again and again, and the process would hold
    // several copies of it at its peak. Room not written to is not held.
    cuerpo_.reserve(std::min<qint64>(maximo_, MaximoReservado));
}

void TLectorRespuesta::TomarCuerpo(const char*& p, const char* fin)
{
    const qint64 disponibles = fin - p;
    if (marco_ == Marco::HastaCierre) {
        if (cuerpo_.size() + disponibles > maximo_) {
            cuerpo_.append(p, maximo_ - cuerpo_.size());
            recibidos_ = maximo_ + 1;
            p = fin;
            Cortar(Corte::Excedida);
            return;
        }
        cuerpo_.append(p, disponibles);
        recibidos_ += disponibles;
        p = fin;
        return;
    }
    const qint64 k = std::min(disponibles, restante_);
    cuerpo_.append(p, k);
    p += k;
    restante_ -= k;
    recibidos_ += k;
    if (restante_ > 0)
        return;
    if (marco_ == Marco::Longitud)
        Terminar(true);
    else
        fase_ = Fase::FinTrozo;
}

void TLectorRespuesta::FinRed(QAbstractSocket::SocketError e)
{
    if (terminada_)
        return;
    if (!finPendiente_) {
        finPendiente_ = true;
        errorFin_ = e;
    }
    // A read in progress (its caller's notice letting events through)
    // concludes once it is over: what the socket still holds is part of
    // the reply.
    if (!leyendo_ && !concluyendo_)
        Concluir();
}

void TLectorRespuesta::Concluir()
{
    concluyendo_ = true;
    // What the socket still holds is part of the reply.
    while (!terminada_ && socket_ && socket_->bytesAvailable() > 0) {
        const qint64 antes = socket_->bytesAvailable();
        Leer();
        if (socket_ && socket_->bytesAvailable() >= antes)
            break;
    }
    concluyendo_ = false;
    if (terminada_)
        return;
    const QAbstractSocket::SocketError e = errorFin_;
    if (fase_ == Fase::Cuerpo && marco_ == Marco::HastaCierre && e == QAbstractSocket::RemoteHostClosedError) {
        Terminar(true); // the connection's end ends such a body
        return;
    }
    const bool conProxy = ConProxy();
    if (fase_ == Fase::Conectando && conProxy) {
        error_ = e == QAbstractSocket::HostNotFoundError ? QNetworkReply::ProxyNotFoundError
            : e == QAbstractSocket::ConnectionRefusedError ? QNetworkReply::ProxyConnectionRefusedError
                                                            : ErrorDeSocket(e);
    } else if (tunel_) {
        error_ = e == QAbstractSocket::RemoteHostClosedError ? QNetworkReply::ProxyConnectionClosedError
                                                             : ErrorDeSocket(e);
    } else {
        error_ = ErrorDeSocket(e);
    }
    Terminar(false);
}

void TLectorRespuesta::Cortar(Corte motivo)
{
    if (terminada_)
        return;
    if (corte_ == Corte::Ninguno)
        corte_ = motivo;
    Terminar(false);
}

void TLectorRespuesta::Terminar(bool completa)
{
    if (terminada_)
        return;
    terminada_ = true;
    completa_ = completa;
    fase_ = Fase::Hecha;
    plazo_.stop();
    inactividad_.stop();
    if (socket_) {
        // Closed now: nothing more is read or held.
        QObject::disconnect(socket_, nullptr, contexto_.get(), nullptr);
        socket_->abort();
    }
    if (const auto f = std::exchange(avisos_.alTerminar, nullptr))
        f();
}

QByteArray TLectorRespuesta::Cabecera(const QByteArray& nombre) const
{
    for (const auto& [n, v] : cabeceras_)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            return v;
    return QByteArray();
}

QList<QByteArray> TLectorRespuesta::Cabeceras(const QByteArray& nombre) const
{
    QList<QByteArray> r;
    for (const auto& [n, v] : cabeceras_)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            r << v;
    return r;
}
