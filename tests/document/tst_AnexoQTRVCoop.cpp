// The annex of a filled questionnaire: the templates in step with the field
// catalogue, the pages filled (no place holder left, values escaped, tables
// and memos, cells that do not apply in grey, draft against final), and the
// draft and final PDF made end to end in a temporary program folder with the
// program folder's own tool runtime, checked with qpdf, pdfinfo and
// pdftotext; failures end in the messages the user must see and leave the
// work folder empty and an earlier PDF whole.

#include "AbridorPrueba.h"
#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "SolicitudRellena.h"
#include "UAnexoQTRVCoop.h"
#include "UCatalogoCampos.h"
#include "UConstantes.h"
#include "UConvertirPDF.h"
#include "UCrypto.h"
#include "UEjecutar.h"
#include "UFBarraEspera.h"
#include "UFSolicitud.h"
#include "UPlataforma.h"
#include "UQTRVCoop.h"
#include "URellenoAnexo.h"
#include "UStringGrid.h"
#include "UXMLKORVIS.h"
#include "common/Oraculo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QGridLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class TShellFalso : public TShell {
public:
    QStringList abiertos;
    bool abre = true; // false: the desktop has nothing to open a PDF with
    bool AbrirDocumento(const QString& ruta) override
    {
        abiertos << ruta;
        return abre;
    }
    bool AbrirUrl(const QString&) override { return true; }
};

QString App()
{
    return qEnvironmentVariable("ZOVAN_APP_DIR");
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString Codigo = QStringLiteral("201911051030001");

// A program file made executable: a shell script standing for the tool
// runtime.
QString Guion(const QString& ruta, const QByteArray& texto)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("#!/bin/sh\n" + texto);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ruta;
}

// A one-page PDF showing the text, as a page of another generation.
void PdfConTexto(const QString& ruta, const QString& texto)
{
    QPdfWriter w(ruta);
    QPainter p(&w);
    QFont fuente("DejaVu Sans");
    fuente.setPointSize(24);
    p.setFont(fuente);
    p.drawText(QRect(0, 0, w.width(), w.height() / 2), Qt::AlignCenter, texto);
}

// xmllint's verdict on the bytes: empty when they are well-formed XML.
QString ErroresXml(const QByteArray& bytes)
{
    QProcess p;
    if (!Oraculo::Iniciar(p, "xmllint", {"--noout", "-"}))
        return "xmllint did not start";
    p.write(bytes);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return "xmllint did not end";
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

QStringList Pendientes(const TXMLKORVIS& d)
{
    QStringList r;
    for (int i = 0; i < d.NumDocumentos(); ++i)
        r << MarcadoresSinRellenar(d.DocumentoN(i)->XML());
    return r;
}

QString TextoPdf(const QString& pdf, int pagina = 0)
{
    QStringList args{"-layout"};
    if (pagina > 0)
        args << "-f" << QString::number(pagina) << "-l" << QString::number(pagina);
    return QString::fromUtf8(Oraculo::Ejecutar("pdftotext", args << pdf << "-"));
}

int PaginasPdf(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(Oraculo::Ejecutar("pdfinfo", {pdf})));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestAnexoQTRVCoop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void plantillasAlDia();
    void paginas_data();
    void paginas();
    void tablasYMemo();
    void grisado_data();
    void grisado();
    void codigoBarrasYAdjunto();
    void pdfBorradorYFinal();
    void fallos_data();
    void fallos();
    void soloLasPaginasDeEstaGeneracion();
    void valoresHostiles_data();
    void valoresHostiles();
    void duradaComALaPantalla();
    void siNoComALaPantalla();
    void sinVisorDePdf_data();
    void sinVisorDePdf();

private:
    QStringList RestosTrabajo() const;

    QScopedPointer<QTemporaryDir> dir_;
    TFakePrompter prompter_;
    TPrincipalRegistro principal_;
    TShellFalso shell_;
    TEnganchesAnexo enganches_;
};

void TestAnexoQTRVCoop::initTestCase()
{
    enganches_ = EnganchesAnexo();
    FijarPrompter(&prompter_);
    FijarPrincipalSolicitud(&principal_);
    FijarShell(&shell_);
}

