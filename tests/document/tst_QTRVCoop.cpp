// The questionnaire window: what a save of a new application holds, the
// order of the save's steps, the companion folder after a save and a close,
// names that must not turn the clean-up on other folders, which pages the
// stored answers show, the wheel, the wait around long operations, the
// state shown on opening, and the controls made from the catalogue.

#include "EntornoFormulario.h"
#include "CamposEsperados.h"
#include "FakePrompter.h"
#include "UCatalogoCampos.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UFBarraEspera.h"
#include "UFErrores.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UXMLSolicitud.h"
#include "common/Oraculo.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QPointer>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

QString Ruta(const QString& nombre)
{
    return RutaSolicitudes() + nombre + ExtensionDatos();
}

// Writes an application with these stored values and header.
void Escribir(const QString& nombre, const QMap<QString, QString>& campos = {}, const QString& estado = {},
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
    TFicheroSolicitud::Escribir(d, Ruta(nombre));
}

void Fichero(const QString& ruta, const QByteArray& contenido = "x")
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

// Every file and folder below the folder, relative, sorted.
QStringList Arbol(const QString& carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(carpeta).relativeFilePath(it.next());
    r.sort();
    return r;
}

QStringList Ficheros(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QJsonObject LeerConOraculo(const QString& ruta)
{
    bool ok = false;
    const QByteArray salida = Oraculo::Python("solicitud.py", {QString::fromLatin1(ZOVAN_FRASE_HEX), ruta}, {}, &ok);
    return ok ? QJsonDocument::fromJson(salida).object() : QJsonObject();
}

QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Ordenada(QStringList l)
{
    l.sort();
    return l;
}

QStringList PestanasVisibles(const TFQTRVCoop& f)
{
    QStringList r;
    QTabWidget* t = f.ControlPaginas();
    for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
            r << t->tabText(i);
    return r;
}

// One notch of the wheel over the widget (negative: towards the user).
void Rueda(QWidget* w, int notch)
{
    const QPointF centro = QRectF(w->rect()).center();
    QWheelEvent e(centro, w->mapToGlobal(centro), QPoint(), QPoint(0, 120 * notch), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // As from the window system: only such events go on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w, &e);
}

const QStringList PaginasBase = {QString::fromUtf8(" Sol·licitud "), " Empresa / projecte ", "Pressupost i desglossament  "};

} // namespace

class TestQTRVCoop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formulario();
    void controlesDelCatalogo_data();
    void controlesDelCatalogo();
    void grupos();
    void guardarNueva();
    void guardarEstado();
    void limpiezaTrasGuardar_data();
    void limpiezaTrasGuardar();
    void limpiezaAlCerrar_data();
    void limpiezaAlCerrar();
    void nombresPuntos_data();
    void nombresPuntos();
    void paginasVisibles_data();
    void paginasVisibles();
    void paginasAlMarcar();
    void abrirDanado();
    void estadoAlAbrir_data();
    void estadoAlAbrir();
    void adjuntoAlAbrir_data();
    void adjuntoAlAbrir();
    void adjuntoConCarpeta();
    void cambioFueraDeAnsi();
    void cerrarSinGuardar();
    void ficheroCambiadoFuera_data();
    void ficheroCambiadoFuera();
    void rueda();
    void ruedaSobreLista();
    void espera();

private:
    QScopedPointer<QTemporaryDir> dir_;
    TFakePrompter prompter_;
    TPrincipalRegistro principal_;
};

void TestQTRVCoop::initTestCase()
{
    FijarPrompter(&prompter_);
    FijarPrincipalSolicitud(&principal_);
}

void TestQTRVCoop::init()
{
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
    FijarCarpetaPrograma(dir_->path());
    QDir().mkpath(RutaSolicitudes());
    prompter_.Reiniciar();
    principal_ = TPrincipalRegistro();
    principal_.lista = new TFErrores;
}

void TestQTRVCoop::cleanup()
{
    delete principal_.lista;
    principal_.lista = nullptr;
}

// The window as designed: the pages in order with their captions and
// scroll areas, the hidden edit button, the actions, the unit's instance.
void TestQTRVCoop::formulario()
{
    // Every reference between controls finds its target.
    QTest::failOnWarning(QRegularExpression("no component"));
    QScopedPointer<TFQTRVCoop> f(CrearFormularioSolicitud());
    QCOMPARE(FQTRVCoop(), f.data());
    QCOMPARE(f->windowTitle(), QString::fromUtf8("Sol·licitud"));
    QTabWidget* t = f->ControlPaginas();
    QCOMPARE(t->objectName(), QString("AdvPageControl1"));
    const QList<QStringList> paginas = {
        {"pagina1", QString::fromUtf8(" Sol·licitud "), "sc1"},
        {"pagina2", " Empresa / projecte ", "sc2"},
        {"pagina2b", "Pressupost i desglossament  ", "ScrollBox8"},
        {"pagina3", "Assistents", "sc3"},
        {"pagina4", "Assistents", "sc4"},
        {"pagina5", " Decl.altres ajuts ", "sc5"},
        {"pagina6", " Ajuts Minimis", "sc6"},
        {"pagina6b", " Ajuts Minimis Pesca ", "sc6b"},
        {"pagina8", " Assetjament sexual ", "sc9"},
        {"pagina7", QString::fromUtf8("Memòria "), "sc8"},
    };
    QCOMPARE(t->count(), paginas.size());
    for (int i = 0; i < paginas.size(); ++i) {
        QCOMPARE(t->widget(i)->objectName(), paginas[i][0]);
        QCOMPARE(t->tabText(i), paginas[i][1]);
        const QList<QScrollArea*> sc = t->widget(i)->findChildren<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(sc.size(), 1);
        QCOMPARE(sc[0]->objectName(), paginas[i][2]);
        QCOMPARE(f->ScrollDePagina(paginas[i][0]), sc[0]);
    }
    QCOMPARE(PestanasVisibles(*f), PaginasBase);
    auto* editar = f->findChild<QPushButton*>("Bteditar");
    QVERIFY(editar);
    QCOMPARE(editar->text(), QString("Editar"));
    QVERIFY(!editar->isVisibleTo(f.data()));
    QCOMPARE(t->currentIndex(), 0);
    for (const QString& n : QStringList{"Action1", "Action2", "Action3", "dcd2_nuevo", "as2_editar", "nuevomateixes", "CapitalAfegir"})
        QVERIFY2(f->Accion(n), qPrintable(n));
    // Freed with its window.
    f.reset();
    QVERIFY(!FQTRVCoop());
}

