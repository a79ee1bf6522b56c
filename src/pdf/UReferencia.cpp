/*
 * Each entry both prints its cross-reference line and writes its own object. EscribirObjeto must
 * run before the table's lines are printed, because it records the offset that Imprimir then
 * writes. A copy of an entry carries no object; CopiarObjeto copies the object separately.
 */
#include "UReferencia.h"

#include "UMemoriaPDF.h"
#include "UUtilPDF.h"

#include <string>

TReferencia::TReferencia(std::int64_t desplazamiento, std::int32_t numero, std::int32_t generacion, std::string tipo)
    : Desplazamiento(desplazamiento), Numero(numero), Generacion(generacion), Tipo(std::move(tipo))
{
}

void TReferencia::Imprimir(TSalidaPDF& salida)
{
    // For offset 1234, generation 0 and type "n", the line is "0000001234 00000 n " plus LF, which
    // is 20 bytes.
    std::string linea = RellenarConCeros(std::to_string(Desplazamiento), 10);
    linea += ' ';
    linea += RellenarConCeros(std::to_string(Generacion), 5);
    linea += ' ';
    linea += Tipo;
    linea += " \n";
    salida.Escribir(linea);
}

std::unique_ptr<TObjetoPDF> TReferencia::Copiar(TTablaRefCru&) const
{
    return std::make_unique<TReferencia>(Desplazamiento, Numero, Generacion, Tipo);
}

void TReferencia::SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino)
{
    if (Objeto)
        destino.push_back(std::move(Objeto));
}

void TReferencia::EscribirObjeto(TSalidaPDF& salida)
{
    Desplazamiento = salida.Posicion();
    salida.Escribir(std::to_string(Numero) + ' ' + std::to_string(Generacion) + " obj\n");
    if (Objeto)
        Objeto->Imprimir(salida);
    salida.Escribir("endobj\n");
}

std::unique_ptr<TObjetoPDF> TReferencia::CopiarObjeto(TTablaRefCru& tabla) const
{
    return Objeto ? Objeto->Copiar(tabla) : nullptr;
}

bool TReferencia::EsInexistente() const
{
    return this == EntradaInexistente();
}

TReferencia* EntradaInexistente()
{
    // A function-local static, built on first use and shared by every table.
    static TReferencia entrada(0, 0, 65535, "f");
    return &entrada;
}
