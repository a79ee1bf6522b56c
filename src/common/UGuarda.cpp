#include "UGuarda.h"

#include "UPrompter.h"

#include <QString>
#include <exception>

bool Protegido(const std::function<void()>& accion)
{
    QString mensaje;
    try {
        accion();
        return true;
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
