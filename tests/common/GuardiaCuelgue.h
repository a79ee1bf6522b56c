// The hang guard of a test step that waits for an outside process (a tool
// run, the runner): when the step has not come back long after it needs,
// the guard kills, from a thread of its own, the processes `victimas` names
// at that moment, so that the step comes back and the row fails by itself,
// saying why, instead of waiting for ctest's time-out.
#pragma once

#include "common/Sanitizador.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

class TGuardiaCuelgue {
public:
    static constexpr std::chrono::seconds Plazo{45 * kFactorLentitud};
    explicit TGuardiaCuelgue(std::function<QList<qint64>()> victimas)
        : victimas_(std::move(victimas)), hilo_([this] { Vigilar(); })
    {
    }
    ~TGuardiaCuelgue() { Parar(); }
    TGuardiaCuelgue(const TGuardiaCuelgue&) = delete;
    TGuardiaCuelgue& operator=(const TGuardiaCuelgue&) = delete;

    // The step is back.
    void Parar()
    {
        {
            std::lock_guard<std::mutex> bloqueo(mutex_);
            parar_ = true;
        }
        cambio_.notify_all();
        if (hilo_.joinable())
            hilo_.join();
    }
    bool Disparada() const { return disparada_; }
    static const char* Motivo()
    {
        static const QByteArray texto = "the run had not come back after " + QByteArray::number(qint64(Plazo.count()))
            + " s: the test ended its processes";
        return texto.constData();
    }

    // Whether the process is there and has not ended (a zombie has).
    static bool Vivo(qint64 pid)
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray stat = f.readAll();
        const qsizetype fin = stat.lastIndexOf(')');
        return fin > 0 && stat.size() > fin + 2 && stat[fin + 2] != 'Z' && stat[fin + 2] != 'X';
    }

private:
    void Vigilar()
    {
        std::unique_lock<std::mutex> bloqueo(mutex_);
        if (cambio_.wait_for(bloqueo, Plazo, [this] { return parar_; }))
            return;
        disparada_ = true;
        const QList<qint64> victimas = victimas_ ? victimas_() : QList<qint64>();
        for (const qint64 pid : victimas)
            if (pid > 1 && pid != qint64(::getpid()) && Vivo(pid))
                ::kill(pid_t(pid), SIGKILL);
    }

    std::function<QList<qint64>()> victimas_;
    std::mutex mutex_;
    std::condition_variable cambio_;
    bool parar_ = false;
    std::atomic<bool> disparada_{false};
    std::thread hilo_;
};
