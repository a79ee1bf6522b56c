#include "ULectorRespuesta.h"

#include <QNetworkReply>

TLectorRespuesta::TLectorRespuesta(QNetworkReply* respuesta, qint64 maximo, int plazoMs,
                                   std::function<void()> alTerminar)
    : respuesta_(respuesta), maximo_(std::max<qint64>(0, maximo)), plazoMs_(std::max(1, plazoMs)),
      alTerminar_(std::move(alTerminar))
{
    if (!respuesta)
        return;
    // A reply announced larger than the cap is not waited for.
    conexiones_ << QObject::connect(respuesta, &QNetworkReply::metaDataChanged, respuesta, [this] {
        if (!respuesta_ || corte_ != Corte::Ninguno)
            return;
        bool ok = false;
        const qint64 longitud = respuesta_->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && longitud > maximo_)
            Cortar(Corte::Excedida);
    });
    conexiones_ << QObject::connect(respuesta, &QNetworkReply::readyRead, respuesta, [this] { Leer(); });
    conexiones_ << QObject::connect(respuesta, &QNetworkReply::finished, respuesta, [this] { Finalizar(); });
    plazo_.setSingleShot(true);
    QObject::connect(&plazo_, &QTimer::timeout, [this] { Cortar(Corte::Agotada); });
    plazo_.start(plazoMs_);
}

TLectorRespuesta::~TLectorRespuesta()
{
    plazo_.stop();
    for (const QMetaObject::Connection& c : std::as_const(conexiones_))
        QObject::disconnect(c);
    if (respuesta_ && !terminada_ && respuesta_->isRunning())
        respuesta_->abort();
}

void TLectorRespuesta::Leer()
{
    if (!respuesta_ || corte_ != Corte::Ninguno || terminada_)
        return;
    // Never more than one byte past the cap is taken from the reply.
    cuerpo_ += respuesta_->read(maximo_ + 1 - cuerpo_.size());
    if (cuerpo_.size() > maximo_) {
        cuerpo_.truncate(maximo_);
        Cortar(Corte::Excedida);
    }
}

void TLectorRespuesta::Cortar(Corte motivo)
{
    if (terminada_)
        return;
    if (corte_ == Corte::Ninguno)
        corte_ = motivo;
    plazo_.stop();
    if (respuesta_ && respuesta_->isRunning())
        respuesta_->abort(); // finishes the reply at once: Finalizar runs
    else
        Finalizar();
}

void TLectorRespuesta::Finalizar()
{
    if (terminada_)
        return;
    plazo_.stop();
    // What is left of a reply that ended by itself.
    if (respuesta_ && corte_ == Corte::Ninguno) {
        cuerpo_ += respuesta_->read(maximo_ + 1 - cuerpo_.size());
        if (cuerpo_.size() > maximo_) {
            cuerpo_.truncate(maximo_);
            corte_ = Corte::Excedida;
        }
    }
    terminada_ = true;
    for (const QMetaObject::Connection& c : std::as_const(conexiones_))
        QObject::disconnect(c);
    conexiones_.clear();
    // Last: the caller may delete the reply, or this reader, from it.
    const std::function<void()> alTerminar = std::move(alTerminar_);
    if (alTerminar)
        alTerminar();
}
