#pragma once
// A stand-in for the desktop's opener: an "xdg-open" script put first on
// PATH for the life of the object. It notes each thing it is asked to open
// (its arguments, one line each) and ends with the status given: 0 when a
// program opened it, non-zero as xdg-open does when nothing could. With
// `segundos` it waits that long instead, as xdg-open does on a bare desktop
// while the program it started stays open (see Pid).

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class TAbridorPrueba {
public:
    explicit TAbridorPrueba(int salida, int segundos = 0) : pathAnterior_(qgetenv("PATH"))
    {
        QFile guion(dir_.filePath(QStringLiteral("xdg-open")));
        if (!guion.open(QIODevice::WriteOnly))
            return;
        guion.write("#!/bin/sh\n"
                    "printf '%s\\n' \"$#\" \"$@\" >> \"" + Registro().toUtf8() + "\"\n"
                    + (segundos > 0 ? "echo $$ > \"" + dir_.filePath(QStringLiteral("pid")).toUtf8() + "\"\nexec sleep "
                                          + QByteArray::number(segundos) + "\n"
                                    : QByteArray())
                    + "exit " + QByteArray::number(salida) + "\n");
        guion.close();
        guion.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", dir_.path().toUtf8() + ':' + pathAnterior_);
    }
    ~TAbridorPrueba() { qputenv("PATH", pathAnterior_); }
    TAbridorPrueba(const TAbridorPrueba&) = delete;
    TAbridorPrueba& operator=(const TAbridorPrueba&) = delete;

    // What it was asked to open, one entry per run; a run with other than
    // one argument shows as "(N arguments)".
    QStringList Abiertos() const
    {
        QFile f(Registro());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList r;
        for (int i = 0; i < lineas.size();) {
            const int n = lineas[i].toInt();
            if (n == 1 && i + 1 < lineas.size())
                r << lineas[i + 1];
            else
                r << QStringLiteral("(%1 arguments)").arg(n);
            i += 1 + n;
        }
        return r;
    }

    // The process id of the last run that waits (0 before one started).
    qint64 Pid() const
    {
        QFile f(dir_.filePath(QStringLiteral("pid")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

private:
    QString Registro() const { return dir_.filePath(QStringLiteral("abiertos.txt")); }

    QTemporaryDir dir_;
    QByteArray pathAnterior_;
};
