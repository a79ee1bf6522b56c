// The application's states: the local code against an independent oracle,
// a locked application returned to editing (data file, display, unlocking
// rules), printing without an on-line code from a fixed clock, printing
// again, and a print whose save fails.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "UCatalogoCampos.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UEstadosQTRVCoop.h"
#include "UFErrores.h"
#include "UQTRVCoop.h"
#include "UServicios.h"
#include "UXMLSolicitud.h"
#include "common/Oraculo.h"
#include "shell/ArbolFicheros.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class TRelojFijo : public TReloj {
public:
    QDateTime momento;
    QDateTime Ahora() const override { return momento; }
};

// The questionnaire with the final annex counted instead of made.
class TCuestionario : public TFQTRVCoop {
public:
    int finales = 0;
    bool bloqueadaAlGenerar = false;
    void GenerarPDFFinal() override
    {
        ++finales;
        bloqueadaAlGenerar = !Control("solemp")->isEnabled();
    }
};

QString Ruta(const QString& nombre)
{
    return RutaSolicitudes() + nombre + ExtensionDatos();
}

void Escribir(const QString& nombre, const QMap<QString, QString>& campos, const QString& estado = {},
              const QString& codigo = {})
{
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    d.Getsolicitud().cabecera().Setestado(estado);
    d.Getsolicitud().cabecera().SetcodigoDOLVA(codigo);
    TXMLCamposType c = d.Getsolicitud().datos().campos();
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        TXMLCampoType campo = c.Add();
        campo.Setnombre(it.key());
        campo.Setvalor(it.value());
    }
    d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, Ruta(nombre));
}

QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject LeerConOraculo(const QString& ruta)
{
    bool ok = false;
    const QByteArray salida = Oraculo::Python("solicitud.py", {QString::fromLatin1(ZOVAN_FRASE_HEX), ruta}, {}, &ok);
    return ok ? QJsonDocument::fromJson(salida).object() : QJsonObject();
}

const QStringList Codigos = {"1", "2", "3", "4", "5", "6", "7", "8", "10", "11"};

QString Color(QWidget* w)
{
    return ColorFondoControl(w).name();
}

} // namespace

class TestEstadosQTRVCoop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void codigoLocal_data();
    void codigoLocal();
    void codigoEnLasPaginas();
    void editar();
    void desbloqueo_data();
    void desbloqueo();
    void imprimirSinCodigo_data();
    void imprimirSinCodigo();
    void imprimirDosVeces();
    void imprimirPresentadaEnLinea();
    void imprimirConGuardadoFallido();
    void editarConGuardadoFallido();

private:
    QScopedPointer<QTemporaryDir> dir_;
    TFakePrompter prompter_;
    TPrincipalRegistro principal_;
    TRelojFijo reloj_;
};

void TestEstadosQTRVCoop::initTestCase()
{
    FijarPrompter(&prompter_);
    FijarPrincipalSolicitud(&principal_);
    FijarReloj(&reloj_);
}

void TestEstadosQTRVCoop::init()
{
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
    FijarCarpetaPrograma(dir_->path());
    QDir().mkpath(RutaSolicitudes());
    prompter_.Reiniciar();
    principal_ = TPrincipalRegistro();
    principal_.lista = new TFErrores;
    reloj_.momento = QDateTime(QDate(2019, 11, 5), QTime(10, 30));
    FijarDibujoCodigoBarras({});
}

void TestEstadosQTRVCoop::cleanup()
{
    delete principal_.lista;
    principal_.lista = nullptr;
    FijarDibujoCodigoBarras({});
}

void TestEstadosQTRVCoop::codigoLocal_data()
{
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<int>("longitud");
    const QDate d(2019, 11, 5);
    QTest::newRow("media mañana") << QDateTime(d, QTime(10, 30)) << 15;
    QTest::newRow("con milisegundos") << QDateTime(QDate(2020, 2, 29), QTime(12, 34, 56, 789)) << 15;
    QTest::newRow("ultimo milisegundo") << QDateTime(d, QTime(23, 59, 59, 999)) << 15;
    QTest::newRow("otro siglo") << QDateTime(QDate(1999, 12, 31), QTime(18, 0, 0, 123)) << 15;
    QTest::newRow("13 cifras, 12 añadido") << QDateTime(d, QTime(1, 30)) << 15;
    QTest::newRow("12 cifras, 123 añadido") << QDateTime(d, QTime(0, 30)) << 15;
    QTest::newRow("11 cifras") << QDateTime(d, QTime(0, 10)) << 11;
    QTest::newRow("primer milisegundo") << QDateTime(d, QTime(0, 0, 0, 1)) << 4;
    QTest::newRow("medianoche") << QDateTime(d, QTime(0, 0)) << 2;
}

