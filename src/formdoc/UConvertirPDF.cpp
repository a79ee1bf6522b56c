#include "UConvertirPDF.h"

#include "UComApp.h"
#include "UConstantes.h"
#include "UEjecutar.h"
#include "UPlataforma.h"
#include "UPrompter.h"
#include "UXMLKORVIS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

[[noreturn]] void Lanzar(const QString& mensaje)
{
    throw std::runtime_error(mensaje.toStdString());
}

const QString DeclaracionPagina = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>");

// The first part of every tool's command line: what a Java runtime takes.
QStringList OpcionesJava(const QString& carpetaSinBarra, const QString& memoria, const char* rutaClases)
{
    return {QStringLiteral("-Djava.ext.dirs=") + carpetaSinBarra, memoria, QStringLiteral("-cp"),
            QString::fromLatin1(rutaClases)};
}

} // namespace

QString BaseSalidaPDF(const QString& salida)
{
    const QString nombre = QFileInfo(salida).fileName();
    const qsizetype punto = nombre.indexOf(QLatin1Char('.'));
    return punto < 0 ? nombre : nombre.left(punto);
}

QString NumeroPaginaPDF(int indice)
{
    return indice < 10 ? QStringLiteral("0") + QString::number(indice) : QString::number(indice);
}

QString OpcionMemoriaJava()
{
    const std::optional<quint64> total = MemoriaFisica().Total();
    if (!total)
        return QStringLiteral("-Xmx64M");
    const quint64 mib = *total / 1024 / 1024;
    if (mib < 384)
        return QStringLiteral("-Xmx%1M").arg(mib);
    return QStringLiteral("-Xmx384M");
}

QStringList PlantillasCabecerasPies()
{
    return {QStringLiteral("xml_p_ini_codigo.xtf"), QStringLiteral("xml_p_par_codigo.xtf"),
            QStringLiteral("xml_p_imp_codigo.xtf")};
}

QStringList CopiasCabecerasPies()
{
    return {QStringLiteral("ini_t.xtf"), QStringLiteral("par_t.xtf"), QStringLiteral("imp_t.xtf")};
}

QByteArray CopiaPlantillaCabecerasPies(const QByteArray& plantilla, const QString& codigo)
{
    // The templates are UTF-8 text; the marker is plain ASCII.
    const QByteArray marca("#codigoDOLVA#");
    const QByteArray valor = codigo.toUtf8();
    QByteArray r;
    QList<QByteArray> lineas = plantilla.split('\n');
    // A final line break ends the last line; it does not start another.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    for (QByteArray linea : lineas) {
        if (linea.endsWith('\r'))
            linea.chop(1);
        linea.replace(marca, valor);
        r += linea + "\r\n";
    }
    return r;
}

