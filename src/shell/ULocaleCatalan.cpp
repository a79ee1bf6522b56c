#include "ULocaleCatalan.h"

#include <QByteArray>
#include <QLocale>

#include <clocale>

namespace {
bool tiempoCambiado = false;
bool tiempoDelUsuario = false;
QByteArray tiempoUsuario;
} // namespace

void FechasSistemaEnCatalan()
{
    if (!qEnvironmentVariableIsEmpty("LC_ALL"))
        return;
    tiempoDelUsuario = qEnvironmentVariableIsSet("LC_TIME");
    tiempoUsuario = qgetenv("LC_TIME");
    tiempoCambiado = qputenv("LC_TIME", "ca_ES.UTF-8");
}

void FijarLocaleCatalan()
{
    if (tiempoCambiado) {
        // Qt keeps what it reads here for the whole run.
        (void)QLocale::system();
        if (tiempoDelUsuario)
            qputenv("LC_TIME", tiempoUsuario);
        else
            qunsetenv("LC_TIME");
        // The application object set the C library's locale from the changed
        // environment (and a system without the Catalan locale would have
        // refused it whole): set it again from the user's.
        std::setlocale(LC_ALL, "");
        tiempoCambiado = false;
    }
    QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
}
