/* Write failures on demand, preloaded into a test (LD_PRELOAD): once the
 * test has armed a rule (ZovanFalloFijar, looked up with dlsym), every call
 * of the chosen kinds whose file matches a pattern fails with the chosen
 * error number, as a full disk, an exhausted quota, a failing disk or a
 * read-only one would make it fail, without touching the call. Nothing is
 * armed at start, and a child process inherits the preload but not the
 * rule: the tools the program runs are never made to fail.
 *
 *   ZovanFalloFijar(llamadas, patron, error)
 *       llamadas  the kinds, separated by commas: "open" (an open that
 *                 writes, creates or truncates), "write" (write, pwrite,
 *                 writev on a regular file), "fsync", "fdatasync",
 *                 "rename" (rename, renameat, renameat2: the source or the
 *                 target matches), "close" (the close of a file opened for
 *                 writing)
 *       patron    an fnmatch pattern over the file's absolute path (for a
 *                 call on a descriptor, the path it was opened with as the
 *                 system names it); NULL disarms
 *       error     the errno value the call fails with
 *   ZovanFalloCuenta()  how many calls failed since the rule was set
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

enum {
    kAbrir = 1 << 0,
    kEscribir = 1 << 1,
    kFsync = 1 << 2,
    kFdatasync = 1 << 3,
    kRenombrar = 1 << 4,
    kCerrar = 1 << 5,
};

static pthread_mutex_t cerrojo = PTHREAD_MUTEX_INITIALIZER;
static int llamadasArmadas; /* read without the lock as a quick test */
static char patronArmado[PATH_MAX];
static int errorArmado;
static long fallidas;

#define REAL(tipo, nombre) \
    static __typeof__(tipo) real; \
    if (!real) \
        real = (__typeof__(tipo))dlsym(RTLD_NEXT, nombre)

__attribute__((visibility("default"))) void ZovanFalloFijar(const char* llamadas, const char* patron, int error)
{
    int mascara = 0;
    if (patron && llamadas) {
        char copia[256];
        snprintf(copia, sizeof copia, "%s", llamadas);
        char* resto = NULL;
        for (char* t = strtok_r(copia, ",", &resto); t; t = strtok_r(NULL, ",", &resto)) {
            if (!strcmp(t, "open"))
                mascara |= kAbrir;
            else if (!strcmp(t, "write"))
                mascara |= kEscribir;
            else if (!strcmp(t, "fsync"))
                mascara |= kFsync;
            else if (!strcmp(t, "fdatasync"))
                mascara |= kFdatasync;
            else if (!strcmp(t, "rename"))
                mascara |= kRenombrar;
            else if (!strcmp(t, "close"))
                mascara |= kCerrar;
        }
    }
    pthread_mutex_lock(&cerrojo);
    snprintf(patronArmado, sizeof patronArmado, "%s", patron ? patron : "");
    errorArmado = error;
    fallidas = 0;
    __atomic_store_n(&llamadasArmadas, mascara, __ATOMIC_SEQ_CST);
    pthread_mutex_unlock(&cerrojo);
}

__attribute__((visibility("default"))) long ZovanFalloCuenta(void)
{
    pthread_mutex_lock(&cerrojo);
    const long n = fallidas;
    pthread_mutex_unlock(&cerrojo);
    return n;
}

/* Whether a call of this kind on this path fails now; when it does, errno
 * is set and the failure counted. */
static int Fallar(int llamada, const char* ruta)
{
    if (!(__atomic_load_n(&llamadasArmadas, __ATOMIC_SEQ_CST) & llamada) || !ruta)
        return 0;
    pthread_mutex_lock(&cerrojo);
    const int falla = (llamadasArmadas & llamada) && fnmatch(patronArmado, ruta, 0) == 0;
    const int error = errorArmado;
    if (falla)
        ++fallidas;
    pthread_mutex_unlock(&cerrojo);
    if (falla)
        errno = error;
    return falla;
}

/* The path a descriptor was opened with, for a regular file only. */
static int RutaDescriptor(int fd, char* ruta, size_t tamano)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    char enlace[64];
    snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(enlace, ruta, tamano - 1);
    if (n <= 0)
        return 0;
    ruta[n] = 0;
    return 1;
}

static int FallarDescriptor(int llamada, int fd)
{
    if (!(__atomic_load_n(&llamadasArmadas, __ATOMIC_SEQ_CST) & llamada))
        return 0;
    const int guardado = errno;
    char ruta[PATH_MAX];
    if (!RutaDescriptor(fd, ruta, sizeof ruta)) {
        errno = guardado;
        return 0;
    }
    if (Fallar(llamada, ruta))
        return 1;
    errno = guardado;
    return 0;
}

