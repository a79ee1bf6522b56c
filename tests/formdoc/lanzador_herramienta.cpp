// Runs an outside program through the program's own runner and waits for
// it, as the program runs its tools: a parent that the runner's tests kill.
//
//   lanzador_herramienta [--ventana] PROGRAM [ARGUMENTS...]
//
// With --ventana the program is run as a window the user reads (the
// configuration checker's way), else as a hidden tool.

#include "UEjecutar.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    TModoVentana modo = TModoVentana::Oculta;
    if (argumentos.value(0) == QLatin1String("--ventana")) {
        modo = TModoVentana::Normal;
        argumentos.removeFirst();
    }
    if (argumentos.isEmpty())
        return 2;
    const QString programa = argumentos.takeFirst();
    try {
        EjecutarYEsperar(programa, argumentos, modo, QString());
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
