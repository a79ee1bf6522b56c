// bdtool: enciphers and deciphers the program's container files with the
// program's own cipher and pass phrase.
//
//   bdtool cifrar ORIGEN DESTINO      plain file -> container
//   bdtool descifrar ORIGEN DESTINO   container -> plain file
//
// The target is replaced through a temporary file, so ORIGEN and DESTINO may
// be the same. Exit status 0 on success, 1 on failure, 2 on a usage error.

#include "UCrypto.h"

#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bdtool cifrar|descifrar ORIGEN DESTINO\n");
        return 2;
    }
    const QString orden = QString::fromLocal8Bit(argv[1]);
    const QString origen = QString::fromLocal8Bit(argv[2]);
    const QString destino = QString::fromLocal8Bit(argv[3]);
    try {
        TCrypto c;
        if (orden == QLatin1String("cifrar"))
            c.CifrarFichero(origen, destino);
        else if (orden == QLatin1String("descifrar"))
            c.DescifrarFichero(origen, destino);
        else {
            std::fprintf(stderr, "bdtool: unknown command \"%s\" (cifrar or descifrar)\n", argv[1]);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bdtool: %s\n", e.what());
        return 1;
    }
    return 0;
}
