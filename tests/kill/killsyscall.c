/* Kill points for the kill harness's enumerated mode, preloaded into the
 * real program (LD_PRELOAD): every call of the C library that changes a file
 * (writing a regular file, creating, truncating, renaming, linking, removing,
 * making folders, syncing, copying between files, changing modes) is counted
 * while the driver has armed the count (ZovanKillArmar, looked up by the
 * killdriver plugin), over all threads as one sequence.
 *
 *   ZOVAN_KILL_PUNTO  N > 0: the program kills itself (SIGKILL) at its Nth
 *                     counted call, before making it; 0 or unset: never
 *   ZOVAN_KILL_TRAZA  a file that gets one line per counted call:
 *                     "N call path-or-fd", with " MORT" on the call killed
 *
 * A child process inherits the preload but not the arming: the tools the
 * program runs are not counted (the harness kills them with the program's
 * process group). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static int armado;
static long cuenta;

static long Punto(void)
{
    static long punto = -1;
    if (punto < 0) {
        const char* v = getenv("ZOVAN_KILL_PUNTO");
        punto = v ? strtol(v, NULL, 10) : 0;
    }
    return punto;
}

static ssize_t (*EscribirReal(void))(int, const void*, size_t)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    return real;
}

static int Traza(void)
{
    static int fd = -2;
    if (fd == -2) {
        const char* v = getenv("ZOVAN_KILL_TRAZA");
        int (*abrir)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
        fd = v && *v ? abrir(v, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    return fd;
}

static int Armado(void)
{
    return __atomic_load_n(&armado, __ATOMIC_SEQ_CST);
}

static int EsFicheroRegular(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

/* Counts one call; at the chosen point, dies before making it. The trace
 * goes through the C library's own write, which is not counted. */
static void Contar(const char* llamada, const char* ruta, int fd)
{
    if (!Armado())
        return;
    const int errno_guardado = errno;
    const long n = __atomic_add_fetch(&cuenta, 1, __ATOMIC_SEQ_CST);
    const int matar = n == Punto();
    if (Traza() >= 0) {
        char linea[600];
        int l = ruta ? snprintf(linea, sizeof linea, "%ld %s %s%s\n", n, llamada, ruta, matar ? " MORT" : "")
                     : snprintf(linea, sizeof linea, "%ld %s fd%d%s\n", n, llamada, fd, matar ? " MORT" : "");
        if (l > (int)sizeof linea - 1)
            l = (int)sizeof linea - 1;
        if (l > 0)
            EscribirReal()(Traza(), linea, (size_t)l);
    }
    if (matar)
        kill(getpid(), SIGKILL);
    errno = errno_guardado;
}

static void ContarSiRegular(const char* llamada, int fd)
{
    if (Armado() && EsFicheroRegular(fd))
        Contar(llamada, NULL, fd);
}

__attribute__((visibility("default"))) void ZovanKillArmar(int activo)
{
    __atomic_store_n(&armado, activo != 0, __ATOMIC_SEQ_CST);
}

#define REAL(tipo, nombre) \
    static __typeof__(tipo) real; \
    if (!real) \
        real = (__typeof__(tipo))dlsym(RTLD_NEXT, nombre)

ssize_t write(int fd, const void* b, size_t n)
{
    ContarSiRegular("write", fd);
    return EscribirReal()(fd, b, n);
}

ssize_t pwrite(int fd, const void* b, size_t n, off_t o)
{
    REAL(ssize_t(*)(int, const void*, size_t, off_t), "pwrite");
    ContarSiRegular("pwrite", fd);
    return real(fd, b, n, o);
}

ssize_t pwrite64(int fd, const void* b, size_t n, off64_t o)
{
    REAL(ssize_t(*)(int, const void*, size_t, off64_t), "pwrite64");
    ContarSiRegular("pwrite", fd);
    return real(fd, b, n, o);
}

ssize_t writev(int fd, const struct iovec* v, int n)
{
    REAL(ssize_t(*)(int, const struct iovec*, int), "writev");
    ContarSiRegular("writev", fd);
    return real(fd, v, n);
}

/* An open counts when it creates or truncates a file. */
#define ABRIR(nombre, llamada, ...) \
    mode_t modo = 0; \
    if (flags & (O_CREAT | O_TMPFILE)) { \
        va_list a; \
        va_start(a, flags); \
        modo = va_arg(a, mode_t); \
        va_end(a); \
    } \
    if (flags & (O_CREAT | O_TRUNC)) \
        Contar(llamada, ruta, -1); \
    return real(__VA_ARGS__, flags, modo)

int open(const char* ruta, int flags, ...)
{
    REAL(int (*)(const char*, int, ...), "open");
    ABRIR(open, "open", ruta);
}

