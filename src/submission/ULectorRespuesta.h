#pragma once
// The one reader of network replies. Every reply body that the program or
// the configuration checker (tools/checkconfig) receives is read here and
// nowhere else, under two bounds:
// - a size cap: a reply announced larger than the cap is given up as soon
//   as its headers arrive, and one that grows past it is given up the moment
//   it does; at most the cap is ever kept in memory;
// - an overall deadline, counted once from the moment the reader is
//   attached (right after the request is made), however slowly or steadily
//   the reply comes.
// Either bound aborts the reply; the reader says which one did.
//
// The checker does not link the program's libraries: it compiles this file
// in. It needs Qt Core and Qt Network only, and must stay so.

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QNetworkReply;

class TLectorRespuesta {
public:
    // Why the reply did not end by itself.
    enum class Corte {
        Ninguno,   // it ended by itself (whole, or broken off by the peer or the network)
        Excedida,  // it was, or was announced, larger than the cap
        Agotada,   // the deadline passed (or the caller's own time limit, through Cortar)
        Cancelada, // the caller cancelled it
    };

    // Reads `respuesta` from now on: keeps at most `maximo` bytes and gives
    // the reply up after `plazoMs` milliseconds. `alTerminar` runs once, on
    // the reply's thread, when the reply has finished (by itself or cut);
    // the reply may be disconnected and deleted from it. The reply stays
    // owned by its network access manager.
    TLectorRespuesta(QNetworkReply* respuesta, qint64 maximo, int plazoMs, std::function<void()> alTerminar);
    // Stops reading; a reply still running is aborted without a call to
    // `alTerminar`.
    ~TLectorRespuesta();
    TLectorRespuesta(const TLectorRespuesta&) = delete;
    TLectorRespuesta& operator=(const TLectorRespuesta&) = delete;

    // Gives the reply up for `motivo` (the first reason given counts).
    void Cortar(Corte motivo);
    // Takes what is left of a reply that has finished and runs `alTerminar`;
    // does nothing the second time. The reader calls it when the reply
    // finishes; the caller calls it for a reply that had already finished
    // when the reader was attached.
    void Finalizar();

    Corte Motivo() const { return corte_; }
    bool Terminada() const { return terminada_; }
    // What arrived of the body, at most the cap.
    const QByteArray& Cuerpo() const { return cuerpo_; }
    qint64 Maximo() const { return maximo_; }
    int PlazoMs() const { return plazoMs_; }

private:
    void Leer();

    QPointer<QNetworkReply> respuesta_;
    qint64 maximo_;
    int plazoMs_;
    std::function<void()> alTerminar_;
    QTimer plazo_;
    QByteArray cuerpo_;
    Corte corte_ = Corte::Ninguno;
    bool terminada_ = false;
    QList<QMetaObject::Connection> conexiones_;
};