void TestQTRVCoop::controlesDelCatalogo_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QVariantMap>("propiedades");
    const QString blanco = "#ffffff", amarillo = "#fef4cd", gris = "#efefef";
    QTest::newRow("solnombre") << "solnombre" << "TPBEditEx"
        << QVariantMap{{"Obligado", true}, {"enabled", false}, {"color", blanco}, {"Tag", 10}, {"MaxLength", 45},
                       {"HelpContext", 62}, {"NombreCampo", QString::fromUtf8("nom del sol·licitant")}, {"visible", true}};
    QTest::newRow("soldni") << "soldni" << "TPBEditEx"
        << QVariantMap{{"Obligado", true}, {"enabled", true}, {"color", amarillo}, {"MaxLength", 9}, {"Caracteres", 1}};
    QTest::newRow("dadescorreo") << "dadescorreo" << "TPBEditEx" << QVariantMap{{"Caracteres", 2}, {"HelpContext", 15}};
    QTest::newRow("solinvpre") << "solinvpre" << "TPBEditEx"
        << QVariantMap{{"enabled", false}, {"derecha", true}, {"Obligado", false}};
    QTest::newRow("dadesiae") << "dadesiae" << "TPBEditEx"
        << QVariantMap{{"color", gris}, {"CompoFoco", "BitBtn1"}, {"Obligado", false}};
    QTest::newRow("as1_carrec") << "as1_carrec" << "TPBEditEx"
        << QVariantMap{{"ObligadoSi", "as1_nom"}, {"enabled", false}, {"color", gris}, {"Obligado", true}};
    QTest::newRow("C_150") << "C_150" << "TPBEditEx" << QVariantMap{{"text", "1"}, {"visible", false}};
    QTest::newRow("Imp3") << "Imp3" << "TPBEditEx" << QVariantMap{{"text", "0,00"}, {"Tag", 10}, {"derecha", true}};
    QTest::newRow("rutacodificada") << "rutacodificada" << "TPBEditEx"
        << QVariantMap{{"color", "#ffff00"}, {"visible", false}, {"CompoFoco", "bt_ruta"}};
    QTest::newRow("altres_mesures") << "altres_mesures" << "TMemoEx"
        << QVariantMap{{"ObligadoSi", "mesures10"}, {"enabled", false}, {"color", gris}, {"MaxLength", 4000}};
    QTest::newRow("dadgmem") << "dadgmem" << "TMemoEx" << QVariantMap{{"visible", false}, {"HelpContext", 22}};
    QTest::newRow("soltip") << "soltip" << "TComboBoxExt"
        << QVariantMap{{"count", 4}, {"currentIndex", -1}, {"enabled", false}, {"color", gris}};
    QTest::newRow("as1_marq") << "as1_marq" << "TCheckBoxEx" << QVariantMap{{"checked", true}, {"enabled", false}};
    QTest::newRow("sol2") << "sol2" << "TCheckBoxEx" << QVariantMap{{"checked", false}, {"visible", false}, {"HelpContext", 56}};
    QTest::newRow("GridCapital") << "GridCapital" << "TStringAlignGrid" << QVariantMap{{"enabled", false}, {"columnas", 4}};
    QTest::newRow("mem2_6") << "mem2_6" << "TStringAlignGrid" << QVariantMap{{"enabled", true}, {"columnas", 11}};
    QTest::newRow("IcodDOLVA_S_1") << "IcodDOLVA_S_1" << "QLabel" << QVariantMap{{"visible", false}};
    QTest::newRow("Label9") << "Label9" << "QLabel"
        << QVariantMap{{"text", "Desglossament de les despeses d'assessorament extern"}};
}

