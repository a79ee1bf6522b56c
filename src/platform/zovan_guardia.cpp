// The guard of an outside tool's process group (UGuardiaGrupo.h), a program
// of its own so that it runs under its own name: what ends the program by
// its name (killall zovan2019, pkill -x zovan2019, or killall given the
// program's path) leaves the guard, which then ends the tool's group. The
// runner starts it with the pipe on its standard input, every other
// descriptor closed and every signal that can be blocked blocked.

#include "UGuardiaGrupo.h"

#include <csignal>

int main()
{
    sigset_t todas;
    ::sigfillset(&todas);
    ::sigprocmask(SIG_SETMASK, &todas, nullptr);
    EsperarYTerminarGrupo(0);
    return 0;
}
