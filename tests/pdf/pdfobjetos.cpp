// pdfobjetos: opens PDF files with the library and reports their objects.
//
//   pdfobjetos [-q] file...
//
// For each file: the header, the number of objects by class, the page count
// of the page-tree root, and the fields, images and signature slots found;
// or the library's message when the file cannot be read. With -q only one
// line per file. The exit status is 0 when every file could be read.

#include "UCadena.h"
#include "UDiccionario.h"
#include "UFlujo.h"
#include "ULibPDF.h"
#include "UNumero.h"
#include "UReferencia.h"
#include "UTablaRefCru.h"
#include "UVector.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

namespace {

const char* Clase(const TObjetoPDF* o)
{
    if (!o) return "(sin objeto)";
    if (Como<TFlujo>(o)) return "stream";
    if (Como<TDiccionario>(o)) return "diccionario";
    if (Como<TVector>(o)) return "array";
    if (Como<TNumero>(o)) return "numero";
    if (Como<TCadena>(o)) return "cadena";
    return "otro";
}

}  // namespace

int main(int argc, char** argv)
{
    bool breve = false;
    int primero = 1;
    if (argc > 1 && std::strcmp(argv[1], "-q") == 0) {
        breve = true;
        primero = 2;
    }
    if (primero >= argc) {
        std::fprintf(stderr, "uso: pdfobjetos [-q] fichero...\n");
        return 2;
    }
    int fallos = 0;
    for (int i = primero; i < argc; ++i) {
        try {
            auto pdf = TLibPDF::CreateArchivo(argv[i]);
            TPDF& doc = pdf->Documento();
            std::map<std::string, std::size_t> clases;
            std::size_t bytes = 0;
            for (std::size_t k = 1; k < doc.Tabla->Cantidad(); ++k) {
                const TObjetoPDF* o = doc.Tabla->Entrada(k)->Objeto.get();
                ++clases[Clase(o)];
                if (const auto* f = Como<TFlujo>(o))
                    bytes += f->Datos.Tamano();
            }
            const auto* count = Como<TNumero>(doc.Paginas->Obtener("Count"));
            if (breve) {
                std::printf("%s: %zu objetos, %g paginas\n", argv[i], doc.Tabla->Cantidad() - 1,
                            count ? count->Valor : -1.0);
                continue;
            }
            std::printf("%s\n  cabecera: %s\n  objetos: %zu\n", argv[i], doc.Cabecera.c_str(),
                        doc.Tabla->Cantidad() - 1);
            for (const auto& [clase, n] : clases)
                std::printf("    %s: %zu\n", clase.c_str(), n);
            std::printf("  bytes de streams: %zu\n  paginas (/Count): %g\n", bytes, count ? count->Valor : -1.0);
            std::printf("  campos: %zu, imagenes: %zu, firmas: %zu\n", doc.Campos.Cantidad(),
                        doc.Imagenes.Cantidad(), doc.Firmas.Cantidad());
        } catch (const std::exception& e) {
            ++fallos;
            std::printf("%s: ERROR %s\n", argv[i], e.what());
        }
    }
    return fallos == 0 ? 0 : 1;
}