// Each control is made as its catalogue entry says.
void TestQTRVCoop::controlesDelCatalogo()
{
    QFETCH(QString, nombre);
    QFETCH(QString, clase);
    QFETCH(QVariantMap, propiedades);
    TFQTRVCoop f;
    QWidget* w = f.findChild<QWidget*>(nombre);
    QVERIFY(w);
    QCOMPARE(f.Control(nombre), w);
    QVERIFY2(w->inherits(clase.toLatin1()), w->metaObject()->className());
    for (auto it = propiedades.begin(); it != propiedades.end(); ++it) {
        const QString p = it.key();
        QVariant real;
        if (p == "enabled")
            real = w->isEnabled();
        else if (p == "visible")
            real = w->isVisibleTo(&f);
        else if (p == "color")
            real = ColorFondoControl(w).name();
        else if (p == "derecha")
            real = bool(w->property("alignment").value<Qt::Alignment>() & Qt::AlignRight);
        else if (p == "CompoFoco" || p == "ObligadoSi") {
            auto* destino = w->property(p.toLatin1()).value<QWidget*>();
            real = destino ? destino->objectName() : QString();
        } else if (p == "Caracteres")
            real = int(qobject_cast<TPBEditEx*>(w)->Caracteres());
        else if (p == "count")
            real = qobject_cast<QComboBox*>(w)->count();
        else if (p == "columnas")
            real = qobject_cast<TStringAlignGrid*>(w)->ColCount();
        else
            real = w->property(p.toLatin1());
        QVERIFY2(real.isValid(), qPrintable(p));
        QCOMPARE(real.toString(), it.value().toString());
    }
    // Every data field is registered, in the catalogue's order.
    QStringList registrados;
    for (const TFSolicitud::TCampoRegistrado& c : f.Campos())
        registrados << c.nombre;
    QStringList catalogo;
    for (const Catalogo::TDefControl& c : Catalogo::Controles())
        if (c.EsCampo() || c.Tipo == Catalogo::TTipoControl::Tabla)
            catalogo << c.Nombre.toString();
    QCOMPARE(registrados, catalogo);
}

// The yes/no questions and the blocks: their names, flags and members in
// form order.
void TestQTRVCoop::grupos()
{
    TFQTRVCoop f;
    auto miembros = [&](const QString& g) {
        QStringList r;
        auto* grupo = f.findChild<TGrupoEx*>(g);
        if (grupo)
            for (TCheckBoxEx* c : grupo->Miembros())
                r << c->objectName();
        return r;
    };
    QCOMPARE(miembros("Gjornades"), (QStringList{"as1_marq", "as1_vendes", "as1_oper", "as1_org", "as1_rev", "as1_pre"}));
    QCOMPARE(miembros("Manifesta"), (QStringList{"sol1", "sol2"}));
    QCOMPARE(miembros("manifesta_3"), (QStringList{"sol3_2", "sol4_2"}));
    QCOMPARE(miembros("mesures").size(), 10);
    QCOMPARE(miembros("mesures").last(), QString("mesures10"));
    QCOMPARE(miembros("manifesta2"), QStringList());
    QCOMPARE(f.findChildren<TGrupoEx*>().size(), 18);
    auto* g = f.findChild<TGrupoEx*>("GAutoritza");
    QVERIFY(g && g->Obligado);
    QCOMPARE(g->Nombre, QString::fromUtf8("dóna autorització a KALDE per poder consultar les dades d'identitat (DNI)?"));
    QVERIFY(!f.findChild<TGrupoEx*>("Gep")->Obligado);
    auto* b = f.findChild<TCodPuntos*>("CodPuntos3");
    QVERIFY(b);
    QCOMPARE(b->Nombre, QString("cod3"));
    QCOMPARE(b->ImagenPDF, QString("im2"));
    QVERIFY(f.findChild<TFuncion*>("estrategic"));
    QVERIFY(f.findChild<TFuncion*>("estructural"));
}

// A new application saved holds exactly the catalogue's fields and tables,
// enciphered; opening and saving leave no other file anywhere.
void TestQTRVCoop::guardarNueva()
{
    TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), Ruta("prova"));
    const QStringList antes = Arbol(dir_->path());
    {
        TFQTRVCoop f;
        QVERIFY(f.AbrirSolicitud("prova"));
        QCOMPARE(Arbol(dir_->path()), antes);
        f.GuardarSolicitud();
    }
    QCOMPARE(Arbol(dir_->path()), antes);
    const QByteArray bytes = Bytes(Ruta("prova"));
    QVERIFY(!bytes.startsWith("<?xml"));
    QVERIFY(!bytes.contains("campo"));

    const QJsonObject o = LeerConOraculo(Ruta("prova"));
    QVERIFY(!o.isEmpty());
    QCOMPARE(o["stored"].toString(), o["computed"].toString());
    QDomDocument xml;
    QVERIFY(xml.setContent(o["xml"].toString()));
    QStringList campos;
    QMap<QString, QString> valores;
    const QDomNodeList lc = xml.elementsByTagName("campo");
    for (int i = 0; i < lc.size(); ++i) {
        const QString n = lc.at(i).firstChildElement("nombre").text();
        campos << n;
        valores[n] = lc.at(i).firstChildElement("valor").text();
    }
    QCOMPARE(campos.size(), 137);
    QCOMPARE(Ordenada(campos), Ordenada(CamposEsperados));

    // Each table: the row past the data, every row one cell longer than the
    // table's columns.
    const QMap<QString, int> columnas = {{"GridCapital", 5}, {"dcd2", 5}, {"as2", 9},
                                         {"mem2_5", 12}, {"mem2_6", 12}, {"mem2_7", 12}};
    QStringList tablas;
    const QDomNodeList lt = xml.elementsByTagName("tabla");
    for (int i = 0; i < lt.size(); ++i) {
        const QDomElement t = lt.at(i).toElement();
        const QString id = t.firstChildElement("id").text();
        tablas << id;
        const QDomNodeList filas = t.elementsByTagName("fila");
        QCOMPARE(filas.size(), 2);
        for (int k = 0; k < filas.size(); ++k) {
            const QDomNodeList celdas = filas.at(k).toElement().elementsByTagName("columna");
            QCOMPARE(celdas.size(), columnas.value(id));
            for (int c = 0; c < celdas.size(); ++c)
                QCOMPARE(celdas.at(c).toElement().text(), QString());
        }
    }
    QCOMPARE(Ordenada(tablas), Ordenada(TablasEsperadas));

    const QMap<QString, QString> iniciales = {
        {"C_150", "1"}, {"C_152", ""}, {"Imp3", "0,00"}, {"mem2_5_11_9", "0,00"}, {"mem2_7_11_5", "0,00"},
        {"as1_marq", "S"}, {"as1_rev", "S"}, {"as1_pre", "S"}, {"as1_vendes", "N"}, {"sol2", "N"},
        {"soltip", "-1"}, {"entitat_col", "-1"}, {"codDOLVA_S_1", ""}, {"solnombre", ""}, {"altres_mesures", ""},
    };
    for (auto it = iniciales.begin(); it != iniciales.end(); ++it)
        QCOMPARE(valores.value(it.key(), "(cap)"), it.value());
}

