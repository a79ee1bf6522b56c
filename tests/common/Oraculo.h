#pragma once
// Runs the independent oracles of the tests (python3 scripts of
// tests/oracles, openssl, xmllint, qpdf, poppler's tools, zbarimg...) and
// hands back what they print.
//
// A test that needs an oracle tool asks for it through one of the macros at
// the end. When the tool is missing, the check is skipped, saying so; with
// ZOVAN_ORACULOS_OBLIGATORIOS=1 in the environment (continuous integration
// sets it) a missing tool fails the test instead, so that no check goes
// quietly unrun on a machine set up by scripts/setup.
//
// Every oracle tool a test runs is started here (Iniciar, Ejecutar, Python):
// one reached without asking first, and missing, is named as missing rather
// than read as a verdict on the program (tests/puertas/comprobar_oraculos.py
// fails on a test that starts one any other way).

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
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

// Whether a missing oracle tool fails the test rather than skipping it.
inline bool Obligatorios()
{
    return qEnvironmentVariableIntValue("ZOVAN_ORACULOS_OBLIGATORIOS") != 0;
}

// The tools of the list that are not installed, or an empty text.
inline QString Faltan(const QStringList& programas)
{
    QStringList faltan;
    for (const QString& p : programas)
        if (!Disponible(p))
            faltan << p;
    return faltan.join(QStringLiteral(", "));
}

inline QByteArray Motivo(const QString& falta)
{
    return QStringLiteral("oracle tool missing: %1").arg(falta).toUtf8();
}

// For a check a test makes only when the tool is there and then goes on:
// whether the tool (`falta` empty) is there. When it is not, the test is
// marked failed if oracles are mandatory, and a message names the check
// left out otherwise.
inline bool Usar(const QString& falta, const char* fichero, int linea)
{
    if (falta.isEmpty())
        return true;
    if (Obligatorios())
        QTest::qFail(Motivo(falta).constData(), fichero, linea);
    else
        qWarning("%s: check left out", Motivo(falta).constData());
    return false;
}

// Tells that an oracle tool a test went to run is not installed: the check
// it was to make cannot be made, so the test is marked failed, naming the
// tool (from another thread than the test's, where Qt Test cannot record a
// failure, it is told and the caller sees the tool did not start).
inline void Falta(const QString& programa)
{
    const QByteArray m = Motivo(programa) + " (run without being asked for first)";
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QTest::qFail(m.constData(), __FILE__, __LINE__);
    else
        qWarning("%s", m.constData());
}

// Starts the oracle tool `programa` in `p` with the arguments: the one place
// tests start one. A missing tool is named (see Falta). Returns whether it
// started.
inline bool Iniciar(QProcess& p, const QString& programa, const QStringList& argumentos)
{
    if (!Disponible(programa)) {
        Falta(programa);
        return false;
    }
    p.start(programa, argumentos);
    if (p.waitForStarted(60000))
        return true;
    qWarning() << programa << argumentos << "did not start:" << p.errorString();
    return false;
}

// Runs the oracle tool with the arguments and input; `ok` tells whether it
// ended by itself with code 0 (a warning shows its errors otherwise).
// Returns its standard output.
inline QByteArray Ejecutar(const QString& programa, const QStringList& argumentos,
                           const QByteArray& entrada = {}, bool* ok = nullptr)
{
    QProcess p;
    bool bien = Iniciar(p, programa, argumentos);
    if (bien) {
        if (!entrada.isEmpty())
            p.write(entrada);
        p.closeWriteChannel();
        bien = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!bien)
            qWarning() << programa << argumentos << "failed:" << p.readAllStandardError();
    }
    if (ok)
        *ok = bien;
    return p.readAllStandardOutput();
}

inline QByteArray Python(const QString& script, const QStringList& argumentos,
                         const QByteArray& entrada = {}, bool* ok = nullptr)
{
    return Ejecutar(QStringLiteral("python3"), QStringList{Script(script)} + argumentos, entrada, ok);
}

// Ends the test function (or data row) here when a tool of the list is
// missing: a skip, or a failure when oracles are mandatory.
#define ZOVAN_REQUIERE_ORACULOS(...) ZOVAN_REQUIERE_ORACULO(Oraculo::Faltan(QStringList{__VA_ARGS__}))

// The same for a requirement of any kind: `falta` names what is missing, or
// is empty when nothing is (e.g. a python3 module).
#define ZOVAN_REQUIERE_ORACULO(falta)                                                                              \
    do {                                                                                                           \
        const QString falta_ = (falta);                                                                            \
        if (!falta_.isEmpty()) {                                                                                   \
            if (Oraculo::Obligatorios())                                                                           \
                QFAIL(Oraculo::Motivo(falta_).constData());                                                        \
            QSKIP(Oraculo::Motivo(falta_).constData());                                                            \
        }                                                                                                          \
    } while (false)

// What is missing of a folder of the project's shared public material
// (ZOVAN_SHARED_DIR/corpus/..., ZOVAN_SHARED_DIR/data/...), or an empty text.
inline QString FaltaCompartido(const QString& ruta)
{
    if (!qEnvironmentVariable("ZOVAN_SHARED_DIR").isEmpty() && QFileInfo::exists(ruta))
        return {};
    return QStringLiteral("the shared public material at %1").arg(ruta);
}

} // namespace Oraculo

// The public PDF corpus beside the project (ZOVAN_SHARED_DIR/corpus/NAME),
// required like an oracle tool: with no corpus the test is skipped, saying
// "oracle tool missing" (CTest reports such a test as skipped, see
// zovan_skip_when_missing), or fails when oracles are mandatory.
#define ZOVAN_REQUIERE_CORPUS(dir) ZOVAN_REQUIERE_ORACULO(Oraculo::FaltaCompartido((dir).path()))

// True when the shared file or folder is there; otherwise the test is marked
// failed when oracles are mandatory, and told otherwise (see Oraculo::Usar).
// For data functions and for checks a test makes on top of others.
#define ZOVAN_HAY_CORPUS(dir) Oraculo::Usar(Oraculo::FaltaCompartido((dir).path()), __FILE__, __LINE__)
#define ZOVAN_HAY_COMPARTIDO(ruta) Oraculo::Usar(Oraculo::FaltaCompartido(ruta), __FILE__, __LINE__)

// True when every tool of the list is there; see Oraculo::Usar.
#define ZOVAN_HAY_ORACULOS(...) Oraculo::Usar(Oraculo::Faltan(QStringList{__VA_ARGS__}), __FILE__, __LINE__)
