// The questionnaire's field catalogue against tables typed here from the
// field lists of the form: every field with every property the rest of the
// program relies on, and every yes/no question, compared whole, so that a
// name misspelt, dropped or added, or any one property changed in the
// catalogue, fails naming the field and the property.

#include "UCatalogoCampos.h"
#include "CamposEsperados.h"

#include <QSet>
#include <QtTest>

using namespace Catalogo;

namespace {

// Takes the list by value and sorts that copy, so the order-blind comparisons below leave the
// caller's list as it was.
QStringList Ordenada(QStringList l)
{
    l.sort();
    return l;
}

// What the field lists say of one control, read from its row.
struct TPropiedades {
    QString Pagina;
    QString Tipo;
    QString Etiqueta;
    bool Obligado = false;
    bool Oculto = false;
    bool SoloLectura = false;
    // These defaults are the words Describir writes for a control with no colour, normal
    // characters and left alignment. A row that names none of these properties therefore compares
    // equal on them.
    QString Color = QStringLiteral("none");
    // A row without "at most N" or "help N" expects 0 here, and Describir copies the catalogue's
    // MaxLength and Ayuda unchanged.
    int MaxLength = 0;
    QString Caracteres = QStringLiteral("normal");
    QString Alineacion = QStringLiteral("left");
    int Ayuda = 0;
    QString Condicion;
    QString BotonBusqueda;
    QString Grupo;
    bool Calculado = false;
    QString ValorInicial;
    bool Marcada = false;
    QStringList Elementos;
    QStringList Desconocidas; // words that are none of the above: a typing slip in the row
};

// Reads a row; the number that follows a word must be a whole number.
TPropiedades Leer(const TCampoEsperado& f)
{
    TPropiedades e;
    e.Pagina = QString::fromUtf8(f.Pagina);
    e.Tipo = QString::fromUtf8(f.Tipo);
    e.Etiqueta = QString::fromUtf8(f.Etiqueta);
    const QString obligado = QString::fromUtf8(f.Obligado);
    e.Obligado = obligado == u"yes";
    // A missing or empty Obligado reads as not mandatory, as "no" does. Any other word is kept in
    // Desconocidas, so campos() fails on the row's spelling before comparing anything else.
    if (obligado != u"yes" && obligado != u"no" && !obligado.isEmpty())
        e.Desconocidas.append(obligado);
    // Parses what follows the prefix. A text that is not a whole number, or a number of zero or
    // less, is recorded as unknown, and the parsed value (0 when parsing fails) is still returned.
    // Example: "at most 50" gives mid(8) = "50" and so 50; "at most 5x" gives 0 and puts the whole
    // word into Desconocidas.
    auto numero = [&e](const QString& p, qsizetype desde) {
        bool ok = false;
        const int n = p.mid(desde).toInt(&ok);
        if (!ok || n <= 0)
            e.Desconocidas.append(p);
        return n;
    };
    const QString propiedades = QString::fromUtf8(f.Propiedades);
    // Words are split only on a semicolon followed by a space, so "hidden;computed" stays one word
    // and lands in Desconocidas. SkipEmptyParts makes an empty Propiedades yield no words.
    for (const QString& p : propiedades.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        // Exact words are tested first; the prefixed forms then cut a fixed count of characters.
        // "condition " is 10 characters, so "condition sol2" gives "sol2". "look-up button " is
        // 15, "group " is 6 and 'initially "' is 11. 'items "a", "b"' loses its 7-character prefix
        // and last quote to give 'a", "b', which splits into "a" and "b". A colour word is kept as
        // written, which is the spelling Describir produces.
        if (p == u"hidden")
            e.Oculto = true;
        else if (p == u"read-only")
            e.SoloLectura = true;
        else if (p == u"computed")
            e.Calculado = true;
        else if (p == u"right-aligned")
            e.Alineacion = QStringLiteral("right");
        else if (p == u"upper case")
            e.Caracteres = QStringLiteral("upper");
        else if (p == u"lower case")
            e.Caracteres = QStringLiteral("lower");
        else if (p == u"yellow" || p == u"white" || p == u"grey" || p == u"bright yellow")
            e.Color = p;
        else if (p == u"checked")
            e.Marcada = true;
        else if (p.startsWith(u"at most "))
            e.MaxLength = numero(p, 8);
        else if (p.startsWith(u"help "))
            e.Ayuda = numero(p, 5);
        else if (p.startsWith(u"condition "))
            e.Condicion = p.mid(10);
        else if (p.startsWith(u"look-up button "))
            e.BotonBusqueda = p.mid(15);
        else if (p.startsWith(u"group "))
            e.Grupo = p.mid(6);
        else if (p.startsWith(u"initially \"") && p.endsWith(u'"'))
            e.ValorInicial = p.mid(11).chopped(1);
        else if (p.startsWith(u"items \"") && p.endsWith(u'"'))
            e.Elementos = p.mid(7).chopped(1).split(QStringLiteral("\", \""));
        else
            e.Desconocidas.append(p);
    }
    return e;
}

// The same words for a control of the catalogue.
TPropiedades Describir(const TDefControl& c)
{
    TPropiedades r;
    r.Pagina = c.Pagina.toString();
    // Any kind beyond these five becomes "other", so it can only match a row whose type is
    // literally "other".
    switch (c.Tipo) {
    case TTipoControl::Edit: r.Tipo = QStringLiteral("edit"); break;
    case TTipoControl::Memo: r.Tipo = QStringLiteral("memo"); break;
    case TTipoControl::Lista: r.Tipo = QStringLiteral("list"); break;
    case TTipoControl::Casilla: r.Tipo = QStringLiteral("check box"); break;
    case TTipoControl::Tabla: r.Tipo = QStringLiteral("table"); break;
    default: r.Tipo = QStringLiteral("other"); break;
    }
    r.Etiqueta = c.NombreCampo.toString();
    r.Obligado = c.Obligado;
    r.Oculto = c.Oculto;
    r.SoloLectura = c.SoloLectura;
    switch (c.Color) {
    case SinColor: r.Color = QStringLiteral("none"); break;
    case ColorAmarillo: r.Color = QStringLiteral("yellow"); break;
    case ColorBlanco: r.Color = QStringLiteral("white"); break;
    case ColorGris: r.Color = QStringLiteral("grey"); break;
    case ColorAmarilloVivo: r.Color = QStringLiteral("bright yellow"); break;
    // A colour outside the named constants is written as "colour" plus six zero-padded lowercase
    // hex digits; for example, 0xABC gives "colour 000abc". Leer never yields that form, so such a
    // control fails on Color and the value appears in the failure message.
    default: r.Color = QStringLiteral("colour %1").arg(c.Color, 6, 16, QLatin1Char('0')); break;
    }
    r.MaxLength = c.MaxLength;
    // Any Caracteres value other than the two named cases reads as "normal", the same as the
    // default in TPropiedades.
    r.Caracteres = c.Caracteres == TCaracteres::Mayusculas   ? QStringLiteral("upper")
                   : c.Caracteres == TCaracteres::Minusculas ? QStringLiteral("lower")
                                                             : QStringLiteral("normal");
    // Centro gives "centre", a word Leer has no way to produce, so a centred control matches no
    // row.
    r.Alineacion = c.Alineacion == TAlineacion::Derecha  ? QStringLiteral("right")
                   : c.Alineacion == TAlineacion::Centro ? QStringLiteral("centre")
                                                         : QStringLiteral("left");
    r.Ayuda = c.Ayuda;
    // ObligadoSi and CompoFoco are reported under the row's "condition" and "look-up button"
    // words.
    r.Condicion = c.ObligadoSi.toString();
    r.BotonBusqueda = c.CompoFoco.toString();
    r.Grupo = c.Grupo.toString();
    r.Calculado = c.EsCalculado();
    // A Tag other than 0 or TagCalculado is kept in Desconocidas, so campos() fails with the tag's
    // value before any property comparison.
    if (c.Tag != 0 && c.Tag != TagCalculado)
        r.Desconocidas.append(QStringLiteral("tag %1").arg(c.Tag));
    r.ValorInicial = c.ValorInicial.toString();
    r.Marcada = c.Marcada;
    for (QStringView v : c.Elementos)
        r.Elementos.append(v.toString());
    return r;
}

// The data-bearing controls of a page in form order (the code field and the
// tables included).
QStringList DatosDePagina(const QString& pagina)
{
    QStringList r;
    // Keeps the order ControlesDePagina yields; catalogoEntero compares this list unsorted, so a
    // reordering in the catalogue fails there.
    for (const TDefControl* c : ControlesDePagina(pagina))
        if (c->EsCampo() || c->Tipo == TTipoControl::Tabla)
            r.append(c->Nombre.toString());
    return r;
}

// Joins names with commas; an empty list yields an empty string, which busquedas uses to check an
// unknown page.
QString Nombres(const QList<const TDefControl*>& controles)
{
    QStringList r;
    for (const TDefControl* c : controles)
        r.append(c->Nombre.toString());
    return r.join(QLatin1Char(','));
}

} // namespace

