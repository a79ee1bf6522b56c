/*
 * Holds the process-wide clock and random source: Reloj() and Aleatorio() return whatever object
 * their pointer names, the system-backed one at first, and FijarReloj / FijarAleatorio swap it,
 * with null restoring the system one. The installed object is only pointed to, so it must outlive
 * its time as the current one. The two open helpers pass a path or address to Shell() and, when
 * that fails, tell the user through Prompter().
 */
#include "UServicios.h"

#include "UPlataforma.h"
#include "UPrompter.h"

#include <QDir>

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
        // An empty request never reaches OpenSSL and always succeeds; otherwise anything but 1
        // from RAND_bytes counts as failure.
        if (n > 0 && RAND_bytes(destino, static_cast<int>(n)) != 1)
            throw std::runtime_error("El sistema no ha proporcionat bytes aleatoris (OpenSSL).");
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

bool AbrirPDFAvisando(const QString& ruta, const QString& aviso)
{
    if (Shell().AbrirDocumento(ruta))
        return true;
    const QString texto = aviso.isEmpty()
        ? QString::fromUtf8("No s'ha pogut obrir el PDF amb el visor del sistema.\nEl fitxer és a:")
        : aviso;
    Prompter().Informar(texto + QLatin1Char('\n') + QDir::toNativeSeparators(ruta));
    return false;
}

bool AbrirUrlAvisando(const QString& url)
{
    if (Shell().AbrirUrl(url))
        return true;
    Prompter().Informar(QString::fromUtf8("No s'ha pogut obrir l'adreça amb el navegador del sistema:\n") + url);
    return false;
}
