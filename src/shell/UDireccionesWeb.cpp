/*
 * Each call returns a fixed literal address; nothing is read from settings.
 */
#include "UDireccionesWeb.h"

QString DireccionWebAgencia()
{
    return QStringLiteral("https://www.kalde.example/");
}

QString DireccionTramitacion()
{
    return QStringLiteral("https://tramits.kalde.example/");
}
