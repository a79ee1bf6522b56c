// Takes memory without end, as a tool gone wrong would: writes its process
// id to the file named by its argument (for the test to watch it), then
// takes and fills one mebibyte after another. Refused memory, it keeps what
// it has and waits to be stopped. It never takes more than 4 GiB, so that a
// runner without a memory limit cannot exhaust the machine under test.
//
//   programa_voraz PID_FILE

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t Bloque = std::size_t(1) << 20;
constexpr std::size_t MaximoBloques = 4096;
// Reachable from outside this function, so that no block is optimised away.
char* bloques[MaximoBloques];

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string destino = argv[1];
    const std::string temporal = destino + ".tmp";
    std::FILE* f = std::fopen(temporal.c_str(), "w");
    if (!f)
        return 3;
    std::fprintf(f, "%ld\n", long(::getpid()));
    if (std::fclose(f) != 0 || std::rename(temporal.c_str(), destino.c_str()) != 0)
        return 3;
    std::size_t n = 0;
    for (;;) {
        if (n < MaximoBloques) {
            if (char* p = static_cast<char*>(std::malloc(Bloque))) {
                std::memset(p, 1, Bloque);
                bloques[n++] = p;
                continue;
            }
        }
        ::pause();
    }
}
