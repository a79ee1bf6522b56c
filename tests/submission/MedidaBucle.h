#pragma once
// How long the event loop of the thread that makes it stalls because of
// the process's own doing, as the user of its windows would feel it, told
// apart from what a loaded machine does to it. A timer fires every few
// milliseconds; each gap between two firings is split, from the kernel's
// own counts for this thread (/proc/thread-self/schedstat and the thread's
// processor clock), into:
// - processor time: the thread was busy (a long computation);
// - waiting for a processor: the machine is loaded (not the process's
//   doing, never counted);
// - the rest, blocked: the thread waited for something of its own (another
//   thread it joins, as a network manager's destructor does, a lock, a
//   blocking read) or for the disk.
// A stall is judged on the first (tightly: busy is ours alone) and on the
// last (more loosely: a loaded disk may delay a page now and then, a join
// of seconds never).
//
// Where the kernel keeps no run-queue count, the gap less the processor
// time counts as blocked.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

class TMedidaBucle : public QObject {
public:
    explicit TMedidaBucle(int intervaloMs = 5, QObject* padre = nullptr) : QObject(padre)
    {
        fd_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        reloj_.setTimerType(Qt::PreciseTimer);
        reloj_.setInterval(intervaloMs);
        QObject::connect(&reloj_, &QTimer::timeout, this, [this] { Tic(); });
        Reiniciar();
        reloj_.start();
    }
    ~TMedidaBucle() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    void Reiniciar()
    {
        maximoCpuNs_ = 0;
        maximoBloqueoNs_ = 0;
        maximoParedNs_ = 0;
        ultimo_ = Instantanea();
    }
    // Since Reiniciar, in ms: the most processor time the thread spent
    // between two firings, the longest it was blocked between two firings,
    // and the longest gap on the wall clock.
    qint64 MaximoCpuMs() const { return maximoCpuNs_ / 1000000; }
    qint64 MaximoBloqueoMs() const { return maximoBloqueoNs_ / 1000000; }
    qint64 MaximoParedMs() const { return maximoParedNs_ / 1000000; }
    // "cpu blocked wall", as the test helpers tell it.
    QString Texto() const
    {
        return QStringLiteral("%1 %2 %3").arg(MaximoCpuMs()).arg(MaximoBloqueoMs()).arg(MaximoParedMs());
    }
    bool ConColaDeEspera() const { return fd_ >= 0; }

private:
    struct TInstantanea {
        qint64 pared = 0; // ns, monotonic
        qint64 espera = 0; // ns waited for a processor
        qint64 cpu = 0;    // ns of the thread's processor time
    };

    TInstantanea Instantanea() const
    {
        TInstantanea r;
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        r.pared = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        r.cpu = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        if (fd_ >= 0) {
            char texto[128] = {};
            const ssize_t n = ::pread(fd_, texto, sizeof texto - 1, 0);
            if (n > 0) {
                char* fin = nullptr;
                std::strtoll(texto, &fin, 10); // time on a processor
                r.espera = std::strtoll(fin, nullptr, 10);
            }
        }
        return r;
    }

    void Tic()
    {
        const TInstantanea ahora = Instantanea();
        const qint64 hueco = ahora.pared - ultimo_.pared;
        const qint64 cpu = ahora.cpu - ultimo_.cpu;
        const qint64 espera = fd_ >= 0 ? ahora.espera - ultimo_.espera : 0;
        maximoCpuNs_ = std::max(maximoCpuNs_, cpu);
        maximoBloqueoNs_ = std::max(maximoBloqueoNs_, hueco - cpu - espera);
        maximoParedNs_ = std::max(maximoParedNs_, hueco);
        ultimo_ = ahora;
    }

    int fd_ = -1;
    QTimer reloj_;
    TInstantanea ultimo_;
    qint64 maximoCpuNs_ = 0;
    qint64 maximoBloqueoNs_ = 0;
    qint64 maximoParedNs_ = 0;
};