// The code against the oracle's exact arithmetic; a normal code has 15
// digits.
void TestEstadosQTRVCoop::codigoLocal()
{
    QFETCH(QDateTime, momento);
    QFETCH(int, longitud);
    bool ok = false;
    const QString esperado = QString::fromLatin1(
        Oraculo::Python("codigo_local.py", {momento.toString("yyyy-MM-dd HH:mm:ss.zzz")}, {}, &ok).trimmed());
    QVERIFY(ok);
    QCOMPARE(CodigoLocal(momento), esperado);
    QCOMPARE(CodigoLocal(momento).size(), longitud);
    QCOMPARE(CodigoLocal(QDateTime(QDate(2019, 11, 5), QTime(10, 30))), QString("437500000087501"));
}

// The code on every page; the bar code only for a code obtained on line, and
// only while there is an image to show.
void TestEstadosQTRVCoop::codigoEnLasPaginas()
{
    QString dibujado;
    FijarDibujoCodigoBarras([&dibujado](const QString& texto, const QSize& tamano) {
        dibujado = texto;
        QImage i(tamano, QImage::Format_RGB32);
        i.fill(Qt::black);
        return i;
    });
    TFQTRVCoop f;
    auto* imagen = f.Control<QLabel>("IcodDOLVA_S_1");
    f.MostrarCodigo("123");
    QCOMPARE(dibujado, QString("ZVN19-123"));
    QVERIFY(imagen->isVisibleTo(&f));
    QCOMPARE(imagen->pixmap().size(), imagen->size());
    for (const QString& n : Codigos)
        QCOMPARE(TextoControl(f.Control("codDOLVA_S_" + n)), QString("ZOVAN 123"));
    QVERIFY(principal_.editar);

    f.MostrarCodigoManual("456");
    QCOMPARE(dibujado, QString("ZVN19-123"));
    QVERIFY(imagen->isVisibleTo(&f));
    QCOMPARE(TextoControl(f.Control("codDOLVA_S_11")), QString("ZOVAN 456"));

    f.BorrarCodigo();
    QVERIFY(!imagen->isVisibleTo(&f));
    QVERIFY(!principal_.editar);
    for (const QString& n : Codigos)
        QCOMPARE(TextoControl(f.Control("codDOLVA_S_" + n)), QString());

    // Without a drawing there is nothing to show.
    FijarDibujoCodigoBarras({});
    f.MostrarCodigo("789");
    QVERIFY(!imagen->isVisibleTo(&f));
    QCOMPARE(TextoControl(f.Control("codDOLVA_S_1")), QString("ZOVAN 789"));
}

