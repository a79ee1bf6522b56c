#pragma once
// The company-and-project export document `dades`, in which the program
// hands the company and project data of one application to the agency. No
// namespace, no attributes; every leaf holds text.
//
//   dades / projecte*  (23 leaves, then docs activitats paisos empreses)
//     docs / doc* (tipdoc refdoc)
//     activitats / activitat* (numact nomact datainiact datafiact descact resultact)
//     paisos / pais* (nompais ordre)
//     empreses / empresa*  (44 leaves, then distribcapital contactes altresajuts fases)
//       distribcapital / accionista* (dcnom dcplantilla dcfacturacio dcpercent)
//       contactes / contacte* (contnomcomplet contnom contcognom1 contcognom2
//                              contnif contemail tipuscont representant carrec)
//       altresajuts / altreajut* (14 leaves)
//       fases / fase* (nomfase numfase anyfase incocupacio, then pressupost)
//         pressupost / catcon* (categoria concepte pais unitats costsubvenprevist,
//                               then detallscostos)
//           detallscostos / detallcost* (detallnom descdetall detallimport carrec
//                                        costhora hores detallact)
//
// Four names mean two things, told apart by the parent: `pressupost` is a
// leaf of `empresa` and the list of `catcon` in `fase`; `activitat` is a leaf
// of `empresa` and the item of `activitats`; `pais` is a leaf of `catcon` and
// the item of `paisos`; `carrec` is a leaf of `contacte` and of `detallcost`.
//
// One binding class per element with children. Children are created on
// first access at the end of their parent (UXMLEnlace.h): the written
// document holds its elements in the order the writer first touched them,
// and elements never touched are absent. Lists: Count, Get(i), Add() and
// Insert(i), 0-based.

#include "UXMLEnlace.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

class TXMLDocType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(tipdoc)
    ZOVAN_HOJA_XML(refdoc)
};

// `docs`: a list of `doc`.
class TXMLDocsType : public TXMLListaEnlace<TXMLDocType> {
public:
    explicit TXMLDocsType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("doc")) {}
};

class TXMLActivitatType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(numact)
    ZOVAN_HOJA_XML(nomact)
    ZOVAN_HOJA_XML(datainiact)
    ZOVAN_HOJA_XML(datafiact)
    ZOVAN_HOJA_XML(descact)
    ZOVAN_HOJA_XML(resultact)
};

// `activitats`: a list of `activitat`.
class TXMLActivitatsType : public TXMLListaEnlace<TXMLActivitatType> {
public:
    explicit TXMLActivitatsType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("activitat")) {}
};

class TXMLPaisType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(nompais)
    ZOVAN_HOJA_XML(ordre)
};

// `paisos`: a list of `pais`.
class TXMLPaisosType : public TXMLListaEnlace<TXMLPaisType> {
public:
    explicit TXMLPaisosType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("pais")) {}
};

class TXMLDetallcostType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(detallnom)
    ZOVAN_HOJA_XML(descdetall)
    ZOVAN_HOJA_XML(detallimport)
    ZOVAN_HOJA_XML(carrec)
    ZOVAN_HOJA_XML(costhora)
    ZOVAN_HOJA_XML(hores)
    ZOVAN_HOJA_XML(detallact)
};

// `detallscostos`: a list of `detallcost`.
class TXMLDetallscostosType : public TXMLListaEnlace<TXMLDetallcostType> {
public:
    explicit TXMLDetallscostosType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("detallcost")) {}
};

class TXMLCatconType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(categoria)
    ZOVAN_HOJA_XML(concepte)
    ZOVAN_HOJA_XML(pais)
    ZOVAN_HOJA_XML(unitats)
    ZOVAN_HOJA_XML(costsubvenprevist)
    TXMLDetallscostosType detallscostos() const { return TXMLDetallscostosType(Hijo(QStringLiteral("detallscostos"))); }
};

// `pressupost`: a list of `catcon`.
class TXMLPressupostType : public TXMLListaEnlace<TXMLCatconType> {
public:
    explicit TXMLPressupostType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("catcon")) {}
};

class TXMLFaseType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(nomfase)
    ZOVAN_HOJA_XML(numfase)
    ZOVAN_HOJA_XML(anyfase)
    ZOVAN_HOJA_XML(incocupacio)
    TXMLPressupostType pressupost() const { return TXMLPressupostType(Hijo(QStringLiteral("pressupost"))); }
};

