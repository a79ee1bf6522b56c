/* A file system without the flags of renameat2, as network and removable
 * ones are (NFS, SMB, FAT, exFAT): preloaded into the program (LD_PRELOAD)
 * by the kill harness's mode --sense-intercanvi, every renameat2 with flags
 * (RENAME_EXCHANGE, RENAME_NOREPLACE, RENAME_WHITEOUT) fails with EINVAL
 * before reaching the system; without flags it is a plain rename. The
 * program then takes its road without exchanging folders in one step.
 *
 *   ZOVAN_SIN_INTERCAMBIO_TRAZA  a file that gets one line per call refused:
 *                                "EXCHANGE path" or "NOREPLACE path"
 *
 * The trace is written with the system calls themselves, so that a kill-point
 * library preloaded beside this one does not count it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

static void Anotar(unsigned int banderas, const char* ruta)
{
    const char* traza = getenv("ZOVAN_SIN_INTERCAMBIO_TRAZA");
    if (!traza || !*traza)
        return;
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, traza, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char linea[600];
    int l = snprintf(linea, sizeof linea, "%s %s\n",
                     (banderas & RENAME_EXCHANGE) ? "EXCHANGE" : (banderas & RENAME_NOREPLACE) ? "NOREPLACE" : "ALTRE",
                     ruta ? ruta : "");
    if (l > (int)sizeof linea - 1)
        l = (int)sizeof linea - 1;
    if (l > 0)
        syscall(SYS_write, fd, linea, (size_t)l);
    syscall(SYS_close, fd);
}

int renameat2(int da, const char* a, int db, const char* b, unsigned int banderas)
{
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (banderas != 0) {
        Anotar(banderas, b);
        errno = EINVAL;
        return -1;
    }
    if (!real)
        real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    return real(da, a, db, b, banderas);
}
