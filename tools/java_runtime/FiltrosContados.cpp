#include "FiltrosContados.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_DCT.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFStreamFilter.hh>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

qint64 totalFichero = 0;
qint64 limiteFichero = MinimoDecodificadoFichero;
qint64 limiteEtapa = MaximoDecodificadoEtapa;
qint64 limitePasado = 0;
bool etapaPasada = false;

// What a stage yields, counted before it goes on to the next stage: for
// the stage's limit, and for the file's unless `delFichero` is false.
class TEtapaContada : public Pipeline {
public:
    TEtapaContada(Pipeline* siguiente, bool delFichero)
        : Pipeline("etapa comptada", siguiente), delFichero_(delFichero)
    {
    }

    void write(unsigned char const* datos, size_t n) override
    {
        etapa_ += qint64(n);
        if (delFichero_)
            totalFichero += qint64(n);
        if (!limitePasado) {
            if (etapa_ > limiteEtapa) {
                limitePasado = limiteEtapa;
                etapaPasada = true;
            } else if (totalFichero > limiteFichero) {
                limitePasado = limiteFichero;
            }
        }
        // Once a limit is passed the verdict is settled: nothing more is
        // decoded, in this stream or any other.
        if (limitePasado)
            throw std::length_error("decoded data beyond the limit");
        getNext()->write(datos, n);
    }
    void finish() override { getNext()->finish(); }

private:
    const bool delFichero_;
    qint64 etapa_ = 0;
};

// A decoder of ours: what it decodes is passed on in blocks of at most
// Bloque bytes, however much one input byte yields.
class TDecodificador : public Pipeline {
protected:
    static constexpr size_t Bloque = 64 * 1024;

    TDecodificador(char const* nombre, Pipeline* siguiente) : Pipeline(nombre, siguiente) { salida_.reserve(Bloque); }

    void Poner(unsigned char b)
    {
        salida_.push_back(b);
        if (salida_.size() >= Bloque)
            Vaciar();
    }
    void Poner(unsigned char b, size_t veces)
    {
        while (veces > 0) {
            const size_t k = std::min(veces, Bloque - salida_.size());
            salida_.insert(salida_.end(), k, b);
            veces -= k;
            if (salida_.size() >= Bloque)
                Vaciar();
        }
    }
    void Vaciar()
    {
        if (!salida_.empty()) {
            getNext()->write(salida_.data(), salida_.size());
            salida_.clear();
        }
    }
    void Terminar()
    {
        Vaciar();
        getNext()->finish();
    }

private:
    std::vector<unsigned char> salida_;
};

