// The questionnaire's field catalogue against lists typed here from the
// field lists of the form, so that a name misspelt, dropped or added in the
// catalogue shows up.

#include "UCatalogoCampos.h"
#include "CamposEsperados.h"

#include <QSet>
#include <QtTest>

using namespace Catalogo;

namespace {

QStringList Ordenada(QStringList l)
{
    l.sort();
    return l;
}

QString Nombres(const QList<const TDefControl*>& controles)
{
    QStringList r;
    for (const TDefControl* c : controles)
        r.append(c->Nombre.toString());
    return r.join(QLatin1Char(','));
}

} // namespace

class TestCatalogoCampos : public QObject {
    Q_OBJECT
private slots:
    void camposGuardados();
    void valoresIniciales_data();
    void valoresIniciales();
    void referencias();
    void grupos_data();
    void grupos();
    void paginas_data();
    void paginas();
    void tablas_data();
    void tablas();
    void busquedas();
};

// A save writes one `campo` per edit, memo, list and check box and one
// `tabla` per grid; the loader matches names ignoring case, so no two may
// differ only in case.
void TestCatalogoCampos::camposGuardados()
{
    QCOMPARE(CamposEsperados.size(), 137);
    QCOMPARE(QSet<QString>(CamposEsperados.begin(), CamposEsperados.end()).size(), 137);

    const QStringList campos = CamposGuardados();
    QCOMPARE(Ordenada(campos), Ordenada(CamposEsperados));
    QCOMPARE(campos.size(), 137);
    QCOMPARE(Ordenada(TablasGuardadas()), Ordenada(TablasEsperadas));

    QSet<QString> mayusculas;
    for (const QString& n : campos + TablasGuardadas())
        mayusculas.insert(n.toUpper());
    QCOMPARE(mayusculas.size(), 137 + 6);
}

void TestCatalogoCampos::valoresIniciales_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::newRow("C_150 holds 1") << "C_150" << "1";
    QTest::newRow("other markers empty") << "C_153" << "";
    QTest::newRow("collaboration total") << "Imp3" << "0,00";
    QTest::newRow("aid total") << "mem2_5_11_9" << "0,00";
    QTest::newRow("fisheries total") << "mem2_7_11_5" << "0,00";
    QTest::newRow("foreseen cost empty") << "solinvpre" << "";
    QTest::newRow("marketing day checked") << "as1_marq" << "S";
    QTest::newRow("review day checked") << "as1_rev" << "S";
    QTest::newRow("results day checked") << "as1_pre" << "S";
    QTest::newRow("sales day unchecked") << "as1_vendes" << "N";
    QTest::newRow("hidden yes unchecked") << "sol2" << "N";
    QTest::newRow("list without item") << "soltip" << "-1";
    QTest::newRow("hidden list without item") << "entitat_col" << "-1";
    QTest::newRow("code field") << "codDOLVA_S_11" << "";
    QTest::newRow("memo") << "altres_mesures" << "";
}

void TestCatalogoCampos::valoresIniciales()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    const TDefControl* c = BuscarControl(campo);
    QVERIFY(c);
    QCOMPARE(ValorGuardadoInicial(*c), valor);
}