void TestAnexoQTRVCoop::init()
{
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
    const QString p = dir_->path();
    FijarCarpetaPrograma(p);
    for (const char* d : {"Plantillas", "java/temporals", "PDF", "Sol·licituds", "Llistats"})
        QVERIFY(QDir(p).mkpath(QString::fromUtf8(d)));
    for (const QString& t : PlantillasAnexo())
        QVERIFY2(QFile::copy(App() + "/" + t, p + "/" + t), qPrintable(t));
    for (const char* x : {"xml_p_ini_codigo.xtf", "xml_p_par_codigo.xtf", "xml_p_imp_codigo.xtf", "xml_borrador.xtf"})
        QVERIFY(QFile::copy(App() + "/java/" + x, p + "/java/" + x));
    prompter_.Reiniciar();
    principal_ = TPrincipalRegistro();
    shell_.abiertos.clear();
    TEnganchesAnexo& e = EnganchesAnexo();
    e.BuscarJava = [] { return App() + "/runtime/bin/java"; };
    e.ComprobarAcrobat = [](QString& lector, QString& version) {
        lector = "xdg-open";
        version = "0.0";
        return 0;
    };
    e.GenerarXMLDades = [](const TFQTRVCoop&) {
        return QStringLiteral("<?xml version=\"1.0\"?>\n<dades><nom>A & B</nom></dades>");
    };
}

void TestAnexoQTRVCoop::cleanup()
{
    EnganchesAnexo() = enganches_;
}

QStringList TestAnexoQTRVCoop::RestosTrabajo() const
{
    QStringList r = QDir(dir_->path() + "/java/temporals")
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& f : QDir(dir_->path() + "/java").entryList(QDir::Files | QDir::Hidden))
        if (!f.startsWith("xml_"))
            r << f;
    for (const QString& f : QDir(dir_->path() + "/Plantillas").entryList(QDir::Files | QDir::Hidden))
        if (!f.endsWith(".bd"))
            r << f;
    return r;
}

// The shipped templates are what the generator makes from the catalogue
// now, and every place holder they hold names a field or a table column of
// the catalogue.
void TestAnexoQTRVCoop::plantillasAlDia()
{
    QTemporaryDir salida;
    QProcess gen;
    gen.start(qEnvironmentVariable("ZOVAN_BUILD_DIR") + "/tools/plantillas/zovan_plantillas", {salida.path()});
    QVERIFY(gen.waitForFinished(180000));
    QCOMPARE(gen.exitCode(), 0);
    const QString fuente = qEnvironmentVariable("ZOVAN_SOURCE_DIR") + "/data/Plantillas/";
    const QStringList generadas = QDir(salida.path()).entryList(QDir::Files);
    QCOMPARE(generadas.size(), 4);
    for (const QString& n : generadas) {
        QVERIFY2(Leer(salida.path() + "/" + n) == Leer(fuente + n),
                 qPrintable(n + " differs from the catalogue: run ninja plantillas_regenerar"));
        const QString texto = QString::fromLatin1(Leer(fuente + n));
        for (QString m : MarcadoresSinRellenar(texto)) {
            m = m.mid(1, m.size() - 2);
            if (m == "xmlexp")
                continue;
            const QRegularExpressionMatch col = QRegularExpression("^(.*)_(\\d+)$").match(m);
            const bool columna = col.hasMatch() && Catalogo::BuscarTabla(col.captured(1))
                && col.captured(2).toInt() <= int(Catalogo::BuscarTabla(col.captured(1))->Columnas.size());
            QVERIFY2(columna || Catalogo::BuscarControl(m), qPrintable(n + ": " + m));
        }
    }
}

void TestAnexoQTRVCoop::paginas_data()
{
    QTest::addColumn<bool>("minimis");
    QTest::addColumn<bool>("plantilla");
    QTest::addColumn<bool>("borrador");
    QTest::addColumn<QStringList>("nombres");
    const QString p1 = "ZOVAN19_formulari_pag1", p2 = "ZOVAN19_formulari_pag2", p3 = "ZOVAN19_formulariminimis_pag3",
                  p5 = "ZOVAN19_formulariplantillasuperior_pag5";
    QTest::newRow("borrador, dues pàgines") << false << false << true << QStringList{p1, p2};
    QTest::newRow("final, dues pàgines") << false << false << false << QStringList{p1, p2};
    QTest::newRow("borrador amb minimis") << true << false << true << QStringList{p1, p2, p3};
    QTest::newRow("final amb plantilla") << false << true << false << QStringList{p1, p2, p5};
    QTest::newRow("final, quatre pàgines") << true << true << false << QStringList{p1, p2, p3, p5};
    QTest::newRow("borrador, quatre pàgines") << true << true << true << QStringList{p1, p2, p3, p5};
}

