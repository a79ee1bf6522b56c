#pragma once
// How long the event loop of the thread that makes it stalls because of
// the process's own work, as the user of its windows would feel it. A
// timer fires every few milliseconds; each gap between two firings, less
// the time the thread spent waiting for a processor meanwhile (the kernel's
// run-queue wait for this thread, /proc/thread-self/schedstat), is time in
// which the loop could not run because the thread was busy or blocked: a
// long computation, a wait for another thread (a network manager's
// destructor waiting for its thread), a blocking read. A loaded machine
// delays the timer too, but only by run-queue waiting, which is not
// counted; so the measure holds beside any load.
//
// Where the kernel keeps no such count the thread's processor time during
// the gap is taken instead (it misses blocking waits).

#include <QElapsedTimer>
#include <QObject>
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
        maximoNs_ = 0;
        maximoParedNs_ = 0;
        ultimo_ = Instantanea();
    }
    // The longest stall of the process's own since Reiniciar, in ms.
    qint64 MaximoMs() const { return maximoNs_ / 1000000; }
    // The longest gap between two firings on the wall clock, in ms.
    qint64 MaximoParedMs() const { return maximoParedNs_ / 1000000; }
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
        const qint64 propio = fd_ >= 0 ? hueco - (ahora.espera - ultimo_.espera) : ahora.cpu - ultimo_.cpu;
        maximoNs_ = std::max(maximoNs_, propio);
        maximoParedNs_ = std::max(maximoParedNs_, hueco);
        ultimo_ = ahora;
    }

    int fd_ = -1;
    QTimer reloj_;
    TInstantanea ultimo_;
    qint64 maximoNs_ = 0;
    qint64 maximoParedNs_ = 0;
};
