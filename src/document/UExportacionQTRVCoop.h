#pragma once
// The company-and-project export: the `dades` document (UXMLDades.h) filled
// from a questionnaire, every empty leaf written as "-", saved as
// "xml_envio.xml" in the program folder (replacing the last one) and
// returned as text. The final annex embeds the text and the on-line package
// carries it.
//
// Field texts are copied as the controls hold them (dates are already
// "dd/mm/yyyy", amounts "1.234,56"), so the document never depends on the
// user's regional settings. Nothing of the questionnaire changes. Failures
// of the XML layer or of the save are exceptions for the caller; nothing is
// shown.

#include <QDomElement>
#include <QString>

class TFQTRVCoop;

// The export of the questionnaire.
QString GenerarXMLDades(const TFQTRVCoop& formulario);

// The export of the questionnaire of the main window's active document
// window. Throws std::runtime_error when no questionnaire is active.
QString GenerarXMLDades();

// The questionnaire shown in the current sub-window of the main window's
// MDI area, or null.
TFQTRVCoop* FormularioActivo();

// The project type as exported (`tipusproj`): "Diagonosi individual" when
// the text contains "individuals" in any case, "Diagonosi col·lectiva" when
// it contains "col·lectiva", "Implementació" otherwise.
QString TipusProjecteExportado(const QString& projtipus);

// The company size as exported (`midaempresa`), the whole text compared
// exactly: "" gives "-", "empresa micro" "MI", "empresa petita" "PE",
// "empresa mitjana" "ME", anything else "OI".
QString MidaEmpresaExportada(const QString& soltip);

// Every element of the tree whose only child is an empty text node gets
// the text "-"; blanks are text and stay.
void RellenarVacios(QDomElement raiz);