// The pages in order, no place holder left anywhere, values escaped; the
// code and the export in the final annex only.
void TestAnexoQTRVCoop::paginas()
{
    QFETCH(bool, minimis);
    QFETCH(bool, plantilla);
    QFETCH(bool, borrador);
    QFETCH(QStringList, nombres);
    TFQTRVCoop f;
    Rellenar(f, minimis, plantilla);
    f.Raiz().cabecera().SetcodigoDOLVA(borrador ? QString() : Codigo);
    std::unique_ptr<TXMLKORVIS> d(borrador ? f.GenerarFormulario(true, QString()) : f.GenerarFormularioFinal(false, QString()));
    QVERIFY(d);
    QStringList leidos;
    for (int i = 0; i < d->NumDocumentos(); ++i)
        leidos << d->DocumentoN(i)->Nombre();
    QCOMPARE(leidos, nombres);
    QCOMPARE(Pendientes(*d), QStringList());
    QCOMPARE(d->NumAnexos(), 0);

    const QString p1 = d->DocumentoN(0)->XML();
    const QString p2 = d->DocumentoN(1)->XML();
    QVERIFY(p1.contains("ACME &amp; FILLS &lt;SL&gt;"));
    QVERIFY(p2.contains("Barcelonès"));
    QCOMPARE(p1.contains("ZOVAN " + Codigo), !borrador);
    QCOMPARE(p1.contains("&lt;dades&gt;&lt;nom&gt;A &amp; B&lt;/nom&gt;&lt;/dades&gt;"), !borrador);
    QCOMPARE(p1.contains(".buttonimprimir{display:none;"), borrador);
    QVERIFY(p1.contains(".texto0{white-space:pre;}\r\n.textomio1{white-space:pre;font-family:Arial;font-size:9pt;}"));
    // Check boxes as S and N.
    QVERIFY(p1.contains("<name>sol7</name><type>check</type><defaultvalue>S</defaultvalue>"));
    QVERIFY(p1.contains("<name>sol8</name><type>check</type><defaultvalue>N</defaultvalue>"));
    // No page file of the templates is left in clear.
    QVERIFY2(RestosTrabajo().isEmpty(), qPrintable(RestosTrabajo().join(' ')));
}

// Table rows repeated (three, one, and the template row gone for a table
// without data rows), memo lines as paragraphs.
void TestAnexoQTRVCoop::tablasYMemo()
{
    TFQTRVCoop f;
    Rellenar(f, true, true);
    Filas(f.Control<TStringAlignGrid>("dcd2"), {});
    std::unique_ptr<TXMLKORVIS> d(f.GenerarFormulario(true, QString()));
    const QString p2 = d->DocumentoN(1)->XML();
    QCOMPARE(p2.count("<td class=\"t_GridCapital_1\">"), 3);
    QVERIFY(p2.indexOf("Soci Primer") < p2.indexOf("Soci Segon") && p2.indexOf("Soci Segon") < p2.indexOf("Soci Tercer"));
    QCOMPARE(p2.count("<td class=\"t_dcd2_1\">"), 0);
    const QString p3 = d->DocumentoN(2)->XML();
    QCOMPARE(p3.count("<td class=\"t_mem2_6_1\">"), 1);
    QVERIFY(p3.contains(QString::fromUtf8("ACCIÓ")));
    QVERIFY(!p3.contains("t_mem2_6_3")); // the hidden column is not printed
    const QString p5 = d->DocumentoN(3)->XML();
    QVERIFY(p5.contains("<span class=\"textomio1\"> Mesura u </span></p>"));
    QVERIFY(p5.contains("<span class=\"textomio1\"> Mesura dos &amp; tres </span></p>"));
    QVERIFY(p5.contains("<name>mesures10</name><type>check</type><defaultvalue>S</defaultvalue>"));
}

void TestAnexoQTRVCoop::grisado_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("colectiva");
    QTest::newRow("individual") << "Diagnosi individual" << false;
    QTest::newRow("col·lectiva") << QString::fromUtf8("Diagnosi COL·LECTIVA") << true;
    QTest::newRow("buit") << "" << true;
}

// The cells that do not apply to the project type turn grey by their class.
void TestAnexoQTRVCoop::grisado()
{
    QFETCH(QString, tipo);
    QFETCH(bool, colectiva);
    TFQTRVCoop f;
    Rellenar(f, false, false);
    f.Control<QLineEdit>("projtipus")->setText(tipo);
    std::unique_ptr<TXMLKORVIS> d(f.GenerarFormulario(true, QString()));
    const QString estilo = BloqueEstilo(d->DocumentoN(1)->XML());
    const QString gris = "background-color:#EFEFEF;";
    QCOMPARE(estilo.contains(".c_dadesiae{" + gris), colectiva);
    for (int c = 1; c <= 4; ++c)
        QCOMPARE(estilo.contains(QStringLiteral(".t_GridCapital_%1{").arg(c) + gris), colectiva);
    QCOMPARE(estilo.contains(".checkep_si{" + gris), !colectiva);
    QCOMPARE(estilo.contains(".checkep_no{" + gris), !colectiva);
    QVERIFY(estilo.contains(".c_dadesnom{background-color:#FFFFFF;}"));
}