// One save ends where the described double write ended: the code kept, the
// hash taken with the previous state, the new state written after it.
void TestQTRVCoop::guardarEstado()
{
    Escribir("prova", {{"solemp", "ACME"}});
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    f.Control<TPBEditEx>("soldni")->setText("12345678Z");
    f.Raiz().cabecera().SetcodigoDOLVA("201912011234567");
    f.Raiz().cabecera().Setversion("canviat"); // dropped: the header comes from the file
    f.EstadoSolicitud = "PresentadaM";
    const QStringList antes = Arbol(dir_->path());
    f.GuardarSolicitud();
    QCOMPARE(Arbol(dir_->path()), antes);

    const QJsonObject o = LeerConOraculo(Ruta("prova"));
    QVERIFY(!o.isEmpty());
    const TDocumentoSolicitud d = TDocumentoSolicitud::DesdeXml(o["xml"].toString().toUtf8());
    const TXMLCabeceraType c = d.Getsolicitud().cabecera();
    QCOMPARE(c.estado(), QString("PresentadaM"));
    QCOMPARE(c.codigoDOLVA(), QString("201912011234567"));
    QCOMPARE(c.version(), TFicheroSolicitud::Nuevo().Getsolicitud().cabecera().version());
    QCOMPARE(d.Getsolicitud().datos().campos().ValorDe("soldni"), QString("12345678Z"));
    const QString guardado = o["stored"].toString();
    QCOMPARE(guardado.size(), 64);
    QCOMPARE(f.HashGuardado, guardado);
    // Not the hash of what was written, but of it with the previous state.
    QVERIFY(o["computed"].toString() != guardado);
    c.Setestado(QString());
    QCOMPARE(d.CalcularHash(), guardado);
    // The window now holds what it saved.
    QCOMPARE(f.Raiz().cabecera().estado(), QString("PresentadaM"));
}

void TestQTRVCoop::limpiezaTrasGuardar_data()
{
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QStringList>("quedan");
    QTest::newRow("informe adjunt") << "informe.pdf" << QStringList{"informe.pdf"};
    QTest::newRow("sense informe") << "" << QStringList{};
    QTest::newRow("majuscules") << "INFORME.pdf" << QStringList{};
    // A folder part (an imported or hand-edited file) names the file by its
    // last part, as the check on opening does.
    QTest::newRow("amb carpeta") << "C:\\dades\\informe.pdf" << QStringList{"informe.pdf"};
    QTest::newRow("amb carpeta a l'estil unix") << "dades/informe.pdf" << QStringList{"informe.pdf"};
}

// After a save the companion folder keeps only the file `ruta` names; its
// sub-folders and everything outside it stay.
void TestQTRVCoop::limpiezaTrasGuardar()
{
    QFETCH(QString, ruta);
    QFETCH(QStringList, quedan);
    Escribir("prova", {{"ruta", "informe.pdf"}});
    const QString carpeta = RutaSolicitudes() + "prova";
    for (const QString& n : QStringList{"informe.pdf", "copia.txt", ".amagat", "sub/dins.pdf"})
        Fichero(carpeta + "/" + n);
    Fichero(RutaSolicitudes() + "altra/copia.txt");
    Fichero(dir_->path() + "/copia.txt");
    const QStringList antes = Arbol(dir_->path());

    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    f.Control<TPBEditEx>("ruta")->setText(ruta);
    f.GuardarSolicitud();

    QCOMPARE(Ficheros(carpeta), quedan);
    QVERIFY(QFile::exists(carpeta + "/sub/dins.pdf"));
    QStringList esperado = antes;
    for (const QString& n : QStringList{"informe.pdf", "copia.txt", ".amagat"})
        if (!quedan.contains(n))
            esperado.removeOne(DirSolicitudes() + "prova/" + n);
    QCOMPARE(Arbol(dir_->path()), esperado);
}

void TestQTRVCoop::limpiezaAlCerrar_data()
{
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("quedan");
    // Not saved: the file the data file names stays, the new one goes.
    QTest::newRow("no desa") << int(TPrompter::No) << QStringList{"informe.pdf"};
    QTest::newRow("desa") << int(TPrompter::Si) << QStringList{"nou.pdf"};
}

// Closing the window removes what the saved data does not name, whether or
// not the user saves.
void TestQTRVCoop::limpiezaAlCerrar()
{
    QFETCH(int, respuesta);
    QFETCH(QStringList, quedan);
    Escribir("prova", {{"ruta", "informe.pdf"}});
    const QString carpeta = RutaSolicitudes() + "prova";
    for (const QString& n : QStringList{"informe.pdf", "nou.pdf", "copia.txt"})
        Fichero(carpeta + "/" + n);

    QMdiArea area;
    TFQTRVCoop* f = CrearFormularioSolicitud();
    QMdiSubWindow* sub = MostrarEnAreaMdi(&area, f);
    QVERIFY(sub->isMaximized());
    area.show();
    f->AbrirSolicitud("prova");
    QCOMPARE(Ficheros(carpeta).size(), 3);
    f->Control<TPBEditEx>("ruta")->setText("nou.pdf");
    prompter_.respuestas << TPrompter::Boton(respuesta);
    QVERIFY(sub->close());
    QCOMPARE(prompter_.mensajes.size(), 1);
    QCOMPARE(Ficheros(carpeta), quedan);
}

