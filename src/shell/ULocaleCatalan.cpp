#include "ULocaleCatalan.h"

#include <QByteArray>
#include <QLocale>

#include <array>

namespace {

// The environment variables Qt reads the system locale from (LANG only as
// the last fallback).
constexpr const char* kVariables[] = {"LC_ALL",      "LC_CTYPE",       "LC_NUMERIC", "LC_TIME", "LC_MONETARY",
                                      "LC_MESSAGES", "LC_MEASUREMENT", "LC_COLLATE"};
constexpr int kNumVariables = int(sizeof(kVariables) / sizeof(kVariables[0]));

struct TVariable {
    bool definida = false;
    QByteArray valor;
};

} // namespace

void FechasSistemaEnCatalan()
{
    std::array<TVariable, kNumVariables> usuario;
    for (int i = 0; i < kNumVariables; ++i)
        usuario[i] = {qEnvironmentVariableIsSet(kVariables[i]), qgetenv(kVariables[i])};
    // LC_ALL would govern every category, the time's too: each category
    // takes its value instead, so that only the time changes.
    const QByteArray todas = qgetenv("LC_ALL");
    if (!todas.isEmpty()) {
        for (const char* v : kVariables)
            qputenv(v, todas);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ca_ES.UTF-8");
    // Qt reads the system locale here and keeps it for the whole run.
    (void)QLocale::system();
    for (int i = 0; i < kNumVariables; ++i) {
        if (usuario[i].definida)
            qputenv(kVariables[i], usuario[i].valor);
        else
            qunsetenv(kVariables[i]);
    }
}

void FijarLocaleCatalan()
{
    QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
}