// The package sent on line carries the bar code of the code and the
// attached report; the attachment is always one of the application's own
// folder.
void TestAnexoQTRVCoop::codigoBarrasYAdjunto()
{
    TFQTRVCoop f;
    Rellenar(f, false, false);
    f.Raiz().cabecera().SetcodigoDOLVA(Codigo);
    QDir().mkpath(RutaSolicitudes() + "Acme");
    QFile r(RutaSolicitudes() + "Acme/memoria.pdf");
    QVERIFY(r.open(QIODevice::WriteOnly));
    r.write("%PDF-1.4 memòria");
    r.close();
    f.Control<QLineEdit>("ruta")->setText("memoria.pdf");

    std::unique_ptr<TXMLKORVIS> d(f.GenerarFormulario(false, Codigo));
    const QString p1 = d->DocumentoN(0)->XML();
    const QRegularExpressionMatch m = QRegularExpression("codigobarras.jpg</name>\r\n<content>([A-Za-z0-9+/=]+)</content>").match(p1);
    QVERIFY(m.hasMatch());
    QVERIFY(QByteArray::fromBase64(m.captured(1).toLatin1()).startsWith("\xFF\xD8\xFF"));
    QCOMPARE(d->NumAnexos(), 1);
    QCOMPARE(d->AnexoN(0)->Nombre(), QString("memoria.pdf"));
    QCOMPARE(d->AnexoN(0)->Formato(), quint8(FormatoZlibB64));
    QCOMPARE(d->ContenidoAnexo(0)->data(), QByteArray("%PDF-1.4 memòria"));

    // The final annex's pages: no bar code, the report too.
    std::unique_ptr<TXMLKORVIS> fin(f.GenerarFormularioFinal(false, QString()));
    QVERIFY(fin->DocumentoN(0)->XML().contains("codigobarras.jpg</name>\r\n<content></content>"));
    QCOMPARE(fin->NumAnexos(), 1);

    // A stored name that leads out of the folder reads the folder's file of
    // that name, never another one.
    f.Control<QLineEdit>("ruta")->setText("../../memoria.pdf");
    std::unique_ptr<TXMLKORVIS> otro(f.GenerarFormulario(false, Codigo));
    QCOMPARE(otro->ContenidoAnexo(0)->data(), QByteArray("%PDF-1.4 memòria"));
}

// The draft and the final annex from end to end with the real tools.
void TestAnexoQTRVCoop::pdfBorradorYFinal()
{
    ZOVAN_REQUIERE_ORACULOS("qpdf", "pdfinfo", "pdftotext");
    TFQTRVCoop f;
    Rellenar(f, true, true);

    f.GenerarPDF(true, nullptr);
    QCOMPARE(prompter_.Textos(), QStringList());
    const QString borrador = dir_->path() + "/PDF/Esborrany_Acme.pdf";
    QCOMPARE(shell_.abiertos, QStringList{borrador});
    QVERIFY(f.isEnabled());
    QVERIFY(!f.VentanaEspera);
    bool ok = false;
    Oraculo::Ejecutar("qpdf", {"--check", borrador}, {}, &ok);
    QVERIFY(ok);
    const int paginas = PaginasPdf(borrador);
    QVERIFY2(paginas >= 4, qPrintable(QString::number(paginas)));
    const QString texto = TextoPdf(borrador);
    for (const char* v : {"ACME & FILLS <SL>", "Carrer Major, 1", "Soci Tercer", "Consultora Nord", "EXP-1", "Mesura dos & tres",
                          "Esborrany sense validesa", "Barcelonès"})
        QVERIFY2(texto.contains(QString::fromUtf8(v)), v);
    QVERIFY(!texto.contains("ZOVAN 2019110"));
    QVERIFY2(RestosTrabajo().isEmpty(), qPrintable(RestosTrabajo().join(' ')));

    // The final annex: the code in the header and the footer of every page.
    f.Raiz().cabecera().SetcodigoDOLVA(Codigo);
    shell_.abiertos.clear();
    f.GenerarPDFFinal();
    QCOMPARE(prompter_.Textos(), QStringList());
    const QString final_ = dir_->path() + "/PDF/Acme.pdf";
    QCOMPARE(shell_.abiertos, QStringList{final_});
    Oraculo::Ejecutar("qpdf", {"--check", final_}, {}, &ok);
    QVERIFY(ok);
    QCOMPARE(PaginasPdf(final_), paginas);
    for (int p = 1; p <= paginas; ++p) {
        const QString t = TextoPdf(final_, p);
        QVERIFY2(t.count("ZOVAN " + Codigo) >= 2, qPrintable(t));
        QVERIFY(!t.contains("Esborrany sense validesa"));
    }
    QVERIFY(TextoPdf(final_, 1).contains("ACME & FILLS <SL>"));
    QVERIFY2(RestosTrabajo().isEmpty(), qPrintable(RestosTrabajo().join(' ')));
}

