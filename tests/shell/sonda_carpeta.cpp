// Prints the program folder as the program finds it.
#include "UConstantes.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", CarpetaPrograma().toUtf8().constData());
    return 0;
}