// "Editar" on a locked application: the code leaves the file (header and
// stored code fields) with a valid control hash, the display is cleared, and
// the form is unlocked except the computed fields, the copies and the code
// fields.
void TestEstadosQTRVCoop::editar()
{
    FijarDibujoCodigoBarras([](const QString&, const QSize& t) {
        QImage i(t, QImage::Format_RGB32);
        i.fill(Qt::black);
        return i;
    });
    const QString codigo = "201911051030001";
    Escribir("prova", {{"solemp", "ACME SL"}, {"solnif", "B12345678"}, {"dadesdirecc", "Carrer Major 1"}});
    {
        // A whole save, then the code and state as the on-line road stores
        // them.
        TFQTRVCoop g;
        g.AbrirSolicitud("prova");
        g.GuardarSolicitud();
        TDocumentoSolicitud d = TFicheroSolicitud::Leer(Ruta("prova"));
        d.Getsolicitud().cabecera().SetcodigoDOLVA(codigo);
        d.Getsolicitud().cabecera().Setestado("Presentada");
        const TXMLCamposType c = d.Getsolicitud().datos().campos();
        for (int i = 0; i < c.Count(); ++i)
            if (c.Get(i).nombre().startsWith("codDOLVA_S_"))
                c.Get(i).Setvalor("ZOVAN " + codigo);
        d.ActualizarHash();
        TFicheroSolicitud::Escribir(d, Ruta("prova"));
    }
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    QVERIFY(f.Control("IcodDOLVA_S_1")->isVisibleTo(&f));
    QVERIFY(!f.Control("solemp")->isEnabled());
    QVERIFY(principal_.editar);

    f.Control<QPushButton>("Bteditar")->click();
    QVERIFY(prompter_.mensajes.isEmpty());

    QCOMPARE(f.EstadoSolicitud, QString());
    QVERIFY(!principal_.editar);
    QVERIFY(!f.Control("IcodDOLVA_S_1")->isVisibleTo(&f));
    for (const QString& n : Codigos)
        QCOMPARE(TextoControl(f.Control("codDOLVA_S_" + n)), QString());

    const TDocumentoSolicitud d = TFicheroSolicitud::Leer(Ruta("prova"));
    QCOMPARE(d.Getsolicitud().cabecera().codigoDOLVA(), QString());
    QCOMPARE(d.Getsolicitud().cabecera().estado(), QString());
    const TXMLCamposType guardados = d.Getsolicitud().datos().campos();
    for (const QString& n : Codigos)
        QCOMPARE(guardados.ValorDe("codDOLVA_S_" + n), QString());
    QCOMPARE(guardados.ValorDe("solemp"), QString("ACME SL"));
    const QJsonObject o = LeerConOraculo(Ruta("prova"));
    QVERIFY(!o.isEmpty());
    QCOMPARE(o["stored"].toString(), o["computed"].toString());
    QCOMPARE(f.HashGuardado, o["stored"].toString());
    QVERIFY(f.SinCambios());

    // Unlocked: typed fields yellow, check boxes white; computed fields, the
    // copies and the code fields stay read-only.
    for (QString n : {"solemp", "soldni", "dadesdirecc", "importremuneracio"}) {
        QVERIFY2(f.Control(n)->isEnabled(), qPrintable(n));
        QCOMPARE(Color(f.Control(n)), QString("#fef4cd"));
    }
    QVERIFY(f.Control("sol4")->isEnabled());
    QCOMPARE(Color(f.Control("sol4")), QString("#ffffff"));
    QVERIFY(f.Control("BitBtncnae")->isEnabled());
    QVERIFY(f.Control("mem2_6")->isEnabled());
    QVERIFY(f.Control("Bteditar")->isEnabled());
    for (const Catalogo::TDefControl& c : Catalogo::Controles()) {
        if (!c.EsCalculado())
            continue;
        QWidget* w = f.Control(c.Nombre.toString());
        QVERIFY2(!w->isEnabled(), qPrintable(c.Nombre.toString()));
        QCOMPARE(Color(w), QString("#ffffff"));
    }
    for (QString n : {"dadesnom", "dadesdni", "solinvpre", "dadescnae", "projtipus"}) {
        QVERIFY2(!f.Control(n)->isEnabled(), qPrintable(n));
        QCOMPARE(Color(f.Control(n)), QString("#ffffff"));
    }
    QCOMPARE(TextoControl(f.Control("dadesnom")), QString("ACME SL"));
    for (const QString& n : Codigos)
        QVERIFY(!f.Control("codDOLVA_S_" + n)->isEnabled());
}

void TestEstadosQTRVCoop::desbloqueo_data()
{
    QTest::addColumn<QString>("asistente");
    QTest::addColumn<bool>("otrasMedidas");
    QTest::addColumn<QString>("servicio");
    QTest::newRow("vacios") << "" << false << "";
    QTest::newRow("con asistente y otras medidas") << "Anna Puig" << true << "";
    QTest::newRow("ecodisseny") << "" << false << QString::fromUtf8("Ecodisseny de productes, serveis i/o processos");
    QTest::newRow("otro servicio") << "" << true << "Digitalització";
}

// Fields that depend on another one are enabled (yellow) only while it is
// answered, grey otherwise; the service look-up stays disabled for one
// service.
void TestEstadosQTRVCoop::desbloqueo()
{
    QFETCH(QString, asistente);
    QFETCH(bool, otrasMedidas);
    QFETCH(QString, servicio);
    Escribir("prova",
             {{"as1_nom", asistente}, {"mesures10", otrasMedidas ? "S" : "N"}, {"nom_servei", servicio}},
             "PresentadaM", "123");
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    QVERIFY(!f.Control("as1_nom")->isEnabled());
    f.Control<QPushButton>("Bteditar")->click();

    QCOMPARE(f.Control("as1_carrec")->isEnabled(), !asistente.isEmpty());
    QCOMPARE(Color(f.Control("as1_carrec")), asistente.isEmpty() ? QString("#efefef") : QString("#fef4cd"));
    QVERIFY(!f.Control("as3_carrec")->isEnabled());
    QCOMPARE(f.Control("altres_mesures")->isEnabled(), otrasMedidas);
    QCOMPARE(Color(f.Control("altres_mesures")), otrasMedidas ? QString("#fef4cd") : QString("#efefef"));
    QCOMPARE(f.Control("Bambit_sec")->isEnabled(), !servicio.startsWith("Ecodisseny"));
}

