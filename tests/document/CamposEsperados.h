#pragma once
// The names a save of a new application writes, typed here from the field
// lists of the questionnaire's form (not taken from the program's own
// catalogue), so that a name misspelt, dropped or added shows up.

#include <QStringList>

namespace {

// Every field a save of a new application writes as a `campo`, page by page.
const QStringList CamposEsperados = {
    // pagina1
    "solnombre", "soldni", "solemp", "solnif", "sol1", "sol2", "solmunif", "soldiaf", "solmesf", "sol3", "sol4",
    "C_150", "sol5", "sol6", "C_151", "C_152", "C_153", "sol7", "sol8", "soltip", "solimport", "solproject",
    "solinvpre", "sol3_1", "sol4_1", "sol3_2", "sol4_2", "sol15", "lopd", "importremuneracio", "observac",
    // pagina2
    "dadesnom", "dadesdirecc", "dadescp", "dadesmunici", "dadescomarca", "dadessigla", "dadescorreo", "dadestel",
    "dadesfax", "dadesexertanc", "dadesfac", "dadesact", "dadesplantilla", "dadesdni", "dadescnae", "dadesiae",
    "anyf", "dadesact1", "dadesweb", "dadesporccapital", "entitat_jur", "dadesexporta", "acreSi", "acreNo",
    "entitat_col", "nom_servei", "CodiSIC", "dginiral", "dgfinral", "projdurada", "dadgmem", "dadescarrec",
    "dadescorreoreplegal", "ambit_sec", "projtipus", "dadesreplegal", "dadespersocont", "dadesConTecnic",
    "dadesreplegalnom", "dadesreplegalcognom1", "dadesreplegalcognom2", "dadespersocontnom",
    "dadespersocontcognom1", "dadespersocontcognom2", "dadesConTecnicnom", "dadesConTecniccognom1",
    "dadesConTecniccognom2", "dadesEmailTecnic", "dadestelfmobil", "dadesdespesard", "dadesfactinter",
    "innovacio_si", "innovacio_no", "ep_si", "ep_no", "dadestipussol",
    // pagina2b
    "prestotproj", "Imp3",
    // pagina3
    "as1_nom", "as1_carrec", "as1_marq", "as1_vendes", "as1_oper", "as1_org", "as1_rev", "as1_pre",
    // pagina4
    "as3_nom", "as3_carrec", "as4_nom", "as4_carrec",
    // pagina5
    "mem2_5_11_4", "mem2_5_11_6", "mem2_5_11_7", "mem2_5_11_8", "mem2_5_11_9",
    // pagina6
    "mem2_6_11_2", "mem2_6_11_3", "mem2_6_11_4", "mem2_6_11_5",
    // pagina6b
    "mem2_7_11_2", "mem2_7_11_3", "mem2_7_11_4", "mem2_7_11_5",
    // pagina8
    "mesures1", "mesures2", "mesures3", "mesures4", "mesures5", "mesures6", "mesures7", "mesures8", "mesures9",
    "mesures10", "altres_mesures",
    // pagina7
    "ruta", "rutacodificada",
    // the code field of each page
    "codDOLVA_S_1", "codDOLVA_S_2", "codDOLVA_S_3", "codDOLVA_S_4", "codDOLVA_S_5", "codDOLVA_S_6",
    "codDOLVA_S_7", "codDOLVA_S_8", "codDOLVA_S_10", "codDOLVA_S_11",
};

const QStringList TablasEsperadas = {"GridCapital", "dcd2", "as2", "mem2_5", "mem2_6", "mem2_7"};

} // namespace
