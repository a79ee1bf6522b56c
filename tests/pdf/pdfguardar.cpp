// pdfguardar: opens a PDF file with the library, appends other files to it
// and saves the result (used by the round-trip tests and to time the
// writer).
//
//   pdfguardar [--copias N] [--antes] salida entrada [adjunto...]
//
// Each appended file is appended N times (1 by default), after the pages or,
// with --antes, before them. The exit status is 0 on success; otherwise the
// library's message is printed on the standard error.

#include "ULibPDF.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int copias = 1;
    bool antes = false;
    std::vector<std::string> rutas;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--antes") == 0)
            antes = true;
        else if (std::strcmp(argv[i], "--copias") == 0 && i + 1 < argc)
            copias = std::atoi(argv[++i]);
        else
            rutas.emplace_back(argv[i]);
    }
    if (rutas.size() < 2) {
        std::fprintf(stderr, "uso: pdfguardar [--copias N] [--antes] salida entrada [adjunto...]\n");
        return 2;
    }
    try {
        auto pdf = TLibPDF::CreateArchivo(rutas[1]);
        for (std::size_t i = 2; i < rutas.size(); ++i) {
            auto otro = TLibPDF::CreateArchivo(rutas[i]);
            pdf->Adjuntar(*otro, copias, antes);
        }
        pdf->GuardarPDF(rutas[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
