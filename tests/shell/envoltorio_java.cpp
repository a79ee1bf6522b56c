// Stands in a test's program folder as runtime/bin/java, in front of the
// real tool runtime, for tst_AnexoCortado. What it does comes from the
// environment, which the program hands on to its tools:
//
//   ZOVAN_PRUEBA_JAVA        the real runtime (required)
//   ZOVAN_PRUEBA_PASO        conversor | fusio | capcaleres: the step whose
//   ZOVAN_PRUEBA_LIMITE      process gets this file-size limit in bytes
//   ZOVAN_PRUEBA_REGISTRO    a file to which each step adds one line,
//   ZOVAN_PRUEBA_TEMPORALS   measured in this folder (the tools' work
//                            folder's disk):
//       PASO step used-before used-after largest-new-file
//     the bytes used on that disk before and after the step, and the size
//     of the largest file the step left in the generation's folder (or its
//     output, for the header-and-footer tool).
//
// The step is told by the main class on the command line. Without a
// record, the runtime replaces this program (exec), so the program's runner
// sees the tool itself.

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string Paso(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto termina = [&a](const std::string& fin) {
            return a.size() >= fin.size() && a.compare(a.size() - fin.size(), fin.size(), fin) == 0;
        };
        if (termina("pdfConv"))
            return "conversor";
        if (termina("PdfMerge"))
            return "fusio";
        if (termina("PostProcesoCabsPies"))
            return "capcaleres";
    }
    return {};
}

long long Usado(const char* carpeta)
{
    struct statvfs s {};
    if (!carpeta || ::statvfs(carpeta, &s) != 0)
        return -1;
    return (static_cast<long long>(s.f_blocks) - static_cast<long long>(s.f_bfree)) * static_cast<long long>(s.f_frsize);
}

// The largest regular file in the generation folders under the folder.
long long MayorFichero(const char* carpeta)
{
    namespace fs = std::filesystem;
    long long mayor = -1;
    std::error_code e;
    for (const fs::directory_entry& d : fs::directory_iterator(carpeta, e)) {
        if (d.path().filename().string().rfind(".zovan-anexo-", 0) != 0)
            continue;
        for (const fs::directory_entry& f : fs::directory_iterator(d.path(), e))
            if (f.is_regular_file(e) && f.path().extension() == ".pdf")
                mayor = std::max(mayor, static_cast<long long>(f.file_size(e)));
    }
    return mayor;
}

} // namespace

int main(int argc, char** argv)
{
    const char* real = std::getenv("ZOVAN_PRUEBA_JAVA");
    if (!real || !*real) {
        std::fprintf(stderr, "envoltorio_java: no ZOVAN_PRUEBA_JAVA\n");
        return 125;
    }
    const std::string paso = Paso(argc, argv);
    argv[0] = const_cast<char*>(real);

    if (const char* limite = std::getenv("ZOVAN_PRUEBA_LIMITE"); limite && *limite) {
        const char* suyo = std::getenv("ZOVAN_PRUEBA_PASO");
        if (suyo && paso == suyo) {
            struct rlimit l {};
            if (::getrlimit(RLIMIT_FSIZE, &l) != 0)
                return 125;
            l.rlim_cur = static_cast<rlim_t>(std::strtoll(limite, nullptr, 10));
            if (::setrlimit(RLIMIT_FSIZE, &l) != 0)
                return 125;
        }
    }

    const char* registro = std::getenv("ZOVAN_PRUEBA_REGISTRO");
    if (!registro || !*registro) {
        ::execv(real, argv);
        std::perror("envoltorio_java: execv");
        return 125;
    }
    const char* temporals = std::getenv("ZOVAN_PRUEBA_TEMPORALS");
    const long long antes = Usado(temporals);
    const pid_t hijo = ::fork();
    if (hijo < 0)
        return 125;
    if (hijo == 0) {
        ::execv(real, argv);
        ::_exit(125);
    }
    int estado = 0;
    while (::waitpid(hijo, &estado, 0) < 0) {
    }
    const long long despues = Usado(temporals);
    long long mayor = -1;
    if (paso == "capcaleres" && argc >= 3) {
        std::error_code e;
        mayor = static_cast<long long>(std::filesystem::file_size(argv[argc - 2], e));
        if (e)
            mayor = -1;
    } else if (temporals) {
        mayor = MayorFichero(temporals);
    }
    if (FILE* f = std::fopen(registro, "a")) {
        std::fprintf(f, "PASO %s %lld %lld %lld\n", paso.c_str(), antes, despues, mayor);
        std::fclose(f);
    }
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 125;
}
