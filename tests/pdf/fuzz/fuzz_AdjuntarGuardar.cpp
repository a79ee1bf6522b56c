// libFuzzer target: any bytes opened with TLibPDF::CreateMemoria, then, as
// the program uses the library: appended to itself and to a small host,
// before and after the host's pages, saved, and the saved bytes read back.
// Every failure must be a std::exception (the sanitizers report the rest),
// and a save that succeeds must give a file the library reads again: a
// written file that cannot be read back is a failure reported as success.
#include "ULibPDF.h"
#include "UMemoriaPDF.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A one-page document with a form field, as an annex page carries.
const std::string& Host()
{
    static const std::string datos = [] {
        std::string d = "%PDF-1.4\n";
        std::string xref;
        const char* objetos[] = {
            "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 595 842] >>",
            "<< /Type /Page /Parent 2 0 R /Annots [4 0 R] /Contents 5 0 R >>",
            "<< /FT /Tx /T (codi) /V (A-1) /Rect [0 0 100 20] /Subtype /Widget /P 3 0 R >>",
            "<< /Length 10 >>\nstream\n0 0 1 rg Q\nendstream",
        };
        int n = 1;
        for (const char* o : objetos) {
            char linea[24];
            std::snprintf(linea, sizeof linea, "%010zu 00000 n \n", d.size());
            xref += linea;
            d += std::to_string(n++) + " 0 obj\n" + o + "\nendobj\n";
        }
        const std::size_t inicio = d.size();
        d += "xref\n0 6\n0000000000 65535 f \n" + xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n"
             + std::to_string(inicio) + "\n%%EOF\n";
        return d;
    }();
    return datos;
}

// Saves the document in memory and reads the output back; a save refused
// with a message is fine.
void GuardarYReleer(TLibPDF& pdf)
{
    TSalidaMemoria salida;
    try {
        pdf.Documento().Imprimir(salida);
    } catch (const std::exception&) {
        return;
    }
    try {
        auto releido = TLibPDF::CreateMemoria(salida.Datos);
        TSalidaMemoria otra;
        releido->Documento().Imprimir(otra);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "a saved document cannot be read back: %s\n", e.what());
        std::abort();
    }
}

template <class F>
void Probar(F&& paso)
{
    try {
        paso();
    } catch (const std::exception&) {
        // refused with a message: fine
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    const std::string_view entrada(reinterpret_cast<const char*>(datos), n);
    std::unique_ptr<TLibPDF> pdf;
    try {
        pdf = TLibPDF::CreateMemoria(entrada);
    } catch (const std::exception&) {
        return 0;
    }
    Probar([&] { GuardarYReleer(*pdf); });
    Probar([&] {
        auto doble = TLibPDF::CreateMemoria(entrada);
        doble->Adjuntar(*doble, 1, false);
        GuardarYReleer(*doble);
    });
    for (const bool antes : {false, true})
        Probar([&] {
            auto host = TLibPDF::CreateMemoria(Host());
            host->Adjuntar(*pdf, 1, antes);
            GuardarYReleer(*host);
        });
    return 0;
}
