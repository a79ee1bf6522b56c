// What start-up wires for the annex, through the program's own wiring: an
// application presented on line opened from the manager shows on its first
// page the Code 128 bar code of its code, which zbarimg reads back; and the
// program itself, started from a folder of its own, removes what an
// interrupted annex generation left in the tools' work folder, and only
// that.

#include "FakePrompter.h"
#include "UArranque.h"
#include "UConstantes.h"
#include "UFPrincipal.h"
#include "UPanel.h"
#include "UQTRVCoop.h"
#include "UXMLSolicitud.h"
#include "common/Oraculo.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

class TestArranqueAnexo : public QObject {
    Q_OBJECT
private slots:
    void codigoDeBarrasDeLaPrimeraPagina();
    void elProgramaLimpiaAlArrancar();
};

void TestArranqueAnexo::codigoDeBarrasDeLaPrimeraPagina()
{
    ZOVAN_REQUIERE_ORACULOS("zbarimg");
    QTemporaryDir dir;
    FijarCarpetaPrograma(dir.filePath("prog"));
    QVERIFY(QDir().mkpath(RutaSolicitudes()));
    TFakePrompter prompter;
    FijarPrompter(&prompter);

    const QString codigo = "201911051030001";
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    d.Getsolicitud().cabecera().Setestado("Presentada");
    d.Getsolicitud().cabecera().SetcodigoDOLVA(codigo);
    d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, RutaSolicitudes() + "Acme" + ExtensionDatos());

    {
        TFPrincipal principal;
        InstalarGestorSolicitudes(principal);
        DocumentosPanel().Abrir("Acme");
        const QList<QMdiSubWindow*> ventanas = principal.AreaMdi()->subWindowList();
        QCOMPARE(ventanas.size(), 1);
        auto* v = qobject_cast<TFQTRVCoop*>(ventanas.first()->widget());
        QVERIFY(v);
        auto* imagen = v->Control<QLabel>("IcodDOLVA_S_1");
        QVERIFY(imagen);
        QVERIFY(imagen->isVisibleTo(v));
        const QImage barras = imagen->pixmap().toImage();
        QVERIFY(!barras.isNull());
        // Enlarged without smoothing, as a scanner would see it on paper.
        const QString ruta = dir.filePath("barras.png");
        QVERIFY(barras.scaled(barras.size() * 3).save(ruta));
        bool ok = false;
        const QByteArray leido = Oraculo::Ejecutar("zbarimg", {"-q", "--raw", ruta}, {}, &ok);
        QVERIFY2(ok, "zbarimg found no bar code");
        QCOMPARE(QString::fromLatin1(leido).trimmed(), CodPrograma() + "-" + codigo);
        QCOMPARE(prompter.Textos(), QStringList());
    }
    FijarDocumentosPanel({});
    FijarPrompter(nullptr);
    FijarCarpetaPrograma(QString());
}

void TestArranqueAnexo::elProgramaLimpiaAlArrancar()
{
    QTemporaryDir dir;
    const QString programa = dir.filePath("prog/zovan2019");
    const QString t = dir.filePath("prog/java/temporals/");
    QVERIFY(QDir().mkpath(t + ".zovan-anexo-Ab12Cd"));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZOVAN_APP_DIR") + "/zovan2019", programa));
    for (const QString& f : {t + ".zovan-anexo-Ab12Cd/Esborrany_Acmetemp00.xml", t + "Esborrany_Acmetemp03.pdf",
                             t + ".zovan-anexo-Ab12Cd/.en_uso"}) {
        QFile pagina(f);
        QVERIFY(pagina.open(QIODevice::WriteOnly));
        if (!f.endsWith(".en_uso"))
            pagina.write("<korvi>dades</korvi>");
    }
    // The generation's lock, cut short by the kill, a minute ago.
    const timespec antes{::time(nullptr) - 60, 0};
    const timespec tiempos[2] = {antes, antes};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(t + ".zovan-anexo-Ab12Cd/.en_uso").constData(), tiempos, 0), 0);

    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programa, {});
    QVERIFY(p.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(t + ".zovan-anexo-Ab12Cd"), 60000);
    // The program goes on to its windows; its work here is done. A file of
    // another name there is none of the program's.
    p.kill();
    p.waitForFinished(30000);
    QCOMPARE(QDir(t).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Esborrany_Acmetemp03.pdf"});
}

QTEST_MAIN(TestArranqueAnexo)
#include "tst_ArranqueAnexo.moc"
