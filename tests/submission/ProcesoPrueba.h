#pragma once
// What a test sees of another process from outside, in /proc: whether it
// still runs, a child of this process by name, and the memory it holds.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <time.h>
#include <unistd.h>

namespace Proceso {

// The process is running: it exists and has not ended (an ended process
// may stay as a zombie until it is reaped).
inline bool Vivo(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    const qsizetype fin = stat.lastIndexOf(')');
    return fin > 0 && stat.size() > fin + 2 && stat[fin + 2] != 'Z' && stat[fin + 2] != 'X';
}

// A running child of this process whose name is `nombre`; 0 when none.
inline qint64 HijoLlamado(const QByteArray& nombre)
{
    const QStringList entradas = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entradas) {
        bool numero = false;
        const qint64 pid = e.toLongLong(&numero);
        if (!numero)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const qsizetype abre = stat.indexOf('(');
        const qsizetype cierra = stat.lastIndexOf(')');
        if (abre < 0 || cierra < abre || stat.mid(abre + 1, cierra - abre - 1) != nombre)
            continue;
        const QList<QByteArray> campos = stat.mid(cierra + 2).split(' ');
        if (campos.size() > 1 && campos[0] != "Z" && campos[1].toLongLong() == qint64(::getpid()))
            return pid;
    }
    return 0;
}

// The memory a process holds now (VmRSS) and the most it ever held
// (VmHWM), in bytes; -1 when it cannot be read.
struct TMemoria {
    qint64 rss = -1;
    qint64 pico = -1;
};
inline TMemoria Memoria(qint64 pid)
{
    TMemoria m;
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const auto valor = [&l] { return l.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024; };
        if (l.startsWith("VmRSS:"))
            m.rss = valor();
        else if (l.startsWith("VmHWM:"))
            m.pico = valor();
    }
    return m;
}

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process.
inline qint64 AhoraNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace Proceso
