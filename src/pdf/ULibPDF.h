#pragma once
// TLibPDF: the library's facade. The rest of the program reaches the PDF
// library only through it.
//
//   auto pdf = TLibPDF::CreateArchivo(ruta);   // throws when it cannot be read
//   pdf->Documento().Tabla->Cantidad();
//
//   pdf->Adjuntar(*otro, 1, false);           // otro's pages after pdf's
//   pdf->GuardarPDF(salida);                  // throws "Error generando PDF: ..."
//
// Opening reads the whole input, renumbers its objects 1, 2, 3 ... and
// closes the file before returning. Failures are exceptions derived from
// std::exception (std::runtime_error, TEEof, EHashTableError, or
// std::bad_alloc when memory runs out) whose what() is a Spanish message in
// UTF-8; no input, however damaged or hostile, makes the library crash,
// hang, or use more than a small multiple of the input's size in memory.
// Inputs larger than 2 GiB - 1 are refused.

#include "UPDF.h"

#include <memory>
#include <string>
#include <string_view>

class TLibPDF {
public:
    // Opens the PDF file at the path.
    static std::unique_ptr<TLibPDF> CreateArchivo(const std::string& ruta);
    // Opens a PDF held in memory; the bytes are copied, the caller keeps
    // them.
    static std::unique_ptr<TLibPDF> CreateMemoria(std::string_view datos);

    // Appends `copias` copies of the other facade's document after this
    // document's pages, or before them (TPDF::Adjuntar); the other document
    // is not changed and may be this one.
    void Adjuntar(const TLibPDF& otro, int copias = 1, bool antes = false);
    // Writes the document as a new PDF file at the path (TPDF::Imprimir).
    // The file is written beside the target under a temporary name and put
    // in its place only when complete, so a failed save leaves a file of
    // that name as it was. Failures raise the message with
    // "Error generando PDF: " in front. No process-wide setting is touched.
    void GuardarPDF(const std::string& ruta);

    TPDF& Documento() { return *FDocumento; }
    const TPDF& Documento() const { return *FDocumento; }

private:
    explicit TLibPDF(std::unique_ptr<TPDF> documento) : FDocumento(std::move(documento)) {}
    static std::unique_ptr<TPDF> Cargar(const std::string& ruta, int modo);
    static std::unique_ptr<TPDF> CargarMemoria(std::string_view datos, int modo);

    std::unique_ptr<TPDF> FDocumento;
};