bool EsBlanco(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

// ASCIIHexDecode: pairs of hexadecimal digits, blanks skipped, ">" ends the
// data; a last odd digit stands for its high half.
class TAsciiHex : public TDecodificador {
public:
    explicit TAsciiHex(Pipeline* siguiente) : TDecodificador("asciihex", siguiente) {}

    void write(unsigned char const* datos, size_t n) override
    {
        for (size_t i = 0; i < n && !fin_; ++i) {
            const unsigned char c = datos[i];
            if (EsBlanco(c))
                continue;
            if (c == '>') {
                fin_ = true;
                break;
            }
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                throw std::runtime_error("character out of range in hexadecimal data");
            if (medio_) {
                Poner(static_cast<unsigned char>((alto_ << 4) | v));
                medio_ = false;
            } else {
                alto_ = v;
                medio_ = true;
            }
        }
        Vaciar();
    }
    void finish() override
    {
        if (medio_)
            Poner(static_cast<unsigned char>(alto_ << 4));
        medio_ = false;
        Terminar();
    }

private:
    bool fin_ = false;
    bool medio_ = false;
    int alto_ = 0;
};

// ASCII85Decode: groups of five characters "!" to "u" for four bytes, "z"
// for four zeros, blanks skipped, "~>" ends the data; a last group of n
// characters stands for n - 1 bytes.
class TAscii85 : public TDecodificador {
public:
    explicit TAscii85(Pipeline* siguiente) : TDecodificador("ascii85", siguiente) {}

    void write(unsigned char const* datos, size_t n) override
    {
        for (size_t i = 0; i < n && !fin_; ++i) {
            const unsigned char c = datos[i];
            if (tilde_) {
                if (c != '>')
                    throw std::runtime_error("'~' not followed by '>' in base 85 data");
                fin_ = true;
                break;
            }
            if (EsBlanco(c))
                continue;
            if (c == '~') {
                tilde_ = true;
            } else if (c == 'z') {
                if (cuenta_ != 0)
                    throw std::runtime_error("'z' inside a group of base 85 data");
                Poner(0, 4);
            } else if (c >= '!' && c <= 'u') {
                grupo_[cuenta_++] = c - '!';
                if (cuenta_ == 5)
                    Grupo(5);
            } else {
                throw std::runtime_error("character out of range in base 85 data");
            }
        }
        Vaciar();
    }
    void finish() override
    {
        if (cuenta_ > 0) {
            const int n = cuenta_;
            for (int k = n; k < 5; ++k)
                grupo_[k] = 'u' - '!';
            Grupo(n);
        }
        Terminar();
    }

private:
    // The bytes of a group of `n` characters (n - 1 of them).
    void Grupo(int n)
    {
        std::uint64_t v = 0;
        for (int k = 0; k < 5; ++k)
            v = v * 85 + std::uint64_t(grupo_[k]);
        const auto v32 = std::uint32_t(v);
        for (int k = 0; k < n - 1; ++k)
            Poner(static_cast<unsigned char>(v32 >> (24 - 8 * k)));
        cuenta_ = 0;
    }

    bool fin_ = false;
    bool tilde_ = false;
    int grupo_[5] = {};
    int cuenta_ = 0;
};

// RunLengthDecode: a length byte L, then L + 1 bytes to copy (L < 128) or
// one byte to repeat 257 - L times (L > 128); 128 ends the data.
class TRunLength : public TDecodificador {
public:
    explicit TRunLength(Pipeline* siguiente) : TDecodificador("runlength", siguiente) {}

    void write(unsigned char const* datos, size_t n) override
    {
        for (size_t i = 0; i < n && !fin_; ++i) {
            const unsigned char c = datos[i];
            if (copiar_ > 0) {
                Poner(c);
                --copiar_;
            } else if (repetir_ > 0) {
                Poner(c, repetir_);
                repetir_ = 0;
            } else if (c < 128) {
                copiar_ = size_t(c) + 1;
            } else if (c > 128) {
                repetir_ = 257 - size_t(c);
            } else {
                fin_ = true;
            }
        }
        Vaciar();
    }
    void finish() override { Terminar(); }

private:
    bool fin_ = false;
    size_t copiar_ = 0;
    size_t repetir_ = 0;
};

// LZWDecode: codes of 9 to 12 bits, most significant bit first; 256 clears
// the table, 257 ends the data. With `temprano` (EarlyChange 1, the
// default) the code length grows one code early.
class TLZW : public TDecodificador {
public:
    TLZW(Pipeline* siguiente, bool temprano) : TDecodificador("lzw", siguiente), temprano_(temprano)
    {
        for (unsigned c = 0; c < 256; ++c) {
            prefijo_[c] = 0;
            ultimo_[c] = static_cast<unsigned char>(c);
            primero_[c] = static_cast<unsigned char>(c);
            longitud_[c] = 1;
        }
        Reiniciar();
    }

    void write(unsigned char const* datos, size_t n) override
    {
        for (size_t i = 0; i < n && !fin_; ++i) {
            acumulado_ = (acumulado_ << 8) | datos[i];
            bits_ += 8;
            while (bits_ >= ancho_ && !fin_) {
                bits_ -= ancho_;
                Codigo((acumulado_ >> bits_) & ((1u << ancho_) - 1));
            }
            acumulado_ &= (1u << bits_) - 1;
        }
        Vaciar();
    }
    void finish() override { Terminar(); }

private:
    static constexpr unsigned Limpiar = 256;
    static constexpr unsigned Fin = 257;
    static constexpr unsigned Tabla = 4096;

    void Reiniciar()
    {
        siguienteCodigo_ = 258;
        ancho_ = 9;
        anterior_ = -1;
    }

    void Codigo(unsigned c)
    {
        if (c == Limpiar) {
            Reiniciar();
            return;
        }
        if (c == Fin) {
            fin_ = true;
            return;
        }
        if (anterior_ < 0) {
            if (c > 255)
                throw std::runtime_error("LZW code out of range after a clear");
            Poner(static_cast<unsigned char>(c));
            anterior_ = int(c);
            return;
        }
        const auto previo = unsigned(anterior_);
        if (c < siguienteCodigo_ && c != Limpiar && c != Fin) {
            Anadir(previo, primero_[c]);
            Escribir(c);
        } else if (c == siguienteCodigo_ && c < Tabla) {
            // The entry being defined: the previous string and its own
            // first byte.
            Anadir(previo, primero_[previo]);
            Escribir(c);
        } else {
            throw std::runtime_error("LZW code out of range");
        }
        anterior_ = int(c);
        const unsigned n = siguienteCodigo_ + (temprano_ ? 1 : 0);
        ancho_ = n >= 2048 ? 12 : n >= 1024 ? 11 : n >= 512 ? 10 : 9;
    }

    void Anadir(unsigned prefijo, unsigned char byte)
    {
        if (siguienteCodigo_ >= Tabla)
            return;
        const unsigned c = siguienteCodigo_++;
        prefijo_[c] = static_cast<std::uint16_t>(prefijo);
        ultimo_[c] = byte;
        primero_[c] = primero_[prefijo];
        longitud_[c] = static_cast<std::uint16_t>(longitud_[prefijo] + 1);
    }

    // The string of the code, laid down from its last byte back.
    void Escribir(unsigned c)
    {
        const size_t n = longitud_[c];
        cadena_.resize(n);
        for (size_t k = n; k > 0; --k) {
            cadena_[k - 1] = ultimo_[c];
            c = prefijo_[c];
        }
        for (const unsigned char b : cadena_)
            Poner(b);
    }

    const bool temprano_;
    bool fin_ = false;
    std::uint32_t acumulado_ = 0;
    unsigned bits_ = 0;
    unsigned ancho_ = 9;
    unsigned siguienteCodigo_ = 258;
    int anterior_ = -1;
    std::uint16_t prefijo_[Tabla] = {};
    unsigned char ultimo_[Tabla] = {};
    unsigned char primero_[Tabla] = {};
    std::uint16_t longitud_[Tabla] = {};
    std::vector<unsigned char> cadena_;
};

// The rows of a predictor: gathered as they arrive (never more of a row
// than has come), each decoded and passed on once whole; a last row cut
// short is decoded as far as it goes.
class TFilas : public Pipeline {
protected:
    TFilas(char const* nombre, Pipeline* siguiente, std::uint64_t bytesFila, bool conTipo)
        : Pipeline(nombre, siguiente), bytesFila_(bytesFila), conTipo_(conTipo)
    {
    }

    // Decodes `fila` (whole, or cut short at the end) given the row before
    // it (empty for the first row) and the row's type byte.
    virtual void Decodificar(std::vector<unsigned char>& fila, const std::vector<unsigned char>& anterior,
                             unsigned char tipo) = 0;

public:
    void write(unsigned char const* datos, size_t n) override
    {
        while (n > 0) {
            if (conTipo_ && !tipoLeido_) {
                tipo_ = *datos++;
                --n;
                tipoLeido_ = true;
                continue;
            }
            const std::uint64_t falta = bytesFila_ - fila_.size();
            const size_t k = size_t(std::min<std::uint64_t>(falta, n));
            fila_.insert(fila_.end(), datos, datos + k);
            datos += k;
            n -= k;
            if (fila_.size() == bytesFila_)
                Fila();
        }
    }
    void finish() override
    {
        if (!fila_.empty())
            Fila();
        tipoLeido_ = false;
        getNext()->finish();
    }

private:
    void Fila()
    {
        Decodificar(fila_, anterior_, tipo_);
        getNext()->write(fila_.data(), fila_.size());
        anterior_.swap(fila_);
        fila_.clear();
        tipoLeido_ = false;
    }

    const std::uint64_t bytesFila_;
    const bool conTipo_;
    bool tipoLeido_ = false;
    unsigned char tipo_ = 0;
    std::vector<unsigned char> fila_;
    std::vector<unsigned char> anterior_;
};

// The PNG predictors (10 to 15): each row has its own type byte (none, Sub,
// Up, Average, Paeth); an unknown type leaves the row as it is.
class TPredictorPNG : public TFilas {
public:
    TPredictorPNG(Pipeline* siguiente, std::uint64_t bytesFila, size_t bytesPixel)
        : TFilas("png predictor", siguiente, bytesFila, true), bytesPixel_(bytesPixel)
    {
    }

protected:
    void Decodificar(std::vector<unsigned char>& fila, const std::vector<unsigned char>& anterior,
                     unsigned char tipo) override
    {
        const size_t n = fila.size();
        const size_t bpp = bytesPixel_;
        const auto arriba = [&anterior](size_t i) -> int { return i < anterior.size() ? anterior[i] : 0; };
        switch (tipo) {
        case 1:
            for (size_t i = bpp; i < n; ++i)
                fila[i] = static_cast<unsigned char>(fila[i] + fila[i - bpp]);
            break;
        case 2:
            for (size_t i = 0; i < n; ++i)
                fila[i] = static_cast<unsigned char>(fila[i] + arriba(i));
            break;
        case 3:
            for (size_t i = 0; i < n; ++i) {
                const int a = i >= bpp ? fila[i - bpp] : 0;
                fila[i] = static_cast<unsigned char>(fila[i] + (a + arriba(i)) / 2);
            }
            break;
        case 4:
            for (size_t i = 0; i < n; ++i) {
                const int a = i >= bpp ? fila[i - bpp] : 0;
                const int b = arriba(i);
                const int c = i >= bpp ? arriba(i - bpp) : 0;
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                const int pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                fila[i] = static_cast<unsigned char>(fila[i] + pred);
            }
            break;
        default:
            break;
        }
    }

private:
    const size_t bytesPixel_;
};

// The TIFF predictor (2): each sample is the difference from the same
// colour's sample to its left, modulo its bit width; each row starts
// afresh, and the bits that pad a row to a whole byte come out as zeros.
class TPredictorTIFF : public TFilas {
public:
    TPredictorTIFF(Pipeline* siguiente, std::uint64_t bytesFila, std::uint64_t columnas, std::uint64_t colores,
                   unsigned bits)
        : TFilas("tiff predictor", siguiente, bytesFila, false), muestrasFila_(columnas * colores), colores_(colores),
          bits_(bits)
    {
    }

protected:
    void Decodificar(std::vector<unsigned char>& fila, const std::vector<unsigned char>&, unsigned char) override
    {
        const size_t n = fila.size();
        if (bits_ == 8) {
            for (std::uint64_t i = colores_; i < n; ++i)
                fila[size_t(i)] = static_cast<unsigned char>(fila[size_t(i)] + fila[size_t(i - colores_)]);
            return;
        }
        if (bits_ == 16) {
            for (std::uint64_t i = 2 * colores_; i + 1 < n; i += 2) {
                const size_t k = size_t(i), a = size_t(i - 2 * colores_);
                const unsigned v = ((unsigned(fila[k]) << 8) | fila[k + 1]) + ((unsigned(fila[a]) << 8) | fila[a + 1]);
                fila[k] = static_cast<unsigned char>(v >> 8);
                fila[k + 1] = static_cast<unsigned char>(v);
            }
            return;
        }
        // 1, 2 or 4 bits: a sample never spans two bytes.
        const unsigned porByte = 8 / bits_;
        const unsigned mascara = (1u << bits_) - 1;
        const auto lugar = [this, porByte](std::uint64_t j, size_t& byte) {
            byte = size_t(j / porByte);
            return 8 - bits_ * (unsigned(j % porByte) + 1);
        };
        const auto leer = [&](std::uint64_t j) {
            size_t byte;
            const unsigned desplazamiento = lugar(j, byte);
            return (unsigned(fila[byte]) >> desplazamiento) & mascara;
        };
        const auto escribir = [&](std::uint64_t j, unsigned v) {
            size_t byte;
            const unsigned desplazamiento = lugar(j, byte);
            fila[byte] = static_cast<unsigned char>((fila[byte] & ~(mascara << desplazamiento)) | (v << desplazamiento));
        };
        const std::uint64_t hueco = std::uint64_t(n) * porByte;
        const std::uint64_t muestras = std::min(muestrasFila_, hueco);
        for (std::uint64_t j = colores_; j < muestras; ++j)
            escribir(j, (leer(j) + leer(j - colores_)) & mascara);
        for (std::uint64_t j = muestras; j < hueco; ++j)
            escribir(j, 0);
    }

private:
    const std::uint64_t muestrasFila_;
    const std::uint64_t colores_;
    const unsigned bits_;
};

enum class TTipoFiltro { Flate, LZW, AsciiHex, Ascii85, RunLength, DCT };

// One filter of a stream, as libqpdf asks for it: its parameters, then the
// chain that decodes it, every stage counted.
class TFiltroContado : public QPDFStreamFilter {
public:
    explicit TFiltroContado(TTipoFiltro tipo) : tipo_(tipo) {}

    bool setDecodeParms(QPDFObjectHandle parametros) override
    {
        if (tipo_ != TTipoFiltro::Flate && tipo_ != TTipoFiltro::LZW)
            return QPDFStreamFilter::setDecodeParms(parametros);
        if (parametros.isNull())
            return true;
        if (!parametros.isDictionary())
            return false;
        // Integers in their range; anything else cannot be decoded.
        const auto entero = [&parametros](const char* clave, long long minimo, long long maximo, long long& valor) {
            QPDFObjectHandle v = parametros.getKey(clave);
            if (v.isNull())
                return true;
            if (!v.isInteger())
                return false;
            valor = v.getIntValue();
            return valor >= minimo && valor <= maximo;
        };
        long long temprano = 1;
        if (!entero("/Predictor", 1, 15, predictor_) || !entero("/Columns", 1, INT32_MAX, columnas_)
            || !entero("/Colors", 1, INT32_MAX, colores_) || !entero("/BitsPerComponent", 1, 16, bits_)
            || (tipo_ == TTipoFiltro::LZW && !entero("/EarlyChange", 0, 1, temprano)))
            return false;
        temprano_ = temprano == 1;
        if (predictor_ > 2 && predictor_ < 10)
            return false;
        return bits_ == 1 || bits_ == 2 || bits_ == 4 || bits_ == 8 || bits_ == 16;
    }

    Pipeline* getDecodePipeline(Pipeline* siguiente) override
    {
        const bool conPredictor =
            (tipo_ == TTipoFiltro::Flate || tipo_ == TTipoFiltro::LZW) && (predictor_ >= 10 || predictor_ == 2);
        // A predictor's rows are counted for its stage only: the file's
        // count has them as the decompression before it yielded them.
        Pipeline* p = Guardar(std::make_unique<TEtapaContada>(siguiente, !conPredictor));
        if (conPredictor) {
            // Below 2^35 bits a pixel, 2^66 a row: a row longer than 2^59
            // bytes, which no stage may yield, is taken as that long.
            const std::uint64_t bitsPixel = std::uint64_t(colores_) * std::uint64_t(bits_);
            const std::uint64_t columnas = std::uint64_t(columnas_);
            const std::uint64_t bytesFila = columnas > (std::uint64_t(1) << 62) / bitsPixel
                ? std::uint64_t(1) << 59
                : (columnas * bitsPixel + 7) / 8;
            if (predictor_ >= 10) {
                p = Guardar(std::make_unique<TPredictorPNG>(p, bytesFila, size_t((bitsPixel + 7) / 8)));
                p = Guardar(std::make_unique<TEtapaContada>(p, true));
            } else if (predictor_ == 2) {
                p = Guardar(std::make_unique<TPredictorTIFF>(p, bytesFila, columnas, std::uint64_t(colores_),
                                                             unsigned(bits_)));
                p = Guardar(std::make_unique<TEtapaContada>(p, true));
            }
        }
        switch (tipo_) {
        case TTipoFiltro::Flate:
            // libqpdf gives its warning callback to the chain it is handed
            // when that is an inflater: so it is.
            return Guardar(std::make_unique<Pl_Flate>("inflate", p, Pl_Flate::a_inflate));
        case TTipoFiltro::LZW:
            return Guardar(std::make_unique<TLZW>(p, temprano_));
        case TTipoFiltro::AsciiHex:
            return Guardar(std::make_unique<TAsciiHex>(p));
        case TTipoFiltro::Ascii85:
            return Guardar(std::make_unique<TAscii85>(p));
        case TTipoFiltro::RunLength:
            return Guardar(std::make_unique<TRunLength>(p));
        case TTipoFiltro::DCT:
            return Guardar(std::make_unique<Pl_DCT>("dct", p));
        }
        return nullptr;
    }

    // As libqpdf classes them: RunLength and DCT are decoded only when
    // asked for specialized or all filters, DCT (lossy) only for all.
    bool isSpecializedCompression() override { return tipo_ == TTipoFiltro::RunLength || tipo_ == TTipoFiltro::DCT; }
    bool isLossyCompression() override { return tipo_ == TTipoFiltro::DCT; }

private:
    Pipeline* Guardar(std::unique_ptr<Pipeline> p)
    {
        etapas_.push_back(std::move(p));
        return etapas_.back().get();
    }

    const TTipoFiltro tipo_;
    long long predictor_ = 1;
    long long columnas_ = 1;
    long long colores_ = 1;
    long long bits_ = 8;
    bool temprano_ = true;
    std::vector<std::unique_ptr<Pipeline>> etapas_;
};

} // namespace