// Every name the catalogue refers to exists, with the kind the reference
// needs; the pages' own data agree with the controls.
void TestCatalogoCampos::referencias()
{
    QSet<QString> vistos;
    for (const TDefControl& c : Controles()) {
        const QString n = c.Nombre.toString();
        QVERIFY2(!vistos.contains(n), qPrintable(n));
        vistos.insert(n);
        QVERIFY2(c.Pagina.isEmpty() || BuscarPagina(c.Pagina), qPrintable(n));
        if (!c.ObligadoSi.isEmpty()) {
            const TDefControl* d = BuscarControl(c.ObligadoSi);
            QVERIFY2(d && (d->Tipo == TTipoControl::Edit || d->Tipo == TTipoControl::Casilla), qPrintable(n));
            QVERIFY2(d->Pagina == c.Pagina, qPrintable(n));
        }
        if (!c.CompoFoco.isEmpty()) {
            const TDefControl* d = BuscarControl(c.CompoFoco);
            QVERIFY2(d && d->Tipo == TTipoControl::Boton && d->Pagina == c.Pagina, qPrintable(n));
        }
        QCOMPARE(c.Grupo.isEmpty(), c.Tipo != TTipoControl::Casilla);
        if (!c.Grupo.isEmpty())
            QVERIFY2(BuscarGrupo(c.Grupo), qPrintable(n));
        if (c.Tipo == TTipoControl::Tabla) {
            const TDefTabla* t = BuscarTabla(c.Nombre);
            QVERIFY2(t && t->Pagina == c.Pagina, qPrintable(n));
        }
        if (c.Tipo == TTipoControl::Lista)
            QVERIFY(!c.Elementos.empty() || n == "entitat_col");
    }

    QStringList codigos;
    for (const TDefPagina& p : Paginas()) {
        const TDefControl* cod = BuscarControl(p.CampoCodigo);
        QVERIFY(cod && cod->Tipo == TTipoControl::Edit && cod->Pagina == p.Nombre);
        QVERIFY(cod->SoloLectura && cod->Color == ColorBlanco);
        codigos.append(cod->Nombre.toString());
        if (p.Visible == TVisibilidad::SiMarcada) {
            QCOMPARE(MiembrosDeGrupo(p.Pregunta), QStringList({p.CasillaNo.toString(), p.CasillaSi.toString()}));
            QVERIFY(p.TablaVaciada.isEmpty() || BuscarTabla(p.TablaVaciada));
            QVERIFY(p.GrupoVaciado.isEmpty() || BuscarGrupo(p.GrupoVaciado));
            QVERIFY(BuscarControl(p.Marcador) && BuscarControl(p.Marcador)->Tipo == TTipoControl::Edit);
            QVERIFY(p.Confirmacion.startsWith(u"Ha modificat la declaraci"));
        }
    }
    QCOMPARE(Ordenada(codigos),
             Ordenada({"codDOLVA_S_1", "codDOLVA_S_2", "codDOLVA_S_3", "codDOLVA_S_4", "codDOLVA_S_5",
                       "codDOLVA_S_6", "codDOLVA_S_7", "codDOLVA_S_8", "codDOLVA_S_10", "codDOLVA_S_11"}));
    QVERIFY(!BuscarControl(u"codDOLVA_S_9"));

    for (const TDefTabla& t : Tablas()) {
        for (const TDefTotal& total : t.Totales) {
            const TDefControl* c = BuscarControl(total.Campo);
            QVERIFY(c && c->Tipo == TTipoControl::Edit && c->Pagina == t.Pagina && c->SoloLectura);
            QVERIFY(total.Columna > 0 && total.Columna < int(t.Columnas.size()));
            QCOMPARE(c->ValorInicial.toString(), QStringLiteral("0,00"));
        }
    }

    QCOMPARE(Dependientes(u"as1_nom"), QStringList({"as1_carrec"}));
    QCOMPARE(Dependientes(u"mesures10"), QStringList({"altres_mesures"}));
    QCOMPARE(Dependientes(u"ruta"), QStringList());
}

void TestCatalogoCampos::grupos_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<bool>("obligado");
    QTest::addColumn<QStringList>("miembros");
    auto fila = [](const char* g, const QString& p, bool o, const QStringList& m) {
        QTest::newRow(g) << QString::fromUtf8(g) << p << o << m;
    };
    fila("Manifesta", "manifesta 1", false, {"sol1", "sol2"});
    fila("manifesta2", "manifesta 2", true, {});
    fila("FSeguretat", "certificats d'estar al corrent", true, {});
    fila("Manifesta_2", "ha rebut ajuts minimis", true, {"sol3", "sol4"});
    fila("correo", "selecciono el correu com a mitjà preferent", false, {"sol5", "sol6"});
    fila("Seguretat", "Inscrits al Registre Mercantil", true, {});
    fila("Gpoders", "els poders estan degudament incrits", false, {});
    fila("GAutoritza", "dóna autorització a KALDE per poder consultar les dades d'identitat (DNI)?", true,
         {"sol7", "sol8"});
    fila("Gmitja", "per quin mitjà t'has assabentat", false, {});
    fila("Gjornades", "A quina jornada col·lectiva assistirà?", false,
         {"as1_marq", "as1_vendes", "as1_oper", "as1_org", "as1_rev", "as1_pre"});
    fila("GAcreditat", "El 60% del volum de la seva exportació està concentrat en 1 mercat o en 2 clients?", false,
         {"acreSi", "acreNo"});
    fila("manifesta_2_1", "ha rebut ajudes en concepte de minimis en el sector pesquer", false, {"sol3_1", "sol4_1"});
    fila("manifesta_3", "que disposa d'una plantilla igual o superior a 25 treballadors", true, {"sol3_2", "sol4_2"});
    fila("mesures", "Mesures assetjament sexual", false,
         {"mesures1", "mesures2", "mesures3", "mesures4", "mesures5", "mesures6", "mesures7", "mesures8",
          "mesures9", "mesures10"});
    fila("etic", "s'adhereix al codi ètic", true, {"sol15"});
    fila("innovacio", "L\u2019empresa compta amb un departament propi d\u2019innovació?", true,
         {"innovacio_si", "innovacio_no"});
    fila("Glopd", "He llegit, entenc i accepto la següent Política de Privacitat", true, {"lopd"});
    fila("Gep", "Empresa Pública", false, {"ep_si", "ep_no"});
}

