/*
 * Fills a questionnaire form by setting its controls directly by name rather than through key
 * presses: the line edits from a name-to-value map, then combo box, check boxes, a plain-text box
 * and three grids. Rellenar takes two flags that choose between pairs of alternative boxes, so
 * callers can produce four variants of the same filled form. Filas writes grid rows below row 0,
 * which it leaves as it is.
 */
#pragma once
// A questionnaire filled as a user would, named Acme: every page's fields,
// the capital, collaboration and aid tables, the yes/no questions and the
// measures. The annex tests and the benchmark use it.

#include "UQTRVCoop.h"
#include "UStringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace {

// The values typed into the questionnaire.
const QMap<QString, QString> Textos = {
    {"solnombre", "Anna Puig Soler"},   {"soldni", "12345678Z"},          {"solemp", "ACME & FILLS <SL>"},
    {"solnif", "B12345678"},            {"importremuneracio", "120.000,00"}, {"observac", "Sense observacions"},
    {"dadesdirecc", "Carrer Major, 1"}, {"dadescp", "08001"},             {"dadesmunici", "Barcelona"},
    {"dadescomarca", "Barcelonès"},     {"dadescorreo", "info@acme.cat"}, {"dadestel", "931234567"},
    {"dadesexertanc", "2018"},          {"dadesfac", "1.500.000,00"},     {"dadesact", "800.000,00"},
    {"dadesplantilla", "30"},           {"dadescnae", "2511"},            {"dadesiae", "314"},
    {"anyf", "1990"},                   {"dadesact1", "fabricació d'estructures"},
    {"dadesweb", "www.acme.cat"},       {"entitat_jur", "Societat limitada"},
    {"dginiral", "01/01/2020"},         {"dgfinral", "31/12/2020"},       {"projdurada", "12"},
    {"projtipus", "Diagnosi individual"}, {"dadestipussol", "Empresa"},
    {"dadesreplegalnom", "Anna"},       {"dadesreplegalcognom1", "Puig"}, {"dadesreplegalcognom2", "Soler"},
    {"dadescarrec", "Gerent"},          {"dadescorreoreplegal", "anna@acme.cat"},
    {"dadespersocontnom", "Joan"},      {"dadespersocontcognom1", "Vidal"}, {"dadespersocontcognom2", "Mas"},
    {"dadesConTecnicnom", "Pere"},      {"dadesConTecniccognom1", "Roca"}, {"dadesConTecniccognom2", "Pi"},
    {"dadesEmailTecnic", "pere@acme.cat"}, {"dadestelfmobil", "612345678"},
    {"dadesdespesard", "10.000,00"},    {"dadesfactinter", "200.000,00"}, {"prestotproj", "9.000,00"},
    {"solinvpre", "9.000,00"},          {"Imp3", "9.000,00"},
};

// Writes each given row into the grid starting at row 1, so row 0 keeps whatever it holds; cells
// beyond a row's list are left unset.
void Filas(TStringAlignGrid* g, const QList<QStringList>& filas)
{
    // The row count is set first so every row index written below exists; three data rows give a
    // count of 4, filled at rows 1 to 3.
    g->Modelo().SetRowCount(int(filas.size()) + 1);
    for (int r = 0; r < filas.size(); ++r)
        for (int c = 0; c < filas[r].size(); ++c)
            g->SetCells(c, r + 1, filas[r][c]);
}

// A questionnaire filled as a user would, named Acme.
void Rellenar(TFQTRVCoop& f, bool minimis, bool plantilla)
{
    f.SetNombreSolicitud("Acme");
    // Every key of Textos must name a QLineEdit of the form, since the looked-up control is used
    // without a check.
    for (auto it = Textos.begin(); it != Textos.end(); ++it)
        f.Control<QLineEdit>(it.key())->setText(it.value());
    f.Control<QComboBox>("soltip")->setCurrentIndex(1);
    // Only the box the flag picks is checked; its alternative keeps its current state.
    f.Control<QCheckBox>(minimis ? "sol4" : "sol3")->setChecked(true);
    f.Control<QCheckBox>(plantilla ? "sol4_2" : "sol3_2")->setChecked(true);
    // These boxes are checked in every variant, whatever the flags.
    for (const char* c : {"sol7", "sol15", "lopd", "innovacio_si", "mesures2", "mesures10"})
        f.Control<QCheckBox>(c)->setChecked(true);
    f.Control<QPlainTextEdit>("altres_mesures")->setPlainText("Mesura u\nMesura dos & tres");
    Filas(f.Control<TStringAlignGrid>("GridCapital"), {{"Soci Primer", "10", "100.000,00", "50,00"},
                                                       {"Soci Segon", "5", "50.000,00", "30,00"},
                                                       {"Soci Tercer", "2", "20.000,00", "20,00"}});
    Filas(f.Control<TStringAlignGrid>("dcd2"), {{"Consultora Nord", "Diagnosi", "40", "9.000,00"}});
    // The third cell is left empty on purpose; the row still has eleven cells.
    Filas(f.Control<TStringAlignGrid>("mem2_6"),
          {{"EXP-1", "Ajut digital", "", "1.000,00", "800,00", "0,00", "800,00", "01/02/2018", "01/03/2018", "ACCIÓ", "cap"}});
    // Same value as the fourth cell of the mem2_6 row above.
    f.Control<QLineEdit>("mem2_6_11_2")->setText("1.000,00");
}

} // namespace
