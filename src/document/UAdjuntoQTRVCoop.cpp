// The questionnaire's project-report buttons: attach, view and remove.

#include "UAdjuntoQTRVCoop.h"
#include "UMarcoDialogo.h"

#include "UCarpetaSolicitud.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UConvertirPDF.h"
#include "UEjecutar.h"
#include "UEscrituraAtomica.h"
#include "UFicheroDatos.h"
#include "UFJava.h"
#include "UGuarda.h"
#include "UMotivoFichero.h"
#include "ULibPDF.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"
#include "UServicios.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>

#include <exception>
#include <memory>

namespace {

const QString CampoRuta = QStringLiteral("ruta");

TElegirAdjunto& ElegirInstalado()
{
    static TElegirAdjunto elegir;
    return elegir;
}

QString ElegirConDialogo(QWidget* padre, const QString& propuesta)
{
    QFileDialog d(padre);
    PrepararDialogo(&d);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(QStringLiteral("Fitxer PDF (*.pdf)"));
    if (!propuesta.isEmpty())
        d.selectFile(propuesta);
    if (d.exec() != QDialog::Accepted)
        return QString();
    return d.selectedFiles().value(0);
}

// The text after the last "/" or "\".
QString NombreFinal(const QString& ruta)
{
    const qsizetype i = qMax(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    return ruta.mid(i + 1);
}

// An accented vowel made plain; a null character for any other.
QChar VocalSimple(QChar c)
{
    static const struct {
        const char16_t* acentuadas;
        char16_t simple;
    } tabla[] = {
        {u"àáä", u'a'}, {u"èéë", u'e'}, {u"ìíï", u'i'}, {u"òóö", u'o'}, {u"ùúü", u'u'},
        {u"ÀÁÄ", u'A'}, {u"ÈÉË", u'E'}, {u"ÌÍÏ", u'I'}, {u"ÒÓÖ", u'O'}, {u"ÙÚÜ", u'U'},
    };
    for (const auto& t : tabla)
        if (QStringView(t.acentuadas).contains(c))
            return QChar(t.simple);
    return QChar();
}

// The program's own PDF library reads the file, and it is not enciphered.
bool PDFLegibleSinClave(const QByteArray& contenido)
{
    try {
        return !TLibPDF::CreateMemoria(std::string_view(contenido.constData(), size_t(contenido.size())))->Documento().Cifrado();
    } catch (...) {
        return false;
    }
}

// The stack of the thread that reads a report: the library's nesting
// bound is sized for a main thread's.
constexpr uint PilaLectura = 16 * 1024 * 1024;
// How often the windows get their events while the report is read.
constexpr int IntervaloDespachoMs = 20;

// PDFLegibleSinClave on a thread of its own: a report of many objects takes
// the library seconds, and meanwhile the windows go on painting (the wait
// window's bar keeps running). The bytes are only read meanwhile, and the
// answer is the same.
bool PDFLegibleSinClaveEnEspera(const QByteArray& contenido)
{
    bool legible = false;
    std::unique_ptr<QThread> hilo(QThread::create([&legible, &contenido] { legible = PDFLegibleSinClave(contenido); }));
    hilo->setStackSize(PilaLectura);
    hilo->start();
    // Waiting on the thread orders its answer before the read below.
    while (!hilo->wait(QDeadlineTimer(IntervaloDespachoMs)))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return legible;
}

// The report is read as data files are: only a regular file (reached
// directly or through a link), of at most TamanoMaximoAdjunto bytes, so
// that a named pipe or a device never hangs the program nor feeds the
// checker without end.
const TReglaFichero& ReglaAdjunto()
{
    static const TReglaFichero regla{
        TamanoMaximoAdjunto,
        QStringLiteral("El nom del fitxer conté caràcters especials, reanomeneu el nom del fitxer que no contingui ni caràcters especials ni accents."),
        QStringLiteral("El nom del fitxer conté caràcters especials, reanomeneu el nom del fitxer que no contingui ni caràcters especials ni accents."),
        QStringLiteral("El fitxer %1 no és un fitxer normal i no es pot adjuntar."),
        QStringLiteral("El fitxer adjuntat és més gran de 15 Mb."),
    };
    return regla;
}

} // namespace

const TReglaFichero& ReglaMemoriaAdjunta()
{
    static const TReglaFichero regla{
        TamanoMaximoAdjunto,
        QString::fromUtf8("No s'ha pogut llegir la memòria adjunta «%3»: %2."),
        QString::fromUtf8("No s'ha pogut llegir la memòria adjunta «%3»: %2."),
        QString::fromUtf8("No s'ha pogut llegir la memòria adjunta «%3»: %2."),
        QString::fromUtf8("No s'ha pogut llegir la memòria adjunta «%3»: és més gran de 15 Mb."),
    };
    return regla;
}

namespace {

// The names of the checker's files in its private folder: the program's
// own, short whatever the user's file is called (a verdict file named after
// a long name would pass the length a file name may have, and be lost).
const QString CopiaComprobada = QStringLiteral("pdf_memoria.pdf");
const QString ResultadoComprobacion = QStringLiteral("tmp_memoria.pdf");

// The reasons of a refusal when the checker gave no verdict of its own.
const QString MotivoEinaAturada = QString::fromUtf8(
    "L'eina de comprovació de PDF s'ha aturat de manera anormal abans d'acabar la comprovació.");
const QString MotivoSenseResultat = QString::fromUtf8("L'eina de comprovació de PDF no ha donat cap resultat.");

// The checker's reason when it refused the file for good (a file that
// decodes without end, a page whose content cannot be decoded): its
// rejection file then holds the reason and a line "definitiu". Empty for
// any other verdict, which the program's own PDF library may overrule.
QString RechazoDefinitivo(const QString& rechazo)
{
    static const TReglaFichero regla{64 * 1024, QString(), QString(), QString(), QString()};
    QByteArray texto;
    try {
        texto = LeerFicheroRegular(rechazo, regla);
    } catch (const EFicheroDatos&) {
        return QString();
    }
    const QStringList lineas = QString::fromUtf8(texto).split(QLatin1Char('\n'));
    if (lineas.size() < 2 || lineas[1].trimmed() != QLatin1String("definitiu") || lineas[0].trimmed().isEmpty())
        return QString();
    return lineas[0].trimmed();
}

bool EscribirAdjunto(const QString& destino, const QByteArray& contenido, int* error)
{
    return EscribirFicheroAtomico(destino, contenido, TPermisosEscritura::Conservar, error);
}

// The attach's failure to write, with the writer's reason under it.
QString NoAnadido(const QString& motivo)
{
    return QStringLiteral("No s'ha pogut afegir el fitxer.") + QLatin1Char('\n') + motivo;
}

} // namespace

QString NombreAdjunto(const QString& nombreFichero)
{
    const qsizetype punto = nombreFichero.lastIndexOf(QLatin1Char('.'));
    const QString extension = punto >= 0 ? nombreFichero.mid(punto) : QString();
    QString limpio;
    const QString base = nombreFichero.size() >= 4 ? nombreFichero.left(nombreFichero.size() - 4) : QString();
    for (const QChar c : base) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
            limpio += c;
        else if (const QChar s = VocalSimple(c); !s.isNull())
            limpio += s;
    }
    return limpio + extension;
}

