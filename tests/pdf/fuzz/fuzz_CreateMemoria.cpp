// libFuzzer target: any bytes through TLibPDF::CreateMemoria. A document
// that is read is also written out object by object and copied. Every
// failure must be a std::exception; the sanitizers report the rest.
#include "ULibPDF.h"
#include "UMemoriaPDF.h"
#include "UReferencia.h"
#include "UTablaRefCru.h"
#include "UTrailer.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    try {
        auto pdf = TLibPDF::CreateMemoria(std::string_view(reinterpret_cast<const char*>(datos), n));
        TPDF& doc = pdf->Documento();
        TSalidaMemoria salida;
        for (std::size_t i = 1; i < doc.Tabla->Cantidad(); ++i)
            doc.Tabla->Entrada(i)->EscribirObjeto(salida);
        try {
            doc.Trailer->Imprimir(salida);
        } catch (const std::exception&) {
            // an unlinked reference nested in the trailer cannot be written
        }
        auto copia = doc.Tabla->CopiarTabla();
        (void)copia;
    } catch (const std::exception&) {
        // refused with a message: fine
    }
    return 0;
}
