#pragma once
// Start-up work that needs neither the GUI thread nor anything the program
// has read, done on a thread of its own while the program lock, the
// clean-ups and the first windows run on the GUI thread. Started only once
// the environment and the C library's locale are set for good and the
// application object is made (ULocaleCatalan.h): both libraries read the
// environment as they load, and glibc's setenv and setlocale free what a
// thread may be reading. The work: loading the font
// configuration and the font caches (most of the cost of the first text a
// window measures) and the cipher library's tables of algorithms (most of
// the cost of the first reading of the settings). Both libraries keep what
// they load for the whole process, so the first window that measures text
// and the first reading of "conf.bd" find it ready.

#include <system_error>
#include <thread>

class TPrecalentado {
public:
    // The libraries above; needs nothing.
    TPrecalentado();
    // The image format plugins: the first picture whose format Qt is left
    // to guess (the style's own pictures, on the first tool bar drawn) has
    // every installed plugin loaded and asked whether it reads it. Needs the
    // application object.
    static TPrecalentado LectoresImagen();
    // Waits for the thread, as Esperar does.
    ~TPrecalentado();
    TPrecalentado(const TPrecalentado&) = delete;
    TPrecalentado& operator=(const TPrecalentado&) = delete;

    // Waits until the work is done. Called before the first window is
    // created, so that the GUI thread never loads the same configuration a
    // second time beside the thread.
    void Esperar();

private:
    explicit TPrecalentado(void (*trabajo)());
    std::thread hilo_;
};
