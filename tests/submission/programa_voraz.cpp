// An outside tool gone wrong, in each way the runner must hold:
//
//   programa_voraz FICHERO
//       takes memory without end: one mebibyte after another, filled;
//       refused memory, it keeps what it has and waits to be stopped.
//   programa_voraz FICHERO reparte N
//       starts N children that each take memory in the same way, at a
//       steady pace (a mebibyte every 8 ms), and waits for them.
//   programa_voraz FICHERO reparte N KIB SEGUNDOS
//       starts N children that bring the memory of the whole group (this
//       tool and its children, counted as the runner counts it: the address
//       space, or the resident memory under AddressSanitizer) to exactly
//       KIB kibibytes, hold it SEGUNDOS seconds and end; the tool ends after
//       them.
//   programa_voraz FICHERO bifurca SEGUNDOS MARCA
//       starts a child and ends at once; the child runs SEGUNDOS seconds
//       (a fraction allowed),
//       then writes the file MARCA and ends.
//   programa_voraz FICHERO persiste
//       starts a child; both run until they are killed.
//
// Once its children have started, the tool writes to FICHERO (through a
// temporary name, so the file is whole when it appears) one number a line:
// its process id, its process group's id, then its children's ids.
// It never takes more than 4 GiB a process, so that a runner without a
// memory limit cannot exhaust the machine under test.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define VORAZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORAZ_ASAN 1
#endif
#endif

constexpr std::size_t Bloque = std::size_t(1) << 20;
constexpr std::size_t MaximoBloques = 4096;
constexpr int MaximoHijos = 16;
// Reachable from outside this function, so that no block is optimised away.
char* bloques[MaximoBloques];

void Dormir(long milisegundos)
{
    timespec t{milisegundos / 1000, (milisegundos % 1000) * 1000000};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Takes memory without end, a block every `pausa` ms; refused, it waits.
[[noreturn]] void Devorar(long pausa)
{
    std::size_t n = 0;
    for (;;) {
        if (n < MaximoBloques) {
            if (char* p = static_cast<char*>(std::malloc(Bloque))) {
                std::memset(p, 1, Bloque);
                bloques[n++] = p;
                if (pausa > 0)
                    Dormir(pausa);
                continue;
            }
        }
        ::pause();
    }
}

// This process's memory as the runner counts it, in bytes; read with plain
// system calls into the stack, so that reading it takes none.
long long MemoriaPropia()
{
#ifdef VORAZ_ASAN
    const char* clave = "\nVmRSS:";
#else
    const char* clave = "\nVmSize:";
#endif
    char texto[8192];
    const int fd = ::open("/proc/self/status", O_RDONLY);
    if (fd < 0)
        return -1;
    ssize_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, texto + total, sizeof texto - 1 - std::size_t(total));
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    texto[total] = 0;
    const char* p = std::strstr(texto, clave);
    return p ? std::strtoll(p + std::strlen(clave), nullptr, 10) * 1024 : -1;
}

