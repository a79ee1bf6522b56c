#include "ULocaleCatalan.h"

#include <QByteArray>
#include <QLocale>

#include <array>
#include <clocale>
#include <optional>

namespace {

// The environment variables Qt reads the system locale from (LANG only as
// the last fallback), and LC_CTYPE, which the C library reads while the
// application object is made.
constexpr const char* kVariables[] = {"LC_ALL",      "LC_CTYPE",       "LC_NUMERIC", "LC_TIME", "LC_MONETARY",
                                      "LC_MESSAGES", "LC_MEASUREMENT", "LC_COLLATE"};
constexpr int kNumVariables = int(sizeof(kVariables) / sizeof(kVariables[0]));

struct TVariable {
    bool definida = false;
    QByteArray valor;
};

// The user's values, while they are changed.
std::optional<std::array<TVariable, kNumVariables>>& Guardadas()
{
    static std::optional<std::array<TVariable, kNumVariables>> guardadas;
    return guardadas;
}

} // namespace

void FechasSistemaEnCatalan()
{
    std::array<TVariable, kNumVariables> usuario;
    for (int i = 0; i < kNumVariables; ++i)
        usuario[i] = {qEnvironmentVariableIsSet(kVariables[i]), qgetenv(kVariables[i])};
    Guardadas() = usuario;
    // LC_ALL would govern every category, the time's too: each category
    // takes its value instead, so that only the time changes.
    const QByteArray todas = qgetenv("LC_ALL");
    if (!todas.isEmpty()) {
        for (const char* v : kVariables)
            qputenv(v, todas);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ca_ES.UTF-8");
}

void FijarLocaleCatalan()
{
    if (const auto& usuario = Guardadas()) {
        // Qt keeps what it reads here for the whole run.
        (void)QLocale::system();
        for (int i = 0; i < kNumVariables; ++i) {
            if ((*usuario)[i].definida)
                qputenv(kVariables[i], (*usuario)[i].valor);
            else
                qunsetenv(kVariables[i]);
        }
        // The application object set the C library's locale from the changed
        // environment (and a system without the Catalan locale would have
        // refused it whole): set it again from the user's.
        std::setlocale(LC_ALL, "");
        Guardadas().reset();
    }
    QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
}
