#pragma once
// The annex of the questionnaire: its pages filled from the templates
// (TFQTRVCoop::GenerarFormulario, GenerarFormularioFinal) and the draft and
// final annex PDF (TFQTRVCoop::GenerarPDF, GenerarPDFFinal), in
// UAnexoQTRVCoop.cpp.
//
// The templates are kept enciphered in "Plantillas/" and deciphered in
// memory only. The PDF is written into "PDF/" by the outside tools
// (TXMLKORVIS::ConvertirPDF) and opened with the desktop's PDF handler.
//
// What the annex asks of other parts of the program goes through the hooks
// below, so that tests can put fakes in their place: the Java runtime and
// PDF reader checks and the company-and-project export.

#include <QString>
#include <QStringList>

#include <functional>

class TFQTRVCoop;

struct TEnganchesAnexo {
    // The path of the Java runtime's program, or empty when none is
    // installed.
    std::function<QString()> BuscarJava;
    // The PDF reader check: sets the reader (a program, the word "acrobat"
    // for a full installation, or empty when there is none) and the version,
    // shows its notice when needed, and returns the notice's result: 0 when
    // none was shown, 1 for "&Seguir", 3 for "&Actualitzar Acrobat".
    std::function<int(QString& lector, QString& version)> ComprobarAcrobat;
    // The company-and-project export of the questionnaire, as XML text.
    std::function<QString(const TFQTRVCoop&)> GenerarXMLDades;
};

// The hooks in use; tests set their members. By default: BuscarJavaInstalada
// and ComprobarAcrobat (UFJava.h), GenerarXMLDades (UExportacionQTRVCoop.h).
TEnganchesAnexo& EnganchesAnexo();

// The four templates, relative to the program folder, in page order.
QStringList PlantillasAnexo();

// The annex PDF of an application, relative to the program folder:
// "PDF/Esborrany_" + name + ".pdf" for a draft, "PDF/" + name + ".pdf"
// otherwise.
QString RutaAnexoPDF(const QString& nombreSolicitud, bool borrador);
