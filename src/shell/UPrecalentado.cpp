#include "UPrecalentado.h"

#include <QBuffer>
#include <QImageReader>
#include <fontconfig/fontconfig.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

void Precalentar()
{
    // The process-wide configuration Qt's font database asks for on its
    // first use; FcInit builds it once and later calls return it.
    FcInit();
    // The algorithms the settings and data files are read with: the first
    // fetch builds the library's provider and method tables, which stay.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
    EVP_MD_free(EVP_MD_fetch(nullptr, "SHA256", nullptr));
    EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
}

void CargarLectoresImagen()
{
    // An empty picture named PNG: no plugin reads it, so each is asked.
    QBuffer vacio;
    vacio.open(QIODevice::ReadOnly);
    QImageReader(&vacio, "png").canRead();
}

} // namespace

TPrecalentado::TPrecalentado() : TPrecalentado(&Precalentar) {}

TPrecalentado TPrecalentado::LectoresImagen()
{
    return TPrecalentado(&CargarLectoresImagen);
}

TPrecalentado::TPrecalentado(void (*trabajo)())
{
    try {
        hilo_ = std::thread(trabajo);
    } catch (const std::system_error&) {
        // No thread: each library loads on its first use, as without this.
    }
}

TPrecalentado::~TPrecalentado()
{
    Esperar();
}

void TPrecalentado::Esperar()
{
    if (hilo_.joinable())
        hilo_.join();
}
