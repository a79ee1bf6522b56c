/*
 * Turns error codes into message texts by checking the language, then the library file in the
 * program folder. For Catalan it loads that library and calls its devuelvevalor_cat export. One
 * static record keeps the loaded library while its path stays unchanged, so repeated look-ups load
 * it only once.
 */
#include "UErrores.h"

#include "UConstantes.h"
#include "UCp1252.h"
#include "UUtilidades.h"

#include <QFileInfo>
#include <QLibrary>
#include <memory>
#include <stdexcept>

namespace {

using FuncionTexto = const char* (*)(int);

// The loaded library, kept while its path stays the same.
struct TLibreria {
    QString ruta;
    std::unique_ptr<QLibrary> libreria;
    FuncionTexto funcion = nullptr;
};

TLibreria& Libreria()
{
    static TLibreria l;
    return l;
}

FuncionTexto FuncionCatalan(const QString& ruta)
{
    TLibreria& l = Libreria();
    // A new path, or an earlier load or lookup that gave no function, unloads any previous library
    // and tries again on this call.
    if (l.ruta != ruta || !l.funcion) {
        if (l.libreria)
            l.libreria->unload();
        l.libreria.reset();
        l.funcion = nullptr;
        l.ruta = ruta;
        auto lib = std::make_unique<QLibrary>(ruta);
        // When loading fails, the record keeps the path but no function, and the caller keeps "No
        // Definido".
        if (lib->load()) {
            l.funcion = reinterpret_cast<FuncionTexto>(lib->resolve("devuelvevalor_cat"));
            l.libreria = std::move(lib);
        }
    }
    return l.funcion;
}

bool Existe(const QString& fichero)
{
    return QFileInfo(UnirRuta(CarpetaPrograma(), fichero)).isFile();
}

} // namespace

QString FicheroErroresCatalan() { return QStringLiteral("Errores_ca.so"); }
QString FicheroErroresCastellano() { return QStringLiteral("Errores_sp.so"); }

QString TextoDeError(const QString& codigo, const QString& idioma)
{
    const bool castellano = idioma == QLatin1String("es");
    const bool catalan = idioma == QLatin1String("cat");
    if (castellano && !Existe(FicheroErroresCastellano()))
        return QStringLiteral("No se encuentra la libreria Errores_sp.dll");
    if (catalan && !Existe(FicheroErroresCatalan()))
        return QStringLiteral("No es troba la llibreria Errores_ca.dll");
    if (!castellano && !catalan)
        return QStringLiteral("Idioma no definido.");

    QString texto = QStringLiteral("No Definido");
    if (catalan) {
        // A code that does not parse as a whole number throws before any library is touched.
        const auto numero = LeerEntero(codigo);
        if (!numero)
            throw std::invalid_argument("'" + codigo.toStdString() + "' is not a valid integer value");
        const FuncionTexto funcion = FuncionCatalan(UnirRuta(CarpetaPrograma(), FicheroErroresCatalan()));
        if (funcion) {
            // A null text from the library keeps "No Definido"; a returned text is read as
            // Windows-1252.
            if (const char* t = funcion(*numero))
                texto = DeCp1252(QByteArray(t));
        }
    }
    return texto;
}
