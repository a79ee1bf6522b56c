/* The door check at run time, preloaded into a test and every program it
 * starts (LD_PRELOAD): each open of a file for reading (open, open64,
 * openat, their fortified forms, fopen, freopen) under one of the watched
 * folders is written down with the call stack that made it, so that
 * tests/puertas/vigilar_lecturas.py can name the function that asked for it
 * and fail the test when that function is no door.
 *
 *   ZOVAN_VIGIA_REGISTRO  the file the reads are appended to, one line each:
 *                         "L <pid> <path> <object>+0x<offset>[:<symbol>]..."
 *                         (tab-separated, innermost frame first); unset:
 *                         nothing is watched
 *   ZOVAN_VIGIA_RAICES    the watched folders, separated by ":"
 *
 * What is no read is left alone: opens for writing only, of a new file
 * (O_CREAT with O_EXCL, O_TMPFILE), of a file emptied first (O_TRUNC), of a
 * path only (O_PATH), of a folder; a file that does not exist; a shared
 * library (code the loader or Qt's plugin scan maps). A stack is written
 * once per process, and only when a frame lies in an object of the build
 * (not under /usr or /lib). The desktop's own settings and caches (the
 * XDG folders, the hidden entries of the home folder) are not watched: Qt
 * and the system's libraries read them for themselves. In a child between
 * fork and exec nothing is
 * watched: it has no program code of its own to judge. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define MAX_RAICES 16
#define MAX_MARCOS 64
#define MAX_VISTOS 8192

static char raices[MAX_RAICES][1024];
static int nraices = -1;
static int registro = -1;
static int bifurcado;
static __thread int dentro;
static uint64_t vistos[MAX_VISTOS];

typedef int (*TOpen)(const char*, int, ...);
typedef int (*TOpenat)(int, const char*, int, ...);
typedef int (*TOpen2)(const char*, int);
typedef int (*TOpenat2)(int, const char*, int);
typedef FILE* (*TFopen)(const char*, const char*);
typedef FILE* (*TFreopen)(const char*, const char*, FILE*);

static void* Real(const char* nombre)
{
    return dlsym(RTLD_NEXT, nombre);
}

static dev_t registro_dev;
static ino_t registro_ino;

/* The log, open, and still the log: a program that closed every descriptor
 * and opened a file of its own under the same number is never written
 * into. */