// `fases`: a list of `fase`.
class TXMLFasesType : public TXMLListaEnlace<TXMLFaseType> {
public:
    explicit TXMLFasesType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("fase")) {}
};

class TXMLAccionistaType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(dcnom)
    ZOVAN_HOJA_XML(dcplantilla)
    ZOVAN_HOJA_XML(dcfacturacio)
    ZOVAN_HOJA_XML(dcpercent)
};

// `distribcapital`: a list of `accionista`.
class TXMLDistribcapitalType : public TXMLListaEnlace<TXMLAccionistaType> {
public:
    explicit TXMLDistribcapitalType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("accionista")) {}
};

class TXMLContacteType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(contnomcomplet)
    ZOVAN_HOJA_XML(contnom)
    ZOVAN_HOJA_XML(contcognom1)
    ZOVAN_HOJA_XML(contcognom2)
    ZOVAN_HOJA_XML(contnif)
    ZOVAN_HOJA_XML(contemail)
    ZOVAN_HOJA_XML(tipuscont)
    ZOVAN_HOJA_XML(representant)
    ZOVAN_HOJA_XML(carrec)
};

// `contactes`: a list of `contacte`.
class TXMLContactesType : public TXMLListaEnlace<TXMLContacteType> {
public:
    explicit TXMLContactesType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("contacte")) {}
};

class TXMLAltreajutType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(mateixprojaj)
    ZOVAN_HOJA_XML(tipusregimaj)
    ZOVAN_HOJA_XML(codiexpaj)
    ZOVAN_HOJA_XML(titolprojaj)
    ZOVAN_HOJA_XML(costprevistaj)
    ZOVAN_HOJA_XML(costsubvenaj)
    ZOVAN_HOJA_XML(importajutaj)
    ZOVAN_HOJA_XML(costcreditaj)
    ZOVAN_HOJA_XML(importcreditaj)
    ZOVAN_HOJA_XML(ajutequiv)
    ZOVAN_HOJA_XML(datasolaj)
    ZOVAN_HOJA_XML(dataconcessioaj)
    ZOVAN_HOJA_XML(orgatorgantaj)
    ZOVAN_HOJA_XML(observacionsaj)
};

// `altresajuts`: a list of `altreajut`.
class TXMLAltresajutsType : public TXMLListaEnlace<TXMLAltreajutType> {
public:
    explicit TXMLAltresajutsType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("altreajut")) {}
};

class TXMLEmpresaType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(tipusparticip)
    ZOVAN_HOJA_XML(subtippart)
    ZOVAN_HOJA_XML(nom)
    ZOVAN_HOJA_XML(nif)
    ZOVAN_HOJA_XML(adreca)
    ZOVAN_HOJA_XML(cp)
    ZOVAN_HOJA_XML(municipi)
    ZOVAN_HOJA_XML(comarca)
    ZOVAN_HOJA_XML(adrecaproj)
    ZOVAN_HOJA_XML(cpproj)
    ZOVAN_HOJA_XML(municipiproj)
    ZOVAN_HOJA_XML(comarcaproj)
    ZOVAN_HOJA_XML(sigla)
    ZOVAN_HOJA_XML(tipusempresa)
    ZOVAN_HOJA_XML(midaempresa)
    ZOVAN_HOJA_XML(email)
    ZOVAN_HOJA_XML(telfmobil)
    ZOVAN_HOJA_XML(web)
    ZOVAN_HOJA_XML(telefon)
    ZOVAN_HOJA_XML(fax)
    ZOVAN_HOJA_XML(anyfund)
    ZOVAN_HOJA_XML(cnae)
    ZOVAN_HOJA_XML(activitat)
    ZOVAN_HOJA_XML(iae)
    ZOVAN_HOJA_XML(altresajutssol)
    ZOVAN_HOJA_XML(ajutsminimis)
    ZOVAN_HOJA_XML(autoritzacio)
    ZOVAN_HOJA_XML(lopd)
    ZOVAN_HOJA_XML(notificacions)
    ZOVAN_HOJA_XML(empresapublica)
    ZOVAN_HOJA_XML(darrerextancat)
    ZOVAN_HOJA_XML(facturacio)
    ZOVAN_HOJA_XML(pressupost)
    ZOVAN_HOJA_XML(exportacio)
    ZOVAN_HOJA_XML(plantilla)
    ZOVAN_HOJA_XML(valoractiu)
    ZOVAN_HOJA_XML(despesard)
    ZOVAN_HOJA_XML(facturaciointernacional)
    ZOVAN_HOJA_XML(departamentinnovacio)
    ZOVAN_HOJA_XML(animlucre)
    ZOVAN_HOJA_XML(dimensioter)
    ZOVAN_HOJA_XML(contractpub)
    ZOVAN_HOJA_XML(normambient)
    ZOVAN_HOJA_XML(datanormamb)
    TXMLDistribcapitalType distribcapital() const { return TXMLDistribcapitalType(Hijo(QStringLiteral("distribcapital"))); }
    TXMLContactesType contactes() const { return TXMLContactesType(Hijo(QStringLiteral("contactes"))); }
    TXMLAltresajutsType altresajuts() const { return TXMLAltresajutsType(Hijo(QStringLiteral("altresajuts"))); }
    TXMLFasesType fases() const { return TXMLFasesType(Hijo(QStringLiteral("fases"))); }
};