void TXMLKORVIS::ConvertirPDF(const QString& java, const QString& carpetaJava, const QString& salida,
                              const QString& codigo) const
{
    QString carpeta = QDir::fromNativeSeparators(carpetaJava);
    while (carpeta.size() > 1 && carpeta.endsWith(QLatin1Char('/')))
        carpeta.chop(1);
    const QString trabajo = UnirRuta(carpeta, QStringLiteral("temporals"));
    const QString base = BaseSalidaPDF(salida);

    // Deleted at the end in the order of addition, whatever happens.
    TFicherosTemporales temporales;

    // The pages, and the command document that lists them.
    std::unique_ptr<TDocumentoComApp> com = NewComApp();
    if (!com)
        Lanzar(QStringLiteral("No s'ha pogut crear el document de comunicació."));
    const TXMLInFilesType inFiles = com->GetcomApp().workPaths().inFiles();
    QStringList pdfsPaginas;
    for (int i = 0; i < NumDocumentos(); ++i) {
        const QString nombre = base + QStringLiteral("temp") + NumeroPaginaPDF(i);
        const QString rutaPagina = UnirRuta(trabajo, nombre + QStringLiteral(".xml"));
        // The page PDF the converter makes is listed from the start, so that
        // a converter that fails half-way leaves nothing behind.
        pdfsPaginas.append(UnirRuta(trabajo, nombre + QStringLiteral(".pdf")));
        temporales.Anadir(rutaPagina);
        EscribirFicheroPrivado(rutaPagina, ACp1252Xml(DeclaracionPagina + XMLDocumento(i)));
        inFiles.Add(rutaPagina);
    }
    for (const QString& pdf : std::as_const(pdfsPaginas))
        temporales.Anadir(pdf);
    const QString rutaCom = UnirRuta(trabajo, base + QStringLiteral("comunicacion.xml"));
    temporales.Anadir(rutaCom);
    if (!SaveComApp(com->GetcomApp(), rutaCom))
        Lanzar(QStringLiteral("No s'ha pogut escriure el fitxer %1.").arg(rutaCom));

    const QString fuentes = DirectorioFuentes();
    const QString memoria = OpcionMemoriaJava();

    // The converter, and its answer.
    QStringList args = OpcionesJava(carpeta, memoria, RutaClasesConversor);
    args << QString::fromLatin1(ClaseConversor) << rutaCom << fuentes;
    EjecutarYEsperar(java, args, TModoVentana::Oculta, carpeta);

    const std::unique_ptr<TDocumentoComApp> respuesta = LoadComApp(rutaCom);
    if (!respuesta)
        Lanzar(QStringLiteral("No s'ha pogut llegir la resposta del conversor de PDF."));
    const TXMLResponseType r = respuesta->GetcomApp().response();
    const QString estado = r.state();
    const QString descripcion = r.error().description();
    const bool aviso = estado == QLatin1String("1") && r.error().code() == QLatin1String("0");
    if (estado != QLatin1String("0") && !aviso)
        Lanzar(descripcion.isEmpty() ? QStringLiteral("El conversor de PDF no ha generat les pàgines.") : descripcion);
    if (aviso)
        Prompter().Informar(descripcion);

    // The merger.
    const QString total = UnirRuta(trabajo, base + QStringLiteral("tempTotal.pdf"));
    temporales.Anadir(total);
    args = OpcionesJava(carpeta, memoria, RutaClasesPagina);
    args << QString::fromLatin1(ClaseFusion) << trabajo << total;
    EjecutarYEsperar(java, args, TModoVentana::Oculta, carpeta);

    // The header-and-footer templates with the code.
    const QStringList plantillas = PlantillasCabecerasPies();
    const QStringList copias = CopiasCabecerasPies();
    for (int i = 0; i < plantillas.size(); ++i) {
        const QString copia = UnirRuta(carpeta, copias[i]);
        temporales.Anadir(copia);
        EscribirFicheroPrivado(copia, CopiaPlantillaCabecerasPies(LeerFichero(UnirRuta(carpeta, plantillas[i])), codigo));
    }

    // The header-and-footer tool writes the output.
    const QString rutaError = salida + QStringLiteral(".txt");
    QFile::remove(rutaError); // an earlier run's reason is not this run's
    args = OpcionesJava(carpeta, memoria, RutaClasesPagina);
    args << QString::fromLatin1(ClaseCabecerasPies)
         << (codigo.isEmpty() ? QString::fromLatin1(PlantillaBorrador) : QString()) << QString() << QString() << QString()
         << copias << QStringLiteral("2.5") << QStringLiteral("1") << QStringLiteral("0") << total << salida << fuentes;
    const TEjecutor::Resultado fin = EjecutarYEsperar(java, args, TModoVentana::Oculta, carpeta);

    if (QFileInfo::exists(rutaError)) {
        const QString texto = QString::fromUtf8(LeerFichero(rutaError));
        QFile::remove(rutaError);
        if (texto.contains(QLatin1String("El proceso no tiene acceso")))
            Lanzar(QStringLiteral("Comprovi que l'arxiu\n'%1'\nno estiga sent utilitzat.").arg(salida));
        Lanzar(texto);
    }
    // A tool that ended badly without a word has not made the output.
    if (fin.terminadoConError || fin.codigoSalida != 0 || !QFileInfo(salida).isFile())
        Lanzar(QStringLiteral("No s'ha pogut generar el fitxer '%1'.").arg(salida));
}