void TestAnexoQTRVCoop::fallos_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("tipo");
    QTest::newRow("sense plantilla 3")
        << "plantilla" << "Formulari No Generat\nS'ha produït el següent error: la plantilla 'ZOVAN19_formulariminimis_pag3.bd' no existeix."
        << int(TPrompter::Error);
    QTest::newRow("sense java")
        << "java" << "No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests formularis;sense aquest "
                     "producte l'aplicació no pot generar els formularis. Vostè ha d'anar en Configuració y polsar en Instal·lar Java."
        << int(TPrompter::Informacion);
    QTest::newRow("sense java, castellà")
        << "java es" << "No dispone de la aplicación Java, que es necesario para poder visualizar estos formularios;sin este "
                        "producto la aplicación no puede generar los formularios. Usted debe ir a Configuración y pulsar en Instalar Java."
        << int(TPrompter::Informacion);
    QTest::newRow("actualitzar lector") << "lector" << "" << -1;
    QTest::newRow("seguir sense lector") << "seguir" << "" << -1;
    QTest::newRow("error del conversor")
        << "conversor" << "Formulari No Generat\nS'ha produït el següent error: La pàgina '%1' no té contingut per imprimir."
        << int(TPrompter::Error);
    QTest::newRow("error del conversor, castellà")
        << "conversor es" << "Formulario No Generado\nSe ha producido el siguiente error: La pàgina '%1' no té contingut per imprimir."
        << int(TPrompter::Error);
    QTest::newRow("java no arrenca") << "no arrenca" << "Formulari No Generat\nS'ha produït el següent error: Error ejecutando comando."
                                     << int(TPrompter::Error);
    QTest::newRow("eina penjada")
        << "penjada" << "Formulari No Generat\nS'ha produït el següent error: El programa extern no ha acabat en 2 segons i s'ha aturat."
        << int(TPrompter::Error);
    QTest::newRow("capçaleres sense fitxer ni paraula")
        << "muda" << "Formulari No Generat\nS'ha produït el següent error: No s'ha pogut generar el fitxer '%2'."
        << int(TPrompter::Error);
    QTest::newRow("plantilla de capçalera malmesa")
        << "capçalera" << "Formulari No Generat\nS'ha produït el següent error: La plantilla '%3' no és un XML correcte*"
        << int(TPrompter::Error);
}