void TestQTRVCoop::nombresPuntos_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::newRow("punt") << ".";
    QTest::newRow("dos punts") << "..";
}

// A window whose application is named "." or ".." saves and closes without
// deleting anything outside its own data file: not the applications folder,
// not the program folder, not another application's folder.
void TestQTRVCoop::nombresPuntos()
{
    QFETCH(QString, nombre);
    Escribir(nombre);
    Fichero(RutaSolicitudes() + "altra.dlv");
    Fichero(RutaSolicitudes() + "altra/informe.pdf");
    Fichero(dir_->path() + "/conf.bd");
    Fichero(dir_->path() + "/Llistats/cp.bd");
    const QStringList antes = Arbol(dir_->path());

    QMdiArea area;
    TFQTRVCoop* f = CrearFormularioSolicitud();
    QMdiSubWindow* sub = MostrarEnAreaMdi(&area, f);
    area.show();
    f->AbrirSolicitud(nombre);
    f->Control<TPBEditEx>("solemp")->setText("ACME");
    f->GuardarSolicitud();
    QCOMPARE(Arbol(dir_->path()), antes);
    f->Control<TPBEditEx>("solemp")->setText("ALTRA");
    prompter_.respuestas << TPrompter::No;
    QVERIFY(sub->close());
    QCOMPARE(Arbol(dir_->path()), antes);
}

void TestQTRVCoop::paginasVisibles_data()
{
    QTest::addColumn<QStringList>("respuestas");
    QTest::addColumn<QStringList>("pestanas");
    const QString altres = " Decl.altres ajuts ", minimis = " Ajuts Minimis", pesca = " Ajuts Minimis Pesca ",
                  assetjament = " Assetjament sexual ";
    QTest::newRow("nova") << QStringList{} << PaginasBase;
    QTest::newRow("sol2") << QStringList{"sol2"} << PaginasBase + QStringList{altres};
    QTest::newRow("sol4") << QStringList{"sol4"} << PaginasBase + QStringList{minimis};
    QTest::newRow("sol4_1") << QStringList{"sol4_1"} << PaginasBase + QStringList{pesca};
    QTest::newRow("sol4_2") << QStringList{"sol4_2"} << PaginasBase + QStringList{assetjament};
    QTest::newRow("totes") << QStringList{"sol4_2", "sol4_1", "sol4", "sol2"}
                           << PaginasBase + QStringList{altres, minimis, pesca, assetjament};
    QTest::newRow("nos") << QStringList{"sol1", "sol3", "sol3_1", "sol3_2"} << PaginasBase;
}

// The stored answers of the first page show their pages, the hidden boxes
// included; the assistants' and report pages never show.
void TestQTRVCoop::paginasVisibles()
{
    QFETCH(QStringList, respuestas);
    QFETCH(QStringList, pestanas);
    QMap<QString, QString> campos;
    for (const QString& n : QStringList{"sol1", "sol2", "sol3", "sol4", "sol3_1", "sol4_1", "sol3_2", "sol4_2"})
        campos[n] = respuestas.contains(n) ? "S" : "N";
    Escribir("amb", campos);
    for (auto it = campos.begin(); it != campos.end(); ++it)
        it.value() = "N";
    Escribir("sense", campos);
    TFQTRVCoop f;
    f.AbrirSolicitud("amb");
    QCOMPARE(PestanasVisibles(f), pestanas);
    QVERIFY(prompter_.mensajes.isEmpty());
    // Another application opened in the same window shows its own pages.
    f.AbrirSolicitud("sense");
    QCOMPARE(PestanasVisibles(f), PaginasBase);
    f.AbrirSolicitud("amb");
    QCOMPARE(PestanasVisibles(f), pestanas);
}

// Checking a yes-box shows its page; checking its no hides it; opening
// marks the loading while the boxes are filled.
void TestQTRVCoop::paginasAlMarcar()
{
    Escribir("prova", {{"sol4", "S"}});
    TFQTRVCoop f;
    QList<bool> cargando;
    connect(f.Control<TCheckBoxEx>("sol4"), &QCheckBox::toggled, [&] { cargando << CargandoSolicitud(); });
    f.AbrirSolicitud("prova");
    QCOMPARE(cargando, QList<bool>{true});
    QVERIFY(!CargandoSolicitud());
    QVERIFY(f.PaginaVisible("pagina6"));
    f.Control<TCheckBoxEx>("sol4")->setChecked(false);
    QVERIFY(!f.PaginaVisible("pagina6"));
    f.Control<TCheckBoxEx>("sol4_2")->click();
    QVERIFY(f.PaginaVisible("pagina8"));
    f.Control<TCheckBoxEx>("sol4_2")->click();
    QVERIFY(!f.PaginaVisible("pagina8"));
}