void TestEstadosQTRVCoop::imprimirSinCodigo_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("codigoAnterior");
    QTest::newRow("editable") << "" << "";
    QTest::newRow("editable con un código viejo") << "" << "999999999999999";
}

// From a fixed clock: the local code on every page, the state "PresentadaM"
// and the code saved, the final annex made, the form locked.
void TestEstadosQTRVCoop::imprimirSinCodigo()
{
    QFETCH(QString, estado);
    QFETCH(QString, codigoAnterior);
    Escribir("prova", {{"solemp", "ACME SL"}}, estado, codigoAnterior);
    TCuestionario f;
    f.AbrirSolicitud("prova");
    FijarTextoControl(f.Control("dadesdirecc"), "Carrer Nou 2");
    reloj_.momento = QDateTime(QDate(2019, 11, 5), QTime(10, 30));

    f.ImprimirSinCodigo();

    const QString codigo = "437500000087501";
    QCOMPARE(f.EstadoSolicitud, QString("PresentadaM"));
    for (const QString& n : Codigos)
        QCOMPARE(TextoControl(f.Control("codDOLVA_S_" + n)), "ZOVAN " + codigo);
    QVERIFY(principal_.editar);
    QCOMPARE(f.finales, 1);
    // The annex is made before the lock.
    if (estado.isEmpty())
        QVERIFY(!f.bloqueadaAlGenerar);
    for (QString n : {"solemp", "dadesdirecc", "sol4", "soltip"})
        QVERIFY2(!f.Control(n)->isEnabled(), qPrintable(n));
    QVERIFY(!f.Control("GridCapital")->isEnabled());
    QVERIFY(f.Control("Bteditar")->isEnabled());

    const TDocumentoSolicitud d = TFicheroSolicitud::Leer(Ruta("prova"));
    QCOMPARE(d.Getsolicitud().cabecera().estado(), QString("PresentadaM"));
    QCOMPARE(d.Getsolicitud().cabecera().codigoDOLVA(), codigo);
    QCOMPARE(d.Getsolicitud().datos().campos().ValorDe("dadesdirecc"), QString("Carrer Nou 2"));
    QCOMPARE(d.Getsolicitud().datos().campos().ValorDe("codDOLVA_S_1"), "ZOVAN " + codigo);
    QVERIFY(prompter_.mensajes.isEmpty());

    // Opened again: locked, with the same code.
    TCuestionario g;
    g.AbrirSolicitud("prova");
    QCOMPARE(TextoControl(g.Control("codDOLVA_S_2")), "ZOVAN " + codigo);
    QVERIFY(!g.Control("solemp")->isEnabled());
}

// A second print keeps the code and only makes the annex again; the data
// file is not touched.
void TestEstadosQTRVCoop::imprimirDosVeces()
{
    Escribir("prova", {});
    TCuestionario f;
    f.AbrirSolicitud("prova");
    f.ImprimirSinCodigo();
    const QByteArray guardado = Bytes(Ruta("prova"));
    const QString codigo = TextoControl(f.Control("codDOLVA_S_1"));
    reloj_.momento = QDateTime(QDate(2019, 11, 6), QTime(17, 45, 12, 345));
    f.ImprimirSinCodigo();
    QCOMPARE(f.finales, 2);
    QCOMPARE(TextoControl(f.Control("codDOLVA_S_1")), codigo);
    QCOMPARE(Bytes(Ruta("prova")), guardado);

    // And after reopening, as the printed application it is.
    TCuestionario g;
    g.AbrirSolicitud("prova");
    g.ImprimirSinCodigo();
    QCOMPARE(g.finales, 1);
    QCOMPARE(Bytes(Ruta("prova")), guardado);
}

