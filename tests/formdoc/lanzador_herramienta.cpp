// Runs an outside program through the program's own runner and waits for
// it, as the program runs its tools: a parent that the runner's tests kill.
//
//   lanzador_herramienta PROGRAM [ARGUMENTS...]

#include "UEjecutar.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    if (argumentos.isEmpty())
        return 2;
    const QString programa = argumentos.takeFirst();
    try {
        EjecutarYEsperar(programa, argumentos, TModoVentana::Oculta, QString());
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