void RegistrarFiltrosContados(qint64 tamanoFichero)
{
    totalFichero = 0;
    limiteFichero = MaximoDecodificadoFichero(tamanoFichero);
    limiteEtapa = MaximoDecodificadoEtapa;
    limitePasado = 0;
    etapaPasada = false;
    static bool registrados = false;
    if (registrados)
        return;
    registrados = true;
    const std::pair<const char*, TTipoFiltro> filtros[] = {
        {"/FlateDecode", TTipoFiltro::Flate},        {"/LZWDecode", TTipoFiltro::LZW},
        {"/ASCIIHexDecode", TTipoFiltro::AsciiHex},  {"/ASCII85Decode", TTipoFiltro::Ascii85},
        {"/RunLengthDecode", TTipoFiltro::RunLength}, {"/DCTDecode", TTipoFiltro::DCT},
    };
    for (const auto& [nombre, tipo] : filtros) {
        const TTipoFiltro t = tipo;
        QPDF::registerStreamFilter(nombre, [t] { return std::make_shared<TFiltroContado>(t); });
    }
}

void FijarLimiteEtapa(qint64 limite)
{
    limiteEtapa = limite;
}

qint64 LimiteExcedido()
{
    return limitePasado;
}

bool LimiteExcedidoEtapa()
{
    return etapaPasada;
}

qint64 TotalDecodificado()
{
    return totalFichero;
}