// Each x_data slot feeds x once per data row, and a failure is reported under that row's name.
class TestCatalogoCampos : public QObject {
    Q_OBJECT
private slots:
    void camposGuardados();
    void catalogoEntero();
    void campos_data();
    void campos();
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
    // Building a set shows that the 137 expected names hold no duplicate; the size check alone
    // cannot show that.
    QCOMPARE(QSet<QString>(CamposEsperados.begin(), CamposEsperados.end()).size(), 137);

    const QStringList campos = CamposGuardados();
    // Both sides are sorted, so only membership is compared here, not the order in which the
    // catalogue saves.
    QCOMPARE(Ordenada(campos), Ordenada(CamposEsperados));
    QCOMPARE(campos.size(), 137);
    QCOMPARE(Ordenada(TablasGuardadas()), Ordenada(TablasEsperadas));

    // Upper-casing collapses names that differ only in case. If "solnombre" and "SolNombre" were
    // both saved, they would become one entry and the count would fall to 142. The sum holds only
    // if the table names add six more distinct names.
    QSet<QString> mayusculas;
    for (const QString& n : campos + TablasGuardadas())
        mayusculas.insert(n.toUpper());
    QCOMPARE(mayusculas.size(), 137 + 6);
}

// The catalogue holds exactly the data-bearing controls of the field lists,
// on their pages, in the order the lists give them.
void TestCatalogoCampos::catalogoEntero()
{
    // Page order is taken from each page's first row in FichasEsperadas, and Paginas() must follow
    // that same order. A catalogue page with no row makes the two lists differ.
    QStringList paginas;
    for (const TCampoEsperado& f : FichasEsperadas)
        if (!paginas.contains(QString::fromUtf8(f.Pagina)))
            paginas.append(QString::fromUtf8(f.Pagina));
    QStringList paginasCatalogo;
    for (const TDefPagina& p : Paginas())
        paginasCatalogo.append(p.Nombre.toString());
    QCOMPARE(paginasCatalogo, paginas);

    for (const QString& pagina : paginas) {
        QStringList esperados;
        for (const TCampoEsperado& f : FichasEsperadas)
            if (pagina == QString::fromUtf8(f.Pagina))
                esperados.append(QString::fromUtf8(f.Nombre));
        QCOMPARE(DatosDePagina(pagina), esperados);
    }

    // Nothing outside the pages holds data.
    for (const TDefControl* c : ControlesDePagina(QStringView()))
        QVERIFY2(!c->EsCampo() && c->Tipo != TTipoControl::Tabla, qPrintable(c->Nombre.toString()));
}