void TestCatalogoCampos::grupos()
{
    QFETCH(QString, grupo);
    QFETCH(QString, pregunta);
    QFETCH(bool, obligado);
    QFETCH(QStringList, miembros);
    QCOMPARE(Grupos().size(), size_t(18));
    const TDefGrupo* g = BuscarGrupo(grupo);
    QVERIFY(g);
    QCOMPARE(g->Nombre.toString(), pregunta);
    QCOMPARE(g->Obligado, obligado);
    QCOMPARE(MiembrosDeGrupo(grupo), miembros);
}

void TestCatalogoCampos::paginas_data()
{
    QTest::addColumn<int>("orden");
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("scroll");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QString>("casillaSi");
    auto fila = [](int o, const char* p, const QString& t, const char* s, TVisibilidad v, const char* si = "") {
        QTest::newRow(p) << o << QString::fromUtf8(p) << t << QString::fromUtf8(s) << int(v) << QString::fromUtf8(si);
    };
    fila(0, "pagina1", " Sol·licitud ", "sc1", TVisibilidad::Siempre);
    fila(1, "pagina2", " Empresa / projecte ", "sc2", TVisibilidad::Siempre);
    fila(2, "pagina2b", "Pressupost i desglossament  ", "ScrollBox8", TVisibilidad::Siempre);
    fila(3, "pagina3", "Assistents", "sc3", TVisibilidad::Nunca);
    fila(4, "pagina4", "Assistents", "sc4", TVisibilidad::Nunca);
    fila(5, "pagina5", " Decl.altres ajuts ", "sc5", TVisibilidad::SiMarcada, "sol2");
    fila(6, "pagina6", " Ajuts Minimis", "sc6", TVisibilidad::SiMarcada, "sol4");
    fila(7, "pagina6b", " Ajuts Minimis Pesca ", "sc6b", TVisibilidad::SiMarcada, "sol4_1");
    fila(8, "pagina8", " Assetjament sexual ", "sc9", TVisibilidad::SiMarcada, "sol4_2");
    fila(9, "pagina7", "Memòria ", "sc8", TVisibilidad::Nunca);
}

void TestCatalogoCampos::paginas()
{
    QFETCH(int, orden);
    QFETCH(QString, pagina);
    QFETCH(QString, titulo);
    QFETCH(QString, scroll);
    QFETCH(int, visible);
    QFETCH(QString, casillaSi);
    QCOMPARE(Paginas().size(), size_t(10));
    const TDefPagina& p = Paginas()[orden];
    QCOMPARE(p.Nombre.toString(), pagina);
    QCOMPARE(p.Titulo.toString(), titulo);
    QCOMPARE(p.Scroll.toString(), scroll);
    QCOMPARE(int(p.Visible), visible);
    QCOMPARE(p.CasillaSi.toString(), casillaSi);
    QCOMPARE(BuscarPaginaPorScroll(scroll), &p);
    // Only the report page stays out of validation; only the budget page
    // scrolls without the wheel rule.
    QCOMPARE(p.Validada, pagina != "pagina7");
    QCOMPARE(p.Rueda, pagina != "pagina2b");
}