// A damaged file reaches the caller and leaves the window as it was, not
// loading.
void TestQTRVCoop::abrirDanado()
{
    Escribir("prova", {{"solemp", "ACME"}, {"sol4", "S"}});
    Fichero(Ruta("danyat"), QByteArray(100, '\x11'));
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    const QStringList antes = Arbol(dir_->path());
    QVERIFY_THROWS_EXCEPTION(ESolicitudInvalida, f.AbrirSolicitud("danyat"));
    QVERIFY(!CargandoSolicitud());
    QCOMPARE(f.NombreSolicitud(), QString("prova"));
    QCOMPARE(f.Control<TPBEditEx>("dadesnom")->text(), QString("ACME"));
    QVERIFY(f.PaginaVisible("pagina6"));
    QCOMPARE(Arbol(dir_->path()), antes);
}

void TestQTRVCoop::estadoAlAbrir_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("bloqueada");
    QTest::newRow("editable") << "" << false;
    QTest::newRow("PresentadaM") << "PresentadaM" << true;
    QTest::newRow("Presentada") << "Presentada" << true;
}

// A presented application opens locked with "ZOVAN " and its code in every
// code field, the edit action enabled; an editable one with empty code
// fields.
void TestQTRVCoop::estadoAlAbrir()
{
    QFETCH(QString, estado);
    QFETCH(bool, bloqueada);
    const QString codigo = "201912011234567";
    Escribir("prova", {{"codDOLVA_S_3", "vell"}}, estado, bloqueada ? codigo : QString());
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    QCOMPARE(f.EstadoSolicitud, estado);
    QCOMPARE(principal_.editar, bloqueada);
    for (const QString& n : QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "10", "11"})
        QCOMPARE(f.Control<TPBEditEx>("codDOLVA_S_" + n)->text(), bloqueada ? "ZOVAN " + codigo : QString());
    QVERIFY(!f.Control("codDOLVA_S_9"));
    QVERIFY(!f.Control("IcodDOLVA_S_1")->isVisibleTo(&f));
    for (const QString& n : QStringList{"solemp", "importremuneracio", "sol4", "dadesdirecc"}) {
        QCOMPARE(f.Control(n)->isEnabled(), !bloqueada);
        if (bloqueada)
            QCOMPARE(ColorFondoControl(f.Control(n)).name(), QString("#ffffff"));
    }
    QCOMPARE(f.Control("BitBtncnae")->isEnabled(), !bloqueada);
    QCOMPARE(f.Control("mem2_6")->isEnabled(), !bloqueada);
    QVERIFY(f.Control("Bteditar")->isEnabled());
}

void TestQTRVCoop::adjuntoAlAbrir_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("present") << true;
    QTest::newRow("absent") << false;
}

// Opening checks the attachment into the shared error list: a missing one
// is listed and the list shown; otherwise the list is emptied and hidden.
void TestQTRVCoop::adjuntoAlAbrir()
{
    QFETCH(bool, present);
    Escribir("prova", {{"ruta", "informe.pdf"}});
    if (present)
        Fichero(RutaSolicitudes() + "prova/informe.pdf");
    principal_.lista->AnadirError("altra", "antic", nullptr);
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    TModeloRejilla& m = principal_.lista->grid()->Modelo();
    if (present) {
        QCOMPARE(m.Cells(0, 0), QString());
        QCOMPARE(principal_.ocultada, 1);
        QCOMPARE(principal_.mostrada, 0);
    } else {
        QVERIFY(m.Cells(0, 0).contains("El arxiu informe.pdf no es troba al directori de treball."));
        QVERIFY(m.Cells(0, 0).contains("prova"));
        QCOMPARE(m.Cells(1, 0), QString("ruta"));
        QCOMPARE(principal_.mostrada, 1);
    }
}

// A `ruta` that carries a folder part: the check on opening finds the
// report by its file name, and neither the save nor the close deletes it.
void TestQTRVCoop::adjuntoConCarpeta()
{
    Escribir("prova", {{"ruta", "C:\\Documents\\informe.pdf"}});
    const QString carpeta = RutaSolicitudes() + "prova";
    Fichero(carpeta + "/informe.pdf", "%PDF");
    Fichero(carpeta + "/sobrant.txt");
    QMdiArea area;
    TFQTRVCoop* f = CrearFormularioSolicitud();
    QMdiSubWindow* sub = MostrarEnAreaMdi(&area, f);
    area.show();
    f->AbrirSolicitud("prova");
    QCOMPARE(principal_.lista->grid()->Modelo().Cells(0, 0), QString());
    f->GuardarSolicitud();
    QCOMPARE(Ficheros(carpeta), QStringList{"informe.pdf"});
    QVERIFY(sub->close());
    QCOMPARE(Ficheros(carpeta), QStringList{"informe.pdf"});
    QCOMPARE(Bytes(carpeta + "/informe.pdf"), QByteArray("%PDF"));
}

// An edit that only changes characters outside Windows-1252 counts as a
// change: closing offers to save it, and the saved value is the new one.
void TestQTRVCoop::cambioFueraDeAnsi()
{
    // Upper case, as the field keeps it.
    Escribir("prova", {{"solemp", QString::fromUtf8("ŁÓDŹ")}});
    QMdiArea area;
    TFQTRVCoop* f = CrearFormularioSolicitud();
    QMdiSubWindow* sub = MostrarEnAreaMdi(&area, f);
    area.show();
    f->AbrirSolicitud("prova");
    f->GuardarSolicitud();   // the stored hash now made by this program
    QVERIFY(f->SinCambios());
    f->Control<TPBEditEx>("solemp")->setText(QString::fromUtf8("ŻÓŁW"));
    QVERIFY(!f->SinCambios());
    prompter_.Reiniciar();
    prompter_.respuestas << TPrompter::Si;
    QVERIFY(sub->close());
    QCOMPARE(prompter_.Textos(), QStringList{"Desitja guardar les dades de prova?"});
    QCOMPARE(TFicheroSolicitud::Leer(Ruta("prova")).Getsolicitud().datos().campos().ValorDe("solemp"),
             QString::fromUtf8("ŻÓŁW"));
}