void TestCatalogoCampos::campos_data()
{
    // One data row per expected field, named by the field, carrying its index into
    // FichasEsperadas.
    QTest::addColumn<int>("fila");
    for (int i = 0; i < int(std::size(FichasEsperadas)); ++i)
        QTest::newRow(FichasEsperadas[i].Nombre) << i;
}

// One field against its row, property by property: a failure names the
// field (the row) and the property (the member compared).
void TestCatalogoCampos::campos()
{
    QFETCH(int, fila);
    const TPropiedades esperado = Leer(FichasEsperadas[fila]);
    // Slips in the typed table are checked first, so they are reported as such and not as a
    // mismatched property.
    QCOMPARE(esperado.Desconocidas, QStringList());

    // The lookup is exact, so a field whose catalogue name differs only in case is reported as
    // missing.
    const TDefControl* c = BuscarControl(QString::fromUtf8(FichasEsperadas[fila].Nombre));
    QVERIFY2(c, "missing from the catalogue");
    const TPropiedades catalogo = Describir(*c);
    QCOMPARE(catalogo.Desconocidas, QStringList());

    // QCOMPARE returns on its first mismatch, so each field reports only the first differing
    // property, in this order.
    QCOMPARE(catalogo.Tipo, esperado.Tipo);
    QCOMPARE(catalogo.Pagina, esperado.Pagina);
    QCOMPARE(catalogo.Etiqueta, esperado.Etiqueta);
    QCOMPARE(catalogo.Obligado, esperado.Obligado);
    QCOMPARE(catalogo.Oculto, esperado.Oculto);
    QCOMPARE(catalogo.SoloLectura, esperado.SoloLectura);
    QCOMPARE(catalogo.Color, esperado.Color);
    QCOMPARE(catalogo.MaxLength, esperado.MaxLength);
    QCOMPARE(catalogo.Caracteres, esperado.Caracteres);
    QCOMPARE(catalogo.Alineacion, esperado.Alineacion);
    QCOMPARE(catalogo.Ayuda, esperado.Ayuda);
    QCOMPARE(catalogo.Condicion, esperado.Condicion);
    QCOMPARE(catalogo.BotonBusqueda, esperado.BotonBusqueda);
    QCOMPARE(catalogo.Grupo, esperado.Grupo);
    QCOMPARE(catalogo.Calculado, esperado.Calculado);
    QCOMPARE(catalogo.ValorInicial, esperado.ValorInicial);
    QCOMPARE(catalogo.Marcada, esperado.Marcada);
    QCOMPARE(catalogo.Elementos, esperado.Elementos);
}