QString ClaseAdjuntador()
{
    return QStringLiteral("cat.zovan.adjuntador.Adjuntador");
}

QStringList ArgumentosAdjuntador(const QString& resultado, const QString& fichero, const QString& copia)
{
    return {
        QStringLiteral("-Djava.ext.dirs=") + CarpetaPrograma() + QStringLiteral("java"),
        OpcionMemoriaJava(),
        QStringLiteral("-cp"),
        QStringLiteral(".;itextpdf-5.1.3.jar;itext-xtra-5.1.3.jar;Adjuntador2.jar;"),
        ClaseAdjuntador(),
        resultado,
        fichero,
        copia,
    };
}

void FijarElegirAdjunto(TElegirAdjunto elegir)
{
    ElegirInstalado() = std::move(elegir);
}

// ---------------------------------------------------------------------------
// The questionnaire's operations

bool TFQTRVCoop::PDFValido(const QString& ruta)
{
    try {
        TLibPDF::CreateArchivo(QFile::encodeName(ruta).toStdString());
        return true;
    } catch (...) {
        return false;
    }
}

qint64 TFQTRVCoop::TamanoFichero(const QString& ruta)
{
    return TamanoFicheroRegular(ruta);
}

void TFQTRVCoop::ConectarAdjunto()
{
    const auto conectar = [this](const char* boton, void (TFQTRVCoop::*manejador)()) {
        if (auto* b = Control<QAbstractButton>(QString::fromLatin1(boton)))
            connect(b, &QAbstractButton::clicked, this, [this, manejador] { Protegido([this, manejador] { (this->*manejador)(); }); });
    };
    conectar("bt_ruta", &TFQTRVCoop::bt_rutaClick);
    conectar("bt_visor", &TFQTRVCoop::bt_visorClick);
    conectar("BitBtn3", &TFQTRVCoop::BitBtn3Click);
}

