#include "UGuarda.h"

#include "UErrores.h"
#include "UPrompter.h"
#include "UUtilidades.h"

#include <QString>
#include <exception>

bool Protegido(const std::function<void()>& accion)
{
    QString mensaje;
    try {
        accion();
        return true;
    } catch (const EConversion& e) {
        // A number or date that cannot be read (a damaged value in a file)
        // is told with its rule's own message, never as a bare code.
        try {
            mensaje = TextoDeError(e.Codigo(), QStringLiteral("cat"));
        } catch (...) {
            mensaje = e.Codigo();
        }
    } catch (const std::exception& e) {
        mensaje = QString::fromUtf8(e.what());
    } catch (...) {
        mensaje = QStringLiteral("Error inesperat.");
    }
    try {
        Prompter().MostrarError(mensaje);
    } catch (...) {
    }
    return false;
}
