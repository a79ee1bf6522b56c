// Runs an outside program through the program's own runner and waits for
// it, as the program runs its tools: a parent that the runner's tests kill.
//
//   lanzador_herramienta [--ventana] [--salir-si FICHERO] PROGRAM [ARGUMENTS...]
//
// With --ventana the program is run as a window the user reads (the
// configuration checker's way), else as a hidden tool. With --salir-si the
// launcher quits (exit(), as a program that ends normally) as soon as
// FICHERO exists, while it is still waiting for the program.

#include "UEjecutar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <cstdlib>
#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    TModoVentana modo = TModoVentana::Oculta;
    QString salirSi;
    for (;;) {
        if (argumentos.value(0) == QLatin1String("--ventana")) {
            modo = TModoVentana::Normal;
            argumentos.removeFirst();
        } else if (argumentos.value(0) == QLatin1String("--salir-si") && argumentos.size() > 1) {
            salirSi = argumentos.at(1);
            argumentos.remove(0, 2);
        } else {
            break;
        }
    }
    if (argumentos.isEmpty())
        return 2;
    // Fires while the runner lets events through.
    QTimer salida;
    if (!salirSi.isEmpty()) {
        salida.setInterval(10);
        QObject::connect(&salida, &QTimer::timeout, [&salirSi] {
            if (QFileInfo::exists(salirSi))
                std::exit(0);
        });
        salida.start();
    }
    const QString programa = argumentos.takeFirst();
    try {
        EjecutarYEsperar(programa, argumentos, modo, QString());
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