// Each failure shows its message once (or nothing), with the wait window
// gone and the window enabled; no temporary file remains and an earlier PDF
// of the application is left whole.
void TestAnexoQTRVCoop::fallos()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    QFETCH(int, tipo);
    principal_.catalan = !caso.endsWith(" es");
    const QString pdf = dir_->path() + "/PDF/Esborrany_Acme.pdf";
    QFile anterior(pdf);
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("%PDF anterior");
    anterior.close();

    if (caso == "plantilla")
        QVERIFY(QFile::remove(dir_->path() + "/Plantillas/ZOVAN19_formulariminimis_pag3.bd"));
    if (caso.startsWith("java"))
        EnganchesAnexo().BuscarJava = [] { return QString(); };
    if (caso == "lector" || caso == "seguir")
        EnganchesAnexo().ComprobarAcrobat = [caso](QString& lector, QString&) {
            lector.clear();
            return caso == "lector" ? 3 : 1;
        };
    if (caso.startsWith("conversor"))
        TCrypto().CifrarAFichero("<?xml version=\"1.0\" encoding=\"windows-1252\"?><korvi><name>x</name></korvi>",
                                 dir_->path() + "/Plantillas/ZOVAN19_formulari_pag2.bd");
    if (caso == "no arrenca")
        EnganchesAnexo().BuscarJava = [this] { return dir_->path() + "/runtime/bin/java"; };
    if (caso == "penjada") {
        const QString java = Guion(dir_->path() + "/penjada", "echo $$ > \"$0.pid\"\nexec sleep 600\n");
        EnganchesAnexo().BuscarJava = [java] { return java; };
        FijarLimiteEjecucion(std::chrono::seconds(2));
    }
    if (caso == "muda") {
        // The header-and-footer tool ends well and writes nothing.
        const QString java = Guion(dir_->path() + "/muda",
                                   "for a in \"$@\"; do case \"$a\" in *PostProcesoCabsPies) exit 0;; esac; done\n"
                                   "exec \"" + App().toUtf8() + "/runtime/bin/java\" \"$@\"\n");
        EnganchesAnexo().BuscarJava = [java] { return java; };
    }
    if (caso == "capçalera") {
        QFile t(dir_->path() + "/java/xml_p_ini_codigo.xtf");
        QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
        t.write("<capsipeus><capcalera>");
    }

    TFQTRVCoop f;
    Rellenar(f, false, false);
    f.GenerarPDF(true, nullptr);
    FijarLimiteEjecucion(std::chrono::milliseconds(0));

    // Paths inside the generation's own folder, whose name is random.
    const QString trabajo = dir_->path() + "/java/temporals/.zovan-anexo-XXXXXX/";
    mensaje = mensaje.replace("%1", trabajo + "Esborrany_Acmetemp01.xml").replace("%2", pdf).replace("%3", trabajo + "ini_t.xtf");
    QString patron = QRegularExpression::escape(mensaje);
    patron.replace("XXXXXX", "[A-Za-z0-9]{6}");
    if (patron.endsWith("\\*"))
        patron = patron.chopped(2) + ".*";
    if (tipo < 0) {
        QCOMPARE(prompter_.Textos(), QStringList());
    } else {
        QCOMPARE(prompter_.Textos().size(), 1);
        QVERIFY2(QRegularExpression("^" + patron + "$", QRegularExpression::DotMatchesEverythingOption)
                     .match(prompter_.Textos().constFirst())
                     .hasMatch(),
                 qPrintable(prompter_.Textos().constFirst()));
        QCOMPARE(int(prompter_.mensajes[0].tipo), tipo);
    }
    if (caso == "penjada") {
        // The hung tool was stopped.
        const QByteArray numero = Leer(dir_->path() + "/penjada.pid").trimmed();
        QVERIFY(!numero.isEmpty());
        QVERIFY(!QFileInfo::exists("/proc/" + QString::fromLatin1(numero)));
    }
    QVERIFY(shell_.abiertos.isEmpty());
    QVERIFY(f.isEnabled());
    QVERIFY(!f.VentanaEspera);
    QCOMPARE(Leer(pdf), QByteArray("%PDF anterior"));
    QVERIFY2(RestosTrabajo().isEmpty(), qPrintable(RestosTrabajo().join(' ')));
}

// The merger joins this generation's pages only: pages that an interrupted
// run left in the work folder, loose (the old shared layout, or another
// application whose name shares the part before the first ".") or in a
// generation folder nobody holds, never reach the annex; the start-up
// clean-up then removes that folder, and leaves the loose file, which is
// no name of the program's.
void TestAnexoQTRVCoop::soloLasPaginasDeEstaGeneracion()
{
    ZOVAN_REQUIERE_ORACULOS("qpdf", "pdfinfo", "pdftotext");
    TFQTRVCoop f;
    Rellenar(f, false, false);
    f.GenerarPDF(true, nullptr);
    const QString pdf = dir_->path() + "/PDF/Esborrany_Acme.pdf";
    const int paginas = PaginasPdf(pdf);
    QVERIFY(paginas > 0);

    const QString t = dir_->path() + "/java/temporals/";
    PdfConTexto(t + "Esborrany_Acmetemp07.pdf", "PAGINA INTRUSA U");
    QVERIFY(QDir().mkpath(t + ".zovan-anexo-Mort01"));
    PdfConTexto(t + ".zovan-anexo-Mort01/Esborrany_Acmetemp05.pdf", "PAGINA INTRUSA DOS");
    // Its lock, cut short by a kill while it was written, a minute ago.
    {
        QFile bloqueo(t + ".zovan-anexo-Mort01/.en_uso");
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
    }
    const timespec antes{::time(nullptr) - 60, 0};
    const timespec tiempos[2] = {antes, antes};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(t + ".zovan-anexo-Mort01/.en_uso").constData(), tiempos, 0), 0);
    f.GenerarPDF(true, nullptr);
    QCOMPARE(prompter_.Textos(), QStringList());
    QCOMPARE(PaginasPdf(pdf), paginas);
    QVERIFY(!TextoPdf(pdf).contains("INTRUSA"));

    LimpiarTrabajoAnexos(dir_->path() + "/java");
    QCOMPARE(RestosTrabajo(), QStringList{"Esborrany_Acmetemp07.pdf"});
}

