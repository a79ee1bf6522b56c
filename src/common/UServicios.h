#pragma once
// The clock and the random source. The program uses the system's; tests
// install fixed ones with FijarReloj / FijarAleatorio (null restores the
// system's). And opening a file or an address for the user, who is told
// when nothing opened it.

#include <QDateTime>
#include <QString>
#include <cstddef>

class TReloj {
public:
    virtual ~TReloj() = default;
    virtual QDateTime Ahora() const = 0;
    QDate Hoy() const { return Ahora().date(); }
};

class TAleatorio {
public:
    virtual ~TAleatorio() = default;
    // Fills the buffer with unpredictable bytes; throws std::runtime_error
    // when the source fails.
    virtual void Bytes(unsigned char* destino, std::size_t n) = 0;
};

TReloj& Reloj();
void FijarReloj(TReloj* reloj);

TAleatorio& Aleatorio();
void FijarAleatorio(TAleatorio* aleatorio);

// Opens a PDF with the desktop's handler (Shell()). When nothing opens it,
// the user is told so and where the file is: `aviso`, a line break and the
// file's path; the default `aviso` is the program's Catalan one. Returns
// whether it opened.
bool AbrirPDFAvisando(const QString& ruta, const QString& aviso = QString());

// Opens a web address with the desktop's handler (Shell()). When nothing
// opens it, the user is told so and which address it was. Returns whether
// it opened.
bool AbrirUrlAvisando(const QString& url);