// "No" to the save question closes the active window without saving: the
// focus the close puts on the page control (its tab bar, in fact) is not
// another control keeping the window open.
void TestQTRVCoop::cerrarSinGuardar()
{
    Escribir("prova", {{"solemp", "ABANS"}});
    const QByteArray antes = Bytes(Ruta("prova"));
    QMdiArea area;
    TFQTRVCoop* f = CrearFormularioSolicitud();
    QMdiSubWindow* sub = MostrarEnAreaMdi(&area, f);
    area.show();
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area, 30000));
    f->AbrirSolicitud("prova");
    f->Control<TPBEditEx>("solemp")->setText("DESPRES");
    prompter_.Reiniciar();
    prompter_.respuestas << TPrompter::No;
    QPointer<QMdiSubWindow> finestra(sub);
    QVERIFY(sub->close());
    QCOMPARE(prompter_.Textos(), QStringList{"Desitja guardar les dades de prova?"});
    QVERIFY(!finestra || !finestra->isVisible());
    QVERIFY(!principal_.rechazado);
    QCOMPARE(Bytes(Ruta("prova")), antes);
}

// The answer to the replace question: a button, Enter on the scripted box
// (Ninguno), or Enter on the program's real message box.
constexpr int IntroCajaReal = -1;

void TestQTRVCoop::ficheroCambiadoFuera_data()
{
    QTest::addColumn<int>("respuesta");
    QTest::newRow("no substitueix") << int(TPrompter::No);
    QTest::newRow("substitueix") << int(TPrompter::Si);
    QTest::newRow("intro") << int(TPrompter::Ninguno);
    QTest::newRow("intro a la caixa real") << IntroCajaReal;
}

// A data file changed on disk since the window opened it (another program,
// a copy put in its place) is saved over only when the user says so; a No
// leaves the file as it is and the window open with its data.
void TestQTRVCoop::ficheroCambiadoFuera()
{
    QFETCH(int, respuesta);
    Escribir("prova", {{"solemp", "ORIGINAL"}});
    Escribir("altra", {{"solemp", "DE FORA"}});
    QMdiArea area;
    TFQTRVCoop* f = CrearFormularioSolicitud();
    QMdiSubWindow* sub = MostrarEnAreaMdi(&area, f);
    area.show();
    f->AbrirSolicitud("prova");
    f->Control<TPBEditEx>("solemp")->setText("FINESTRA");

    // Saving twice in a row asks nothing: the window's own write.
    f->GuardarSolicitud();
    f->Control<TPBEditEx>("solemp")->setText("FINESTRA 2");
    f->GuardarSolicitud();
    QCOMPARE(prompter_.mensajes.size(), 0);

    // The file replaced from outside (bytes copied by another program).
    const QByteArray fora = Bytes(Ruta("altra"));
    {
        QFile fichero(Ruta("prova"));
        QVERIFY(fichero.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(fichero.write(fora), fora.size());
    }
    f->Control<TPBEditEx>("solemp")->setText("FINESTRA 3");
    const QString pregunta = QString::fromUtf8(
        "El fitxer de la sol·licitud prova ha canviat al disc des que es va obrir en aquesta finestra. "
        "Vol substituir-lo per les dades d'aquesta finestra?");
    prompter_.respuestas << TPrompter::Si;
    if (respuesta != TPrompter::Ninguno && respuesta != IntroCajaReal)
        prompter_.respuestas << TPrompter::Boton(respuesta);

    // The replace question on the program's own message box, answered with
    // Enter; every other message scripted.
    struct TPrompterMixto : TPrompter {
        TFakePrompter* registro = nullptr;
        QString real;
        Boton Mensaje(Tipo tipo, const QString& texto, Botones botones, Boton defecto) override
        {
            if (texto != real)
                return registro->Mensaje(tipo, texto, botones, defecto);
            registro->mensajes.append({tipo, texto, botones, defecto});
            return TPrompterQt().Mensaje(tipo, texto, botones, defecto);
        }
    } mixto;
    mixto.registro = &prompter_;
    mixto.real = pregunta;
    QString porDefecto;
    QTimer intro;
    connect(&intro, &QTimer::timeout, this, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible())
            return;
        intro.stop();
        porDefecto = caja->defaultButton() ? caja->defaultButton()->text() : QString();
        QTest::keyClick(caja, Qt::Key_Return);
    });
    if (respuesta == IntroCajaReal) {
        FijarPrompter(&mixto);
        intro.start(20);
    }
    const bool cerrada = sub->close();
    FijarPrompter(&prompter_);
    QCOMPARE(cerrada, respuesta == TPrompter::Si);
    QCOMPARE(prompter_.Textos().mid(0, 2), (QStringList{"Desitja guardar les dades de prova?", pregunta}));
    // Enter answers No: the file someone else wrote is not replaced by
    // accident.
    QCOMPARE(prompter_.mensajes[1].defecto, TPrompter::No);
    if (respuesta == IntroCajaReal)
        QCOMPARE(porDefecto, QString("&No"));
    if (respuesta != TPrompter::Si) {
        QCOMPARE(Bytes(Ruta("prova")), fora);
        QVERIFY(sub->isVisible());
        QCOMPARE(f->Control<TPBEditEx>("solemp")->text(), QString("FINESTRA 3"));
        QVERIFY(principal_.rechazado);
    } else {
        QCOMPARE(TFicheroSolicitud::Leer(Ruta("prova")).Getsolicitud().datos().campos().ValorDe("solemp"),
                 QString("FINESTRA 3"));
    }
}

