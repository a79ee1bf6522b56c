// Linked into every executable of the sanitized build (see
// cmake/ZovanSanitizado.cmake): points the undefined behaviour runtime's own
// report file at the log_path of UBSAN_OPTIONS, which it would otherwise
// pass to the address runtime's file and leave its own reports on standard
// error. Does nothing when the process has no such runtime or no log_path.
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

// The last log_path= of the options (a later flag overrides an earlier
// one), up to the next separator the runtimes' parser knows, into `destino`.
static int zovan_ruta_informe(const char* opciones, char* destino, size_t capacidad)
{
    static const char separadores[] = " ,:\t\n\r";
    static const char clave[] = "log_path=";
    const size_t largoClave = sizeof(clave) - 1;
    int hallada = 0;
    for (const char* p = opciones; (p = strstr(p, clave)) != NULL; p += largoClave) {
        if (p != opciones && strchr(separadores, p[-1]) == NULL)
            continue; // part of another flag's name
        const char* valor = p + largoClave;
        const size_t largo = strcspn(valor, separadores);
        if (largo == 0 || largo >= capacidad)
            continue;
        memcpy(destino, valor, largo);
        destino[largo] = '\0';
        hallada = 1;
    }
    return hallada;
}

__attribute__((constructor(101))) static void zovan_informe_ubsan(void)
{
    const char* opciones = getenv("UBSAN_OPTIONS");
    static char ruta[4096];
    if (opciones == NULL || !zovan_ruta_informe(opciones, ruta, sizeof ruta))
        return;
    void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (ubsan == NULL)
        return;
    // The handle's own definition, not the address runtime's that the
    // process's global lookup finds first.
    void (*fijar)(const char*) = (void (*)(const char*))dlsym(ubsan, "__sanitizer_set_report_path");
    if (fijar != NULL)
        fijar(ruta);
    dlclose(ubsan);
}
