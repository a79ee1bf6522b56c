#include "UConvertirPDF.h"

#include "UComApp.h"
#include "UConstantes.h"
#include "UEjecutar.h"
#include "UEscrituraAtomica.h"
#include "UFicheroDatos.h"
#include "UMotivoFichero.h"
#include "UPlataforma.h"
#include "UPrompter.h"
#include "URestosGuardado.h"
#include "UUtilidades.h"
#include "UXMLKORVIS.h"
#include "ULibPDF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <new>
#include <string_view>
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
    // The templates are XML: the code is written as text. Its "#" goes in
    // as a character reference, so that the header-and-footer tool, which
    // finds its page markers ("#pagina#", "#total#") in the template as
    // written, never takes part of the code for one.
    const QByteArray valor = EscaparXML(codigo).replace(QLatin1Char('#'), QLatin1String("&#35;")).toUtf8();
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

namespace {

// The private work folder of one generation: J "temporals/.zovan-anexo-"
// + six characters, readable by its owner only, holding its lock while the
// generation runs, and removed with everything in it when the object goes
// out of scope (also when an exception leaves it).
class TCarpetaGeneracion {
public:
    explicit TCarpetaGeneracion(const QString& temporals) : carpeta_(temporals, PrefijoCarpetaGeneracion)
    {
        if (!carpeta_.EsValida())
            Lanzar(QStringLiteral("No s'ha pogut crear la carpeta de treball a '%1': %2")
                       .arg(temporals, MotivoEscrituraFichero(UnirRuta(temporals, QStringLiteral("x")))));
    }

