#pragma once
// The annex page templates, made from the questionnaire's field catalogue
// and the page designs below it.
//
// Four pages, each an e-forms page (`korvi`) in windows-1252:
//   ZOVAN19_formulari_pag1                 the application (tab "Sol·licitud")
//   ZOVAN19_formulari_pag2                 the company, the project, the budget
//                                          and the project report
//   ZOVAN19_formulariminimis_pag3          the de minimis declaration
//   ZOVAN19_formulariplantillasuperior_pag5  the measures against harassment
//
// Every field that the questionnaire shows on the pages a template covers has
// its place holder "#name#"; every table its data row with "#table_c#" for
// each shown column c (from 1) and its totals. Fields the questionnaire never
// shows (hidden controls, and the pages whose yes-box is hidden) are not
// printed. The printable part is the page's `html` element; page 1 also holds
// the slot of the bar-code picture ("codigobarras.jpg") and the export
// marker "#xmlexp#" outside it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TPlantillaGenerada {
    QString Nombre;          // file name without extension
    QStringList Paginas;     // the catalogue's pages it prints
    QStringList Campos;      // the fields and tables placed, in order
    QString Texto;           // the page as text
    QByteArray Bytes;        // ... in windows-1252
};

// The four templates in page order. Throws std::logic_error when a field
// that the questionnaire shows on a covered page is not placed, a name is
// not in the catalogue, or a character has no windows-1252 byte.
QList<TPlantillaGenerada> GenerarPlantillas();

// The pages of the catalogue a user can reach: shown always, or while a
// yes-box that the questionnaire shows is checked.
bool PaginaAlcanzable(const QString& pagina);
// Whether the catalogue's field appears on the printed annex: a field, table
// or total of a reachable page that the questionnaire shows.
bool CampoImpreso(const QString& nombre);