// An application presented on line keeps the code the agency recorded and
// its state: printing only makes the annex again, and the data file is not
// touched.
void TestEstadosQTRVCoop::imprimirPresentadaEnLinea()
{
    const QString codigo = "999999999999999";
    Escribir("prova", {{"solemp", "ACME SL"}}, "Presentada", codigo);
    const QByteArray guardado = Bytes(Ruta("prova"));
    TCuestionario f;
    f.AbrirSolicitud("prova");
    f.ImprimirSinCodigo();
    QCOMPARE(f.finales, 1);
    QCOMPARE(f.EstadoSolicitud, QString("Presentada"));
    QCOMPARE(f.Raiz().cabecera().estado(), QString("Presentada"));
    QCOMPARE(f.Raiz().cabecera().codigoDOLVA(), codigo);
    for (const QString& n : Codigos)
        QCOMPARE(TextoControl(f.Control("codDOLVA_S_" + n)), "ZOVAN " + codigo);
    QVERIFY(!f.Control("solemp")->isEnabled());
    QCOMPARE(Bytes(Ruta("prova")), guardado);
    QVERIFY(prompter_.mensajes.isEmpty());
}

// When the save fails nothing claims a code the data file does not hold:
// state, header and display go back, the form stays editable, no annex is
// made, and the failure reaches the caller.
void TestEstadosQTRVCoop::imprimirConGuardadoFallido()
{
    Escribir("prova", {{"solemp", "ACME SL"}});
    TCuestionario f;
    f.AbrirSolicitud("prova");
    // The data file's place taken by a folder: the save cannot replace it.
    QVERIFY(QFile::remove(Ruta("prova")));
    QVERIFY(QDir().mkpath(Ruta("prova")));

    bool fallo = false;
    try {
        f.ImprimirSinCodigo();
    } catch (const std::exception&) {
        fallo = true;
    }
    QVERIFY(fallo);
    QCOMPARE(f.EstadoSolicitud, QString());
    QCOMPARE(f.Raiz().cabecera().estado(), QString());
    QCOMPARE(f.Raiz().cabecera().codigoDOLVA(), QString());
    QCOMPARE(TextoControl(f.Control("codDOLVA_S_1")), QString());
    QVERIFY(!principal_.editar);
    QVERIFY(f.Control("solemp")->isEnabled());
    QCOMPARE(f.finales, 0);
    // So the user is still asked about unsaved changes on closing.
    FijarTextoControl(f.Control("dadesdirecc"), "Carrer Nou 2");
    QVERIFY(!f.SinCambios());
}

// "Editar" whose write fails (the applications folder read-only; for a
// user whom permissions do not stop, writes fail beyond a few bytes): the
// window keeps the state and the code its file still holds, stays locked,
// and the user is told why.
void TestEstadosQTRVCoop::editarConGuardadoFallido()
{
    const QString codigo = "201911051030001";
    Escribir("prova", {{"solemp", "ACME SL"}});
    {
        TDocumentoSolicitud d = TFicheroSolicitud::Leer(Ruta("prova"));
        d.Getsolicitud().cabecera().SetcodigoDOLVA(codigo);
        d.Getsolicitud().cabecera().Setestado("Presentada");
        d.ActualizarHash();
        TFicheroSolicitud::Escribir(d, Ruta("prova"));
    }
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    QVERIFY(!f.Control("solemp")->isEnabled());
    const QByteArray antes = Bytes(Ruta("prova"));
    {
        Arbol::TSoloLectura soloLectura(RutaSolicitudes());
        f.Control<QPushButton>("Bteditar")->click();
    }
    QCOMPARE(prompter_.mensajes.size(), 1);
    QVERIFY2(prompter_.mensajes[0].texto.contains("prova.dlv"), qPrintable(prompter_.mensajes[0].texto));
    QCOMPARE(Bytes(Ruta("prova")), antes);
    QCOMPARE(f.EstadoSolicitud, QString("Presentada"));
    QCOMPARE(f.Raiz().cabecera().estado(), QString("Presentada"));
    QCOMPARE(f.Raiz().cabecera().codigoDOLVA(), codigo);
    QCOMPARE(TextoControl(f.Control("codDOLVA_S_1")), "ZOVAN " + codigo);
    QVERIFY(!f.Control("solemp")->isEnabled());
    QVERIFY(principal_.editar);
}

QTEST_MAIN(TestEstadosQTRVCoop)
#include "tst_EstadosQTRVCoop.moc"