void TFQTRVCoop::bt_rutaClick()
{
    const QString ruta = TextoControl(Control(CampoRuta));
    const TElegirAdjunto& elegir = ElegirInstalado();
    const QString propuesta = NombreFinal(ruta);
    const QString elegido = elegir ? elegir(this, propuesta) : ElegirConDialogo(this, propuesta);
    if (elegido.isEmpty())
        return;

    IniciarEspera(QStringLiteral("Adjuntant memoria..."));
    bool esperando = true;
    const auto terminarEspera = [this, &esperando] {
        if (esperando) {
            esperando = false;
            FinalizarEspera();
        }
    };
    // The wait ends on every path, exceptions included.
    TAlSalir fin(terminarEspera);
    const auto parar = [&terminarEspera](const QString& mensaje) {
        terminarEspera();
        Prompter().Informar(mensaje);
    };

    // The companion folder, never a link that would send the copy elsewhere.
    const QString carpeta = CarpetaSolicitud(NombreSolicitud());
    if (carpeta.isEmpty() || QFileInfo(carpeta).isSymLink() || !QDir().mkpath(carpeta)) {
        parar(QStringLiteral("No s'ha pogut afegir el fitxer."));
        return;
    }

    if (!elegido.contains(QLatin1String(".pdf")) && !elegido.contains(QLatin1String(".PDF"))) {
        parar(QStringLiteral("El fitxer que desitja adjuntar no és un fitxer PDF."));
        return;
    }
    // Read once: what is checked is what is stored.
    QByteArray contenido;
    try {
        contenido = LeerFicheroRegular(elegido, ReglaAdjunto());
    } catch (const EFicheroDatos& e) {
        parar(e.Texto());
        return;
    }

    const QString nombreElegido = QFileInfo(elegido).fileName();
    const QString nombre = NombreAdjunto(nombreElegido);
    const QString destino = UnirRuta(carpeta, nombre);
    if (QFileInfo::exists(destino) || QFileInfo(destino).isSymLink()) {
        parar(QStringLiteral("El fitxer ja existeix a la carpeta de l'aplicació."));
        return;
    }

    // The outside checker works on a copy in a private folder of its own, so
    // nothing is written or deleted beside the user's file. It checks that
    // copy, the bytes read above, which are the bytes stored: a chosen file
    // changed meanwhile changes neither. The folder holds its lock while in
    // use; what a killed run left goes at the next start.
    {
        TCarpetaTrabajo trabajo;
        if (!trabajo.EsValida()) {
            parar(QStringLiteral("No s'ha pogut afegir el fitxer."));
            return;
        }
        const QString copia = trabajo.Ruta(CopiaComprobada);
        const QString resultado = trabajo.Ruta(ResultadoComprobacion);
        const QString error = resultado + QStringLiteral(".txt");
        try {
            EscribirFicheroPrivado(copia, contenido);
        } catch (const std::exception& e) {
            // Nothing the checker could read is what would be stored.
            parar(NoAnadido(QString::fromUtf8(e.what())));
            return;
        }
        const QString java = TFJava().BuscarJava();
        TEjecutor::Resultado ejecucion;
        try {
            ejecucion = EjecutarYEsperar(java, ArgumentosAdjuntador(resultado, copia, copia), TModoVentana::Oculta,
                                         CarpetaPrograma() + QStringLiteral("java/"));
        } catch (const EEjecucionInterrumpida&) {
            // The user is leaving the program.
            return;
        } catch (const std::exception& e) {
            parar(QString::fromUtf8(e.what()));
            return;
        }
        const QString noValido = QStringLiteral("El fitxer PDF seleccionat no és vàlid");
        // A verdict is the checker's only when it ran to its end: a run that
        // crashed or failed (it could not write its verdict) has refused,
        // whatever it left behind, and so has a run that left nothing.
        if (ejecucion.terminadoConError || ejecucion.codigoSalida != 0) {
            parar(noValido + QLatin1Char('\n') + (ejecucion.terminadoConError ? MotivoEinaAturada : MotivoSenseResultat));
            return;
        }
        const QFileInfo res(resultado);
        const bool rechazado = QFileInfo::exists(error) || QFileInfo(error).isSymLink() || (res.isFile() && res.size() == 0);
        const bool aceptado = !rechazado && res.isFile() && res.size() > 0;
        if (!aceptado && !rechazado) {
            parar(noValido + QLatin1Char('\n') + MotivoSenseResultat);
            return;
        }
        if (rechazado) {
            if (const QString motivo = RechazoDefinitivo(error); !motivo.isEmpty()) {
                parar(noValido + QLatin1Char('\n') + motivo);
                return;
            }
            // Rejected by the checker, not for good: the program's own PDF
            // library decides. The library does not decipher, so it cannot
            // tell whether an enciphered file opens without a password: such
            // a file stays refused.
            if (!PDFLegibleSinClaveEnEspera(contenido)) {
                parar(noValido);
                return;
            }
        }
    }

    terminarEspera();

    int error = 0;
    if (EscribirAdjunto(destino, contenido, &error)) {
        FijarTextoControl(Control(CampoRuta), nombre);
        GuardarSolicitud();
        Prompter().Informar(QStringLiteral("Fitxer adjuntat correctament."));
    } else {
        Prompter().Informar(NoAnadido(ErrorEscrituraFichero(destino, error)));
    }
}

