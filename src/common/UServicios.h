#pragma once
// The clock and the random source. The program uses the system's; tests
// install fixed ones with FijarReloj / FijarAleatorio (null restores the
// system's).

#include <QDateTime>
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