/* The absolute form of a path given to an open or a rename. */
static int FallarRuta(int llamada, int dir, const char* ruta)
{
    if (!(__atomic_load_n(&llamadasArmadas, __ATOMIC_SEQ_CST) & llamada) || !ruta)
        return 0;
    const int guardado = errno;
    char completa[PATH_MAX];
    if (ruta[0] == '/') {
        snprintf(completa, sizeof completa, "%s", ruta);
    } else {
        char base[PATH_MAX];
        if (dir == AT_FDCWD) {
            if (!getcwd(base, sizeof base))
                base[0] = 0;
        } else {
            char enlace[64];
            snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", dir);
            const ssize_t n = readlink(enlace, base, sizeof base - 1);
            base[n > 0 ? n : 0] = 0;
        }
        snprintf(completa, sizeof completa, "%s/%s", base, ruta);
    }
    if (Fallar(llamada, completa))
        return 1;
    errno = guardado;
    return 0;
}

static int Escribe(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

#define ABRIR(nombre, dir, ...) \
    mode_t modo = 0; \
    if (flags & (O_CREAT | O_TMPFILE)) { \
        va_list a; \
        va_start(a, flags); \
        modo = va_arg(a, mode_t); \
        va_end(a); \
    } \
    if (Escribe(flags) && FallarRuta(kAbrir, dir, ruta)) \
        return -1; \
    return real(__VA_ARGS__, flags, modo)

int open(const char* ruta, int flags, ...)
{
    REAL(int (*)(const char*, int, ...), "open");
    ABRIR(open, AT_FDCWD, ruta);
}

int open64(const char* ruta, int flags, ...)
{
    REAL(int (*)(const char*, int, ...), "open64");
    ABRIR(open64, AT_FDCWD, ruta);
}

int openat(int dir, const char* ruta, int flags, ...)
{
    REAL(int (*)(int, const char*, int, ...), "openat");
    ABRIR(openat, dir, dir, ruta);
}

int openat64(int dir, const char* ruta, int flags, ...)
{
    REAL(int (*)(int, const char*, int, ...), "openat64");
    ABRIR(openat64, dir, dir, ruta);
}

int creat(const char* ruta, mode_t m)
{
    REAL(int (*)(const char*, mode_t), "creat");
    if (FallarRuta(kAbrir, AT_FDCWD, ruta))
        return -1;
    return real(ruta, m);
}

ssize_t write(int fd, const void* b, size_t n)
{
    REAL(ssize_t(*)(int, const void*, size_t), "write");
    if (FallarDescriptor(kEscribir, fd))
        return -1;
    return real(fd, b, n);
}

ssize_t pwrite(int fd, const void* b, size_t n, off_t o)
{
    REAL(ssize_t(*)(int, const void*, size_t, off_t), "pwrite");
    if (FallarDescriptor(kEscribir, fd))
        return -1;
    return real(fd, b, n, o);
}

ssize_t pwrite64(int fd, const void* b, size_t n, off64_t o)
{
    REAL(ssize_t(*)(int, const void*, size_t, off64_t), "pwrite64");
    if (FallarDescriptor(kEscribir, fd))
        return -1;
    return real(fd, b, n, o);
}

ssize_t writev(int fd, const struct iovec* v, int n)
{
    REAL(ssize_t(*)(int, const struct iovec*, int), "writev");
    if (FallarDescriptor(kEscribir, fd))
        return -1;
    return real(fd, v, n);
}

int fsync(int fd)
{
    REAL(int (*)(int), "fsync");
    if (FallarDescriptor(kFsync, fd))
        return -1;
    return real(fd);
}

int fdatasync(int fd)
{
    REAL(int (*)(int), "fdatasync");
    if (FallarDescriptor(kFdatasync, fd))
        return -1;
    return real(fd);
}

/* A close that fails has still closed the descriptor, as the system's
 * does (an error reported at close by a network or quota-checking file
 * system). */
int close(int fd)
{
    REAL(int (*)(int), "close");
    int falla = 0;
    if (__atomic_load_n(&llamadasArmadas, __ATOMIC_SEQ_CST) & kCerrar) {
        const int flags = fcntl(fd, F_GETFL);
        falla = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && FallarDescriptor(kCerrar, fd);
    }
    const int guardado = errno;
    const int r = real(fd);
    if (falla) {
        errno = guardado;
        return -1;
    }
    return r;
}

int rename(const char* a, const char* b)
{
    REAL(int (*)(const char*, const char*), "rename");
    if (FallarRuta(kRenombrar, AT_FDCWD, a) || FallarRuta(kRenombrar, AT_FDCWD, b))
        return -1;
    return real(a, b);
}

int renameat(int da, const char* a, int db, const char* b)
{
    REAL(int (*)(int, const char*, int, const char*), "renameat");
    if (FallarRuta(kRenombrar, da, a) || FallarRuta(kRenombrar, db, b))
        return -1;
    return real(da, a, db, b);
}

int renameat2(int da, const char* a, int db, const char* b, unsigned int f)
{
    REAL(int (*)(int, const char*, int, const char*, unsigned int), "renameat2");
    if (FallarRuta(kRenombrar, da, a) || FallarRuta(kRenombrar, db, b))
        return -1;
    return real(da, a, db, b, f);
}
