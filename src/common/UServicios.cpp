#include "UServicios.h"

#include <openssl/rand.h>
#include <stdexcept>

namespace {
class TRelojSistema : public TReloj {
public:
    QDateTime Ahora() const override { return QDateTime::currentDateTime(); }
};

class TAleatorioSistema : public TAleatorio {
public:
    void Bytes(unsigned char* destino, std::size_t n) override
    {
        if (n > 0 && RAND_bytes(destino, static_cast<int>(n)) != 1)
            throw std::runtime_error("RAND_bytes failed");
    }
};

TRelojSistema relojSistema;
TAleatorioSistema aleatorioSistema;
TReloj* relojActual = &relojSistema;
TAleatorio* aleatorioActual = &aleatorioSistema;
} // namespace

TReloj& Reloj() { return *relojActual; }
void FijarReloj(TReloj* reloj) { relojActual = reloj ? reloj : &relojSistema; }

TAleatorio& Aleatorio() { return *aleatorioActual; }
void FijarAleatorio(TAleatorio* aleatorio) { aleatorioActual = aleatorio ? aleatorio : &aleatorioSistema; }