// A notch moves the page by the desktop's lines per notch, each line one of
// the page's text; down while the page is not past the window's height, up
// while not above the top; the wheel over a field moves its page.
void TestQTRVCoop::rueda()
{
    Escribir("prova");
    TFQTRVCoop f;
    // Low enough for the page to scroll past the window's height.
    f.resize(TFQTRVCoop::AnchoDiseno, 400);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f, 30000));
    f.AbrirSolicitud("prova");
    f.ControlPaginas()->setCurrentWidget(f.Pagina("pagina2"));
    QApplication::processEvents();
    QScrollBar* barra = f.ScrollDePagina("pagina2")->verticalScrollBar();
    QWidget* campo = f.Control("dadesdirecc");
    QLabel* etiqueta = nullptr;
    for (QLabel* l : f.findChildren<QLabel*>())
        if (l->buddy() == campo)
            etiqueta = l;
    QVERIFY(etiqueta);
    const int linea = etiqueta->fontMetrics().lineSpacing();
    const int lineasAntes = QApplication::wheelScrollLines();
    const auto restaurar = qScopeGuard([lineasAntes] { QApplication::setWheelScrollLines(lineasAntes); });
    for (int lineas : {3, 1}) {
        QApplication::setWheelScrollLines(lineas);
        const int paso = lineas * linea;
        QVERIFY2(barra->maximum() > f.height() + 2 * paso, "the page is long enough to test");
        barra->setValue(0);
        Rueda(campo, -1);
        QCOMPARE(barra->value(), paso);
        Rueda(campo, -1);
        QCOMPARE(barra->value(), 2 * paso);
        Rueda(campo, 1);
        QCOMPARE(barra->value(), paso);
        Rueda(campo, 1);
        Rueda(campo, 1);
        QCOMPARE(barra->value(), 0);
        // Over the empty sheet and over the scroll bar itself, the same.
        Rueda(f.findChild<QWidget*>("full_pagina2"), -1);
        QCOMPARE(barra->value(), paso);
        Rueda(barra, -1);
        QCOMPARE(barra->value(), 2 * paso);
        // Past the window's height it goes no further down, but up.
        barra->setValue(f.height() + 1);
        Rueda(campo, -1);
        QCOMPARE(barra->value(), f.height() + 1);
        Rueda(campo, 1);
        QCOMPARE(barra->value(), f.height() + 1 - paso);
    }
    // The scroll bar's arrows move one line.
    QCOMPARE(barra->singleStep(), linea);
}

// The wheel over a list that does not have the focus scrolls the page and
// leaves the list's value; while a list has the focus the first page does
// not move.
void TestQTRVCoop::ruedaSobreLista()
{
    Escribir("prova", {{"soltip", "1"}});
    TFQTRVCoop f;
    f.resize(TFQTRVCoop::AnchoDiseno, 500);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f, 30000));
    f.AbrirSolicitud("prova");
    QApplication::processEvents();
    auto* lista = f.Control<TComboBoxExt>("soltip");
    lista->setEnabled(true); // as a project-type rule may leave it
    QScrollBar* barra = f.ScrollDePagina("pagina1")->verticalScrollBar();
    QVERIFY(barra->maximum() > 50);
    f.Control("soldni")->setFocus();
    QCOMPARE(lista->currentIndex(), 1);
    Rueda(lista, -1);
    QCOMPARE(lista->currentIndex(), 1);
    QCOMPARE(barra->value(), TFQTRVCoop::PasoRueda());
    Rueda(lista, 1);
    QCOMPARE(lista->currentIndex(), 1);
    QCOMPARE(barra->value(), 0);

    f.activateWindow();
    lista->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), lista, 30000);
    Rueda(f.Control("solemp"), -1);
    QCOMPARE(barra->value(), 0);
    // The list that has the focus still answers the wheel itself.
    Rueda(lista, -1);
    QCOMPARE(lista->currentIndex(), 2);
    QCOMPARE(barra->value(), 0);
}

// The wait: the main window disabled and the wait window shown, then both
// undone; finishing without a start only enables the main window.
void TestQTRVCoop::espera()
{
    QMainWindow principal;
    auto* area = new QMdiArea;
    principal.setCentralWidget(area);
    principal.resize(1200, 900);
    principal.show();
    TFQTRVCoop* f = CrearFormularioSolicitud();
    MostrarEnAreaMdi(area, f);

    principal.setEnabled(false);
    f->FinalizarEspera();
    QVERIFY(principal.isEnabled());
    QVERIFY(!f->VentanaEspera);
    QCOMPARE(f->findChildren<TFBarraEspera*>().size(), 0);

    f->IniciarEspera("Generant el document...");
    QVERIFY(!principal.isEnabled());
    QVERIFY(f->VentanaEspera);
    QVERIFY(f->VentanaEspera->isVisible());
    QCOMPARE(f->VentanaEspera->LabelEspera()->text(), QString("Generant el document..."));
    f->FinalizarEspera();
    QVERIFY(principal.isEnabled());
    QVERIFY(!f->VentanaEspera);
    QCOMPARE(f->findChildren<TFBarraEspera*>().size(), 0);
}

QTEST_MAIN(TestQTRVCoop)
#include "tst_QTRVCoop.moc"
