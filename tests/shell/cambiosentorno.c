/* Every change of the environment and of the C library's locale, preloaded
 * into a program (LD_PRELOAD): setenv, unsetenv, putenv, clearenv, and
 * setlocale with a locale (a change; a query passes unrecorded). Each is
 * written, before it runs, as one line to the file named by
 * ZOVAN_TRAZA_ENTORNO when the library was loaded:
 *
 *   <pid> <call> <argument> hilos=<threads of the process at the call>
 *
 * glibc's setenv, unsetenv and setlocale are unsafe beside another thread
 * that reads the environment or the locale: a line with more than one
 * thread is a change made while that could happen. The threads are those
 * the system lists in /proc/self/task.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char traza[PATH_MAX];

__attribute__((constructor)) static void Iniciar(void)
{
    const char* ruta = getenv("ZOVAN_TRAZA_ENTORNO");
    if (ruta)
        snprintf(traza, sizeof traza, "%s", ruta);
}

static int Hilos(void)
{
    DIR* d = opendir("/proc/self/task");
    if (!d)
        return -1;
    int n = 0;
    for (struct dirent* e = readdir(d); e; e = readdir(d))
        if (e->d_name[0] != '.')
            ++n;
    closedir(d);
    return n;
}

static void Anotar(const char* llamada, const char* argumento)
{
    if (!traza[0])
        return;
    char linea[512];
    const int n = snprintf(linea, sizeof linea, "%ld %s %s hilos=%d\n", (long)getpid(), llamada,
                           argumento ? argumento : "(null)", Hilos());
    const int fd = open(traza, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (write(fd, linea, n < (int)sizeof linea ? (size_t)n : sizeof linea - 1) < 0) {
        /* Nothing to do: the test sees the line missing. */
    }
    close(fd);
}

#define REAL(tipo, nombre) \
    static __typeof__(tipo)* real; \
    if (!real) \
        real = (__typeof__(tipo)*)dlsym(RTLD_NEXT, nombre)

__attribute__((visibility("default"))) int setenv(const char* nombre, const char* valor, int sustituir)
{
    REAL(setenv, "setenv");
    Anotar("setenv", nombre);
    return real(nombre, valor, sustituir);
}

__attribute__((visibility("default"))) int unsetenv(const char* nombre)
{
    REAL(unsetenv, "unsetenv");
    Anotar("unsetenv", nombre);
    return real(nombre);
}

__attribute__((visibility("default"))) int putenv(char* definicion)
{
    REAL(putenv, "putenv");
    /* The name only: the value is not the trace's business. */
    char nombre[128];
    snprintf(nombre, sizeof nombre, "%s", definicion);
    nombre[strcspn(nombre, "=")] = 0;
    Anotar("putenv", nombre);
    return real(definicion);
}

__attribute__((visibility("default"))) int clearenv(void)
{
    REAL(clearenv, "clearenv");
    Anotar("clearenv", "");
    return real();
}

__attribute__((visibility("default"))) char* setlocale(int categoria, const char* locale)
{
    REAL(setlocale, "setlocale");
    if (locale) {
        char argumento[128];
        snprintf(argumento, sizeof argumento, "%d:\"%s\"", categoria, locale);
        Anotar("setlocale", argumento);
    }
    return real(categoria, locale);
}
