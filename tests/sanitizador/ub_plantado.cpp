// A program that commits undefined behaviour on purpose, built only in the
// sanitized build: `ub_plantado entero` overflows a signed integer,
// `ub_plantado flotante` converts a double out of an int's range. Under the
// sanitizers it must die with a report in the report folder; scripts/test-sanitized
// checks that before it runs the suite.
#include <climits>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const char* modo = argc > 1 ? argv[1] : "entero";
    // volatile: the compiler must not fold the operations away.
    volatile int grande = INT_MAX;
    volatile double enorme = 1e30;
    if (std::strcmp(modo, "entero") == 0) {
        const int suma = grande + argc;
        std::printf("%d\n", suma);
    } else if (std::strcmp(modo, "flotante") == 0) {
        const int cortado = static_cast<int>(enorme);
        std::printf("%d\n", cortado);
    } else {
        std::fprintf(stderr, "ub_plantado: entero | flotante\n");
        return 2;
    }
    // Only reached when nothing caught the undefined behaviour.
    return 0;
}
