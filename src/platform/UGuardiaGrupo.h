#pragma once
// The guard of an outside tool's process group: what it does once started,
// shared by the guard program (zovan-guardia, installed beside the program)
// and the runner's own copy of itself when that program is missing.
//
// It reads from `lectura`, a pipe whose only writer is the program: the
// tool writes its group's id into it before it runs, and when the program
// ends, however it ends (killed included), the system closes the pipe and
// the guard kills the whole group. Only calls that are safe in a copy of a
// program with threads made by fork.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>

inline void EsperarYTerminarGrupo(int lectura)
{
    pid_t grupo = 0;
    size_t leidos = 0;
    for (;;) {
        char trozo[64];
        const ssize_t n = ::read(lectura, trozo, sizeof trozo);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n && leidos < sizeof grupo; ++i)
            reinterpret_cast<char*>(&grupo)[leidos++] = trozo[i];
    }
    if (leidos == sizeof grupo && grupo > 1)
        ::kill(-grupo, SIGKILL);
}
