#include "ULibPDF.h"

#include "USemPDF.h"

std::unique_ptr<TPDF> TLibPDF::Cargar(const std::string& ruta, int modo)
{
    return TSemPDF::ObtenerPDF(ruta, modo);
}

std::unique_ptr<TPDF> TLibPDF::CargarMemoria(std::string_view datos, int modo)
{
    return TSemPDF::ObtenerPDFMemoria(datos, modo);
}

std::unique_ptr<TLibPDF> TLibPDF::CreateArchivo(const std::string& ruta)
{
    return std::unique_ptr<TLibPDF>(new TLibPDF(Cargar(ruta, TSemPDF::ModoRenumerar)));
}

std::unique_ptr<TLibPDF> TLibPDF::CreateMemoria(std::string_view datos)
{
    return std::unique_ptr<TLibPDF>(new TLibPDF(CargarMemoria(datos, TSemPDF::ModoRenumerar)));
}
