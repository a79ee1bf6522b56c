/*
 * Implements the facade: loading delegates to TSemPDF with renumbering, and saving prints the
 * document into TSalidaArchivo, a buffered writer on a temporary file beside the target. The
 * writer's lifetime decides the outcome. Terminar flushes, syncs, closes and renames the file into
 * place, while destroying the writer before Terminar succeeds closes and removes the temporary
 * file. Errors carry the system message for errno.
 */
#include "ULibPDF.h"

#include "UMemoriaPDF.h"
#include "USemPDF.h"
#include "UUtilPDF.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::runtime_error ErrorSistema(const std::string& mensaje, int codigo)
{
    return std::runtime_error(mensaje + ": " + std::generic_category().message(codigo));
}

// A new file beside the target, written through a buffer, that takes the
// target's place when it is complete. Destroying it before that removes it.
class TSalidaArchivo : public TSalidaPDF {
public:
    explicit TSalidaArchivo(const std::string& ruta)
        : Destino(ruta)
    {
        if (ruta.empty())
            throw ErrorSistema("No se puede crear el fichero \"\"", ENOENT);
        // A link is followed, so that the file it names is the one replaced.
        std::error_code ec;
        // Resolving the link means rename replaces the file it names rather than the link itself;
        // if resolution fails the path is used as given.
        if (std::filesystem::is_symlink(Destino, ec)) {
            const auto real = std::filesystem::canonical(Destino, ec);
            if (!ec)
                Destino = real.string();
        }
        struct stat st {};
        const bool existe = ::stat(Destino.c_str(), &st) == 0;
        // Checked up front so that a read-only target fails before any temporary file is made.
        if (existe && ::access(Destino.c_str(), W_OK) != 0) {
            const int e = errno;
            throw ErrorSistema("No se puede crear el fichero \"" + ruta + "\"", e);
        }
        std::random_device azar;
        // O_EXCL makes each try create a fresh file. A name clash (EEXIST) retries with a new
        // random suffix, up to 17 tries, and any other error raises at once.
        for (int intento = 0; Fd < 0; ++intento) {
            char sufijo[24];
            std::snprintf(sufijo, sizeof sufijo, ".%08x.tmp", static_cast<unsigned>(azar()));
            Temporal = Destino + sufijo;
            Fd = ::open(Temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            const int e = errno;
            if (Fd < 0 && (e != EEXIST || intento >= 16))
                throw ErrorSistema("No se puede crear el fichero \"" + ruta + "\"", e);
        }
        // A replaced file keeps its permission bits; a new one gets 0666 less the process umask.
        if (existe)
            ::fchmod(Fd, st.st_mode & 07777);
        Buffer.reserve(Capacidad);
    }

    ~TSalidaArchivo() override
    {
        if (Fd >= 0) {
            ::close(Fd);
            ::unlink(Temporal.c_str());
        }
    }

    void Escribir(const char* datos, std::size_t n) override
    {
        // Example: with 1 MiB of capacity, a 2 MiB block flushes the buffer and is written
        // straight through, while a 100-byte block that does not fit flushes and is then buffered.
        if (Buffer.size() + n > Capacidad) {
            Volcar();
            if (n >= Capacidad) {
                EscribirTodo(datos, n);
                Pos += static_cast<std::int64_t>(n);
                return;
            }
        }
        Buffer.append(datos, n);
        Pos += static_cast<std::int64_t>(n);
    }
    using TSalidaPDF::Escribir;

    std::int64_t Posicion() const override { return Pos; }

    // Writes what is left, closes the file and puts it in the target's place.
    void Terminar()
    {
        Volcar();
        // The data must be on disk before the rename, or a crash could leave the target name on an
        // incomplete file.
        if (::fdatasync(Fd) != 0) {
            const int e = errno;
            throw ErrorSistema("Error escribiendo el fichero \"" + Destino + "\"", e);
        }
        const int fd = Fd;
        // Fd is cleared before close so the destructor cannot close it twice; for the same reason
        // this path removes the temporary file itself on failure.
        Fd = -1;
        if (::close(fd) != 0) {
            const int e = errno;
            ::unlink(Temporal.c_str());
            throw ErrorSistema("Error escribiendo el fichero \"" + Destino + "\"", e);
        }
        // Renaming within the target's directory replaces it in one step.
        if (::rename(Temporal.c_str(), Destino.c_str()) != 0) {
            const int e = errno;
            ::unlink(Temporal.c_str());
            throw ErrorSistema("No se puede reemplazar el fichero \"" + Destino + "\"", e);
        }
    }

private:
    static constexpr std::size_t Capacidad = 1 << 20;

    void Volcar()
    {
        EscribirTodo(Buffer.data(), Buffer.size());
        Buffer.clear();
    }

    void EscribirTodo(const char* datos, std::size_t n)
    {
        while (n > 0) {
            // write may take fewer bytes than asked; the loop advances past what was written and
            // retries after EINTR.
            const ssize_t r = ::write(Fd, datos, n);
            if (r < 0) {
                const int e = errno;
                if (e == EINTR)
                    continue;
                throw ErrorSistema("Error escribiendo el fichero \"" + Destino + "\"", e);
            }
            datos += r;
            n -= static_cast<std::size_t>(r);
        }
    }

    std::string Destino;
    std::string Temporal;
    int Fd = -1;
    std::string Buffer;
    std::int64_t Pos = 0;
};

}  // namespace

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
    // new is used because the constructor is private and out of reach of std::make_unique.
    return std::unique_ptr<TLibPDF>(new TLibPDF(Cargar(ruta, TSemPDF::ModoRenumerar)));
}

std::unique_ptr<TLibPDF> TLibPDF::CreateMemoria(std::string_view datos)
{
    return std::unique_ptr<TLibPDF>(new TLibPDF(CargarMemoria(datos, TSemPDF::ModoRenumerar)));
}

void TLibPDF::Adjuntar(const TLibPDF& otro, int copias, bool antes)
{
    FDocumento->Adjuntar(*otro.FDocumento, copias, antes);
}

void TLibPDF::GuardarPDF(const std::string& ruta)
{
    try {
        // salida is destroyed when the try block ends, so on failure the temporary file is gone
        // before the message is rethrown.
        TSalidaArchivo salida(ruta);
        FDocumento->Imprimir(salida);
        salida.Terminar();
    } catch (...) {
        RelanzarConPrefijo("Error generando PDF: ");
    }
}