int open64(const char* ruta, int flags, ...)
{
    REAL(int (*)(const char*, int, ...), "open64");
    ABRIR(open64, "open", ruta);
}

int openat(int dir, const char* ruta, int flags, ...)
{
    REAL(int (*)(int, const char*, int, ...), "openat");
    ABRIR(openat, "openat", dir, ruta);
}

int openat64(int dir, const char* ruta, int flags, ...)
{
    REAL(int (*)(int, const char*, int, ...), "openat64");
    ABRIR(openat64, "openat", dir, ruta);
}

int creat(const char* ruta, mode_t m)
{
    REAL(int (*)(const char*, mode_t), "creat");
    Contar("creat", ruta, -1);
    return real(ruta, m);
}

/* The calls that change the file system whatever their arguments. */
#define CON_RUTA(nombre, ruta, tipo, ...) \
    REAL(tipo, #nombre); \
    Contar(#nombre, ruta, -1); \
    return real(__VA_ARGS__)
#define CON_FD(nombre, fd, tipo, ...) \
    REAL(tipo, #nombre); \
    Contar(#nombre, NULL, fd); \
    return real(__VA_ARGS__)

int rename(const char* a, const char* b) { CON_RUTA(rename, a, int (*)(const char*, const char*), a, b); }
int renameat(int da, const char* a, int db, const char* b)
{
    CON_RUTA(renameat, a, int (*)(int, const char*, int, const char*), da, a, db, b);
}
int renameat2(int da, const char* a, int db, const char* b, unsigned int f)
{
    CON_RUTA(renameat2, a, int (*)(int, const char*, int, const char*, unsigned int), da, a, db, b, f);
}
int link(const char* a, const char* b) { CON_RUTA(link, b, int (*)(const char*, const char*), a, b); }
int linkat(int da, const char* a, int db, const char* b, int f)
{
    CON_RUTA(linkat, b, int (*)(int, const char*, int, const char*, int), da, a, db, b, f);
}
int symlink(const char* a, const char* b) { CON_RUTA(symlink, b, int (*)(const char*, const char*), a, b); }
int unlink(const char* ruta) { CON_RUTA(unlink, ruta, int (*)(const char*), ruta); }
int unlinkat(int dir, const char* ruta, int f) { CON_RUTA(unlinkat, ruta, int (*)(int, const char*, int), dir, ruta, f); }
int rmdir(const char* ruta) { CON_RUTA(rmdir, ruta, int (*)(const char*), ruta); }
int mkdir(const char* ruta, mode_t m) { CON_RUTA(mkdir, ruta, int (*)(const char*, mode_t), ruta, m); }
int mkdirat(int dir, const char* ruta, mode_t m) { CON_RUTA(mkdirat, ruta, int (*)(int, const char*, mode_t), dir, ruta, m); }
char* mkdtemp(char* plantilla) { CON_RUTA(mkdtemp, plantilla, char* (*)(char*), plantilla); }
int chmod(const char* ruta, mode_t m) { CON_RUTA(chmod, ruta, int (*)(const char*, mode_t), ruta, m); }
int truncate(const char* ruta, off_t l) { CON_RUTA(truncate, ruta, int (*)(const char*, off_t), ruta, l); }
int fsync(int fd) { CON_FD(fsync, fd, int (*)(int), fd); }
int fdatasync(int fd) { CON_FD(fdatasync, fd, int (*)(int), fd); }
int ftruncate(int fd, off_t l) { CON_FD(ftruncate, fd, int (*)(int, off_t), fd, l); }
int ftruncate64(int fd, off64_t l) { CON_FD(ftruncate64, fd, int (*)(int, off64_t), fd, l); }
int fchmod(int fd, mode_t m) { CON_FD(fchmod, fd, int (*)(int, mode_t), fd, m); }
ssize_t copy_file_range(int a, off64_t* oa, int b, off64_t* ob, size_t n, unsigned int f)
{
    CON_FD(copy_file_range, b, ssize_t(*)(int, off64_t*, int, off64_t*, size_t, unsigned int), a, oa, b, ob, n, f);
}

ssize_t sendfile(int b, int a, off_t* o, size_t n)
{
    REAL(ssize_t(*)(int, int, off_t*, size_t), "sendfile");
    ContarSiRegular("sendfile", b);
    return real(b, a, o, n);
}

ssize_t sendfile64(int b, int a, off64_t* o, size_t n)
{
    REAL(ssize_t(*)(int, int, off64_t*, size_t), "sendfile64");
    ContarSiRegular("sendfile", b);
    return real(b, a, o, n);
}