// Writes the numbers, one a line, to `destino` through a temporary name;
// plain system calls, no memory taken.
bool Anotar(const char* destino, const long* numeros, int cuantos)
{
    char temporal[4096];
    if (std::snprintf(temporal, sizeof temporal, "%s.tmp", destino) >= int(sizeof temporal))
        return false;
    char texto[64 * (MaximoHijos + 2)];
    int largo = 0;
    for (int i = 0; i < cuantos; ++i)
        largo += std::snprintf(texto + largo, sizeof texto - std::size_t(largo), "%ld\n", numeros[i]);
    const int fd = ::open(temporal, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool escrito = ::write(fd, texto, std::size_t(largo)) == largo;
    return ::close(fd) == 0 && escrito && ::rename(temporal, destino) == 0;
}

bool AnotarFamilia(const char* destino, const pid_t* hijos, int cuantos)
{
    long numeros[MaximoHijos + 2];
    numeros[0] = long(::getpid());
    numeros[1] = long(::getpgrp());
    for (int i = 0; i < cuantos; ++i)
        numeros[2 + i] = long(hijos[i]);
    return Anotar(destino, numeros, cuantos + 2);
}

// Waits for every child, then ends.
[[noreturn]] void EsperarHijos()
{
    while (::wait(nullptr) > 0 || errno == EINTR) {
    }
    ::_exit(0);
}

// A child of the exact-memory mode: takes what brings its own memory to the
// share it reads from `entrada`, holds it, and ends.
[[noreturn]] void TomarParte(int entrada, long segundos)
{
    long long parte = 0;
    if (::read(entrada, &parte, sizeof parte) != ssize_t(sizeof parte))
        ::_exit(3);
    // Read once before, so that the reading's own stack is already there.
    MemoriaPropia();
    const long long falta = parte - MemoriaPropia();
    if (falta > 0) {
        void* p = ::mmap(nullptr, std::size_t(falta), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            ::_exit(4);
        const long pagina = ::sysconf(_SC_PAGESIZE);
        for (long long i = 0; i < falta; i += pagina)
            static_cast<volatile char*>(p)[i] = 1;
    }
    Dormir(segundos * 1000);
    ::_exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const char* destino = argv[1];
    const char* modo = argc > 2 ? argv[2] : "";

    if (std::strcmp(modo, "reparte") == 0 && argc == 4) {
        const int n = std::atoi(argv[3]);
        if (n < 1 || n > MaximoHijos)
            return 2;
        pid_t hijos[MaximoHijos];
        for (int i = 0; i < n; ++i) {
            hijos[i] = ::fork();
            if (hijos[i] < 0)
                return 3;
            if (hijos[i] == 0)
                Devorar(8);
        }
        if (!AnotarFamilia(destino, hijos, n))
            return 3;
        EsperarHijos();
    }

    if (std::strcmp(modo, "reparte") == 0 && argc == 6) {
        const int n = std::atoi(argv[3]);
        const long long total = std::atoll(argv[4]) * 1024;
        const long segundos = std::atol(argv[5]);
        if (n < 1 || n > MaximoHijos || total <= 0)
            return 2;
        pid_t hijos[MaximoHijos];
        int salidas[MaximoHijos];
        for (int i = 0; i < n; ++i) {
            int tubo[2];
            if (::pipe(tubo) != 0)
                return 3;
            hijos[i] = ::fork();
            if (hijos[i] < 0)
                return 3;
            if (hijos[i] == 0) {
                ::close(tubo[1]);
                TomarParte(tubo[0], segundos);
            }
            ::close(tubo[0]);
            salidas[i] = tubo[1];
        }
        if (!AnotarFamilia(destino, hijos, n))
            return 3;
        // This tool's own share is what it holds now, and keeps while it
        // waits; the children share the rest, in whole pages.
        MemoriaPropia();
        const long long propia = MemoriaPropia();
        const long long pagina = ::sysconf(_SC_PAGESIZE);
        const long long cada = (total - propia) / n / pagina * pagina;
        for (int i = 0; i < n; ++i) {
            const long long parte = i + 1 < n ? cada : total - propia - cada * (n - 1);
            if (::write(salidas[i], &parte, sizeof parte) != ssize_t(sizeof parte))
                return 3;
            ::close(salidas[i]);
        }
        EsperarHijos();
    }

    if (std::strcmp(modo, "bifurca") == 0 && argc == 5) {
        const double segundos = std::atof(argv[3]);
        const char* marca = argv[4];
        pid_t hijo = ::fork();
        if (hijo < 0)
            return 3;
        if (hijo == 0) {
            Dormir(long(segundos * 1000));
            const long fin = 1;
            ::_exit(Anotar(marca, &fin, 1) ? 0 : 3);
        }
        return AnotarFamilia(destino, &hijo, 1) ? 0 : 3;
    }

    if (std::strcmp(modo, "persiste") == 0 && argc == 3) {
        pid_t hijo = ::fork();
        if (hijo < 0)
            return 3;
        if (hijo == 0) {
            for (;;)
                ::pause();
        }
        if (!AnotarFamilia(destino, &hijo, 1))
            return 3;
        for (;;)
            ::pause();
    }

    if (argc != 2)
        return 2;
    const long numeros[] = {long(::getpid()), long(::getpgrp())};
    if (!Anotar(destino, numeros, 2))
        return 3;
    Devorar(0);
}
