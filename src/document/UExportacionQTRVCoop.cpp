// The company-and-project export of a questionnaire.

#include "UExportacionQTRVCoop.h"

#include "UConstantes.h"
#include "UControlesEx.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UUtilidades.h"
#include "UXMLDades.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include <stdexcept>

namespace {

// What the export reads of the questionnaire.
class TLector {
public:
    // Holds a reference, so the reader is only usable while the questionnaire lives; every read
    // looks the control up by name at that moment.
    explicit TLector(const TFQTRVCoop& f) : f_(f) {}

    // The control's text as it stands.
    QString T(const char* nombre) const { return TextoControl(f_.Control(QString::fromLatin1(nombre))); }

    // A memo's lines joined by CR LF.
    QString Memo(const char* nombre) const
    {
        QString t = T(nombre);
        // Folding CR LF to LF first keeps the next step from doubling existing pairs: "a\r\nb\nc"
        // becomes "a\nb\nc", then "a\r\nb\r\nc".
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return t;
    }

    // A check box as "S" (checked) or "N".
    QString Casilla(const char* nombre) const
    {
        const auto* b = f_.Control<QAbstractButton>(QString::fromLatin1(nombre));
        // A missing control, or one that is not a button, gives "N", the same as an unchecked box.
        return b && b->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    }

    // Null when there is no such table; UltimaFila then gives 0, so the callers' row loops do not
    // run and never touch the null pointer.
    const TStringAlignGrid* Tabla(const char* nombre) const
    {
        return f_.Control<TStringAlignGrid>(QString::fromLatin1(nombre));
    }