void TFQTRVCoop::bt_visorClick()
{
    const QString ruta = TextoControl(Control(CampoRuta));
    if (ruta.isEmpty())
        return;
    // Only the file-name part counts: a stored name never leads outside the
    // companion folder.
    if (AdjuntoPresente(NombreSolicitud(), ruta))
        AbrirPDFAvisando(UnirRuta(CarpetaSolicitud(NombreSolicitud()), NombreFinal(ruta)));
    else
        Prompter().Avisar(QStringLiteral("L'arxiu que ha adjuntat no existeix."));
}

void TFQTRVCoop::BitBtn3Click()
{
    const QString ruta = TextoControl(Control(CampoRuta));
    if (AdjuntoPresente(NombreSolicitud(), ruta)) {
        if (!Prompter().PreguntarSiNo(QStringLiteral("Desitja esborrar l'arxiu adjunt?")))
            return;
        // The file itself goes with the save's clean-up, since `ruta` no
        // longer names it.
        FijarTextoControl(Control(CampoRuta), QString());
        FijarTextoControl(Control(QStringLiteral("rutacodificada")), QString());
        GuardarSolicitud();
        Prompter().Informar(QStringLiteral("Fitxer esborrat correctament."));
    } else if (!ruta.isEmpty()) {
        Prompter().Informar(QStringLiteral("El fitxer no es troba al directori."));
    }
}
