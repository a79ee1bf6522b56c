// The e-forms document: its exact text, pages and attachments as added and
// as read back, the four save kinds decoded by python's standard library
// and checked by xmllint, and its failures.

#include "UXMLKORVIS.h"

#include "UBase64.h"
#include "common/Oraculo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The exact declaration a new document starts with: double quotes and windows-1252. The python
// check also expects it back from every save kind.
const QString kDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>");

// Builds a korvi page. QString::arg with several arguments substitutes them in one pass, so a %1
// inside a name or label is not replaced again. The arguments go in as markup, so callers pass
// text already escaped, such as &amp;.
QString Pagina(const QString& nombre, const QString& etiqueta, const QString& cuerpo = QString())
{
    return QStringLiteral("<korvi><name>%1</name><label>%2</label><content>%3</content></korvi>")
        .arg(nombre, etiqueta, cuerpo);
}

// Returns the what() text of a std::exception thrown by f, or an empty string when nothing is
// thrown. A test can then assert on the message, or on its absence, in one expression. Other
// exception types are not caught.
QString MensajeDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

// Every slot uses its own TXMLKORVIS. Only the temporary folder, where the save tests write their
// files, is shared.
class TestXMLKORVIS : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

private slots:
    void initTestCase() { QVERIFY(tmp_.isValid()); }

    // A new document is the fourteen fixed lines, nothing else.
    void documentoNuevo()
    {
        TXMLKORVIS k;
        QCOMPARE(k.NumDocumentos(), 0);
        QCOMPARE(k.NumAnexos(), 0);
        // A new document has no instance object. One appears only when a text is read back.
        QVERIFY(!k.Instancia());
        // XMLInicial is the declaration and an empty korvis with no CR LF, unlike the
        // fourteen-line TextoXML.
        QCOMPARE(k.XMLInicial(), kDecl + QStringLiteral("<korvis></korvis>"));
        QCOMPARE(k.TextoXML(), QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                                              "<korvis>\r\n"
                                              "<procedure></procedure>\r\n"
                                              "<workflow>\r\n"
                                              "</workflow>\r\n"
                                              "<instance>\r\n"
                                              "</instance>\r\n"
                                              "<attachments>\r\n"
                                              "</attachments>\r\n"
                                              "<security>\r\n"
                                              " <signatures>\r\n"
                                              " </signatures>\r\n"
                                              "</security>\r\n"
                                              "</korvis>\r\n"));
    }

    // Pages stand between two CR LF pairs; attachments as tab-indented
    // lines, with a format line for formats 1 and 3 only.
    void textoConPaginasYAnexos()
    {
        TXMLKORVIS k;
        k.AnadirDocumento(Pagina(QStringLiteral("p1"), QStringLiteral("u")));
        k.AnadirDocumento(QStringLiteral("<korvi>\r\n<name>p2</name>\r\n</korvi>"));
        // FormatoB64 writes a <format>B64</format> line and FormatoZlibB64 writes ZLIB_B64. The
        // plain numbers 0 and 2 that follow write no format line, as the expected text shows.
        k.AnadirAnexo(QStringLiteral("a.txt"), QStringLiteral("QQ=="), FormatoB64);
        k.AnadirAnexo(QStringLiteral("xmldolva.xml"), QStringLiteral("eJw="), FormatoZlibB64);
        k.AnadirAnexo(QStringLiteral("c"), QStringLiteral("x"), 0);
        k.AnadirAnexo(QStringLiteral("d"), QStringLiteral("y"), 2);
        // Pages go right after <korvis> and before <procedure>, each as CR LF, page, CR LF. Two
        // pages in a row therefore meet at a blank line.
        const QString esperado = kDecl + QStringLiteral("\r\n<korvis>\r\n")
            + QStringLiteral("\r\n") + Pagina(QStringLiteral("p1"), QStringLiteral("u")) + QStringLiteral("\r\n")
            + QStringLiteral("\r\n<korvi>\r\n<name>p2</name>\r\n</korvi>\r\n")
            + QStringLiteral("<procedure></procedure>\r\n<workflow>\r\n</workflow>\r\n<instance>\r\n</instance>\r\n"
                             "<attachments>\r\n"
                             "\t<attachment>\r\n\t\t<name>a.txt</name>\r\n\t\t<format>B64</format>\r\n"
                             "\t\t<data>QQ==</data>\r\n\t</attachment>\r\n"
                             "\t<attachment>\r\n\t\t<name>xmldolva.xml</name>\r\n\t\t<format>ZLIB_B64</format>\r\n"
                             "\t\t<data>eJw=</data>\r\n\t</attachment>\r\n"
                             "\t<attachment>\r\n\t\t<name>c</name>\r\n\t\t<data>x</data>\r\n\t</attachment>\r\n"
                             "\t<attachment>\r\n\t\t<name>d</name>\r\n\t\t<data>y</data>\r\n\t</attachment>\r\n"
                             "</attachments>\r\n<security>\r\n <signatures>\r\n </signatures>\r\n</security>\r\n"
                             "</korvis>\r\n");
        QCOMPARE(k.TextoXML(), esperado);

        // Read back: formats 0 and 2 wrote no format line, so they read as 3.
        TXMLKORVIS leido(k.TextoXML());
        QCOMPARE(leido.NumDocumentos(), 2);
        QCOMPARE(leido.DocumentoN(0)->Nombre(), QStringLiteral("p1"));
        QCOMPARE(leido.DocumentoN(1)->Nombre(), QStringLiteral("p2"));
        QCOMPARE(leido.NumAnexos(), 4);
        const QList<int> formatos{1, 3, 3, 3};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(int(leido.AnexoN(i)->Formato()), formatos[i]);
            QCOMPARE(leido.AnexoN(i)->Nombre(), k.AnexoN(i)->Nombre());
            QCOMPARE(leido.AnexoN(i)->Datos(), k.AnexoN(i)->Datos());
            QVERIFY(leido.AnexoN(i)->XML().startsWith(QStringLiteral("<attachment>")));
        }
        QVERIFY(leido.Instancia());
        // The read instance is the empty <instance/>. The CR LF inside <instance> in the text is
        // not kept.
        QCOMPARE(leido.Instancia()->XML(), QStringLiteral("<instance/>"));
    }

    // A page's declaration is dropped from the stored text; name and label
    // come from korvi/name and korvi/label.
    void paginas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("etiqueta");
        const QString p = Pagina(QStringLiteral("pag1"), QStringLiteral("Sol·licitud &amp; annex"));
        // The declaration is removed from the stored page, and Etiqueta decodes &amp; while XML()
        // keeps it escaped.
        QTest::newRow("con declaracion") << kDecl + p << p << "pag1" << "Sol·licitud & annex";
        QTest::newRow("sin declaracion") << p << p << "pag1" << "Sol·licitud & annex";
        // A korvi without name or label yields empty strings, not an error.
        QTest::newRow("sin nombre ni etiqueta") << QStringLiteral("<korvi><x/></korvi>")
                                                << QStringLiteral("<korvi><x/></korvi>") << "" << "";
        // Name and label are read only from korvi/name. Another root keeps its text, but its name
        // element is ignored.
        QTest::newRow("otra raiz") << QStringLiteral("<page><name>n</name></page>")
                                   << QStringLiteral("<page><name>n</name></page>") << "" << "";
        // A page wrapped in korvis is stored as its inner korvi alone, and its name is still
        // found.
        QTest::newRow("dentro de korvis") << QStringLiteral("<korvis><korvi><name>k</name></korvi></korvis>")
                                          << QStringLiteral("<korvi><name>k</name></korvi>") << "k" << "";
    }
    void paginas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, guardado);
        QFETCH(QString, nombre);
        QFETCH(QString, etiqueta);
        TXMLKORVIS k;
        k.AnadirDocumento(texto);
        QCOMPARE(k.NumDocumentos(), 1);
        QCOMPARE(k.DocumentoN(0)->XML(), guardado);
        QCOMPARE(k.DocumentoN(0)->Nombre(), nombre);
        QCOMPARE(k.DocumentoN(0)->Etiqueta(), etiqueta);
        // XMLDocumento(i) is the stored page framed by CR LF, the same form it takes inside
        // TextoXML.
        QCOMPARE(k.XMLDocumento(0), QStringLiteral("\r\n") + guardado + QStringLiteral("\r\n"));
    }

    void fueraDeRango()
    {
        TXMLKORVIS k;
        k.AnadirDocumento(Pagina(QStringLiteral("a"), QString()));
        k.AnadirAnexo(QStringLiteral("a"), QStringLiteral("QQ=="), FormatoB64);
        // Out-of-range indexes in either direction give an empty string or a null pointer rather
        // than an exception.
        QCOMPARE(k.XMLDocumento(-1), QString());
        QCOMPARE(k.XMLDocumento(1), QString());
        QVERIFY(!k.DocumentoN(1));
        QVERIFY(!k.ContenidoAnexo(-1));
        QVERIFY(!k.ContenidoAnexo(1));
        QVERIFY(!k.AnexoN(1));
    }

    // A page that is not well-formed is refused with the parser's reason and
    // not kept.
    void paginaMalFormada()
    {
        TXMLKORVIS k;
        // The page is missing its closing tag for name, so parsing fails.
        const QString m = MensajeDe([&] { k.AnadirDocumento(QStringLiteral("<korvi><name>x</korvi>")); });
        // The message must carry a reason after the fixed prefix, not the prefix alone.
        QVERIFY2(m.startsWith(QStringLiteral("Error al abrir el XML del proceso: ")) &&
                     m.size() > QStringLiteral("Error al abrir el XML del proceso: ").size(),
                 qPrintable(m));
        // The refused page is not added.
        QCOMPARE(k.NumDocumentos(), 0);
    }

    void lecturaDeTextoKorvis_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        // A well-formed text whose root is not korvis gets its own message, distinct from the
        // parse-error prefix.
        QTest::newRow("otra raiz") << kDecl + QStringLiteral("<korvi></korvi>")
                                   << QStringLiteral("El XML no se corresponde con un XML KORVIS.");
        QTest::newRow("mal formado") << kDecl + QStringLiteral("<korvis>")
                                     << QStringLiteral("Error al abrir el XML del proceso: ");
        // An empty string fails as a parse error.
        QTest::newRow("vacio") << QString() << QStringLiteral("Error al abrir el XML del proceso: ");
    }
    void lecturaDeTextoKorvis()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        // The object exists only to see whether construction throws. The message is checked by
        // prefix.
        const QString m = MensajeDe([&] { TXMLKORVIS k(texto); });
        QVERIFY2(m.startsWith(mensaje), qPrintable(m));
    }

    // The format of an attachment read back: "B64" in any case is 1,
    // everything else 3.
    void formatoLeido_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<int>("formato");
        QTest::newRow("B64") << QStringLiteral("<format>B64</format>") << 1;
        // "B64" is matched without regard to case.
        QTest::newRow("b64") << QStringLiteral("<format>b64</format>") << 1;
        QTest::newRow("ZLIB_B64") << QStringLiteral("<format>ZLIB_B64</format>") << 3;
        QTest::newRow("otro") << QStringLiteral("<format>PDF</format>") << 3;
        // With no format line, the format still reads as 3.
        QTest::newRow("sin formato") << QString() << 3;
        // The format text is not trimmed, so " B64" is not B64 and reads as 3.
        QTest::newRow("con blancos") << QStringLiteral("<format> B64</format>") << 3;
    }
    void formatoLeido()
    {
        QFETCH(QString, linea);
        QFETCH(int, formato);
        // Analizar parses a single attachment element on its own, without a whole korvis text.
        const TAnexo a = TAnexo::Analizar(
            QStringLiteral("<attachment><name>n.pdf</name>%1<data>QUJD</data></attachment>").arg(linea));
        QCOMPARE(int(a.Formato()), formato);
        QCOMPARE(a.Nombre(), QStringLiteral("n.pdf"));
        QCOMPARE(a.Datos(), QStringLiteral("QUJD"));
    }

    void contenidoDeAnexos()
    {
        // The size is passed explicitly so that the embedded \x00 does not end the data where a
        // C-string constructor would.
        const QByteArray informe("%PDF-1.4\n\x00\xff informe", 20);
        TXMLKORVIS k;
        k.AnadirAnexo(QStringLiteral("b64"), CodificarBase64(informe), FormatoB64);
        k.AnadirAnexo(QStringLiteral("zlib"), ComprimirCadenaB64(informe), FormatoZlibB64);
        // Empty data declared as ZLIB_B64 gives no content device at all, as checked below.
        k.AnadirAnexo(QStringLiteral("vacio"), QString(), FormatoZlibB64);
        // Format 0 does not decode its data. The device returned is non-null but empty.
        k.AnadirAnexo(QStringLiteral("otro"), QStringLiteral("QUJD"), 0);
        // Valid base64 whose bytes are not a zlib stream. Reading this attachment's content throws
        // rather than returning a device.
        k.AnadirAnexo(QStringLiteral("roto"), CodificarBase64("no es zlib"), FormatoZlibB64);
        for (int i : {0, 1}) {
            auto c = k.ContenidoAnexo(i);
            QVERIFY(c);
            // Each device is returned positioned at the start, so readAll() gives the whole
            // content without a seek.
            QCOMPARE(c->pos(), 0);
            QCOMPARE(c->readAll(), informe);
        }
        QVERIFY(!k.ContenidoAnexo(2));
        auto otro = k.ContenidoAnexo(3);
        QVERIFY(otro);
        QCOMPARE(otro->size(), 0);
        const QString m = MensajeDe([&] { k.ContenidoAnexo(4); });
        // Decompression failure surfaces with this fixed prefix.
        QVERIFY2(m.startsWith(QStringLiteral("Error al descomprimir cadena ZLIB:")), qPrintable(m));
    }

    // The four save kinds, decoded by python's zlib and base64 and parsed by
    // its XML reader, give back the pages and attachments; characters that
    // windows-1252 lacks come back too. xmllint accepts the plain text.
    void guardadosLeidosPorOtroLector_data()
    {
        QTest::addColumn<int>("tipo");
        // Save kinds 0 to 3 are plain text, base64, zlib, and zlib then base64, named by these
        // rows.
        QTest::newRow("texto") << 0;
        QTest::newRow("base64") << 1;
        QTest::newRow("zlib") << 2;
        QTest::newRow("zlib y base64") << 3;
    }
    void guardadosLeidosPorOtroLector()
    {
        QFETCH(int, tipo);
        // The attachment is a UTF-8 XML text with its own declaration, so a correct round trip
        // must give back the exact bytes, declaration included.
        const QString exportacion = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<dades><projecte>"
                                                   "<titolproj>Zervans a la Indústria 4.0</titolproj></projecte></dades>\n");
        const QByteArray informe("%PDF-1.4 informe \x01\x02", 19);
        TXMLKORVIS k;
        // The label holds Ł, which windows-1252 lacks, alongside – and €, which it has. The
        // content holds escaped markup and a character outside the Basic Multilingual Plane.
        k.AnadirDocumento(kDecl + Pagina(QStringLiteral("pag1"), QStringLiteral("Łódź – 5 €"),
                                         QStringLiteral("à &lt;b&gt; \U0001F600")));
        k.AnadirDocumento(Pagina(QStringLiteral("pag2"), QStringLiteral("Sol·licitud")));
        k.AnadirAnexo(QStringLiteral("informe.pdf"), ComprimirCadenaB64(informe), FormatoZlibB64);
        k.AnadirAnexo(QStringLiteral("xmldolva.xml"), ComprimirCadenaB64(exportacion.toUtf8()), FormatoZlibB64);
        k.AnadirAnexo(QStringLiteral("nota.txt"), CadenaAB64("nota"), FormatoB64);

        const QString ruta = tmp_.filePath(QStringLiteral("paquete%1.bd").arg(tipo));
        k.guardar(ruta, tipo);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file equals TextoGuardado(tipo) byte for byte, so checking the text also checks what
        // guardar writes.
        QCOMPARE(f.readAll(), k.TextoGuardado(tipo));

        bool ok = false;
        const QByteArray salida = Oraculo::Python(QStringLiteral("korvis.py"), {QString::number(tipo), ruta}, {}, &ok);
        QVERIFY(ok);
        const QJsonObject o = QJsonDocument::fromJson(salida).object();
        // For every kind, the script's hash of what it decoded must equal the hash of the
        // plain-text save. All four kinds therefore decode to the same bytes.
        QCOMPARE(o.value(QStringLiteral("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(k.TextoGuardado(0), QCryptographicHash::Sha256).toHex()));
        QCOMPARE(o.value(QStringLiteral("declaration")).toString(), kDecl);
        const QJsonArray paginas = o.value(QStringLiteral("pages")).toArray();
        QCOMPARE(paginas.size(), 2);
        QCOMPARE(paginas[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("pag1"));
        QCOMPARE(paginas[0].toObject().value(QStringLiteral("label")).toString(), QStringLiteral("Łódź – 5 €"));
        // The reader decodes &lt;b&gt; and the emoji's character reference, giving back the
        // original characters.
        QVERIFY(paginas[0].toObject().value(QStringLiteral("text")).toString().endsWith(QStringLiteral("à <b> \U0001F600")));
        QCOMPARE(paginas[1].toObject().value(QStringLiteral("label")).toString(), QStringLiteral("Sol·licitud"));
        const QJsonArray anexos = o.value(QStringLiteral("attachments")).toArray();
        QCOMPARE(anexos.size(), 3);
        const auto contenido = [&](int i) {
            // The script returns attachment contents as base64 in its JSON, since they may be
            // binary.
            return QByteArray::fromBase64(anexos[i].toObject().value(QStringLiteral("content")).toString().toLatin1());
        };
        QCOMPARE(anexos[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("informe.pdf"));
        QCOMPARE(contenido(0), informe);
        QCOMPARE(anexos[1].toObject().value(QStringLiteral("format")).toString(), QStringLiteral("ZLIB_B64"));
        QCOMPARE(QString::fromUtf8(contenido(1)), exportacion);
        QCOMPARE(anexos[2].toObject().value(QStringLiteral("format")).toString(), QStringLiteral("B64"));
        QCOMPARE(contenido(2), QByteArray("nota"));

        // Only the plain-text kind is an XML file that xmllint can parse. The other kinds are
        // encoded bytes.
        if (tipo == 0 && ZOVAN_HAY_ORACULOS("xmllint")) {
            Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--noout"), ruta}, {}, &ok);
            QVERIFY(ok);
        }
    }

    void textoGuardadoDeTipoDesconocido()
    {
        TXMLKORVIS k;
        // A kind outside 0 to 3 yields an empty byte array rather than an exception.
        QCOMPARE(k.TextoGuardado(4), QByteArray());
        QCOMPARE(k.TextoGuardado(-1), QByteArray());
    }

    // Characters windows-1252 has are single bytes; the others become
    // character references; a lone surrogate becomes "?".
    void cp1252ConReferencias()
    {
        // € and à are single bytes in windows-1252, 0x80 and 0xE0, and a literal ? passes through
        // unchanged.
        QCOMPARE(ACp1252Xml(QStringLiteral("a€à?")), QByteArray("a\x80\xe0?"));
        // Ł becomes &#x141;. The emoji becomes one reference to its full code point, 1F600, not
        // two surrogate halves.
        QCOMPARE(ACp1252Xml(QStringLiteral("Ł\U0001F600x")), QByteArray("&#x141;&#x1F600;x"));
        // A high surrogate with nothing after it to pair with is written as ?, and the following
        // character is unaffected.
        QCOMPARE(ACp1252Xml(QString(QChar(0xD800)) + QLatin1Char('z')), QByteArray("?z"));
    }

    void guardarSinRuta()
    {
        TXMLKORVIS k;
        // With no path given and no RutaGuardado set, guardar throws this exact message.
        QCOMPARE(MensajeDe([&] { k.guardar(QString(), 0); }), QStringLiteral("guardar:debe indicar una ruta"));
        k.RutaGuardado = tmp_.filePath(QStringLiteral("por-defecto.xml"));
        // An empty path falls back to RutaGuardado.
        k.guardar(QString(), 0);
        QVERIFY(QFileInfo::exists(k.RutaGuardado));
        // A save into a missing folder must produce a non-empty exception message, here with kind
        // 2.
        QVERIFY(!MensajeDe([&] { k.guardar(tmp_.filePath(QStringLiteral("no/hay/x.bd")), 2); }).isEmpty());
    }
};

QTEST_MAIN(TestXMLKORVIS)
#include "tst_XMLKORVIS.moc"
