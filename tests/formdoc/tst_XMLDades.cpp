// The company-and-project export document: element order by first access,
// the names with two meanings, empty and absent leaves, the lists, and the
// saved file checked by xmllint and python's XML reader.

#include "UXMLDades.h"

#include "common/Oraculo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Every slot builds its own TDocumentoDades, so no document state passes between tests; only the
// temporary folder is shared, and the files saved in it last as long as the test object.
class TestXMLDades : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

    // Compares through the root element's markup alone, without the declaration. The expected
    // strings below show this form has no indentation between tags, so any whitespace that shows
    // up in a comparison comes from a text node.
    static QString Compacto(const TDocumentoDades& d)
    {
        return XMLElemento(d.Documento().documentElement());
    }

private slots:
    // If the temporary folder cannot be made, a failure here stops QtTest from running any test
    // function, instead of each save failing later for an unrelated reason.
    void initTestCase() { QVERIFY(tmp_.isValid()); }

    void documentoNuevo()
    {
        TDocumentoDades d;
        // A new document already has its dades root, and it is empty: no projecte, and no
        // placeholder elements.
        QCOMPARE(Compacto(d), QStringLiteral("<dades/>"));
        QCOMPARE(d.Getdades().Count(), 0);
        // The declaration uses single quotes. The saved-file test expects the same prefix on disk.
        QVERIFY(d.TextoXML().startsWith(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>")));
    }

    // Elements stand in the order first touched, not in declaration order;
    // elements never touched are absent.
    void ordenDePrimerAcceso()
    {
        TDocumentoDades d;
        // Add appends a projecte under dades. Nothing below it exists until a setter or list
        // accessor touches it, so the order of the following calls fixes the child order.
        const TXMLProjecteType p = d.Getdades().Add();
        p.Setcostprevist(QStringLiteral("1.000,00"));
        p.Setcodipls(QStringLiteral("ZOVAN"));
        const TXMLEmpresaType e = p.empreses().Add();
        e.Settelfmobil(QStringLiteral("600"));
        e.Setemail(QStringLiteral("a@b.cat"));
        // docs() is touched after empreses(), so the docs list follows the empreses list inside
        // projecte.
        p.docs().Add().Settipdoc(QStringLiteral("Imprès Sol·licitud"));
        QCOMPARE(Compacto(d), QStringLiteral("<dades><projecte><costprevist>1.000,00</costprevist><codipls>ZOVAN</codipls>"
                                             "<empreses><empresa><telfmobil>600</telfmobil><email>a@b.cat</email></empresa>"
                                             "</empreses><docs><doc><tipdoc>Imprès Sol·licitud</tipdoc></doc></docs>"
                                             "</projecte></dades>"));
    }

    // `pressupost` is a leaf of `empresa` and the list of `catcon` in `fase`;
    // `activitat`, `pais` and `carrec` likewise by their parent.
    void nombresConDosSentidos()
    {
        TDocumentoDades d;
        const TXMLProjecteType p = d.Getdades().Add();
        const TXMLEmpresaType e = p.empreses().Add();
        // Here pressupost is a plain text leaf of empresa. A few lines down, the same tag under
        // fase is a list of catcon. The parent decides which one a name means.
        e.Setpressupost(QStringLiteral("-"));
        e.Setactivitat(QStringLiteral("Fabricació"));
        const TXMLCatconType c = e.fases().Add().pressupost().Add();
        c.Setconcepte(QStringLiteral("Despeses d'assessorament"));
        // pais inside catcon is a text leaf. Under projecte, paisos holds pais elements that each
        // carry their own nompais leaf.
        c.Setpais(QStringLiteral("ES"));
        // carrec appears both inside detallcost and inside contacte. Each write lands under its
        // own parent, as the expected markup shows.
        c.detallscostos().Add().Setcarrec(QStringLiteral("-"));
        e.contactes().Add().Setcarrec(QStringLiteral("Gerent"));
        p.activitats().Add().Setnomact(QStringLiteral("A1"));
        p.paisos().Add().Setnompais(QStringLiteral("Andorra"));

        // Reading the leaf back returns its text. Building the list of the same name under fase
        // did not disturb it.
        QCOMPARE(e.pressupost(), QStringLiteral("-"));
        QCOMPARE(e.fases().Get(0).pressupost().Count(), 1);
        QCOMPARE(e.fases().Get(0).pressupost().Get(0).concepte(), QStringLiteral("Despeses d'assessorament"));
        QCOMPARE(p.activitats().Get(0).nomact(), QStringLiteral("A1"));
        QCOMPARE(e.activitat(), QStringLiteral("Fabricació"));
        QCOMPARE(p.paisos().Get(0).nompais(), QStringLiteral("Andorra"));
        QCOMPARE(e.contactes().Get(0).carrec(), QStringLiteral("Gerent"));
        // The expected markup puts each same-named tag at its own level: pressupost with text
        // directly under empresa, and pressupost holding catcon under fase.
        QCOMPARE(Compacto(d), QStringLiteral(
            "<dades><projecte><empreses><empresa><pressupost>-</pressupost><activitat>Fabricació</activitat>"
            "<fases><fase><pressupost><catcon><concepte>Despeses d'assessorament</concepte><pais>ES</pais>"
            "<detallscostos><detallcost><carrec>-</carrec></detallcost></detallscostos></catcon></pressupost></fase></fases>"
            "<contactes><contacte><carrec>Gerent</carrec></contacte></contactes></empresa></empreses>"
            "<activitats><activitat><nomact>A1</nomact></activitat></activitats>"
            "<paisos><pais><nompais>Andorra</nompais></pais></paisos></projecte></dades>"));
    }

    // A leaf written empty holds one empty text node; a leaf only read is
    // created without one; a leaf never touched is absent. Blanks stay.
    void hojasVaciasYAusentes()
    {
        TDocumentoDades d;
        const TXMLDocType doc = d.Getdades().Add().docs().Add();
        // A null QString still produces a tipdoc with exactly one empty text node, as the three
        // checks below confirm.
        doc.Settipdoc(QString());
        // Only reading refdoc creates the element with no child at all. That is why the final
        // markup has the self-closing <refdoc/>.
        QCOMPARE(doc.refdoc(), QString());
        const QDomElement tip = doc.Elemento().firstChildElement(QStringLiteral("tipdoc"));
        QCOMPARE(tip.childNodes().count(), 1);
        QVERIFY(tip.firstChild().isText());
        QCOMPARE(tip.firstChild().toText().data(), QString());
        QVERIFY(doc.Elemento().firstChildElement(QStringLiteral("refdoc")).firstChild().isNull());
        // A second write replaces the existing text node rather than appending another, so the
        // child count stays at 1.
        doc.Settipdoc(QStringLiteral("  "));
        QCOMPARE(tip.childNodes().count(), 1);
        // Whitespace-only text is kept as is, with no trimming.
        QCOMPARE(doc.tipdoc(), QStringLiteral("  "));
        QCOMPARE(Compacto(d), QStringLiteral("<dades><projecte><docs><doc><tipdoc>  </tipdoc><refdoc/></doc></docs></projecte></dades>"));
    }

    void listas()
    {
        TDocumentoDades d;
        const TXMLDocsType docs = d.Getdades().Add().docs();
        docs.Add().Settipdoc(QStringLiteral("primero"));
        docs.Add().Settipdoc(QStringLiteral("segundo"));
        // Insert(i) places the new item before position i. After the two Adds the list is
        // [primero, segundo]; Insert(1) gives [primero, en medio, segundo].
        docs.Insert(1).Settipdoc(QStringLiteral("en medio"));
        docs.Insert(0).Settipdoc(QStringLiteral("al principio"));
        // With four items, Insert(4) is allowed and appends. So Insert accepts positions up to
        // Count().
        docs.Insert(4).Settipdoc(QStringLiteral("al final"));
        QCOMPARE(docs.Count(), 5);
        QStringList orden;
        for (int i = 0; i < docs.Count(); ++i)
            orden << docs.Get(i).tipdoc();
        QCOMPARE(orden, QStringList({"al principio", "primero", "en medio", "segundo", "al final"}));
        // Get accepts only 0 to Count()-1. With five items, 5 and -1 both throw std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, docs.Get(5));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, docs.Get(-1));
        // With five items, 6 is past the append position and throws.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, docs.Insert(6));
    }

    void raizAjena()
    {
        QDomDocument otro;
        otro.setContent(QByteArray("<ini/>"));
        // A document whose root is some other tag is refused instead of having a dades element
        // added under it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Getdades(otro));
        QDomDocument vacio;
        // An empty document gets the dades root created on first access.
        QCOMPARE(Getdades(vacio).Elemento().tagName(), QStringLiteral("dades"));
    }

    // The saved file is UTF-8 XML with its declaration that other readers
    // take back exactly: line breaks of a summary, markup characters, text
    // outside Latin-1; characters XML cannot hold are dropped.
    void ficheroGuardado()
    {
        TDocumentoDades d;
        const TXMLProjecteType p = d.Getdades().Add();
        // The CR LF pairs must survive a round trip. An XML reader turns a literal CR LF into LF,
        // so the python comparison below holds only if each CR is written as a character
        // reference.
        p.Setbreudesc(QStringLiteral("Primera línia\r\nSegona <línia> & \"última\"\r\n"));
        p.Settitolproj(QStringLiteral("Zervans a la Indústria 4.0 – Łódź"));
        // The literal is split because hex escapes are greedy: "\x01b" would read as the single
        // character 0x1B. Control characters 0x01 and 0x0B cannot appear in XML 1.0, and the
        // python check expects "abc".
        p.Setcodisic(QStringLiteral("a\x01" "b\x0B" "c"));
        const QString ruta = tmp_.filePath(QStringLiteral("xml_envio.xml"));
        d.Guardar(ruta);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file on disk must equal AXml() byte for byte, so the in-memory bytes and the saved
        // bytes are one representation.
        QCOMPARE(bytes, d.AXml());
        QVERIFY(bytes.startsWith("<?xml version='1.0' encoding='UTF-8'?>"));

        // xmllint is only run when it is installed. The python3 check that follows has no such
        // guard.
        if (ZOVAN_HAY_ORACULOS("xmllint")) {
            bool ok = false;
            Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--noout"), ruta}, {}, &ok);
            QVERIFY(ok);
        }
        // The script joins the three texts with NUL. NUL cannot occur in XML text, so the split
        // below is unambiguous even though the texts contain line breaks.
        const QByteArray leido = Oraculo::Ejecutar(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                            "p = ET.parse(sys.argv[1]).getroot().find('projecte')\n"
                            "sys.stdout.buffer.write('\\x00'.join(p.findtext(n) for n in "
                            "('breudesc', 'titolproj', 'codisic')).encode('utf-8'))\n"),
             ruta});
        QCOMPARE(QString::fromUtf8(leido).split(QChar(0)),
                 QStringList({QStringLiteral("Primera línia\r\nSegona <línia> & \"última\"\r\n"),
                              QStringLiteral("Zervans a la Indústria 4.0 – Łódź"), QStringLiteral("abc")}));
    }

    // Saving replaces the earlier file; a folder that does not exist fails.
    void guardarDosVecesYFallo()
    {
        const QString ruta = tmp_.filePath(QStringLiteral("dos.xml"));
        TDocumentoDades a;
        a.Getdades().Add().Setcodipls(QStringLiteral("primero"));
        a.Guardar(ruta);
        TDocumentoDades b;
        b.Getdades().Add().Setcodipls(QStringLiteral("segundo"));
        // A second document saved to the same path. The check below, requiring "segundo" and no
        // trace of "primero", shows the file is replaced rather than appended to.
        b.Guardar(ruta);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("segundo") && !bytes.contains("primero"));
        // Saving into a folder that does not exist throws std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, b.Guardar(tmp_.filePath(QStringLiteral("no/hay/x.xml"))));
    }

    // The document holds the company's data in clear and stays in the
    // program folder: readable by its owner only, whatever the umask and
    // whatever the permissions of the file it replaces.
    void guardarSoloPropietario()
    {
        const QString ruta = tmp_.filePath(QStringLiteral("privat.xml"));
        {
            QFile previo(ruta);
            QVERIFY(previo.open(QIODevice::WriteOnly));
            previo.write("<dades/>");
        }
        // The earlier file starts as 0644, readable by group and others. Saving over it must still
        // leave 0600.
        QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
        // With umask 022, a file created with default permissions would come out 0644, so the
        // check covers both a new file and a replaced one. The previous mask is restored before
        // the checks.
        const mode_t anterior = ::umask(022);
        TDocumentoDades d;
        d.Getdades().Add().Setcodipls(QStringLiteral("privat"));
        d.Guardar(ruta);
        d.Guardar(tmp_.filePath(QStringLiteral("nou.xml")));
        ::umask(anterior);
        for (const QString& f : {ruta, tmp_.filePath(QStringLiteral("nou.xml"))}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(f).constData(), &st), 0);
            // Masking with 0777 drops the file-type bits from st_mode, leaving only the permission
            // bits to compare.
            QCOMPARE(st.st_mode & 0777, mode_t(0600));
        }
    }
};

QTEST_MAIN(TestXMLDades)
#include "tst_XMLDades.moc"