    // The data rows of a table: 1 .. RowCount - 1 (row 0 is the heading).
    int UltimaFila(const TStringAlignGrid* t) const { return t ? t->RowCount() - 1 : 0; }

private:
    const TFQTRVCoop& f_;
};

// The three names are compared without regard to case, through toUpper. The representative is
// always written first. Only the roles it does not cover get entries of their own, so one to three
// contacts are added.
void Contactes(const TLector& l, const TXMLEmpresaType& empresa)
{
    const QString n = l.T("solnombre");
    const QString p = l.T("dadespersocont");
    const QString t = l.T("dadesConTecnic");
    const bool nIgualP = n.toUpper() == p.toUpper();
    const bool nIgualT = n.toUpper() == t.toUpper();
    const bool pIgualT = p.toUpper() == t.toUpper();

    const TXMLContactesType contactes = empresa.contactes();

    // The legal representative, always first.
    const TXMLContacteType rep = contactes.Add();
    rep.Setcontnomcomplet(l.T("dadesreplegal"));
    rep.Setcontnom(l.T("dadesreplegalnom"));
    rep.Setcontcognom1(l.T("dadesreplegalcognom1"));
    rep.Setcontcognom2(l.T("dadesreplegalcognom2"));
    rep.Setcontnif(l.T("soldni"));
    // The representative's name matches both the administrative and the technical contact, so this
    // one entry stands for both, and the function returns before adding any other contact.
    if (nIgualP && nIgualT) {
        rep.Setcontemail(l.T("dadescorreoreplegal"));
        rep.Settipuscont(QStringLiteral("Contacte tècnic i administratiu"));
    } else if (nIgualP) {
        // With n "Anna", p "ANNA" and t "Pere", this branch runs. The representative is the
        // administrative contact with e-mail "-", and a technical entry for "Pere" follows.
        rep.Setcontemail(QStringLiteral("-"));
        rep.Settipuscont(QStringLiteral("Contacte administratiu"));
    } else if (nIgualT) {
        rep.Setcontemail(l.T("dadescorreoreplegal"));
        rep.Settipuscont(QStringLiteral("Contacte tècnic"));
    } else {
        rep.Setcontemail(l.T("dadescorreoreplegal"));
        rep.Settipuscont(QStringLiteral("-"));
    }
    rep.Setrepresentant(QStringLiteral("S"));
    rep.Setcarrec(l.T("dadescarrec"));

    const auto administrativo = [&] {
        const TXMLContacteType c = contactes.Add();
        c.Setcontnomcomplet(p);
        c.Setcontnom(l.T("dadespersocontnom"));
        c.Setcontcognom1(l.T("dadespersocontcognom1"));
        c.Setcontcognom2(l.T("dadespersocontcognom2"));
        c.Setcontnif(QStringLiteral("-"));
        c.Setcontemail(QStringLiteral("-"));
        c.Settipuscont(QStringLiteral("Contacte administratiu"));
        c.Setrepresentant(QStringLiteral("N"));
    };
    // Only the technical contact's names go through Recortar; the administrative ones are copied
    // as the controls hold them.
    const auto tecnico = [&](const QString& tipo) {
        const TXMLContacteType c = contactes.Add();
        c.Setcontnomcomplet(Recortar(t));
        c.Setcontnom(Recortar(l.T("dadesConTecnicnom")));
        c.Setcontcognom1(Recortar(l.T("dadesConTecniccognom1")));
        c.Setcontcognom2(Recortar(l.T("dadesConTecniccognom2")));
        c.Setcontnif(QStringLiteral("-"));
        c.Setcontemail(l.T("dadesEmailTecnic"));
        c.Settipuscont(tipo);
        c.Setrepresentant(QStringLiteral("N"));
    };

    if (nIgualP && nIgualT)
        return;
    if (nIgualP) {
        tecnico(QStringLiteral("Contacte tècnic"));
    } else if (nIgualT) {
        administrativo();
    } else if (!pIgualT) {
        // Both entries are appended after the representative, so the order is representative,
        // administrative, technical.
        administrativo();
        tecnico(QStringLiteral("Contacte tècnic"));
    } else {
        // Here p and t match each other but not n, so a single entry carries both roles.
        tecnico(QStringLiteral("Contacte tècnic i administratiu"));
    }
}

void AltresAjuts(const TLector& l, const TXMLEmpresaType& empresa)
{
    // Other aids are exported only when the sol4 box is checked; otherwise no altresajuts item is
    // added.
    if (l.Casilla("sol4") != QLatin1String("S"))
        return;
    const TStringAlignGrid* t = l.Tabla("mem2_6");
    for (int r = 1; r <= l.UltimaFila(t); ++r) {
        const auto celda = [t, r](int c) { return t->Cells(c, r); };
        // A row counts as granted when column 8 holds text. Column 3 then goes to costsubvenaj
        // with costprevistaj "-"; otherwise column 3 goes to costprevistaj with costsubvenaj "-".
        const bool concedida = !celda(8).isEmpty();
        const TXMLAltreajutType a = empresa.altresajuts().Add();
        a.Setmateixprojaj(QStringLiteral("N"));
        a.Settipusregimaj(QStringLiteral("Minimis"));
        a.Setcodiexpaj(celda(0));
        a.Settitolprojaj(celda(1));
        a.Setcostprevistaj(concedida ? QStringLiteral("-") : celda(3));
        a.Setcostsubvenaj(concedida ? celda(3) : QStringLiteral("-"));
        a.Setimportajutaj(celda(4));
        a.Setcostcreditaj(QStringLiteral("-"));
        a.Setimportcreditaj(celda(5));
        a.Setajutequiv(celda(6));
        a.Setdatasolaj(celda(7));
        a.Setdataconcessioaj(celda(8));
        a.Setorgatorgantaj(celda(9));
        a.Setobservacionsaj(celda(10));
    }
}

// Writes one fixed phase with a single budget line for advisory costs. Its detail rows come from
// the dcd2 table only when the Imp3 total is non-zero.
void Fases(const TLector& l, const TXMLEmpresaType& empresa)
{
    const TXMLFaseType fase = empresa.fases().Add();
    fase.Setnomfase(QStringLiteral("2019"));
    fase.Setnumfase(QStringLiteral("1"));
    fase.Setanyfase(QStringLiteral("2019"));
    fase.Setincocupacio(QStringLiteral("-"));
    const TXMLCatconType catcon = fase.pressupost().Add();
    catcon.Setcategoria(QStringLiteral("-"));
    catcon.Setconcepte(QStringLiteral("Despeses d'assessorament"));
    const QString total = l.T("Imp3");
    // The total is compared as text, so only an empty control or exactly "0,00" counts as zero;
    // then no detail rows are written.
    if (total.isEmpty() || total == QLatin1String("0,00")) {
        catcon.Setcostsubvenprevist(QStringLiteral("0,00"));
        return;
    }
    catcon.Setcostsubvenprevist(total);
    const TStringAlignGrid* t = l.Tabla("dcd2");
    // Detail columns: 0 name, 1 description, 2 hours, 3 amount.
    for (int r = 1; r <= l.UltimaFila(t); ++r) {
        const TXMLDetallcostType d = catcon.detallscostos().Add();
        d.Setdetallnom(t->Cells(0, r));
        d.Setdescdetall(t->Cells(1, r));
        d.Setdetallimport(t->Cells(3, r));
        d.Setcarrec(QStringLiteral("-"));
        d.Setcosthora(QStringLiteral("-"));
        d.Sethores(t->Cells(2, r));
        d.Setdetallact(QStringLiteral("-"));
    }
}

void Empresa(const TLector& l, const TXMLEmpresaType& e)
{
    e.Settipusparticip(QStringLiteral("Sol·licitant"));
    e.Setnom(l.T("solemp"));
    e.Setnif(l.T("solnif"));
    e.Setadreca(l.T("dadesdirecc"));
    e.Setcp(l.T("dadescp"));
    e.Setmunicipi(l.T("dadesmunici"));
    e.Setcomarca(l.T("dadescomarca"));
    // The project address fields repeat the company address from the same controls.
    e.Setadrecaproj(l.T("dadesdirecc"));
    e.Setcpproj(l.T("dadescp"));
    e.Setmunicipiproj(l.T("dadesmunici"));
    e.Setcomarcaproj(l.T("dadescomarca"));
    e.Setsigla(l.T("dadessigla"));
    e.Settipusempresa(l.T("entitat_jur"));
    e.Setmidaempresa(MidaEmpresaExportada(l.T("soltip")));
    e.Settelfmobil(l.T("dadestelfmobil"));
    e.Setemail(l.T("dadescorreo"));
    e.Setweb(l.T("dadesweb"));
    e.Settelefon(l.T("dadestel"));
    e.Setfax(l.T("dadesfax"));
    e.Setanyfund(l.T("anyf"));
    e.Setcnae(l.T("dadescnae"));
    e.Setactivitat(l.T("dadesact1"));
    const QString iae = l.T("dadesiae");
    // An empty IAE is written as "-" here already; RellenarVacios would only cover an empty text
    // node.
    e.Setiae(iae.isEmpty() ? QStringLiteral("-") : iae);
    e.Setaltresajutssol(QStringLiteral("-"));
    e.Setajutsminimis(l.Casilla("sol4"));
    e.Setautoritzacio(l.Casilla("sol7"));
    e.Setlopd(l.Casilla("lopd"));
    e.Setnotificacions(QStringLiteral("N"));
    e.Setdarrerextancat(l.T("dadesexertanc"));
    e.Setfacturacio(l.T("dadesfac"));
    e.Setpressupost(QStringLiteral("-"));
    e.Setexportacio(QStringLiteral("-"));
    e.Setplantilla(l.T("dadesplantilla"));
    e.Setvaloractiu(l.T("dadesact"));
    e.Setdespesard(l.T("dadesdespesard"));
    e.Setfacturaciointernacional(l.T("dadesfactinter"));
    e.Setdepartamentinnovacio(l.Casilla("innovacio_si"));
    e.Setempresapublica(l.Casilla("ep_si"));

    // The list element comes with its first item: a table without data rows
    // gives no `distribcapital`.
    const TStringAlignGrid* capital = l.Tabla("GridCapital");
    for (int r = 1; r <= l.UltimaFila(capital); ++r) {
        const TXMLAccionistaType a = e.distribcapital().Add();
        a.Setdcnom(capital->Cells(0, r));
        a.Setdcplantilla(capital->Cells(1, r));
        a.Setdcfacturacio(capital->Cells(2, r));
        a.Setdcpercent(capital->Cells(3, r));
    }

    // Contacts, other aids and phases are appended to the company in this order, after its own
    // fields and capital rows.
    Contactes(l, e);
    AltresAjuts(l, e);
    Fases(l, e);
}

} // namespace

