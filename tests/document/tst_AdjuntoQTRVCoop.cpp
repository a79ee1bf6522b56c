// The project report of an application: attaching a good PDF (name made
// plain, copy in the companion folder, `ruta` saved, the outside checker
// run on a private copy), the refusals with their messages, the checker's
// verdicts and the program's own PDF check, hostile PDFs from the public
// corpus, replacing a report, viewing through the shell and removing.

#include "AbridorPrueba.h"
#include "RelojProcesador.h"
#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "ULibPDF.h"
#include "common/Oraculo.h"
#include "common/PdfsHostiles.h"
#include "common/PermisosQueCuentan.h"
#include "common/Sanitizador.h"
#include "UAdjuntoQTRVCoop.h"
#include "UCarpetaSolicitud.h"
#include "UConstantes.h"
#include "UEjecutar.h"
#include "UEscrituraAtomica.h"
#include "UFBarraEspera.h"
#include "UFErrores.h"
#include "UPlataforma.h"
#include "UQTRVCoop.h"
#include "URegistro.h"
#include "URestosGuardado.h"
#include "UXMLSolicitud.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class TShellFalso : public TShell {
public:
    QStringList documentos;
    bool AbrirDocumento(const QString& r) override { documentos << r; return true; }
    bool AbrirUrl(const QString&) override { return true; }
};

// The outside checker: records the run and writes the verdict it is told.
class TEjecutorFalso : public TEjecutor {
public:
    enum Veredicto {
        Acepta,
        RechazaTxt,
        RechazaVacio,
        Nada,
        NoArranca,
        RechazaDefinitivo,
        Estrellado,         // crashed before any verdict
        AceptaYEstrellado,  // crashed after writing its acceptance
        AceptaYFalla,       // ended with status 1 after writing its acceptance
        SinMemoria,         // stopped by the runner at the memory limit
    };
    Veredicto veredicto = Acepta;
    struct Llamada {
        QString programa;
        QStringList argumentos;
        QString carpeta;
        bool oculto;
        bool copiaPresente;
        // The folder's lock is held while the checker runs, and a start-up
        // clean-up of another copy meanwhile leaves the folder alone.
        bool bloqueoPresente;
        bool copiaTrasLimpieza;
    };
    QList<Llamada> llamadas;

    Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                               bool oculto, const std::function<void()>&) override
    {
        const QString copia = argumentos.value(7);
        const bool presente = QFile::exists(copia);
        const bool bloqueo = QFile::exists(QFileInfo(copia).absolutePath() + "/.en_uso");
        LimpiarCarpetasTrabajo(QFileInfo(QFileInfo(copia).absolutePath()).absolutePath());
        llamadas.append({programa, argumentos, carpeta, oculto, presente, bloqueo, QFile::exists(copia)});
        if (veredicto == NoArranca)
            return {};
        const QString resultado = argumentos.value(5);
        Resultado r;
        r.iniciado = true;
        r.codigoSalida = 0;
        if (veredicto == Acepta || veredicto == AceptaYEstrellado || veredicto == AceptaYFalla)
            Escribir(resultado, "OK");
        else if (veredicto == RechazaTxt)
            Escribir(resultado + ".txt", "error");
        else if (veredicto == RechazaVacio)
            Escribir(resultado, "");
        else if (veredicto == RechazaDefinitivo)
            Escribir(resultado + ".txt", "El fitxer PDF no es pot comprovar.\ndefinitiu\n");
        if (veredicto == Estrellado || veredicto == AceptaYEstrellado) {
            r.terminadoConError = true;
            r.codigoSalida = 11;
        } else if (veredicto == AceptaYFalla) {
            r.codigoSalida = 1;
        } else if (veredicto == SinMemoria) {
            r.terminadoConError = true;
            r.memoriaAgotada = true;
        }
        return r;
    }
    static void Escribir(const QString& ruta, const QByteArray& datos)
    {
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(datos);
    }
};

void EscribirFichero(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A one-page A4 PDF written by Qt, with what `dibujar` draws on it.
QByteArray PdfDeQt(const std::function<void(QPainter&)>& dibujar)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&b);
        w.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&w);
        dibujar(p);
    }
    return bytes;
}

// A small valid PDF.
QByteArray PdfBueno()
{
    return PdfDeQt([](QPainter& p) { p.drawText(100, 100, QStringLiteral("Memòria tècnica")); });
}

// A PDF with a photograph, which Qt's PDF writer compresses as JPEG.
QByteArray PdfConFoto()
{
    QImage foto(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y)
        for (int x = 0; x < foto.width(); ++x)
            foto.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (y * 11) % 256));
    return PdfDeQt([&foto](QPainter& p) {
        p.drawImage(QRect(100, 100, 4000, 3000), foto);
        p.drawText(100, 3500, QStringLiteral("Memòria amb fotografia"));
    });
}

// The PDF made by qpdf from the input with the options; empty when qpdf
// fails.
QByteArray PorQpdf(const QByteArray& entrada, const QStringList& opciones)
{
    QTemporaryDir d;
    EscribirFichero(d.filePath("in.pdf"), entrada);
    QProcess p;
    if (!Oraculo::Iniciar(p, "qpdf", opciones + QStringList{d.filePath("in.pdf"), d.filePath("out.pdf")}))
        return {};
    // qpdf ends with 3 when it wrote the file with warnings.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || (p.exitCode() != 0 && p.exitCode() != 3))
        return {};
    return Leer(d.filePath("out.pdf"));
}

// Runs the real process runner, after doing what it is told just before the
// program starts: what may happen to the chosen file while the attach goes
// on.
class TEjecutorAntes : public TEjecutor {
public:
    TEjecutor* real = nullptr;
    std::function<void()> antes;
    Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                               bool oculto, const std::function<void()>& esperando) override
    {
        if (antes)
            antes();
        return real->EjecutarYEsperar(programa, argumentos, carpeta, oculto, esperando);
    }
};

// Whether the program's own PDF library opens the bytes (and they are not
// enciphered): the check that would overrule the outside checker.
bool PDFLegibleSinClaveDePrueba(const QByteArray& contenido)
{
    try {
        return !TLibPDF::CreateMemoria(std::string_view(contenido.constData(), size_t(contenido.size())))->Documento().Cifrado();
    } catch (...) {
        return false;
    }
}

// Every file below the folder, relative, sorted.
QStringList Arbol(const QString& carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(carpeta).relativeFilePath(it.next());
    r.sort();
    return r;
}

} // namespace