void TestCatalogoCampos::valoresIniciales_data()
{
    // The expected stored starting values: "S" for a checked box and "N" for an unchecked one,
    // "-1" for a list with no item chosen, "0,00" for the table totals, and "" for edits and memos
    // without a value.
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
    // Catches a name used twice anywhere in Controles(), including controls outside the pages.
    QSet<QString> vistos;
    for (const TDefControl& c : Controles()) {
        const QString n = c.Nombre.toString();
        QVERIFY2(!vistos.contains(n), qPrintable(n));
        vistos.insert(n);
        // An empty Pagina is allowed for controls outside the pages; any other page name must
        // resolve.
        QVERIFY2(c.Pagina.isEmpty() || BuscarPagina(c.Pagina), qPrintable(n));
        if (!c.ObligadoSi.isEmpty()) {
            const TDefControl* d = BuscarControl(c.ObligadoSi);
            QVERIFY2(d && (d->Tipo == TTipoControl::Edit || d->Tipo == TTipoControl::Casilla), qPrintable(n));
            // QVERIFY2 returns from the test on failure, so d is non-null when this line reads it.
            QVERIFY2(d->Pagina == c.Pagina, qPrintable(n));
        }
        if (!c.CompoFoco.isEmpty()) {
            const TDefControl* d = BuscarControl(c.CompoFoco);
            QVERIFY2(d && d->Tipo == TTipoControl::Boton && d->Pagina == c.Pagina, qPrintable(n));
        }
        // Check boxes, and only check boxes, carry a group: a box without one fails, and so does
        // any other kind with one.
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
        // Each page's code field must be an edit on that same page, and the next line requires it
        // to be read-only and white.
        QVERIFY(cod && cod->Tipo == TTipoControl::Edit && cod->Pagina == p.Nombre);
        QVERIFY(cod->SoloLectura && cod->Color == ColorBlanco);
        codigos.append(cod->Nombre.toString());
        if (p.Visible == TVisibilidad::SiMarcada) {
            // For pages shown on a yes answer, the question's members must be exactly the page's
            // no box followed by its yes box.
            QCOMPARE(MiembrosDeGrupo(p.Pregunta), QStringList({p.CasillaNo.toString(), p.CasillaSi.toString()}));
            QVERIFY(p.TablaVaciada.isEmpty() || BuscarTabla(p.TablaVaciada));
            QVERIFY(p.GrupoVaciado.isEmpty() || BuscarGrupo(p.GrupoVaciado));
            QVERIFY(BuscarControl(p.Marcador) && BuscarControl(p.Marcador)->Tipo == TTipoControl::Edit);
            QVERIFY(p.Confirmacion.startsWith(u"Ha modificat la declaraci"));
        }
    }
    // Ten code fields, one per page. The next line checks that the name ending in 9, absent from
    // this list, is not a control either.
    QCOMPARE(Ordenada(codigos),
             Ordenada({"codDOLVA_S_1", "codDOLVA_S_2", "codDOLVA_S_3", "codDOLVA_S_4", "codDOLVA_S_5",
                       "codDOLVA_S_6", "codDOLVA_S_7", "codDOLVA_S_8", "codDOLVA_S_10", "codDOLVA_S_11"}));
    QVERIFY(!BuscarControl(u"codDOLVA_S_9"));

    for (const TDefTabla& t : Tablas()) {
        for (const TDefTotal& total : t.Totales) {
            const TDefControl* c = BuscarControl(total.Campo);
            QVERIFY(c && c->Tipo == TTipoControl::Edit && c->Pagina == t.Pagina && c->SoloLectura);
            // Column 0 never carries a total; the column index must fall within the table's
            // remaining columns.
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
    QTest::addColumn<int>("orden");
    for (int i = 0; i < int(std::size(GruposEsperados)); ++i)
        QTest::newRow(GruposEsperados[i].Componente) << i;
}

// The questions whole: the same ones, in form order, with their names,
// flags and members.
void TestCatalogoCampos::grupos()
{
    QFETCH(int, orden);
    const TGrupoEsperado& e = GruposEsperados[orden];
    // The count is checked in every data row before indexing, so a missing group fails without
    // reading past the end of Grupos(), and a surplus group fails every row.
    QCOMPARE(Grupos().size(), std::size(GruposEsperados));
    const TDefGrupo& g = Grupos()[orden];
    QCOMPARE(g.Componente.toString(), QString::fromUtf8(e.Componente));
    QCOMPARE(g.Nombre.toString(), QString::fromUtf8(e.Pregunta));
    QCOMPARE(g.Obligado, e.Obligado);
    // Members are compared as ordered lists, so the same boxes in another order fail.
    QCOMPARE(MiembrosDeGrupo(g.Componente), e.Miembros);
}

void TestCatalogoCampos::paginas_data()
{
    QTest::addColumn<int>("orden");
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("scroll");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QString>("casillaSi");
    // The yes box defaults to empty for pages that are not shown on an answer. Visibility travels
    // as int to fit the column's type.
    auto fila = [](int o, const char* p, const QString& t, const char* s, TVisibilidad v, const char* si = "") {
        QTest::newRow(p) << o << QString::fromUtf8(p) << t << QString::fromUtf8(s) << int(v) << QString::fromUtf8(si);
    };
    // Titles are compared exactly, with their leading, trailing and doubled spaces.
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
    // The reverse lookup by scroll name must return this same entry, since the addresses are
    // compared.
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
    // All eight columns of as2 have titles, but columns 1 to 7 have zero width, so they count as
    // hidden.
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
    // For dcd2, columnaEuro is 3, so only column 3's title may hold U+20AC. With -1, no title may
    // hold it.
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
    // Totals are compared in the table's own order, not sorted.
    QCOMPARE(campos, totales);
}

void TestCatalogoCampos::busquedas()
{
    // Exact by default; A to Z ignoring case on request, as the loader does.
    QVERIFY(!BuscarControl(u"SOLNOMBRE"));
    // The case-insensitive search must return the very same control as the exact lowercase lookup.
    QCOMPARE(BuscarControl(u"SOLNOMBRE", Qt::CaseInsensitive), BuscarControl(u"solnombre"));
    // Names are not trimmed: a trailing space finds nothing.
    QVERIFY(!BuscarControl(u"solnombre "));
    QVERIFY(!BuscarControl(u"Manifesta")); // a group, not a control

    // Validating a new application lists the mandatory edits of the first
    // page in tab order.
    QStringList obligados;
    for (const TDefControl* c : ControlesDePagina(u"pagina1"))
        if (c->Obligado)
            obligados.append(c->Nombre.toString());
    // Only the Obligado flag selects here; the order is the one ControlesDePagina yields.
    QCOMPARE(obligados, QStringList({"solnombre", "soldni", "solemp", "solnif", "importremuneracio"}));

    QCOMPARE(Nombres(ControlesDePagina(u"no_existeix")), QString());
    // The page left out of validation still lists its controls.
    QVERIFY(!ControlesDePagina(u"pagina7").isEmpty());

    // Field colours as red-green-blue: yellow #FEF4CD, grey #EFEFEF.
    QCOMPARE(ColorRGB(ColorAmarillo), 0xFFFEF4CDu);
    QCOMPARE(ColorRGB(ColorGris), 0xFFEFEFEFu);
    QCOMPARE(ColorRGB(SinColor), SinColor);
}

// Runs without a GUI application, since these checks read only the catalogue's tables.
QTEST_GUILESS_MAIN(TestCatalogoCampos)
#include "tst_CatalogoCampos.moc"
