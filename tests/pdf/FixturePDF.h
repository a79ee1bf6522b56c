#pragma once
// Builds small PDF files for the tests: object bodies in, a file with
// correct offsets out. Sections may be added one after another (incremental
// updates with /Prev), with free entries and with offsets of one's choosing.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TFixturePDF {
public:
    // One cross-reference line: object n, generation g, type, and its offset
    // (-1: where that object was last written).
    struct E {
        int n;
        int g = 0;
        char tipo = 'n';
        std::int64_t desp = -1;
    };

    explicit TFixturePDF(std::string_view cabecera = "%PDF-1.4") { Datos.append(cabecera).append("\n%\xE2\xE3\xCF\xD3\n"); }

    TFixturePDF& Texto(std::string_view t)
    {
        Datos.append(t);
        return *this;
    }

    // "n g obj" LF body LF "endobj" LF; returns the offset.
    std::int64_t Objeto(int n, std::string_view cuerpo, int g = 0)
    {
        const auto d = static_cast<std::int64_t>(Datos.size());
        Desps[{n, g}] = d;
        Datos.append(std::to_string(n) + " " + std::to_string(g) + " obj\n").append(cuerpo).append("\nendobj\n");
        return d;
    }

    // A stream: /Length is written in the dictionary, or, with objLongitud,
    // as a reference to that object, written right after the stream.
    std::int64_t Flujo(int n, std::string_view dic, std::string_view datos, int objLongitud = 0)
    {
        const std::string longitud =
            objLongitud ? std::to_string(objLongitud) + " 0 R" : std::to_string(datos.size());
        const std::int64_t d = Objeto(n, "<< " + std::string(dic) + " /Length " + longitud + " >>\nstream\n"
                                             + std::string(datos) + "\nendstream");
        if (objLongitud)
            Objeto(objLongitud, std::to_string(datos.size()));
        return d;
    }

    std::int64_t Desp(int n, int g = 0) const
    {
        const auto it = Desps.find({n, g});
        return it == Desps.end() ? 0 : it->second;
    }

    // A cross-reference section with the lines (grouped into subsections of
    // consecutive numbers), then "trailer" with the dictionary's contents,
    // startxref and %%EOF. Returns the section's offset.
    std::int64_t Seccion(const std::vector<E>& entradas, std::string_view trailer)
    {
        const auto xref = static_cast<std::int64_t>(Datos.size());
        Datos.append("xref\n");
        std::size_t i = 0;
        while (i < entradas.size()) {
            std::size_t j = i + 1;
            while (j < entradas.size() && entradas[j].n == entradas[j - 1].n + 1)
                ++j;
            Datos.append(std::to_string(entradas[i].n) + " " + std::to_string(j - i) + "\n");
            for (std::size_t k = i; k < j; ++k) {
                const E& e = entradas[k];
                const std::int64_t d = e.desp >= 0 ? e.desp : (e.tipo == 'f' ? 0 : Desp(e.n, e.g));
                char linea[32];
                std::snprintf(linea, sizeof linea, "%010lld %05d %c \n", static_cast<long long>(d), e.g, e.tipo);
                Datos.append(linea);
            }
            i = j;
        }
        Datos.append("trailer\n<< ").append(trailer).append(" >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        return xref;
    }

    // Lines for objects 0 (free-list head) and 1..n at their offsets.
    static std::vector<E> Todos(int n)
    {
        std::vector<E> r{{0, 65535, 'f', 0}};
        for (int i = 1; i <= n; ++i)
            r.push_back({i});
        return r;
    }

    std::string Datos;

private:
    std::map<std::pair<int, int>, std::int64_t> Desps;
};

// Catalog 1, page tree 2, one page 3: the smallest document the reader takes.
inline TFixturePDF DocumentoMinimo()
{
    TFixturePDF f;
    f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R >>");
    f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    f.Objeto(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    return f;
}
