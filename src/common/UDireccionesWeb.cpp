/*
 * Each address getter reads one named value from the registry key that ClaveDireccionesWeb names,
 * through LeerDireccion.
 */
#include "UDireccionesWeb.h"

#include "URegistro.h"

#include <QVariant>

namespace {

QString LeerDireccion(const char* nombre)
{
    QVariant valor;
    LeerRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, ClaveDireccionesWeb(), QString::fromLatin1(nombre), valor);
    // A missing or non-text value reads as empty, and blanks around a text value are trimmed.
    return valor.typeId() == QMetaType::QString ? valor.toString().trimmed() : QString();
}

} // namespace

QString ClaveDireccionesWeb()
{
    return QStringLiteral("SOFTWARE\\KALDE\\ZOVAN2019");
}

QString DireccionWebAgencia()
{
    return LeerDireccion("WebAgencia");
}

QString DireccionWebPrograma()
{
    return LeerDireccion("WebPrograma");
}

QString DireccionTramitacion()
{
    return LeerDireccion("Tramitacio");
}