void TestAnexoQTRVCoop::valoresHostiles_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("impreso"); // as the page must show it
    QTest::newRow("caràcters de control") << "solemp" << QString::fromUtf8("ACME\x01 SL\x0B\x1F") << "ACME SL";
    QTest::newRow("el marcador d'un altre camp") << "dadesdirecc" << "#solnif# i #dadesmunici#" << "#solnif# i #dadesmunici#";
    QTest::newRow("marcador d'una columna") << "GridCapital" << "#GridCapital_2#" << "#GridCapital_2#";
    QTest::newRow("cel·la amb < i &") << "GridCapital" << "Soci <A> & Fills" << "Soci <A> & Fills";
    QTest::newRow("memo amb marcador i control") << "altres_mesures" << QString::fromUtf8("#dadescp#\x07 fi") << "#dadescp# fi";
    QTest::newRow("codi amb & i <") << "codi" << "12&3<4>" << "ZOVAN 12&3<4>";
    QTest::newRow("adjunt amb & i <") << "ruta" << "a&b<c>.pdf" << "";
}

// Whatever a field holds reaches the pages as text: control characters
// dropped, no second substitution, everything escaped. Every page, the
// package sent on line and the final annex (through the real tools) stay
// well-formed and show the value.
void TestAnexoQTRVCoop::valoresHostiles()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, impreso);
    ZOVAN_REQUIERE_ORACULOS("xmllint", "pdftotext");
    TFQTRVCoop f;
    Rellenar(f, true, true);
    QString codigo = Codigo;
    if (campo == "codi") {
        codigo = valor;
    } else if (campo == "ruta") {
        QDir().mkpath(RutaSolicitudes() + "Acme");
        QFile r(RutaSolicitudes() + "Acme/" + valor);
        QVERIFY(r.open(QIODevice::WriteOnly));
        r.write("%PDF-1.4 informe");
        r.close();
        f.Control<QLineEdit>("ruta")->setText(valor);
    } else if (campo == "GridCapital") {
        Filas(f.Control<TStringAlignGrid>("GridCapital"), {{valor, "10", "100.000,00", "50,00"}});
    } else if (auto* m = f.Control<QPlainTextEdit>(campo)) {
        m->setPlainText(valor);
    } else {
        f.Control<QLineEdit>(campo)->setText(valor);
    }
    f.Raiz().cabecera().SetcodigoDOLVA(codigo);

    // The package sent on line, page by page and whole.
    std::unique_ptr<TXMLKORVIS> d(f.GenerarFormulario(false, codigo));
    QString todo;
    for (int i = 0; i < d->NumDocumentos(); ++i) {
        const QByteArray pagina = ACp1252Xml("<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + d->XMLDocumento(i));
        QCOMPARE(ErroresXml(pagina), QString());
        QDomDocument dom;
        QVERIFY(dom.setContent(pagina));
        todo += dom.documentElement().text();
    }
    const QByteArray paquete = d->TextoGuardado(TXMLKORVIS::GuardadoTexto);
    QCOMPARE(ErroresXml(paquete), QString());
    QVERIFY2(todo.contains(impreso), qPrintable(impreso));
    // The other fields keep their own values.
    QVERIFY(todo.contains("B12345678"));
    QVERIFY(todo.contains("Barcelona"));
    if (campo == "ruta") {
        const TXMLKORVIS leido{QString::fromLatin1(paquete)};
        QCOMPARE(leido.NumAnexos(), 1);
        QCOMPARE(leido.AnexoN(0)->Nombre(), valor);
        QCOMPARE(leido.ContenidoAnexo(0)->data(), QByteArray("%PDF-1.4 informe"));
    }

    // The final annex with the real tools.
    f.GenerarPDFFinal();
    QCOMPARE(prompter_.Textos(), QStringList());
    const QString texto = TextoPdf(dir_->path() + "/PDF/Acme.pdf");
    QVERIFY2(texto.contains(impreso), qPrintable(texto));
    QVERIFY(texto.contains("ZOVAN " + codigo));
    QVERIFY2(RestosTrabajo().isEmpty(), qPrintable(RestosTrabajo().join(' ')));
}

// The annex names the duration as the screen does.
void TestAnexoQTRVCoop::duradaComALaPantalla()
{
    TFQTRVCoop f;
    Rellenar(f, false, false);
    QWidget* durada = f.Control("projdurada");
    QString etiqueta;
    for (QLabel* l : f.findChildren<QLabel*>())
        if (l->buddy() == durada)
            etiqueta = l->text();
    QCOMPARE(etiqueta, QString("Durada (anys)"));
    std::unique_ptr<TXMLKORVIS> d(f.GenerarFormulario(true, QString()));
    const QString p2 = d->DocumentoN(1)->XML();
    QVERIFY(p2.contains(">" + etiqueta + "<"));
    QVERIFY(!p2.contains("mesos"));
}

