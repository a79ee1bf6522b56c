#include "UCanal.h"

#include "UALexPDF.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

TCanal::TCanal(std::shared_ptr<const std::string> bloque)
    : Bloque(std::move(bloque))
{
    // A well-formed file is read about once; four times its size (and at
    // least a few MiB) leaves room for every honest case.
    LimiteLectura = 4 * Tamano() + (4 << 20);
}

void TCanal::FinDeFichero() const
{
    throw TEEof("Fin de fichero alcanzado.");
}

void TCanal::LimiteSuperado() const
{
    throw std::runtime_error("Error en desplazamiento: " + std::to_string(Pos)
                             + ". El fichero repite o solapa sus objetos.");
}

std::string TCanal::LeerCadenaLiteral()
{
    std::string r;
    int nivel = 1;
    int barras = 0;  // backslashes right before the current byte
    for (;;) {
        const char c = static_cast<char>(LeerCaracter());
        r += c;
        const bool escapado = (barras % 2) == 1;
        if (c == '\\') {
            ++barras;
            continue;
        }
        barras = 0;
        if (escapado)
            continue;
        if (c == '(') {
            ++nivel;
        } else if (c == ')') {
            if (nivel == 1)
                return r;
            --nivel;
        }
    }
}

TDatosPDF TCanal::LeerBytes(std::int64_t n)
{
    if (n < 0 || Pos < 0 || Pos > Tamano() || n > Tamano() - Pos)
        throw std::runtime_error("No se han podido leer " + std::to_string(n) + " bytes del Stream.");
    TDatosPDF datos(Bloque, static_cast<std::size_t>(Pos), static_cast<std::size_t>(n));
    Pos += n;
    return datos;
}

namespace {

std::shared_ptr<const std::string> LeerArchivo(const std::string& ruta)
{
    const auto fallo = [&](const std::string& motivo) {
        return std::runtime_error("No se puede abrir el fichero \"" + ruta + "\": " + motivo);
    };
    // Opened without waiting: a named pipe with no writer would otherwise
    // block here for good; what was opened is then checked.
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw fallo(std::strerror(errno));
    struct Cierre {
        int fd;
        ~Cierre() { ::close(fd); }
    } cierre{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw fallo(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw fallo("no es un fichero normal.");
    if (st.st_size > TamanoMaximoPDF)
        throw fallo("el fichero es demasiado grande.");
    const int banderas = ::fcntl(fd, F_GETFL);
    if (banderas >= 0)
        ::fcntl(fd, F_SETFL, banderas & ~O_NONBLOCK);
    // Exactly the size found on opening is read, even when the file grows
    // meanwhile.
    auto datos = std::make_shared<std::string>(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t leidos = 0;
    while (leidos < datos->size()) {
        const ssize_t n = ::read(fd, datos->data() + leidos, datos->size() - leidos);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fallo(std::strerror(errno));
        }
        if (n == 0)
            break;  // the file shrank: what was there is the input
        leidos += static_cast<std::size_t>(n);
    }
    datos->resize(leidos);
    return datos;
}

}  // namespace

TCanalArchivo::TCanalArchivo(const std::string& ruta)
    : TCanal(LeerArchivo(ruta))
{
}

TCanalMemoria::TCanalMemoria(std::string_view datos)
    : TCanal(datos.size() > static_cast<std::size_t>(TamanoMaximoPDF)
                 ? throw std::runtime_error("Error: el PDF es demasiado grande.")
                 : std::make_shared<const std::string>(datos))
{
}
