#pragma once
// The outside programs that judge the PDF files the library writes: qpdf,
// and poppler's pdfinfo, pdftotext and pdftoppm, and python3 with pypdf.
// Every run is bounded in time; the functions can be called from several
// threads at once. A test asks for them with the macros of
// common/Oraculo.h, so that a missing tool is a failure where oracles are
// mandatory.

#include "common/Oraculo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace OraculosPDF {

struct TResultado {
    bool Terminado = false;  // ended by itself within the time allowed
    int Codigo = -1;
    QByteArray Salida;
    QByteArray Errores;

    bool Bien() const { return Terminado && Codigo == 0; }
};

inline TResultado Ejecutar(const QString& programa, const QStringList& argumentos, int milisegundos = 60000)
{
    TResultado r;
    QProcess p;
    if (!Oraculo::Iniciar(p, programa, argumentos))
        return r;
    p.closeWriteChannel();
    if (!p.waitForFinished(milisegundos)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.Terminado = p.exitStatus() == QProcess::NormalExit;
    r.Codigo = p.exitCode();
    r.Salida = p.readAllStandardOutput();
    r.Errores = p.readAllStandardError();
    return r;
}

inline bool Hay(const QString& programa)
{
    return Oraculo::Disponible(programa);
}

// The tools of the PDF checks that are not installed, or an empty text.
inline QString FaltanOraculos()
{
    return Oraculo::Faltan({"qpdf", "pdfinfo", "pdftotext", "pdftoppm"});
}

// How bad a `qpdf --check` verdict is: 0 no problem, 1 warnings, 2 errors,
// 3 no verdict (crash, time-out).
inline int Gravedad(const TResultado& r)
{
    if (!r.Terminado)
        return 3;
    switch (r.Codigo) {
    case 0: return 0;
    case 3: return 1;
    case 2: return 2;
    default: return 3;
    }
}

// The page count that pdfinfo reports, or nothing when it fails.
inline std::optional<int> PaginasPdfinfo(const QString& ruta, int milisegundos = 20000)
{
    const TResultado r = Ejecutar("pdfinfo", {ruta}, milisegundos);
    if (!r.Bien())
        return std::nullopt;
    static const QRegularExpression paginas("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption);
    const auto m = paginas.match(QString::fromLatin1(r.Salida));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

// The page count that qpdf reports, or nothing when it fails.
inline std::optional<int> PaginasQpdf(const QString& ruta)
{
    const TResultado r = Ejecutar("qpdf", {"--show-npages", ruta});
    if (!r.Terminado || (r.Codigo != 0 && r.Codigo != 3))
        return std::nullopt;
    bool ok = false;
    const int n = r.Salida.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The text of the file (or of page k when k > 0) as pdftotext gives it.
inline TResultado Texto(const QString& ruta, int k = 0, int milisegundos = 20000)
{
    QStringList args;
    if (k > 0)
        args << "-f" << QString::number(k) << "-l" << QString::number(k);
    return Ejecutar("pdftotext", args << ruta << "-", milisegundos);
}

// The pages rendered at 36 dpi by pdftoppm, as PPM files' bytes in page
// order; nothing when pdftoppm fails.
inline std::optional<QList<QByteArray>> Imagenes(const QString& ruta, const QString& prefijo, int milisegundos = 20000)
{
    const TResultado r = Ejecutar("pdftoppm", {"-r", "36", ruta, prefijo}, milisegundos);
    const QFileInfo info(prefijo);
    QDir dir = info.dir();
    const QStringList nombres = dir.entryList({info.fileName() + "-*.ppm"}, QDir::Files, QDir::Name);
    QList<QByteArray> paginas;
    for (const QString& n : nombres) {
        QFile f(dir.filePath(n));
        if (f.open(QIODevice::ReadOnly))
            paginas << f.readAll();
        f.remove();
    }
    if (!r.Bien())
        return std::nullopt;
    return paginas;
}

// One object of the file as qpdf's JSON shows it ("trailer" or "N G R"):
// the whole JSON document and the object's value.
inline std::optional<std::pair<QJsonObject, QJsonValue>> ObjetoQpdf(const QString& ruta, const QString& objeto)
{
    const TResultado r =
        Ejecutar("qpdf", {"--json-output", "--json-key=qpdf", "--json-object=" + objeto, ruta});
    if (!r.Terminado || (r.Codigo != 0 && r.Codigo != 3))
        return std::nullopt;
    const QJsonObject doc = QJsonDocument::fromJson(r.Salida).object();
    const QJsonArray qpdf = doc.value("qpdf").toArray();
    if (qpdf.size() < 2)
        return std::nullopt;
    const QJsonObject objetos = qpdf.at(1).toObject();
    if (objetos.isEmpty())
        return std::nullopt;
    return std::make_pair(doc, objetos.begin().value().toObject().value("value"));
}

// The library sets /NeedAppearances to true in the form dictionary that the
// catalog references, so poppler draws the fields anew. The file as the
// library should draw: a copy made by qpdf with that key set in the same
// way, or the file itself when it has no such form or the key is set
// already. Nothing when qpdf cannot make it.
inline std::optional<QString> ConApariencias(const QString& ruta, const QString& destino)
{
    const auto trailer = ObjetoQpdf(ruta, "trailer");
    if (!trailer)
        return std::nullopt;
    const QString raiz = trailer->second.toObject().value("/Root").toString();
    static const QRegularExpression referencia("^\\d+ \\d+ R$");
    if (!referencia.match(raiz).hasMatch())
        return ruta;
    const auto catalogo = ObjetoQpdf(ruta, raiz);
    if (!catalogo)
        return std::nullopt;
    const QString forma = catalogo->second.toObject().value("/AcroForm").toString();
    if (!referencia.match(forma).hasMatch())
        return ruta;
    const auto objeto = ObjetoQpdf(ruta, forma);
    if (!objeto)
        return std::nullopt;
    if (!objeto->second.isObject() || objeto->second.toObject().value("/NeedAppearances") == QJsonValue(true))
        return ruta;
    QJsonObject valor = objeto->second.toObject();
    valor.insert("/NeedAppearances", true);
    QJsonObject doc = objeto->first;
    QJsonArray qpdf = doc.value("qpdf").toArray();
    qpdf.replace(1, QJsonObject{{"obj:" + forma, QJsonObject{{"value", valor}}}});
    doc.insert("qpdf", qpdf);
    QFile json(destino + ".json");
    if (!json.open(QIODevice::WriteOnly))
        return std::nullopt;
    json.write(QJsonDocument(doc).toJson());
    json.close();
    const TResultado r = Ejecutar("qpdf", {ruta, "--update-from-json=" + json.fileName(), destino});
    json.remove();
    if (!r.Terminado || (r.Codigo != 0 && r.Codigo != 3))
        return std::nullopt;
    return destino;
}

// A python3 that has pypdf, or an empty text (ZOVAN_REQUIERE_ORACULO with
// FaltaPypdf for the test that needs it).
inline QString PythonConPypdf()
{
    for (const QString& p : {QString("python3"), QString("/usr/bin/python3")}) {
        if (!Hay(p) && !QFile::exists(p))
            continue;
        if (Ejecutar(p, {"-c", "import pypdf"}).Bien())
            return p;
    }
    return {};
}

inline QString FaltaPypdf()
{
    return PythonConPypdf().isEmpty() ? QStringLiteral("python3 with pypdf") : QString();
}

// The qualified field names of each file, read with pypdf
// (tests/oracles/pdf_campos.py); nothing when it fails.
inline std::optional<QList<QStringList>> CamposPypdf(const QString& python, const QStringList& rutas)
{
    const QString script = qEnvironmentVariable("ZOVAN_SOURCE_DIR") + "/tests/oracles/pdf_campos.py";
    const TResultado r = Ejecutar(python, QStringList{script} + rutas);
    if (!r.Bien())
        return std::nullopt;
    QList<QStringList> todos;
    for (const QByteArray& linea : r.Salida.split('\n')) {
        if (linea.trimmed().isEmpty())
            continue;
        QStringList nombres;
        for (const QJsonValue& v : QJsonDocument::fromJson(linea).array())
            nombres << v.toString();
        todos << nombres;
    }
    if (todos.size() != rutas.size())
        return std::nullopt;
    return todos;
}

}  // namespace OraculosPDF