// Every yes-or-no question shows its answers in the annex in the order the
// screen shows them, "Sí" before "No", on every page (pdftotext reads the
// annex made with the real tools).
void TestAnexoQTRVCoop::siNoComALaPantalla()
{
    ZOVAN_REQUIERE_ORACULOS("pdftotext");
    TFQTRVCoop f;
    Rellenar(f, true, true);
    // The screen: each question in a row of its own, its answers in the
    // columns after it, left to right.
    QMap<QString, QStringList> pantalla;
    for (QGridLayout* g : f.findChildren<QGridLayout*>()) {
        auto* pregunta = g->itemAtPosition(0, 0) ? qobject_cast<QLabel*>(g->itemAtPosition(0, 0)->widget()) : nullptr;
        if (!pregunta)
            continue;
        QStringList respuestas;
        for (int c = 1; c < g->columnCount(); ++c)
            if (QLayoutItem* i = g->itemAtPosition(0, c))
                if (auto* b = qobject_cast<QAbstractButton*>(i->widget()))
                    respuestas << b->text();
        if (respuestas.contains("Sí") && respuestas.contains("No"))
            pantalla.insert(pregunta->text(), respuestas);
    }
    QCOMPARE(pantalla.size(), 5);
    for (const QStringList& r : std::as_const(pantalla))
        QCOMPARE(r, QStringList({"Sí", "No"}));

    f.GenerarPDF(true, nullptr);
    QCOMPARE(prompter_.Textos(), QStringList());
    const QString pdf = dir_->path() + "/PDF/Esborrany_Acme.pdf";
    // With ZOVAN_CAPTURAS set to a folder, the annex is kept there.
    const QString capturas = qEnvironmentVariable("ZOVAN_CAPTURAS");
    if (!capturas.isEmpty()) {
        QDir().mkpath(capturas);
        QFile::remove(capturas + "/33-4_annex.pdf");
        QFile::copy(pdf, capturas + "/33-4_annex.pdf");
    }
    const QStringList lineas = TextoPdf(pdf).split('\n');
    const QRegularExpression respuesta("(?<!\\w)(Sí|No)(?!\\w)");
    for (auto p = pantalla.cbegin(); p != pantalla.cend(); ++p) {
        // The question's line, or the first lines after it when its text
        // runs on.
        const QString inicio = p.key().left(24);
        qsizetype l = 0;
        while (l < lineas.size() && !lineas[l].contains(inicio))
            ++l;
        QVERIFY2(l < lineas.size(), qPrintable(p.key()));
        QStringList enAnexo;
        for (qsizetype k = l; k < std::min(l + 3, lineas.size()) && enAnexo.isEmpty(); ++k)
            for (const QRegularExpressionMatch& m : respuesta.globalMatch(lineas[k]))
                enAnexo << m.captured(1);
        QVERIFY2(enAnexo == p.value(), qPrintable(p.key() + ": " + enAnexo.join(' ')));
    }
}

// Through the desktop's real opener (a stand-in "xdg-open"): when nothing
// opens the PDF, draft or final, the user is told where it was written.
void TestAnexoQTRVCoop::sinVisorDePdf_data()
{
    QTest::addColumn<bool>("borrador");
    QTest::addColumn<int>("salida");
    QTest::newRow("draft, no viewer") << true << 3;
    QTest::newRow("draft, viewer") << true << 0;
    QTest::newRow("final, no viewer") << false << 3;
    QTest::newRow("final, viewer") << false << 0;
}

void TestAnexoQTRVCoop::sinVisorDePdf()
{
    QFETCH(bool, borrador);
    QFETCH(int, salida);
    TAbridorPrueba abridor(salida);
    FijarShell(nullptr);
    TFQTRVCoop f;
    Rellenar(f, false, false);
    if (borrador) {
        f.GenerarPDF(true, nullptr);
    } else {
        f.Raiz().cabecera().SetcodigoDOLVA(Codigo);
        f.GenerarPDFFinal();
    }
    FijarShell(&shell_);
    const QString pdf = dir_->path() + (borrador ? "/PDF/Esborrany_Acme.pdf" : "/PDF/Acme.pdf");
    QCOMPARE(abridor.Abiertos(), QStringList{pdf});
    if (salida == 0) {
        QCOMPARE(prompter_.Textos(), QStringList());
    } else {
        QCOMPARE(prompter_.Textos(),
                 QStringList{"No s'ha pogut obrir el PDF amb el visor del sistema.\nS'ha desat a:\n" + pdf});
        QCOMPARE(int(prompter_.mensajes[0].tipo), int(TPrompter::Informacion));
    }
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(f.isEnabled());
    QVERIFY(!f.VentanaEspera);
}

QTEST_MAIN(TestAnexoQTRVCoop)
#include "tst_AnexoQTRVCoop.moc"
