#pragma once
// A bound on work judged by the processor time it used rather than by the
// clock: on a loaded machine the clock runs on while a process waits for a
// processor, its processor time does not. Every thread of this process
// counts, so work handed to a helper thread is not missed; with `conHijos`,
// so does the time of the child processes that have ended and been waited
// for (an outside tool run to its end). Used as QElapsedTimer is: start(),
// then elapsed() in milliseconds.

#include <QtGlobal>
#include <ctime>
#include <sys/resource.h>

class TRelojProcesador {
public:
    explicit TRelojProcesador(bool conHijos = false) : conHijos_(conHijos), inicio_(Ahora(conHijos)) {}
    void start() { inicio_ = Ahora(conHijos_); }
    qint64 elapsed() const { return Ahora(conHijos_) - inicio_; }

    // Milliseconds of processor time used so far.
    static qint64 Ahora(bool conHijos = false)
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        qint64 ms = qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
        rusage hijos{};
        if (conHijos && getrusage(RUSAGE_CHILDREN, &hijos) == 0)
            ms += Ms(hijos.ru_utime) + Ms(hijos.ru_stime);
        return ms;
    }

private:
    static qint64 Ms(const timeval& v) { return qint64(v.tv_sec) * 1000 + v.tv_usec / 1000; }

    bool conHijos_;
    qint64 inicio_;
};