QString TipusProjecteExportado(const QString& projtipus)
{
    // "individuals" is tested first, so a text that contains both words gives the individual type.
    if (projtipus.contains(QLatin1String("individuals"), Qt::CaseInsensitive))
        return QStringLiteral("Diagonosi individual");
    if (projtipus.contains(QStringLiteral("col·lectiva"), Qt::CaseInsensitive))
        return QStringLiteral("Diagonosi col·lectiva");
    return QStringLiteral("Implementació");
}

QString MidaEmpresaExportada(const QString& soltip)
{
    if (soltip.isEmpty())
        return QStringLiteral("-");
    if (soltip == QLatin1String("empresa micro"))
        return QStringLiteral("MI");
    if (soltip == QLatin1String("empresa petita"))
        return QStringLiteral("PE");
    if (soltip == QLatin1String("empresa mitjana"))
        return QStringLiteral("ME");
    return QStringLiteral("OI");
}

// Only an element whose single child is an empty text node is filled, and it is not descended
// further. An element with no child nodes at all, or with whitespace text, stays as it is.
void RellenarVacios(QDomElement raiz)
{
    // Depth-first, each element before its children, without recursion.
    QList<QDomElement> pendientes{raiz};
    // Pending elements are kept on a stack; children are pushed in reverse, so the first child is
    // popped first and elements are visited in document order.
    while (!pendientes.isEmpty()) {
        QDomElement e = pendientes.takeLast();
        const QDomNodeList hijos = e.childNodes();
        if (hijos.size() == 1 && hijos.at(0).isText() && hijos.at(0).nodeValue().isEmpty()) {
            hijos.at(0).setNodeValue(QStringLiteral("-"));
            continue;
        }
        QList<QDomElement> elementos;
        for (QDomElement h = e.firstChildElement(); !h.isNull(); h = h.nextSiblingElement())
            elementos.append(h);
        for (auto it = elementos.crbegin(); it != elementos.crend(); ++it)
            pendientes.append(*it);
    }
}