    QString Ruta(const QString& nombre) const { return carpeta_.Ruta(nombre); }
    QString Ruta() const { return carpeta_.Ruta(); }

private:
    TCarpetaTrabajo carpeta_;
};

// Puts the finished PDF in place of the output: written to a temporary file
// beside the output and renamed over it, so an earlier PDF stays whole
// until the new one is complete; a kill before the rename leaves the
// program's own temporary name, which the next start removes. A failure
// is told with the writer's own reason (a full disk, a read-only one...).
void ColocarResultado(const QString& resultado, const QString& salida)
{
    const QByteArray bytes = LeerFichero(resultado);
    // The tool's word is not taken for it: a result that the program's own
    // PDF reader cannot open (cut short, damaged) never replaces anything.
    try {
        TLibPDF::CreateMemoria(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        Lanzar(QString::fromUtf8("No s'ha pogut generar el fitxer '%1': l'eina de capçaleres i peus de pàgina "
                                 "n'ha deixat un PDF que no es pot llegir.")
                   .arg(salida));
    }
    int error = 0;
    if (!EscribirFicheroAtomico(salida, bytes, TPermisosEscritura::Conservar, &error))
        Lanzar(ErrorEscrituraFichero(salida, error));
}

// The header-and-footer tool's error text: a few lines, read under the cap
// of its kind, so that a tool gone wrong can never make the program hold
// more than that. A text that cannot be read says why, after saying that
// the output was not made.
QByteArray LeerTextoError(const QString& ruta, const QString& salida)
{
    static const TReglaFichero regla{
        kTamanoMaximoTextoError,
        QString::fromUtf8("No s'ha pogut llegir el missatge d'error de l'eina de capçaleres i peus de pàgina: %2."),
        QString::fromUtf8("No s'ha pogut llegir el missatge d'error de l'eina de capçaleres i peus de pàgina: %2."),
        QString::fromUtf8("No s'ha pogut llegir el missatge d'error de l'eina de capçaleres i peus de pàgina: %2."),
        QString::fromUtf8("L'eina de capçaleres i peus de pàgina ha deixat un missatge d'error massa gran per "
                          "llegir-lo (més %2)."),
    };
    try {
        return LeerFicheroRegular(ruta, regla);
    } catch (const EFicheroDatos& e) {
        Lanzar(QStringLiteral("No s'ha pogut generar el fitxer '%1'.").arg(salida) + QLatin1Char('\n') + e.Texto());
    }
}

// How one of the three tools ended, judged by what it is: a tool that
// crashed, was stopped or ended with a status other than 0 did not make
// its file. A tool that could not write its file tells the system's reason
// in its status (UMotivoFichero.h): the user is told that reason in the
// step's own words, and where the tools work, never the run's private
// folder. Returns without a word for a tool that ended well.
void JuzgarSalida(const TEjecutor::Resultado& fin, const QString& paso, const QString& temporals)
{
    if (fin.terminadoConError)
        Lanzar(paso + QLatin1Char('.'));
    if (const int error = ErrorDeEstadoSalida(fin.codigoSalida); error != 0)
        Lanzar(paso + QStringLiteral(": ") + MotivoEscrituraFichero(UnirRuta(temporals, QStringLiteral("x")), error)
               + QLatin1Char('.'));
    if (fin.codigoSalida != 0)
        Lanzar(paso + QLatin1Char('.'));
}

} // namespace

void LimpiarTrabajoAnexos(const QString& carpetaJava)
{
    // A generation still running holds its lock; one whose program has
    // ended no longer does. Age never counts for a readable lock: a
    // generation can run for long.
    const TCarpetaPropia java(QDir::fromNativeSeparators(carpetaJava));
    LimpiarRestos(java.Sub(QStringLiteral("temporals")), PrefijoCarpetaGeneracion, TClaseResto::CarpetaLibre);
}

void TXMLKORVIS::ConvertirPDF(const QString& java, const QString& carpetaJava, const QString& salida,
                              const QString& codigo) const
{
    QString carpeta = QDir::fromNativeSeparators(carpetaJava);
    while (carpeta.size() > 1 && carpeta.endsWith(QLatin1Char('/')))
        carpeta.chop(1);
    const QString base = BaseSalidaPDF(salida);

    // Every file of this generation lives in a folder of its own, removed
    // with all it holds at the end, whatever happens: no other run's file
    // can reach this output, and no page outlives the run.
    const TCarpetaGeneracion trabajo(UnirRuta(carpeta, QStringLiteral("temporals")));

    // The pages, and the command document that lists them.
    std::unique_ptr<TDocumentoComApp> com = NewComApp();
    if (!com)
        Lanzar(QStringLiteral("No s'ha pogut crear el document de comunicació."));
    const TXMLInFilesType inFiles = com->GetcomApp().workPaths().inFiles();
    for (int i = 0; i < NumDocumentos(); ++i) {
        const QString rutaPagina = trabajo.Ruta(base + QStringLiteral("temp") + NumeroPaginaPDF(i) + QStringLiteral(".xml"));
        EscribirFicheroPrivado(rutaPagina, ACp1252Xml(DeclaracionPagina + XMLDocumento(i)));
        inFiles.Add(rutaPagina);
    }
    const QString rutaCom = trabajo.Ruta(base + QStringLiteral("comunicacion.xml"));
    if (!SaveComApp(com->GetcomApp(), rutaCom))
        Lanzar(QStringLiteral("No s'ha pogut escriure el fitxer %1.").arg(rutaCom));

    const QString fuentes = DirectorioFuentes();
    const QString memoria = OpcionMemoriaJava();

    // The converter, and its answer.
    QStringList args = OpcionesJava(carpeta, memoria, RutaClasesConversor);
    args << QString::fromLatin1(ClaseConversor) << rutaCom << fuentes;
    const TEjecutor::Resultado conversor = EjecutarYEsperar(java, args, TModoVentana::Oculta, carpeta);
    const QString temporals = UnirRuta(carpeta, QStringLiteral("temporals"));
    // A reply that could not be written whole says nothing: the status
    // tells why.
    if (ErrorDeEstadoSalida(conversor.codigoSalida) != 0 || conversor.terminadoConError)
        JuzgarSalida(conversor, QString::fromUtf8("No s'han pogut convertir les pàgines de l'annex a PDF"), temporals);

    QString motivo;
    const std::unique_ptr<TDocumentoComApp> respuesta = LoadComApp(rutaCom, &motivo);
    if (!respuesta)
        Lanzar(QStringLiteral("No s'ha pogut llegir la resposta del conversor de PDF.") + QLatin1Char('\n') + motivo);
    const TXMLResponseType r = respuesta->GetcomApp().response();
    const QString estado = r.state();
    const QString descripcion = r.error().description();
    const bool aviso = estado == QLatin1String("1") && r.error().code() == QLatin1String("0");
    if (estado != QLatin1String("0") && !aviso)
        Lanzar(descripcion.isEmpty() ? QStringLiteral("El conversor de PDF no ha generat les pàgines.")
                                     : descripcion);
    // A reply of success from a tool that then failed is no success.
    JuzgarSalida(conversor, QString::fromUtf8("No s'han pogut convertir les pàgines de l'annex a PDF"), temporals);
    if (aviso)
        Prompter().Informar(descripcion);

    // The merger joins the pages of this generation's folder, and only them.
    const QString total = trabajo.Ruta(base + QStringLiteral("tempTotal.pdf"));
    args = OpcionesJava(carpeta, memoria, RutaClasesPagina);
    args << QString::fromLatin1(ClaseFusion) << trabajo.Ruta() << total;
    JuzgarSalida(EjecutarYEsperar(java, args, TModoVentana::Oculta, carpeta),
                 QString::fromUtf8("No s'han pogut unir les pàgines de l'annex"), temporals);

    // The header-and-footer templates with the code.
    const QStringList plantillas = PlantillasCabecerasPies();
    QStringList copias;
    for (int i = 0; i < plantillas.size(); ++i) {
        const QString copia = trabajo.Ruta(CopiasCabecerasPies().at(i));
        copias << copia;
        EscribirFicheroPrivado(copia, CopiaPlantillaCabecerasPies(LeerFichero(UnirRuta(carpeta, plantillas[i])), codigo));
    }

    // The header-and-footer tool writes its result into the work folder; an
    // earlier PDF of the output's name is not touched until the new one is
    // complete, and only a file this run made is ever taken for the result.
    const QString resultado = trabajo.Ruta(QFileInfo(salida).fileName());
    const QString rutaError = resultado + QStringLiteral(".txt");
    args = OpcionesJava(carpeta, memoria, RutaClasesPagina);
    args << QString::fromLatin1(ClaseCabecerasPies)
         << (codigo.isEmpty() ? QString::fromLatin1(PlantillaBorrador) : QString()) << QString() << QString() << QString()
         << copias << QStringLiteral("2.5") << QStringLiteral("1") << QStringLiteral("0") << total << resultado << fuentes;
    const TEjecutor::Resultado fin = EjecutarYEsperar(java, args, TModoVentana::Oculta, carpeta);

    // A file the tool could not write (its output, or its error text on a
    // full disk): the system's reason, in the step's words.
    const bool sinEscribir = ErrorDeEstadoSalida(fin.codigoSalida) != 0;
    const QString pasoCabecerasPies = QString::fromUtf8("No s'han pogut afegir les capçaleres i els peus de pàgina a l'annex");
    if (QFileInfo::exists(rutaError)) {
        const QString texto = QString::fromUtf8(LeerTextoError(rutaError, salida));
        if (texto.contains(QLatin1String("El proceso no tiene acceso")))
            Lanzar(QStringLiteral("Comprovi que l'arxiu\n'%1'\nno estiga sent utilitzat.").arg(salida));
        if (sinEscribir)
            JuzgarSalida(fin, pasoCabecerasPies, temporals);
        // The tool names the file it was given; the user knows the output.
        Lanzar(QString(texto).replace(resultado, salida));
    }
    if (sinEscribir)
        JuzgarSalida(fin, pasoCabecerasPies, temporals);
    // A tool that ended badly, or without a word and without a file, has not
    // made the output.
    const QFileInfo hecho(resultado);
    if (fin.terminadoConError || fin.codigoSalida != 0 || !hecho.isFile() || hecho.isSymLink() || hecho.size() == 0)
        Lanzar(QStringLiteral("No s'ha pogut generar el fitxer '%1'.").arg(salida));
    ColocarResultado(resultado, salida);
}