void TestCatalogoCampos::tablas_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("columnas");
    QTest::addColumn<QList<int>>("ocultas");
    QTest::addColumn<int>("clave");
    QTest::addColumn<QStringList>("totales");
    QTest::addColumn<int>("columnaEuro");
    QTest::newRow("GridCapital") << "GridCapital" << 4 << QList<int>() << 1 << QStringList() << 2;
    QTest::newRow("dcd2") << "dcd2" << 4 << QList<int>() << 0 << QStringList({"Imp3"}) << 3;
    QTest::newRow("as2") << "as2" << 8 << QList<int>({1, 2, 3, 4, 5, 6, 7}) << 0 << QStringList() << -1;
    QTest::newRow("mem2_5") << "mem2_5" << 11 << QList<int>() << 2
                            << QStringList({"mem2_5_11_4", "mem2_5_11_6", "mem2_5_11_7", "mem2_5_11_8",
                                            "mem2_5_11_9"})
                            << -1;
    QTest::newRow("mem2_6") << "mem2_6" << 11 << QList<int>({2}) << 1
                            << QStringList({"mem2_6_11_2", "mem2_6_11_3", "mem2_6_11_4", "mem2_6_11_5"}) << -1;
    QTest::newRow("mem2_7") << "mem2_7" << 11 << QList<int>({2}) << 1
                            << QStringList({"mem2_7_11_2", "mem2_7_11_3", "mem2_7_11_4", "mem2_7_11_5"}) << -1;
}

void TestCatalogoCampos::tablas()
{
    QFETCH(QString, tabla);
    QFETCH(int, columnas);
    QFETCH(QList<int>, ocultas);
    QFETCH(int, clave);
    QFETCH(QStringList, totales);
    QFETCH(int, columnaEuro);
    const TDefTabla* t = BuscarTabla(tabla);
    QVERIFY(t);
    QCOMPARE(int(t->Columnas.size()), columnas);
    QList<int> sinAncho;
    for (int c = 0; c < columnas; ++c) {
        QVERIFY(!t->Columnas[c].Titulo.isEmpty());
        if (t->Columnas[c].Ancho == 0)
            sinAncho.append(c);
        // The euro sign of the amount headings is one character.
        QCOMPARE(t->Columnas[c].Titulo.contains(QChar(0x20AC)), c == columnaEuro);
    }
    QCOMPARE(sinAncho, ocultas);
    QCOMPARE(t->ColumnaClave, clave);
    QStringList campos;
    for (const TDefTotal& total : t->Totales)
        campos.append(total.Campo.toString());
    QCOMPARE(campos, totales);
}

void TestCatalogoCampos::busquedas()
{
    // Exact by default; A to Z ignoring case on request, as the loader does.
    QVERIFY(!BuscarControl(u"SOLNOMBRE"));
    QCOMPARE(BuscarControl(u"SOLNOMBRE", Qt::CaseInsensitive), BuscarControl(u"solnombre"));
    QVERIFY(!BuscarControl(u"solnombre "));
    QVERIFY(!BuscarControl(u"Manifesta")); // a group, not a control

    // Validating a new application lists the mandatory edits of the first
    // page in tab order.
    QStringList obligados;
    for (const TDefControl* c : ControlesDePagina(u"pagina1"))
        if (c->Obligado)
            obligados.append(c->Nombre.toString());
    QCOMPARE(obligados, QStringList({"solnombre", "soldni", "solemp", "solnif", "importremuneracio"}));

    QCOMPARE(Nombres(ControlesDePagina(u"no_existeix")), QString());
    QVERIFY(!ControlesDePagina(u"pagina7").isEmpty());

    // Field colours as red-green-blue: yellow #FEF4CD, grey #EFEFEF.
    QCOMPARE(ColorRGB(ColorAmarillo), 0xFFFEF4CDu);
    QCOMPARE(ColorRGB(ColorGris), 0xFFEFEFEFu);
    QCOMPARE(ColorRGB(SinColor), SinColor);
}

QTEST_GUILESS_MAIN(TestCatalogoCampos)
#include "tst_CatalogoCampos.moc"
