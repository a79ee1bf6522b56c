#pragma once
// Runs the independent oracles of the tests (python3 scripts of
// tests/oracles, openssl) and hands back what they print.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace Oraculo {

inline QString Script(const QString& nombre)
{
    return qEnvironmentVariable("ZOVAN_SOURCE_DIR") + QStringLiteral("/tests/oracles/") + nombre;
}

inline bool Disponible(const QString& programa)
{
    return !QStandardPaths::findExecutable(programa).isEmpty();
}

// Runs the program with the arguments and input; fails the test unless it
// ends with code 0. Returns its standard output.
inline QByteArray Ejecutar(const QString& programa, const QStringList& argumentos,
                           const QByteArray& entrada = {}, bool* ok = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    bool bien = p.waitForStarted(10000);
    if (bien) {
        if (!entrada.isEmpty())
            p.write(entrada);
        p.closeWriteChannel();
        bien = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    if (!bien)
        qWarning() << programa << argumentos << "failed:" << p.readAllStandardError();
    if (ok)
        *ok = bien;
    return p.readAllStandardOutput();
}

inline QByteArray Python(const QString& script, const QStringList& argumentos,
                         const QByteArray& entrada = {}, bool* ok = nullptr)
{
    return Ejecutar(QStringLiteral("python3"), QStringList{Script(script)} + argumentos, entrada, ok);
}

} // namespace Oraculo