class TestAdjunto : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<QTemporaryDir> usuario_;
    TFakePrompter prompter_;
    TPrincipalRegistro principal_;
    TShellFalso shell_;
    TEjecutorFalso ejecutor_;
    std::unique_ptr<TFQTRVCoop> f_;
    QStringList elecciones_;
    QStringList propuestas_;

    const QString nombre_ = QStringLiteral("Acme");

    QString Carpeta() const { return CarpetaSolicitud(nombre_); }
    QString Ruta() const { return f_->Control<QLineEdit>("ruta")->text(); }
    // The `campo` "ruta" of the data file as saved.
    QString RutaGuardada() const
    {
        const TDocumentoSolicitud d = TFicheroSolicitud::Leer(RutaSolicitudes() + nombre_ + ExtensionDatos());
        const TXMLCamposType c = d.Getsolicitud().datos().campos();
        for (int i = 0; i < c.Count(); ++i)
            if (c.Get(i).nombre() == "ruta")
                return c.Get(i).valor();
        return "<none>";
    }
    QString Usuario(const QString& nombre) const { return usuario_->filePath(nombre); }

    // The stand-in runtime of the build, in the program folder of the test.
    void InstalarRuntime()
    {
        const QString runtime = qEnvironmentVariable("ZOVAN_APP_DIR") + "/runtime/bin/java";
        QVERIFY2(QFileInfo(runtime).isExecutable(), qPrintable(runtime));
        QDir().mkpath(dir_->filePath("runtime/bin"));
        QDir().mkpath(dir_->filePath("java"));
        QVERIFY(QFile::link(runtime, dir_->filePath("runtime/bin/java")));
    }

    void Adjuntar(const QString& ruta)
    {
        elecciones_ << ruta;
        QTest::mouseClick(f_->Control<QPushButton>("bt_ruta"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        FijarPrompter(&prompter_);
        FijarPrincipalSolicitud(&principal_);
        FijarShell(&shell_);
        FijarEjecutor(&ejecutor_);
        FijarElegirAdjunto([this](QWidget*, const QString& propuesta) {
            propuestas_ << propuesta;
            return elecciones_.isEmpty() ? QString() : elecciones_.takeFirst();
        });
    }
    void cleanupTestCase()
    {
        FijarShell(nullptr);
        FijarEjecutor(nullptr);
        FijarElegirAdjunto(nullptr);
    }
    void init()
    {
        dir_.reset(new QTemporaryDir);
        usuario_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid() && usuario_->isValid());
        FijarCarpetaPrograma(dir_->path());
        FijarFicheroRegistro(QString());
        EscribirFichero(dir_->filePath("registre.ini"),
                        "[\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8]\nJavaHome = {PROGRAMA}/runtime\n");
        QDir().mkpath(RutaSolicitudes());
        TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), RutaSolicitudes() + nombre_ + ExtensionDatos());
        prompter_.Reiniciar();
        shell_.documentos.clear();
        ejecutor_.veredicto = TEjecutorFalso::Acepta;
        ejecutor_.llamadas.clear();
        elecciones_.clear();
        propuestas_.clear();
        principal_.lista = new TFErrores;
        f_.reset(CrearFormularioSolicitud());
        QVERIFY(f_->AbrirSolicitud(nombre_));
        prompter_.Reiniciar();
    }
    void cleanup()
    {
        f_.reset();
        delete principal_.lista;
        principal_.lista = nullptr;
    }

    // A good report: the plain name, the copy, `ruta` saved, the message,
    // and the checker run on a private copy, nothing written beside the
    // user's file.
    void adjuntarBueno()
    {
        const QByteArray pdf = PdfBueno();
        const QString elegido = Usuario("Memòria Tècnica 2019.pdf");
        EscribirFichero(elegido, pdf);
        Adjuntar(elegido);

        QCOMPARE(prompter_.Textos(), QStringList{"Fitxer adjuntat correctament."});
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Informacion);
        QCOMPARE(Ruta(), QString("MemoriaTecnica2019.pdf"));
        QCOMPARE(RutaGuardada(), QString("MemoriaTecnica2019.pdf"));
        QCOMPARE(Leer(Carpeta() + "/MemoriaTecnica2019.pdf"), pdf);
        QCOMPARE(Arbol(Carpeta()), QStringList{"MemoriaTecnica2019.pdf"});
        QCOMPARE(Arbol(usuario_->path()), QStringList{"Memòria Tècnica 2019.pdf"});
        QCOMPARE(propuestas_, QStringList{QString()});
        // The wait is over.
        QVERIFY(!f_->VentanaEspera);
        QVERIFY(f_->window()->isEnabled());

        QCOMPARE(ejecutor_.llamadas.size(), 1);
        const auto& l = ejecutor_.llamadas[0];
        QCOMPARE(l.programa, CarpetaPrograma() + "runtime/bin/java");
        QCOMPARE(l.carpeta, CarpetaPrograma() + "java/");
        QVERIFY(l.oculto);
        QCOMPARE(l.argumentos.mid(0, 5),
                 (QStringList{"-Djava.ext.dirs=" + CarpetaPrograma() + "java", l.argumentos[1], "-cp",
                              ".;itextpdf-5.1.3.jar;itext-xtra-5.1.3.jar;Adjuntador2.jar;", ClaseAdjuntador()}));
        QVERIFY(l.argumentos[1].startsWith("-Xmx"));
        QCOMPARE(l.argumentos.size(), 8);
        // The checker reads the private copy, not the chosen file.
        QCOMPARE(l.argumentos[6], l.argumentos[7]);
        const QFileInfo resultado(l.argumentos[5]), copia(l.argumentos[7]);
        // Names of the program's own, whatever the user's file is called.
        QCOMPARE(resultado.fileName(), QString("tmp_memoria.pdf"));
        QCOMPARE(copia.fileName(), QString("pdf_memoria.pdf"));
        QCOMPARE(resultado.absolutePath(), copia.absolutePath());
        QVERIFY(resultado.absolutePath() != usuario_->path());
        QVERIFY(l.copiaPresente);
        // The private folder bears the program's own name, in the temporary
        // folder, and holds its lock while in use.
        QVERIFY(EsNombreTemporal(QFileInfo(resultado.absolutePath()).fileName(), PrefijoCarpetaTrabajo));
        QCOMPARE(QFileInfo(resultado.absolutePath()).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(l.bloqueoPresente);
        QVERIFY(l.copiaTrasLimpieza);
        // The private folder is gone.
        QVERIFY(!QFileInfo::exists(resultado.absolutePath()));

        // The next attach proposes the current name.
        Adjuntar(QString());
        QCOMPARE(propuestas_.last(), QString("MemoriaTecnica2019.pdf"));
    }

    void nombres_data()
    {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("accents and blanks") << "Memòria Tècnica 2019.pdf" << "MemoriaTecnica2019.pdf";
        QTest::newRow("capital accents") << "ÀÉÍÒÚ àéíòú ÄËÏÖÜ.PDF" << "AEIOUaeiouAEIOU.PDF";
        QTest::newRow("other characters dropped") << "Pla_d'acció (v2)·ñç.pdf" << "Pladacciov2.pdf";
        QTest::newRow("dots inside") << "a.b.c.pdf" << "abc.pdf";
        QTest::newRow("nothing left") << "ñ.pdf" << ".pdf";
        QTest::newRow("short name") << "a.b" << ".b";
        QTest::newRow("no extension") << "informe" << "inf";
    }
    void nombres()
    {
        QFETCH(QString, fichero);
        QFETCH(QString, nombre);
        QCOMPARE(NombreAdjunto(fichero), nombre);
    }

    void rechazos_data()
    {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("veredicto");
        QTest::addColumn<QString>("mensaje");
        const QByteArray danado = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog\nsin cerrar\n";
        const QString noPdf = "El fitxer que desitja adjuntar no és un fitxer PDF.";
        const QString noValido = "El fitxer PDF seleccionat no és vàlid";
        QTest::newRow("not a PDF") << "notes.txt" << PdfBueno() << int(TEjecutorFalso::Acepta) << noPdf;
        QTest::newRow("lower and upper case only") << "notes.Pdf" << PdfBueno() << int(TEjecutorFalso::Acepta) << noPdf;
        QTest::newRow("one byte too big") << "gran.pdf" << QByteArray(TamanoMaximoAdjunto + 1, 'x')
                                          << int(TEjecutorFalso::Acepta) << "El fitxer adjuntat és més gran de 15 Mb.";
        QTest::newRow("damaged, rejected with a text file") << "danat.pdf" << danado
                                                            << int(TEjecutorFalso::RechazaTxt) << noValido;
        QTest::newRow("damaged, empty result") << "danat.pdf" << danado << int(TEjecutorFalso::RechazaVacio) << noValido;
        // A checker that gave no verdict of its own has refused, whatever
        // the program's own library makes of the file.
        const QString sinResultado = noValido + "\nL'eina de comprovació de PDF no ha donat cap resultat.";
        const QString aturada =
            noValido + "\nL'eina de comprovació de PDF s'ha aturat de manera anormal abans d'acabar la comprovació.";
        QTest::newRow("damaged, no verdict") << "danat.pdf" << danado << int(TEjecutorFalso::Nada) << sinResultado;
        QTest::newRow("empty file, no verdict") << "buit.pdf" << QByteArray() << int(TEjecutorFalso::Nada)
                                                << sinResultado;
        QTest::newRow("good, no verdict") << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::Nada) << sinResultado;
        QTest::newRow("good, checker crashed") << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::Estrellado) << aturada;
        QTest::newRow("good, checker crashed after accepting")
            << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::AceptaYEstrellado) << aturada;
        QTest::newRow("good, checker failed after accepting")
            << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::AceptaYFalla) << sinResultado;
        QTest::newRow("good, checker stopped at the memory limit")
            << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::SinMemoria) << MensajeLimiteMemoria(LimiteMemoriaProceso());
        QTest::newRow("Java cannot start") << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::NoArranca)
                                           << "Error ejecutando comando.";
        // A refusal the checker marks final stands, though the program's own
        // library reads the file; the user is told the checker's reason.
        QTest::newRow("good, refused for good") << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::RechazaDefinitivo)
                                                << noValido + "\nEl fitxer PDF no es pot comprovar.";
    }
    void rechazos()
    {
        QFETCH(QString, fichero);
        QFETCH(QByteArray, contenido);
        QFETCH(int, veredicto);
        QFETCH(QString, mensaje);
        ejecutor_.veredicto = TEjecutorFalso::Veredicto(veredicto);
        EscribirFichero(Usuario(fichero), contenido);
        const QStringList antes = Arbol(usuario_->path());
        Adjuntar(Usuario(fichero));
        QCOMPARE(prompter_.Textos(), QStringList{mensaje});
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Informacion);
        QCOMPARE(Ruta(), QString());
        QCOMPARE(RutaGuardada(), QString("<none>"));
        QVERIFY(Arbol(Carpeta()).isEmpty());
        QCOMPARE(Arbol(usuario_->path()), antes);
        QVERIFY(!f_->VentanaEspera);
        QVERIFY(f_->window()->isEnabled());
    }

    // The checker's rejection (not a final one) is overruled by the
    // program's own reading of a good file; its acceptance is taken as it
    // stands.
    void veredictos_data()
    {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("veredicto");
        QTest::newRow("good, rejected with a text file") << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::RechazaTxt);
        QTest::newRow("good, empty result") << "bo.pdf" << PdfBueno() << int(TEjecutorFalso::RechazaVacio);
        QTest::newRow("exactly 15 MiB, accepted") << "gran.pdf" << QByteArray(TamanoMaximoAdjunto, 'x')
                                                  << int(TEjecutorFalso::Acepta);
        // The test on the name looks at the whole path.
        QTest::newRow(".pdf in a folder name") << "x.pdf/informe.doc" << PdfBueno() << int(TEjecutorFalso::Acepta);
    }
    void veredictos()
    {
        QFETCH(QString, fichero);
        QFETCH(QByteArray, contenido);
        QFETCH(int, veredicto);
        ejecutor_.veredicto = TEjecutorFalso::Veredicto(veredicto);
        EscribirFichero(Usuario(fichero), contenido);
        Adjuntar(Usuario(fichero));
        QCOMPARE(prompter_.Textos(), QStringList{"Fitxer adjuntat correctament."});
        const QString nombre = NombreAdjunto(QFileInfo(fichero).fileName());
        QCOMPARE(Ruta(), nombre);
        QCOMPARE(Leer(Carpeta() + "/" + nombre), contenido);
    }

    // The attachment checker of the stand-in runtime, run as the installed
    // program runs it: reports of several producers are accepted, whatever
    // their cross-reference form; a file that needs a password, a damaged
    // file and a file that is no PDF are refused.
    void comprobadorReal_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<bool>("leeBiblioteca"); // the program's own library reads it
        ZOVAN_REQUIERE_ORACULOS("qpdf");
        const QByteArray qt = PdfBueno();
        const QByteArray flujos = PorQpdf(qt, {"--object-streams=generate"});
        const QByteArray clasico = PorQpdf(flujos, {"--object-streams=disable"});
        const QByteArray conClave = PorQpdf(qt, {"--encrypt", "usuari", "propietari", "256", "--"});
        const QByteArray soloPropietario = PorQpdf(qt, {"--encrypt", "", "propietari", "256", "--"});
        const QByteArray foto = PdfConFoto();
        const QByteArray fotoFlujos = PorQpdf(foto, {"--object-streams=generate"});
        QVERIFY(foto.contains("/DCTDecode") && fotoFlujos.contains("/ObjStm"));
        QVERIFY(!flujos.isEmpty() && !clasico.isEmpty() && !conClave.isEmpty() && !soloPropietario.isEmpty());
        QVERIFY(flujos.contains("/ObjStm") && !clasico.contains("/ObjStm"));
        QByteArray aleatorio(4096, '\0');
        QRandomGenerator gen(14);
        for (char& c : aleatorio)
            c = char(gen.bounded(256));

        QTest::newRow("Qt's PDF writer") << qt << true << true;
        QTest::newRow("qpdf, object and cross-reference streams") << flujos << true << false;
        QTest::newRow("qpdf, classic table") << clasico << true << true;
        QTest::newRow("owner password only") << soloPropietario << true << true;
        QTest::newRow("JPEG photograph") << foto << true << true;
        QTest::newRow("JPEG photograph, object streams") << fotoFlujos << true << false;
        QTest::newRow("user password") << conClave << false << true;
        QTest::newRow("truncated") << qt.left(qt.size() / 2) << false << false;
        QTest::newRow("streams, truncated") << flujos.left(flujos.size() - 200) << false << false;
        QTest::newRow("random bytes") << aleatorio << false << false;
        QTest::newRow("text") << QByteArray("Memoria del projecte\n") << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }
    void comprobadorReal()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, aceptado);
        QFETCH(bool, leeBiblioteca);
        InstalarRuntime();
        FijarEjecutor(nullptr);
        struct TRestaurar {
            TEjecutor* e;
            ~TRestaurar() { FijarEjecutor(e); }
        } restaurar{&ejecutor_};

        // Where the program's own library alone would judge otherwise: it
        // reads no cross-reference stream, and it opens an enciphered file
        // without knowing whether it needs a password.
        bool lee = false;
        try {
            TLibPDF::CreateMemoria(std::string(contenido.constData(), size_t(contenido.size())));
            lee = true;
        } catch (const std::exception&) {
        }
        QCOMPARE(lee, leeBiblioteca);

        const QString elegido = Usuario("Memoria.pdf");
        EscribirFichero(elegido, contenido);
        Adjuntar(elegido);
        if (aceptado) {
            QCOMPARE(prompter_.Textos(), QStringList{"Fitxer adjuntat correctament."});
            QCOMPARE(Ruta(), QString("Memoria.pdf"));
            QCOMPARE(Leer(Carpeta() + "/Memoria.pdf"), contenido);
        } else {
            QCOMPARE(prompter_.Textos(), QStringList{"El fitxer PDF seleccionat no és vàlid"});
            QCOMPARE(Ruta(), QString());
            QVERIFY(Arbol(Carpeta()).isEmpty());
        }
        // Nothing left beside the user's file, and the window is back.
        QCOMPARE(Arbol(usuario_->path()), QStringList{"Memoria.pdf"});
        QVERIFY(!f_->VentanaEspera);
        QVERIFY(f_->window()->isEnabled());
    }

    // Through the attach button, the real runner and the real checker:
    // hostile reports are refused with the checker's reason, though the
    // program's own library opens every one of them, and nothing lands in
    // the companion folder; the readable ones beside them are stored byte
    // for byte. Every refusal here is one the library may not overrule:
    // content that cannot be decoded under any filter (the page's own, or
    // what its drawing reaches, whatever the file names it: a form, a soft
    // mask's group, a pattern's form, a glyph, an annotation's icon or
    // state) or that is cut short before any of it comes out, compression
    // nested to decode without end (through gigabytes to nothing at all), a
    // tree too deep to walk, that reaches a node twice or whose /Parent
    // leads out of it, a run out of memory; and whatever the user's file is
    // called, the verdict is read. An image or a shading that cannot be
    // decoded is data, not content: the library's to judge, and stored; so
    // is a file whose only fault qpdf names with a text of the file's.
    void comprobadorRealHostiles_data()
    {
        using namespace PdfsHostiles;
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("motivo"); // empty: accepted
        const QString pagina = "La pàgina 1 del fitxer PDF té un contingut que no es pot descodificar.";
        const QString flujo = "El fitxer PDF té un flux de dades que descomprimit ocupa més de 512 MB.";
        const QString sinMemoria = "L'eina ha superat el límit de memòria de 640 MB i no ha pogut acabar.";
        const QByteArray basura = "no es zlib ni LZW";
        const QByteArray lzwMalo("\xff\xff\xff\xff", 4);
        const QByteArray forma = "<< /XObject << /Fm1 6 0 R >> /Font << /F1 5 0 R >> >>";
        const QByteArray texto = "BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET";
        const QByteArray gris = "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8";
        const QByteArray pixel(1, '\x80');
        const auto flate = [](const QByteArray& d) { return qCompress(d).mid(4); };

        QTest::newRow("content under two Flate filters, a terabyte")
            << "Memoria.pdf" << PdfDePagina("/Filter [/FlateDecode /FlateDecode]", BombaTerabyte()) << flujo;
        QTest::newRow("content under DCT, no JPEG") << "Memoria.pdf" << PdfDePagina("/Filter /DCTDecode", "no es un JPEG")
                                                  << pagina;
        QTest::newRow("content garbage under Flate") << "Memoria.pdf" << PdfDePagina("/Filter /FlateDecode", basura)
                                                   << pagina;
        QTest::newRow("content garbage under LZW") << "Memoria.pdf" << PdfDePagina("/Filter /LZWDecode", lzwMalo)
                                                 << pagina;
        QTest::newRow("content under an unknown filter")
            << "Memoria.pdf" << PdfDePagina("/Filter /ZovanDecode", ContenidoPlano()) << pagina;
        QTest::newRow("form drawn by the page, garbage under Flate")
            << "Memoria.pdf" << PdfConRecursos(forma, "q /Fm1 Do Q", {Formulario("/Filter /FlateDecode", basura)})
            << pagina;
        QTest::newRow("form drawn by a form, garbage under LZW")
            << "Memoria.pdf"
            << PdfConRecursos(forma, "q /Fm1 Do Q",
                              {Formulario("", "/Fm2 Do", "<< /XObject << /Fm2 7 0 R >> >>"),
                               Formulario("/Filter /LZWDecode", lzwMalo)})
            << pagina;
        // 40 kB, 5 GB at the second stage; 2.6 MB, 660 MB at the first.
        QTest::newRow("content under three Flate filters, through gigabytes to nothing")
            << "Memoria.pdf" << PdfDePagina("/Filter [/FlateDecode /FlateDecode /FlateDecode]", BombaTresCapas(83))
            << flujo;
        QTest::newRow("a stream under three Flate filters, 2.6 MB")
            << "Memoria.pdf"
            << PdfDePagina("", ContenidoPlano(), gris, pixel,
                           {Flujo("/Filter [/FlateDecode /FlateDecode /FlateDecode]", BombaTresCapas(5400))})
            << flujo;
        // Rows of 537 MB, which a predictor laying down whole rows cannot
        // hold, before a terabyte.
        QTest::newRow("predictor of 67 million columns, then a terabyte")
            << "Memoria.pdf"
            << PdfDePagina("", ContenidoPlano(), gris, pixel,
                           {Flujo("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors 4 /BitsPerComponent 16"
                                  " /Columns 67108864 >>",
                                  flate(QByteArray(4096, '\2'))),
                            Flujo("/Filter [/FlateDecode /FlateDecode]", BombaTerabyte())})
            << flujo;
        // A predictor row of a gigabyte, which the checker gathers as it
        // arrives: 300 MB of it pass its memory, though no stage passes its
        // limit. The memory fills as the data arrives, with no more copies
        // than the row's growth makes.
        QTest::newRow("content beyond the checker's memory")
            << "Memoria.pdf"
            << PdfDePagina("/Filter /FlateDecode /DecodeParms << /Predictor 10 /Columns 1073741823 >>",
                           ZlibDePiezas({{QByteArray(MiB, '\0'), 300}}))
            << sinMemoria;
        QTest::newRow("page tree 50000 levels deep")
            << "Memoria.pdf" << ArbolProfundo(50000) << "L'arbre de pàgines del fitxer PDF té més de 1000 nivells.";
        // 2.5 kB whose tree reaches its page a million times.
        QTest::newRow("page tree reaching its page a million times")
            << "Memoria.pdf" << ArbolRepetido(3, 100)
            << "L'arbre de pàgines del fitxer PDF arriba més d'una vegada al mateix node.";
        // What the page's drawing reaches beyond the forms it draws.
        for (const auto& [que, pdf] : Alcanzados("/Filter /FlateDecode", basura))
            QTest::addRow("%s, garbage under Flate", qPrintable(que)) << "Memoria.pdf" << pdf << pagina;
        // Names the file chooses, and a /Type on what is no node of the
        // page tree, hide nothing that is drawn; nor does a /Parent that
        // leads out of the tree, whatever it leads to.
        for (const auto& [que, pdf] : Nombrados("/Filter /FlateDecode", basura))
            QTest::addRow("%s, garbage under Flate", qPrintable(que)) << "Memoria.pdf" << pdf << pagina;
        QTest::newRow("page whose /Parent is outside the tree, garbage on its node")
            << "Memoria.pdf" << PadreDePagina(true, "/Filter /FlateDecode", basura)
            << "L'arbre de pàgines del fitxer PDF té un node que diu tenir un pare que no és el seu.";
        // Content that is nothing: cut short before its first byte.
        QTest::newRow("content that is only a zlib header")
            << "Memoria.pdf" << PdfDePagina("/Filter /FlateDecode", QByteArray("\x78\xda", 2)) << pagina;
        QTest::newRow("content under Flate, cut before its first byte")
            << "Memoria.pdf" << PdfDePagina("/Filter /FlateDecode", flate(ContenidoPlano()).left(3)) << pagina;
        // Names whose "tmp_" name plus ".txt" and a temporary suffix, or
        // whose "pdf_" name, would pass 255 bytes.
        for (const int n : {240, 251, 252, 255})
            QTest::addRow("name of %d bytes, content under DCT, no JPEG", n)
                << QString(n - 4, 'a') + ".pdf" << PdfDePagina("/Filter /DCTDecode", "no es un JPEG") << pagina;

        // What stays accepted beside them.
        QTest::newRow("name of 255 bytes, good") << QString(251, 'a') + ".pdf" << PdfBueno() << QString();
        QTest::newRow("content under three Flate filters")
            << "Memoria.pdf"
            << PdfDePagina("/Filter [/FlateDecode /FlateDecode /FlateDecode]", flate(flate(flate(ContenidoPlano()))))
            << QString();
        QTest::newRow("content under LZW") << "Memoria.pdf" << PdfDePagina("/Filter /LZWDecode", CodificarLZW(ContenidoPlano()))
                                           << QString();
        QTest::newRow("form drawn by the page")
            << "Memoria.pdf"
            << PdfConRecursos(forma, "q /Fm1 Do Q",
                              {Formulario("/Filter /FlateDecode", flate(texto), "<< /Font << /F1 5 0 R >> >>")})
            << QString();
        for (const auto& [que, pdf] : Alcanzados("/Filter /FlateDecode", flate(texto)))
            QTest::addRow("%s", qPrintable(que)) << "Memoria.pdf" << pdf << QString();
        for (const auto& [que, pdf] : Nombrados("/Filter /FlateDecode", flate(texto)))
            QTest::addRow("%s", qPrintable(que)) << "Memoria.pdf" << pdf << QString();
        QTest::newRow("page inheriting from its node")
            << "Memoria.pdf" << PadreDePagina(false, "/Filter /FlateDecode", flate(texto)) << QString();
        // A plan of A0 at 400 dots an inch in colour: 744 MB of pixels from
        // 720 kB.
        QTest::newRow("plan, A0 at 400 dpi in colour") << "Memoria.pdf" << Plano(13244, 18724, 400) << QString();
        // A name that qpdf's warning decodes into a line "definitiu" leaves
        // the refusal one that the program's own library may overrule: it
        // reads the file.
        QTest::newRow("key repeated, named with line ends and \"definitiu\"")
            << "Memoria.pdf"
            << PdfDeObjetos({
                   "<< /Type /Catalog /Pages 2 0 R >>",
                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R"
                   " /X#0Adefinitiu#0A 1 /X#0Adefinitiu#0A 2 >>",
                   Flujo("", "0 0 m 100 100 l S"),
               })
            << QString();
        // The data a page draws with, not content: an image or a shading
        // that cannot be decoded is left out by a viewer, and the program's
        // own library judges the file.
        QTest::newRow("image garbage under Flate")
            << "Memoria.pdf"
            << PdfDePagina("", ContenidoPlano(), "/Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8"
                                                 " /Filter /FlateDecode", basura)
            << QString();
        QTest::newRow("shading garbage under Flate")
            << "Memoria.pdf"
            << PdfConRecursos("<< /Shading << /Sh1 6 0 R >> >>", "/Sh1 sh",
                              {Flujo("/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 8"
                                     " /BitsPerFlag 8 /Decode [0 400 0 400 0 1] /Filter /FlateDecode",
                                     basura)})
            << QString();
        // A scanned report: 25 A4 pages of 600 dots an inch in colour, 2.6 GB
        // of pixels from 3.4 MB.
        QTest::newRow("scan of 25 pages at 600 dpi in colour") << "Memoria.pdf" << Escaneo(25) << QString();
    }
    void comprobadorRealHostiles()
    {
        QFETCH(QString, fichero);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, motivo);
        if (kBajoSanitizador && QByteArray(QTest::currentDataTag()) == "content beyond the checker's memory")
            // The checker's memory limit there counts what the sanitizer
            // holds as well, and its operator new aborts instead of
            // throwing: the ordinary build judges this row.
            QSKIP("the checker's memory limit is not the program's under AddressSanitizer");
        InstalarRuntime();
        FijarEjecutor(nullptr);
        // Decoding a terabyte took until the runner's five minutes: a limit
        // no refusal here comes near, even on a loaded machine, so that a
        // run that decodes on and on shows as the runner's message. A run
        // that fills the checker's memory ends on it however slow the
        // machine, as it ends on its own within seconds whatever it decides
        // without the limit: it runs to its end under the runner's own.
        const bool memoria = motivo.startsWith(QStringLiteral("L'eina ha superat el límit de memòria"));
        FijarLimiteEjecucion(memoria ? std::chrono::minutes(0) : std::chrono::minutes(2));
        struct TRestaurar {
            TEjecutor* e;
            ~TRestaurar()
            {
                FijarEjecutor(e);
                FijarLimiteEjecucion(std::chrono::milliseconds(0));
            }
        } restaurar{&ejecutor_};
        QVERIFY(PDFLegibleSinClaveDePrueba(contenido));

        const QString elegido = Usuario(fichero);
        EscribirFichero(elegido, contenido);
        // The processor time of the program and of the checker it ran: a
        // loaded machine's waits do not count.
        TRelojProcesador reloj(true);
        reloj.start();
        Adjuntar(elegido);
        QVERIFY2(reloj.elapsed() < 60000, qPrintable(QString::number(reloj.elapsed())));
        if (motivo.isEmpty()) {
            const QString nombre = NombreAdjunto(fichero);
            QCOMPARE(prompter_.Textos(), QStringList{"Fitxer adjuntat correctament."});
            QCOMPARE(Ruta(), nombre);
            QCOMPARE(Arbol(Carpeta()), QStringList{nombre});
            QVERIFY(Leer(Carpeta() + "/" + nombre) == contenido);
        } else {
            QCOMPARE(prompter_.Textos(), QStringList{"El fitxer PDF seleccionat no és vàlid\n" + motivo});
            QCOMPARE(Ruta(), QString());
            QVERIFY(Arbol(Carpeta()).isEmpty());
        }
        QCOMPARE(Arbol(usuario_->path()), QStringList{fichero});
        QVERIFY(Leer(elegido) == contenido);
        QVERIFY(!f_->VentanaEspera);
        QVERIFY(f_->window()->isEnabled());
    }

    // When the checker rejects a report, the program's own library reads it
    // on a thread of its own: meanwhile the event loop turns and the wait
    // window's bar runs, and the answer is the library's, as before. A
    // report of 50,000 objects takes the library about a second.
    void bibliotecaEnEspera_data()
    {
        QTest::addColumn<bool>("legible");
        QTest::newRow("read by the library") << true;
        QTest::newRow("enciphered, refused by the library") << false;
    }
    void bibliotecaEnEspera()
    {
        QFETCH(bool, legible);
        QList<QByteArray> objetos{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] >>"};
        for (int i = 0; i < 50000; ++i)
            objetos << "<< /Indice " + QByteArray::number(i) + " /Nom (objecte) >>";
        QByteArray pdf = PdfsHostiles::PdfDeObjetos(objetos);
        // Enciphered: the library reads every object, and then refuses it.
        if (!legible)
            pdf.replace("/Root 1 0 R >>", "/Root 1 0 R /Encrypt << /Filter /Standard /V 1 /R 2 >> >>");
        QCOMPARE(PDFLegibleSinClaveDePrueba(pdf), legible);
        ejecutor_.veredicto = TEjecutorFalso::RechazaTxt;
        EscribirFichero(Usuario("Memoria.pdf"), pdf);

        // Counted by a timer of the test: the turns the event loop takes
        // once the checker has run, and the places the bar's segment goes
        // through meanwhile.
        int vueltas = 0;
        QSet<QPair<int, int>> posiciones;
        QTimer reloj;
        reloj.setInterval(5);
        connect(&reloj, &QTimer::timeout, this, [&] {
            if (!f_->VentanaEspera || ejecutor_.llamadas.isEmpty())
                return;
            ++vueltas;
            if (const TAnimacionBarra* a = f_->VentanaEspera->Animacion())
                posiciones.insert({a->Izquierda(), a->Derecha()});
        });
        reloj.start();
        Adjuntar(Usuario("Memoria.pdf"));
        reloj.stop();

        QCOMPARE(ejecutor_.llamadas.size(), 1);
        if (legible) {
            QCOMPARE(prompter_.Textos(), QStringList{"Fitxer adjuntat correctament."});
            QVERIFY(Leer(Carpeta() + "/Memoria.pdf") == pdf);
        } else {
            QCOMPARE(prompter_.Textos(), QStringList{"El fitxer PDF seleccionat no és vàlid"});
            QVERIFY(Arbol(Carpeta()).isEmpty());
        }
        QVERIFY2(vueltas >= 2, qPrintable(QString::number(vueltas)));
        QVERIFY2(posiciones.size() >= 2, qPrintable(QString::number(posiciones.size())));
        QVERIFY(!f_->VentanaEspera);
        QVERIFY(f_->window()->isEnabled());
    }

    // The chosen file changes after it was read and before the real
    // checker runs: what is checked is what was read, and that is what is
    // stored, byte for byte.
    void cambiadoAntesDeComprobar_data()
    {
        QTest::addColumn<QByteArray>("leido");
        QTest::addColumn<QByteArray>("despues");
        QTest::addColumn<QString>("mensaje");
        const QByteArray danado = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog\nsin cerrar\n";
        const QByteArray ilegible = PdfsHostiles::PdfDePagina("/Filter /DCTDecode", "no es un JPEG");
        const QString noValido = "El fitxer PDF seleccionat no és vàlid";
        QTest::newRow("damaged when read, good at the check") << danado << PdfBueno() << noValido;
        QTest::newRow("unreadable page when read, good at the check")
            << ilegible << PdfBueno()
            << noValido + "\nLa pàgina 1 del fitxer PDF té un contingut que no es pot descodificar.";
        QTest::newRow("good when read, damaged at the check") << PdfBueno() << danado << "Fitxer adjuntat correctament.";
    }
    void cambiadoAntesDeComprobar()
    {
        QFETCH(QByteArray, leido);
        QFETCH(QByteArray, despues);
        QFETCH(QString, mensaje);
        InstalarRuntime();
        const QString elegido = Usuario("Memoria.pdf");
        EscribirFichero(elegido, leido);
        FijarEjecutor(nullptr);
        TEjecutorAntes cambiante;
        cambiante.real = &Ejecutor();
        bool cambiado = false;
        cambiante.antes = [&] {
            EscribirFichero(elegido, despues);
            cambiado = true;
        };
        FijarEjecutor(&cambiante);
        struct TRestaurar {
            TEjecutor* e;
            ~TRestaurar() { FijarEjecutor(e); }
        } restaurar{&ejecutor_};

        Adjuntar(elegido);
        QVERIFY(cambiado);
        QCOMPARE(Leer(elegido), despues);
        QCOMPARE(prompter_.Textos(), QStringList{mensaje});
        if (mensaje == "Fitxer adjuntat correctament.") {
            QCOMPARE(Leer(Carpeta() + "/Memoria.pdf"), leido);
        } else {
            QCOMPARE(Ruta(), QString());
            QVERIFY(Arbol(Carpeta()).isEmpty());
        }
    }

    // Only a regular file is read: a named pipe, a link to a device and a
    // folder are refused at once, before anything is read or the checker
    // runs, with the rule data files are read by.
    void noNormales_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "carpeta";
    }
    void noNormales()
    {
        QFETCH(QString, tipo);
        const QString ruta = Usuario("memoria.pdf");
        if (tipo == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
        else if (tipo == "zero")
            QVERIFY(QFile::link("/dev/zero", ruta));
        else
            QVERIFY(QDir().mkpath(ruta));
        Adjuntar(ruta);
        QCOMPARE(prompter_.Textos(), QStringList{"El fitxer memoria.pdf no és un fitxer normal i no es pot adjuntar."});
        QVERIFY(ejecutor_.llamadas.isEmpty());
        QCOMPARE(Ruta(), QString());
        QVERIFY(Arbol(Carpeta()).isEmpty());
        QVERIFY(!f_->VentanaEspera);
        QVERIFY(f_->window()->isEnabled());
        QCOMPARE(TFQTRVCoop::TamanoFichero(ruta), qint64(-1));
    }

    // A link to a regular file is followed, as for data files: the file it
    // leads to is attached, as a regular file of the link's name.
    void enlaceAFichero()
    {
        const QByteArray pdf = PdfBueno();
        EscribirFichero(Usuario("original.pdf"), pdf);
        QVERIFY(QFile::link(Usuario("original.pdf"), Usuario("enllac.pdf")));
        Adjuntar(Usuario("enllac.pdf"));
        QCOMPARE(prompter_.Textos(), QStringList{"Fitxer adjuntat correctament."});
        QCOMPARE(Ruta(), QString("enllac.pdf"));
        QVERIFY(!QFileInfo(Carpeta() + "/enllac.pdf").isSymLink());
        QCOMPARE(Leer(Carpeta() + "/enllac.pdf"), pdf);
    }

    void yaExiste()
    {
        EscribirFichero(Usuario("bo.pdf"), PdfBueno());
        EscribirFichero(Carpeta() + "/bo.pdf", "old");
        Adjuntar(Usuario("bo.pdf"));
        QCOMPARE(prompter_.Textos(), QStringList{"El fitxer ja existeix a la carpeta de l'aplicació."});
        QCOMPARE(Leer(Carpeta() + "/bo.pdf"), QByteArray("old"));
        QCOMPARE(Ruta(), QString());
        QVERIFY(ejecutor_.llamadas.isEmpty());
    }

    void ilegible()
    {
        EscribirFichero(Usuario("tancat.pdf"), PdfBueno());
        QFile::setPermissions(Usuario("tancat.pdf"), QFileDevice::Permissions());
        TPermisosQueCuentan permisos;
        QFile prueba(Usuario("tancat.pdf"));
        QVERIFY2(!prueba.open(QIODevice::ReadOnly), "a file without permissions can still be read");
        Adjuntar(Usuario("tancat.pdf"));
        QCOMPARE(prompter_.Textos(),
                 QStringList{"El nom del fitxer conté caràcters especials, reanomeneu el nom del fitxer que no contingui ni caràcters especials ni accents."});
        QCOMPARE(Ruta(), QString());
    }

    void cancelar()
    {
        Adjuntar(QString());
        QVERIFY(prompter_.mensajes.isEmpty());
        QVERIFY(ejecutor_.llamadas.isEmpty());
        QVERIFY(!QFileInfo::exists(Carpeta()) || Arbol(Carpeta()).isEmpty());
    }

    // A second report replaces the first: the save removes the one `ruta`
    // no longer names.
    void reemplazar()
    {
        EscribirFichero(Usuario("primer.pdf"), PdfBueno());
        EscribirFichero(Usuario("segon.pdf"), PdfBueno());
        Adjuntar(Usuario("primer.pdf"));
        Adjuntar(Usuario("segon.pdf"));
        QCOMPARE(Ruta(), QString("segon.pdf"));
        QCOMPARE(RutaGuardada(), QString("segon.pdf"));
        QCOMPARE(Arbol(Carpeta()), QStringList{"segon.pdf"});
    }

    void ver()
    {
        QTest::mouseClick(f_->Control<QPushButton>("bt_visor"), Qt::LeftButton);
        QVERIFY(shell_.documentos.isEmpty());
        QVERIFY(prompter_.mensajes.isEmpty());

        EscribirFichero(Usuario("bo.pdf"), PdfBueno());
        Adjuntar(Usuario("bo.pdf"));
        prompter_.Reiniciar();
        QTest::mouseClick(f_->Control<QPushButton>("bt_visor"), Qt::LeftButton);
        QCOMPARE(shell_.documentos, QStringList{Carpeta() + "/bo.pdf"});
        QVERIFY(prompter_.mensajes.isEmpty());

        QFile::remove(Carpeta() + "/bo.pdf");
        QTest::mouseClick(f_->Control<QPushButton>("bt_visor"), Qt::LeftButton);
        QCOMPARE(shell_.documentos.size(), 1);
        QCOMPARE(prompter_.Textos(), QStringList{"L'arxiu que ha adjuntat no existeix."});
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Aviso);
    }

    // Through the desktop's real opener (a stand-in "xdg-open"): when
    // nothing opens the attached report, the user is told where it is.
    void verSinVisor_data()
    {
        QTest::addColumn<int>("salida");
        QTest::newRow("viewer") << 0;
        QTest::newRow("no viewer") << 3;
    }
    void verSinVisor()
    {
        QFETCH(int, salida);
        EscribirFichero(Usuario("bo.pdf"), PdfBueno());
        Adjuntar(Usuario("bo.pdf"));
        prompter_.Reiniciar();
        TAbridorPrueba abridor(salida);
        FijarShell(nullptr);
        QTest::mouseClick(f_->Control<QPushButton>("bt_visor"), Qt::LeftButton);
        FijarShell(&shell_);
        const QString pdf = Carpeta() + "/bo.pdf";
        QCOMPARE(abridor.Abiertos(), QStringList{pdf});
        if (salida == 0)
            QCOMPARE(prompter_.Textos(), QStringList());
        else
            QCOMPARE(prompter_.Textos(),
                     QStringList{QString::fromUtf8("No s'ha pogut obrir el PDF amb el visor del sistema.\nEl fitxer és a:\n")
                                 + QDir::toNativeSeparators(pdf)});
    }

    // A stored name that climbs out of the companion folder opens nothing
    // outside it.
    void verFuera()
    {
        EscribirFichero(RutaSolicitudes() + "fora.pdf", PdfBueno());
        f_->Control<QLineEdit>("ruta")->setText("../fora.pdf");
        QTest::mouseClick(f_->Control<QPushButton>("bt_visor"), Qt::LeftButton);
        QVERIFY(shell_.documentos.isEmpty());
        QCOMPARE(prompter_.Textos(), QStringList{"L'arxiu que ha adjuntat no existeix."});
    }

    void suprimir()
    {
        EscribirFichero(Usuario("bo.pdf"), PdfBueno());
        Adjuntar(Usuario("bo.pdf"));
        f_->Control<QLineEdit>("rutacodificada")->setText("x");
        prompter_.Reiniciar();

        prompter_.respuestas = {TPrompter::No};
        QTest::mouseClick(f_->Control<QPushButton>("BitBtn3"), Qt::LeftButton);
        QCOMPARE(prompter_.Textos(), QStringList{"Desitja esborrar l'arxiu adjunt?"});
        QCOMPARE(prompter_.mensajes[0].botones, TPrompter::Botones(TPrompter::Si) | TPrompter::No);
        QCOMPARE(Ruta(), QString("bo.pdf"));
        QVERIFY(QFile::exists(Carpeta() + "/bo.pdf"));

        prompter_.Reiniciar();
        QTest::mouseClick(f_->Control<QPushButton>("BitBtn3"), Qt::LeftButton);
        QCOMPARE(prompter_.Textos(), (QStringList{"Desitja esborrar l'arxiu adjunt?", "Fitxer esborrat correctament."}));
        QCOMPARE(Ruta(), QString());
        QCOMPARE(f_->Control<QLineEdit>("rutacodificada")->text(), QString());
        QCOMPARE(RutaGuardada(), QString());
        QVERIFY(Arbol(Carpeta()).isEmpty());

        // Nothing attached: nothing to say.
        prompter_.Reiniciar();
        QTest::mouseClick(f_->Control<QPushButton>("BitBtn3"), Qt::LeftButton);
        QVERIFY(prompter_.mensajes.isEmpty());

        // Named but gone.
        f_->Control<QLineEdit>("ruta")->setText("perdut.pdf");
        QTest::mouseClick(f_->Control<QPushButton>("BitBtn3"), Qt::LeftButton);
        QCOMPARE(prompter_.Textos(), QStringList{"El fitxer no es troba al directori."});
        QCOMPARE(Ruta(), QString("perdut.pdf"));
    }

    // The program's own PDF check on hostile files of the public corpus:
    // an answer, quickly, never a crash.
    void pdfHostiles()
    {
        const QString corpus = qEnvironmentVariable("ZOVAN_SHARED_DIR") + "/corpus/pdf-qpdf";
        ZOVAN_REQUIERE_CORPUS(QDir(corpus));
        const QStringList ficheros = {"fuzz-regressions/15316.fuzz", "fuzz-regressions/17630.fuzz",
                                      "fuzz-regressions/398060137.fuzz", "fuzz-regressions/388571629.fuzz",
                                      "qtest/unfilterable.pdf", "qtest/override-compressed-object.pdf"};
        int probados = 0;
        for (const QString& n : ficheros) {
            const QString ruta = corpus + "/" + n;
            QVERIFY2(QFile::exists(ruta), qPrintable(ruta));
            TRelojProcesador t;
            t.start();
            TFQTRVCoop::PDFValido(ruta);
            // Bounded, not endless: processor time, which a loaded
            // machine's waits do not stretch.
            QVERIFY2(t.elapsed() < 60000, qPrintable(n + QStringLiteral(": %1 ms").arg(t.elapsed())));
            ++probados;
        }
        QVERIFY(probados > 0);
        QVERIFY(!TFQTRVCoop::PDFValido(corpus + "/no-such-file.pdf"));
        QVERIFY(!TFQTRVCoop::PDFValido(corpus));

        // A hostile file refused by the checker goes through the program's
        // check inside the attach, and the window lives on.
        const QString hostil = corpus + "/fuzz-regressions/17630.fuzz";
        if (QFile::exists(hostil) && !TFQTRVCoop::PDFValido(hostil)) {
            QFile::copy(hostil, Usuario("hostil.pdf"));
            ejecutor_.veredicto = TEjecutorFalso::RechazaTxt;
            Adjuntar(Usuario("hostil.pdf"));
            QCOMPARE(prompter_.Textos(), QStringList{"El fitxer PDF seleccionat no és vàlid"});
        }
    }

    void tamano()
    {
        EscribirFichero(Usuario("a.pdf"), QByteArray(1234, 'x'));
        QCOMPARE(TFQTRVCoop::TamanoFichero(Usuario("a.pdf")), qint64(1234));
        QCOMPARE(TFQTRVCoop::TamanoFichero(Usuario("cap.pdf")), qint64(-1));
        QCOMPARE(TFQTRVCoop::TamanoFichero(usuario_->path()), qint64(-1));
    }
};

QTEST_MAIN(TestAdjunto)
#include "tst_AdjuntoQTRVCoop.moc"