// `empreses`: a list of `empresa`.
class TXMLEmpresesType : public TXMLListaEnlace<TXMLEmpresaType> {
public:
    explicit TXMLEmpresesType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("empresa")) {}
};

class TXMLProjecteType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(codiproj)
    ZOVAN_HOJA_XML(codipls)
    ZOVAN_HOJA_XML(titolproj)
    ZOVAN_HOJA_XML(datasol)
    ZOVAN_HOJA_XML(nemp)
    ZOVAN_HOJA_XML(iniciproj)
    ZOVAN_HOJA_XML(fiproj)
    ZOVAN_HOJA_XML(tipusproj)
    ZOVAN_HOJA_XML(subtipusproj)
    ZOVAN_HOJA_XML(tipussol)
    ZOVAN_HOJA_XML(modalitat)
    ZOVAN_HOJA_XML(codisic)
    ZOVAN_HOJA_XML(ambitestrat)
    ZOVAN_HOJA_XML(tecnologia)
    ZOVAN_HOJA_XML(importsol)
    ZOVAN_HOJA_XML(costprevist)
    ZOVAN_HOJA_XML(sap)
    ZOVAN_HOJA_XML(cdti)
    ZOVAN_HOJA_XML(inicontract)
    ZOVAN_HOJA_XML(entcol)
    ZOVAN_HOJA_XML(comunitat)
    ZOVAN_HOJA_XML(titolprojcast)
    ZOVAN_HOJA_XML(breudesc)
    TXMLDocsType docs() const { return TXMLDocsType(Hijo(QStringLiteral("docs"))); }
    TXMLActivitatsType activitats() const { return TXMLActivitatsType(Hijo(QStringLiteral("activitats"))); }
    TXMLPaisosType paisos() const { return TXMLPaisosType(Hijo(QStringLiteral("paisos"))); }
    TXMLEmpresesType empreses() const { return TXMLEmpresesType(Hijo(QStringLiteral("empreses"))); }
};

// `dades`: a list of `projecte`.
class TXMLDadesType : public TXMLListaEnlace<TXMLProjecteType> {
public:
    explicit TXMLDadesType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("projecte")) {}
};

// The `dades` binding of the document: its document element, created when
// the document has none. Throws std::runtime_error when the document element
// is another one.
TXMLDadesType Getdades(QDomDocument& documento);

// An export document in memory; keeps the DOM alive for its bindings.
class TDocumentoDades {
public:
    // A new document from the skeleton: the UTF-8 declaration and an empty
    // `dades`.
    TDocumentoDades();

    TXMLDadesType Getdades() { return ::Getdades(doc_); }
    QDomDocument& Documento() { return doc_; }
    const QDomDocument& Documento() const { return doc_; }

    // The document as the DOM serialises it, declaration included.
    QString TextoXML() const;
    // The same as UTF-8 bytes.
    QByteArray AXml() const;
    // Writes AXml() to the path through a temporary file in its folder, so
    // that a failure leaves an earlier file whole. Throws std::runtime_error
    // naming the file.
    void Guardar(const QString& ruta) const;

private:
    QDomDocument doc_;
};