static int AbrirRegistro(void)
{
    struct stat st;
    if (registro >= 0 && fstat(registro, &st) == 0 && st.st_dev == registro_dev && st.st_ino == registro_ino)
        return 1;
    const char* v = getenv("ZOVAN_VIGIA_REGISTRO");
    static TOpen abrir;
    if (!abrir)
        abrir = (TOpen)Real("open");
    registro = v && *v ? abrir(v, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    if (registro >= 0 && fstat(registro, &st) == 0) {
        registro_dev = st.st_dev;
        registro_ino = st.st_ino;
        return 1;
    }
    return 0;
}

static void Hijo(void)
{
    bifurcado = 1;
}

static void Preparar(void)
{
    if (nraices >= 0)
        return;
    const char* v = getenv("ZOVAN_VIGIA_RAICES");
    int n = 0;
    while (v && *v && n < MAX_RAICES) {
        const char* fin = strchr(v, ':');
        size_t largo = fin ? (size_t)(fin - v) : strlen(v);
        while (largo > 1 && v[largo - 1] == '/')
            --largo;
        if (largo > 0 && largo < sizeof raices[0] && v[0] == '/') {
            memcpy(raices[n], v, largo);
            raices[n][largo] = 0;
            ++n;
        }
        v = fin ? fin + 1 : NULL;
    }
    nraices = n;
}

__attribute__((constructor)) static void Iniciar(void)
{
    if (!getenv("ZOVAN_VIGIA_REGISTRO"))
        return;
    Preparar();
    pthread_atfork(NULL, NULL, Hijo);
    /* Opened now, so that a test counting its descriptors sees the same
     * number before and after what it tries. */
    AbrirRegistro();
    /* The first backtrace loads the unwinder: done here, outside any open. */
    void* marcos[2];
    dentro = 1;
    backtrace(marcos, 2);
    dentro = 0;
}

static int Lee(int flags)
{
    if (flags & O_PATH)
        return 0;
#ifdef O_TMPFILE
    if ((flags & O_TMPFILE) == O_TMPFILE)
        return 0;
#endif
    if ((flags & O_CREAT) && (flags & O_EXCL))
        return 0;
    const int acceso = flags & O_ACCMODE;
    if (acceso == O_WRONLY)
        return 0;
    if (acceso == O_RDWR && (flags & O_TRUNC))
        return 0;
    if (flags & O_DIRECTORY)
        return 0;
    return 1;
}

static int LeeModo(const char* modo)
{
    return modo && (modo[0] == 'r' || (modo[0] == 'a' && strchr(modo, '+')));
}

/* The absolute path of what is opened, into `salida`; 0 when too long. */
static int Absoluta(int dir, const char* ruta, char* salida, size_t tam)
{
    if (!ruta)
        return 0;
    if (ruta[0] == '/')
        return snprintf(salida, tam, "%s", ruta) < (int)tam;
    char base[4096];
    if (dir == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return 0;
    } else {
        char enlace[64];
        snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", dir);
        const ssize_t n = readlink(enlace, base, sizeof base - 1);
        if (n <= 0)
            return 0;
        base[n] = 0;
    }
    return snprintf(salida, tam, "%s/%s", base, ruta) < (int)tam;
}

static int Vigilada(const char* ruta)
{
    for (int i = 0; i < nraices; ++i) {
        const size_t n = strlen(raices[i]);
        if (strncmp(ruta, raices[i], n) == 0 && (ruta[n] == '/' || ruta[n] == 0))
            return 1;
    }
    return 0;
}

static int EsBiblioteca(const char* ruta)
{
    const char* so = strstr(ruta, ".so");
    while (so) {
        if (so[3] == 0 || so[3] == '.')
            return 1;
        so = strstr(so + 3, ".so");
    }
    return 0;
}

static int Bajo(const char* ruta, const char* carpeta)
{
    if (!carpeta || carpeta[0] != '/')
        return 0;
    size_t n = strlen(carpeta);
    while (n > 1 && carpeta[n - 1] == '/')
        --n;
    return strncmp(ruta, carpeta, n) == 0 && (ruta[n] == '/' || ruta[n] == 0);
}

/* The desktop's own settings, caches and data (XDG folders, the hidden
 * entries of the home folder), which Qt and the system's libraries read for
 * themselves: fonts, file dialogs' layout, logging rules. */
static int DelEscritorio(const char* ruta)
{
    const char* xdg[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
    for (size_t i = 0; i < sizeof xdg / sizeof xdg[0]; ++i)
        if (Bajo(ruta, getenv(xdg[i])))
            return 1;
    const char* casa = getenv("HOME");
    if (casa && Bajo(ruta, casa)) {
        size_t n = strlen(casa);
        while (n > 1 && casa[n - 1] == '/')
            --n;
        return ruta[n] == '/' && ruta[n + 1] == '.';
    }
    return 0;
}

static int DelSistema(const char* objeto)
{
    return !objeto || !objeto[0] || strncmp(objeto, "/usr/", 5) == 0 || strncmp(objeto, "/lib", 4) == 0;
}

/* Whether this stack was written already (a table shared by the threads). */
static int Visto(uint64_t h)
{
    if (h == 0)
        h = 1;
    for (unsigned i = 0; i < MAX_VISTOS; ++i) {
        uint64_t* c = &vistos[(h + i) % MAX_VISTOS];
        uint64_t v = __atomic_load_n(c, __ATOMIC_ACQUIRE);
        if (v == h)
            return 1;
        if (v == 0) {
            uint64_t cero = 0;
            if (__atomic_compare_exchange_n(c, &cero, h, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
                return 0;
            if (cero == h)
                return 1;
        }
    }
    return 0; /* full: written again */
}

/* Appends text; with `limpiar`, a tab or line break in it becomes "?". */
static void Anadir(char* linea, size_t* n, size_t tam, const char* texto, int limpiar)
{
    for (const char* p = texto; *p && *n + 1 < tam; ++p)
        linea[(*n)++] = (limpiar && (*p == '\t' || *p == '\n')) ? '?' : *p;
    linea[*n] = 0;
}

static const char* Ejecutable(void)
{
    static char ruta[4096];
    if (!ruta[0]) {
        const ssize_t n = readlink("/proc/self/exe", ruta, sizeof ruta - 1);
        if (n > 0)
            ruta[n] = 0;
        else
            strcpy(ruta, "?");
    }
    return ruta;
}

static void Registrar(const char* ruta)
{
    void* marcos[MAX_MARCOS];
    const int n = backtrace(marcos, MAX_MARCOS);
    static Dl_info propio;
    if (!propio.dli_fname)
        dladdr((void*)Registrar, &propio);

    char linea[16384];
    size_t largo = 0;
    char pid[32];
    snprintf(pid, sizeof pid, "L\t%d\t", (int)getpid());
    Anadir(linea, &largo, sizeof linea, pid, 0);
    Anadir(linea, &largo, sizeof linea, ruta, 1);
    uint64_t h = 1469598103934665603ull;
    int del_build = 0;
    for (int i = 0; i < n; ++i) {
        /* A return address: the call is the byte before it. */
        void* dir = (char*)marcos[i] - 1;
        Dl_info info;
        const ElfW(Sym)* simbolo = NULL;
        struct link_map* mapa = NULL;
        if (!dladdr1(dir, &info, (void**)&simbolo, RTLD_DL_SYMENT) || !info.dli_fname)
            continue;
        if (info.dli_fbase == propio.dli_fbase)
            continue;
        if (!dladdr1(dir, &info, (void**)&mapa, RTLD_DL_LINKMAP) || !mapa)
            continue;
        /* The object's own address of the call, as its file and its debug
         * information number it. */
        const uintptr_t desplazamiento = (uintptr_t)dir - (uintptr_t)mapa->l_addr;
        const char* objeto = mapa->l_name && mapa->l_name[0] ? mapa->l_name : Ejecutable();
        h = (h ^ (uintptr_t)dir) * 1099511628211ull;
        if (!DelSistema(objeto))
            del_build = 1;
        const char* nombre = "";
        if (info.dli_sname && simbolo && (uintptr_t)dir >= (uintptr_t)info.dli_saddr
            && (uintptr_t)dir < (uintptr_t)info.dli_saddr + simbolo->st_size)
            nombre = info.dli_sname;
        char marco[64];
        Anadir(linea, &largo, sizeof linea, "\t", 0);
        Anadir(linea, &largo, sizeof linea, objeto, 1);
        snprintf(marco, sizeof marco, "+0x%lx", (unsigned long)desplazamiento);
        Anadir(linea, &largo, sizeof linea, marco, 0);
        if (nombre[0]) {
            Anadir(linea, &largo, sizeof linea, ":", 0);
            Anadir(linea, &largo, sizeof linea, nombre, 1);
        }
    }
    if (!del_build || Visto(h))
        return;
    Anadir(linea, &largo, sizeof linea, "\n", 0);
    static pthread_mutex_t cerrojo = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&cerrojo);
    if (AbrirRegistro()) {
        ssize_t escrito = write(registro, linea, largo);
        (void)escrito;
    }
    pthread_mutex_unlock(&cerrojo);
}

/* Looks at one open before it is made. */
static void Mirar(int dir, const char* ruta, int lee)
{
    if (!lee || bifurcado || dentro || !ruta)
        return;
    const int errno_guardado = errno;
    dentro = 1;
    if (nraices < 0)
        Preparar();
    char absoluta[8192];
    struct stat st;
    if (nraices > 0 && getenv("ZOVAN_VIGIA_REGISTRO") && Absoluta(dir, ruta, absoluta, sizeof absoluta)
        && Vigilada(absoluta) && !EsBiblioteca(absoluta) && !DelEscritorio(absoluta) && stat(absoluta, &st) == 0
        && !S_ISDIR(st.st_mode))
        Registrar(absoluta);
    dentro = 0;
    errno = errno_guardado;
}

/* The mode argument, there only when the flags need it (as the C library
 * itself reads it). */
#define NECESITA_MODO(flags) (((flags) & O_CREAT) != 0 || ((flags) & O_TMPFILE) == O_TMPFILE)
#define MODO_VARIADICO(flags)                                                                                          \
    mode_t modo = 0;                                                                                                   \
    if (NECESITA_MODO(flags)) {                                                                                        \
        va_list a;                                                                                                     \
        va_start(a, flags);                                                                                            \
        modo = va_arg(a, mode_t);                                                                                      \
        va_end(a);                                                                                                     \
    }

/* The C library's own function, looked up once. */
#define REAL(tipo, nombre)                                                                                             \
    static tipo real;                                                                                                  \
    if (!real)                                                                                                         \
        real = (tipo)Real(nombre);

int open(const char* ruta, int flags, ...)
{
    REAL(TOpen, "open");
    MODO_VARIADICO(flags);
    Mirar(AT_FDCWD, ruta, Lee(flags));
    return real(ruta, flags, modo);
}

int open64(const char* ruta, int flags, ...)
{
    REAL(TOpen, "open64");
    MODO_VARIADICO(flags);
    Mirar(AT_FDCWD, ruta, Lee(flags));
    return real(ruta, flags, modo);
}

int openat(int dir, const char* ruta, int flags, ...)
{
    REAL(TOpenat, "openat");
    MODO_VARIADICO(flags);
    Mirar(dir, ruta, Lee(flags));
    return real(dir, ruta, flags, modo);
}

int openat64(int dir, const char* ruta, int flags, ...)
{
    REAL(TOpenat, "openat64");
    MODO_VARIADICO(flags);
    Mirar(dir, ruta, Lee(flags));
    return real(dir, ruta, flags, modo);
}

int __open_2(const char* ruta, int flags)
{
    REAL(TOpen2, "__open_2");
    Mirar(AT_FDCWD, ruta, Lee(flags));
    return real(ruta, flags);
}

int __open64_2(const char* ruta, int flags)
{
    REAL(TOpen2, "__open64_2");
    Mirar(AT_FDCWD, ruta, Lee(flags));
    return real(ruta, flags);
}

int __openat_2(int dir, const char* ruta, int flags)
{
    REAL(TOpenat2, "__openat_2");
    Mirar(dir, ruta, Lee(flags));
    return real(dir, ruta, flags);
}

int __openat64_2(int dir, const char* ruta, int flags)
{
    REAL(TOpenat2, "__openat64_2");
    Mirar(dir, ruta, Lee(flags));
    return real(dir, ruta, flags);
}

FILE* fopen(const char* ruta, const char* modo)
{
    REAL(TFopen, "fopen");
    Mirar(AT_FDCWD, ruta, LeeModo(modo));
    return real(ruta, modo);
}

FILE* fopen64(const char* ruta, const char* modo)
{
    REAL(TFopen, "fopen64");
    Mirar(AT_FDCWD, ruta, LeeModo(modo));
    return real(ruta, modo);
}

FILE* freopen(const char* ruta, const char* modo, FILE* f)
{
    REAL(TFreopen, "freopen");
    Mirar(AT_FDCWD, ruta, LeeModo(modo));
    return real(ruta, modo, f);
}

FILE* freopen64(const char* ruta, const char* modo, FILE* f)
{
    REAL(TFreopen, "freopen64");
    Mirar(AT_FDCWD, ruta, LeeModo(modo));
    return real(ruta, modo, f);
}
