// Opens every file under a folder with the PDF library built with
// AddressSanitizer and UndefinedBehaviorSanitizer, each in a child process
// bounded in processor time and memory, and reports how many were accepted and how
// many refused. A crash, a sanitizer report, a hang or a file that needs
// more memory than the bound fails the run.
//
//   pdf_corpus_asan [--segundos N] [--megas N] [--procesos N] folder
//
// Exit status: 0 when every file was accepted or refused cleanly, 1 when
// any was not, 77 when the folder does not exist (the test is skipped; with
// ZOVAN_ORACULOS_OBLIGATORIOS=1, 1: it fails).
// Accepted documents are also written out object by object and copied, so
// the walks over what was read run under the sanitizers too.

#include "ULibPDF.h"
#include "UMemoriaPDF.h"
#include "UReferencia.h"
#include "UTablaRefCru.h"
#include "UTrailer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" const char* __asan_default_options()
{
    return "exitcode=86:abort_on_error=0:detect_leaks=1:max_allocation_size_mb=512:allocator_may_return_null=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:exitcode=86:print_stacktrace=1";
}

namespace {

constexpr int Aceptado = 0;
constexpr int Rechazado = 3;
constexpr int ExcepcionAjena = 4;

// The child's work: open, write every object, copy the table.
int Abrir(const std::string& ruta)
{
    try {
        auto pdf = TLibPDF::CreateArchivo(ruta);
        TPDF& doc = pdf->Documento();
        TSalidaMemoria salida;
        for (std::size_t i = 1; i < doc.Tabla->Cantidad(); ++i) {
            doc.Tabla->Entrada(i)->EscribirObjeto(salida);
            if (salida.Datos.size() > (64u << 20))
                salida.Datos.clear();
        }
        try {
            doc.Trailer->Imprimir(salida);
        } catch (const std::exception&) {
            // an unlinked reference nested in the trailer cannot be written
        }
        auto copia = doc.Tabla->CopiarTabla();
        (void)copia;
        return Aceptado;
    } catch (const std::exception&) {
        return Rechazado;
    } catch (...) {
        return ExcepcionAjena;
    }
}

struct THijo {
    pid_t Pid;
    std::string Ruta;
};

}  // namespace

int main(int argc, char** argv)
{
    int segundos = 20;
    long megas = 1024;
    int procesos = std::max(1L, std::min(8L, sysconf(_SC_NPROCESSORS_ONLN)));
    std::string carpeta;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--segundos" && i + 1 < argc)
            segundos = std::atoi(argv[++i]);
        else if (a == "--megas" && i + 1 < argc)
            megas = std::atol(argv[++i]);
        else if (a == "--procesos" && i + 1 < argc)
            procesos = std::max(1, std::atoi(argv[++i]));
        else
            carpeta = a;
    }
    std::error_code ec;
    if (carpeta.empty() || !std::filesystem::is_directory(carpeta, ec)) {
        std::printf("no corpus folder: %s\n", carpeta.c_str());
        // Where every oracle must be there (continuous integration), a
        // missing corpus fails instead of skipping.
        const char* obligatorios = std::getenv("ZOVAN_ORACULOS_OBLIGATORIOS");
        return obligatorios && std::atoi(obligatorios) != 0 ? 1 : 77;
    }
    std::vector<std::string> rutas;
    for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta, ec))
        if (e.is_regular_file(ec))
            rutas.push_back(e.path().string());
    std::sort(rutas.begin(), rutas.end());
    std::fflush(stdout);

    std::map<std::string, int> cuentas;
    std::vector<std::string> problemas;
    std::vector<THijo> vivos;
    std::size_t siguiente = 0;
    const auto esperarUno = [&] {
        int estado = 0;
        struct rusage uso {};
        const pid_t pid = wait4(-1, &estado, 0, &uso);
        if (pid < 0)
            return;
        const auto it = std::find_if(vivos.begin(), vivos.end(), [&](const THijo& h) { return h.Pid == pid; });
        if (it == vivos.end())
            return;
        const std::string ruta = it->Ruta;
        vivos.erase(it);
        const long maxMb = uso.ru_maxrss / 1024;
        std::string problema;
        if (WIFSIGNALED(estado)) {
            const int senal = WTERMSIG(estado);
            problema = senal == SIGXCPU  ? "used more than " + std::to_string(segundos) + " s of processor time"
                       : senal == SIGALRM ? "did not end within " + std::to_string(segundos * 10) + " s"
                                          : std::string("killed by signal ") + strsignal(senal);
        } else if (WIFEXITED(estado)) {
            switch (WEXITSTATUS(estado)) {
            case Aceptado: ++cuentas["aceptados"]; break;
            case Rechazado: ++cuentas["rechazados"]; break;
            case ExcepcionAjena: problema = "an exception that is not a std::exception"; break;
            default: problema = "sanitizer report (exit " + std::to_string(WEXITSTATUS(estado)) + ")"; break;
            }
        }
        if (problema.empty() && maxMb > megas)
            problema = "used " + std::to_string(maxMb) + " MiB";
        if (!problema.empty())
            problemas.push_back(ruta + ": " + problema);
    };
    while (siguiente < rutas.size() || !vivos.empty()) {
        while (siguiente < rutas.size() && static_cast<int>(vivos.size()) < procesos) {
            const std::string ruta = rutas[siguiente++];
            std::fflush(stdout);
            const pid_t pid = fork();
            if (pid == 0) {
                // The bound is processor time, which a loaded machine does
                // not stretch; a child that waits without working is
                // stopped by the clock, ten times later.
                const rlimit cpu{static_cast<rlim_t>(segundos), static_cast<rlim_t>(segundos) + 5};
                setrlimit(RLIMIT_CPU, &cpu);
                alarm(static_cast<unsigned>(segundos) * 10);
                std::exit(Abrir(ruta));
            }
            if (pid < 0) {
                problemas.push_back(ruta + ": fork failed: " + std::strerror(errno));
                continue;
            }
            vivos.push_back({pid, ruta});
        }
        esperarUno();
    }
    for (const auto& p : problemas)
        std::printf("FAIL %s\n", p.c_str());
    std::printf("%zu files: %d accepted, %d refused, %zu crashed, hung or ran out of memory\n", rutas.size(),
                cuentas["aceptados"], cuentas["rechazados"], problemas.size());
    return problemas.empty() ? 0 : 1;
}
