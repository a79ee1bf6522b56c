#include "Herramientas.h"

#include <QDomText>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The characters of the bytes 0x80 to 0x9F in windows-1252; the five bytes
// it leaves undefined keep the control character of the same value.
constexpr char16_t Cp1252Altos[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DeCp1252(const QByteArray& bytes)
{
    QString t;
    t.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        t.append(b >= 0x80 && b < 0xA0 ? QChar(Cp1252Altos[b - 0x80]) : QChar(b));
    }
    return t;
}

} // namespace

QString TextoDeXml(const QByteArray& bytes)
{
    static const QRegularExpression declaracion(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    const QRegularExpressionMatch m = declaracion.match(QString::fromLatin1(bytes.left(200)));
    if (m.hasMatch()) {
        const QString codificacion = m.captured(1).toLower();
        if (codificacion == QLatin1String("windows-1252") || codificacion == QLatin1String("cp1252")
            || codificacion == QLatin1String("iso-8859-1") || codificacion == QLatin1String("latin1"))
            return DeCp1252(bytes);
    }
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b);
}

QDomElement HijoCreado(QDomElement padre, const QString& nombre)
{
    QDomElement e = padre.firstChildElement(nombre);
    if (e.isNull()) {
        e = padre.ownerDocument().createElement(nombre);
        padre.appendChild(e);
    }
    return e;
}

void FijarTexto(QDomElement e, const QString& texto)
{
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    if (!texto.isEmpty())
        e.appendChild(e.ownerDocument().createTextNode(texto));
}

bool RenombrarSobre(const QString& origen, const QString& destino, QString* motivo)
{
    if (std::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) != 0) {
        if (motivo)
            *motivo = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(origen);
        return false;
    }
    return true;
}

bool EscribirAtomico(const QString& ruta, const QByteArray& bytes, QString* motivo)
{
    const QFileInfo info(ruta);
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open() || tmp.write(bytes) != bytes.size() || !tmp.flush()) {
        if (motivo)
            *motivo = tmp.errorString();
        return false;
    }
    tmp.close();
    tmp.setAutoRemove(false);
    return RenombrarSobre(tmp.fileName(), ruta, motivo);
}

void PermisosHabituales(const QString& ruta)
{
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::chmod(QFile::encodeName(ruta).constData(), 0666 & ~mascara);
}

void Traza(const QString& texto)
{
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}