// Fills one projecte item with one company from the questionnaire's controls. Unused fields are
// written as "-". The tree is then saved and its text returned.
QString GenerarXMLDades(const TFQTRVCoop& formulario)
{
    const TLector l(formulario);
    TDocumentoDades documento;
    const TXMLProjecteType p = documento.Getdades().Add();

    p.Setcodipls(QStringLiteral("ZOVAN"));
    p.Settitolproj(QStringLiteral("Zervans a la Indústria 4.0"));
    p.Setdatasol(QStringLiteral("-"));
    p.Setnemp(QStringLiteral("0"));
    p.Setiniciproj(l.T("dginiral"));
    p.Setfiproj(l.T("dgfinral"));
    p.Settipusproj(TipusProjecteExportado(l.T("projtipus")));
    p.Setsubtipusproj(QStringLiteral("-"));
    p.Settipussol(QStringLiteral("-"));
    p.Setmodalitat(QStringLiteral("S"));
    p.Setcodisic(QStringLiteral("-"));
    p.Setambitestrat(QStringLiteral("-"));
    p.Settecnologia(QStringLiteral("-"));
    p.Setimportsol(QStringLiteral("-"));
    p.Setcostprevist(l.T("prestotproj"));
    p.Setsap(QStringLiteral("-"));
    p.Setcdti(QStringLiteral("-"));
    p.Setinicontract(QStringLiteral("-"));
    p.Setentcol(QStringLiteral("-"));
    p.Setbreudesc(l.Memo("dadgmem"));

    const TXMLDocsType docs = p.docs();
    const TXMLDocType impres = docs.Add();
    impres.Settipdoc(QStringLiteral("Imprès Sol·licitud"));
    impres.Setrefdoc(QString());
    // The annex document entry is listed only when the ruta control holds text.
    if (!l.T("ruta").isEmpty()) {
        const TXMLDocType annex = docs.Add();
        annex.Settipdoc(QStringLiteral("Annex sol·licitud"));
        annex.Setrefdoc(QString());
    }

    Empresa(l, p.empreses().Add());

    // Runs after the whole tree is built, so it reaches every leaf set above.
    RellenarVacios(documento.Documento().documentElement());

    // The text is taken before the save. When Guardar throws, the exception leaves this function
    // and no text is returned.
    const QString texto = documento.TextoXML();
    documento.Guardar(CarpetaPrograma() + QStringLiteral("xml_envio.xml"));
    return texto;
}

TFQTRVCoop* FormularioActivo()
{
    // The active window is searched first, then all top-level widgets, so it may be searched
    // twice. The first MDI area whose current sub-window shows a questionnaire wins.
    QList<QWidget*> ventanas;
    if (QWidget* activa = QApplication::activeWindow())
        ventanas.append(activa);
    ventanas += QApplication::topLevelWidgets();
    for (QWidget* v : ventanas) {
        const QList<QMdiArea*> areas = v->findChildren<QMdiArea*>();
        for (QMdiArea* a : areas)
            if (QMdiSubWindow* s = a->currentSubWindow())
                if (auto* f = qobject_cast<TFQTRVCoop*>(s->widget()))
                    return f;
    }
    return nullptr;
}

QString GenerarXMLDades()
{
    // Without an active questionnaire the caller gets the exception and nothing is written.
    const TFQTRVCoop* f = FormularioActivo();
    if (!f)
        throw std::runtime_error("No hi ha cap sol·licitud activa.");
    return GenerarXMLDades(*f);
}
