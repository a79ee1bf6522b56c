/*
 * Holds what the questionnaire's controls and yes/no groups are expected to be, for tests to
 * compare the program against. FichasEsperadas gives one row of C strings per control.
 * GruposEsperados lists each group's question, whether it is mandatory, and its member check boxes
 * by the names used in FichasEsperadas. NombresEsperados splits the control names into table ids
 * and all other fields, and CamposEsperados and TablasEsperadas are the two results of that split,
 * computed once at static initialisation. Everything sits in an anonymous namespace in a header,
 * so each test source that includes it gets its own copy.
 */
#pragma once
// Every data-bearing control of the questionnaire with the properties the
// rest of the program relies on, typed here from the field lists of the
// questionnaire's form (not taken from the program's own catalogue), so that
// a name misspelt, dropped or added, or any one property changed, shows up.
//
// One row per control, page by page, in the order the form lists them; the
// page's code field comes first. The properties read as the field lists
// write them, separated by "; ":
//   hidden, read-only, computed, right-aligned, upper case, lower case,
//   yellow, white, grey, bright yellow, at most N, help N, condition X,
//   look-up button X, group X, initially "X" (an edit's initial text),
//   checked (a check box checked in the form definition),
//   items "A", "B", ... (a list's items).
// A property not named is absent: no colour, no limit, no help, left-aligned.

#include <QStringList>

namespace {

// Every field points to a string literal, so comparing rows needs qstrcmp or a QString conversion;
// == would compare addresses.
struct TCampoEsperado {
    // Pages follow the form's order rather than the order of their names: pagina8 comes before
    // pagina7, and pagina2b follows pagina2.
    const char* Pagina;
    // The control's name in the form's own mixed case, such as dadesConTecnic or CodiSIC; this is
    // what CamposEsperados and TablasEsperadas collect.
    const char* Nombre;
    // Only "table" rows go to TablasEsperadas; edits, memos, lists and check boxes all go to
    // CamposEsperados.
    const char* Tipo;        // edit, memo, list, check box, table
    // The same label can sit on several rows, such as "tipus empresa" on C_150 to C_153 and "Ruta"
    // on both route fields, so a label does not identify a control.
    const char* Etiqueta;    // the field's name in messages; "" for none
    // "yes" or "no" for edits, memos and lists, and empty for every check box and table; a
    // read-only field can still be "yes", as solnombre, dadescnae and projtipus are.
    const char* Obligado;    // yes, no; "" for check boxes and tables
    // One string holding the whole "; "-joined list in the row's own order; a test must split it
    // to compare single properties, and tables such as dcd2 have an empty one.
    const char* Propiedades;
};

// Each page's block opens with a codDOLVA_S_ field whose number does not follow the page order,
// for example _6 on pagina2b and _10 on pagina6. A "condition" names another control on the same
// page, a "group" names a Componente of GruposEsperados, and a "look-up button" names a button
// with no row of its own; ruta and rutacodificada share bt_ruta.
const TCampoEsperado FichasEsperadas[] = {
    // pagina1
    {"pagina1", "codDOLVA_S_1", "edit", "", "no", "read-only; white"},
    {"pagina1", "solnombre", "edit", "nom del sol·licitant", "yes", "read-only; white; computed; at most 45; help 62"},
    {"pagina1", "soldni", "edit", "DNI del sol·licitant", "yes", "yellow; at most 9; upper case"},
    {"pagina1", "solemp", "edit", "nom de l'empresa", "yes", "yellow; at most 80; upper case; help 11"},
    {"pagina1", "solnif", "edit", "NIF de l'empresa", "yes", "yellow; at most 9; upper case"},
    {"pagina1", "sol1", "check box", "", "", "hidden; group Manifesta"},
    {"pagina1", "sol2", "check box", "", "", "hidden; help 56; group Manifesta"},
    {"pagina1", "solmunif", "edit", "municipi", "no", "hidden; yellow; at most 43"},
    {"pagina1", "soldiaf", "edit", "dia", "no", "hidden; yellow; at most 2"},
    {"pagina1", "solmesf", "edit", "mes", "no", "hidden; read-only; white; at most 8; look-up button BitBtnMes"},
    {"pagina1", "sol3", "check box", "", "", "group Manifesta_2"},
    {"pagina1", "sol4", "check box", "", "", "help 37; group Manifesta_2"},
    {"pagina1", "C_150", "edit", "tipus empresa", "no", "hidden; yellow; at most 50; initially \"1\""},
    {"pagina1", "sol5", "check box", "", "", "hidden; read-only; group correo"},
    {"pagina1", "sol6", "check box", "", "", "hidden; read-only; group correo"},
    {"pagina1", "C_151", "edit", "tipus empresa", "no", "hidden; yellow; at most 50"},
    {"pagina1", "C_152", "edit", "tipus empresa", "no", "hidden; yellow; at most 50"},
    {"pagina1", "C_153", "edit", "tipus empresa", "no", "hidden; yellow; at most 50"},
    {"pagina1", "sol7", "check box", "", "", "group GAutoritza"},
    {"pagina1", "sol8", "check box", "", "", "group GAutoritza"},
    {"pagina1", "soltip", "list", "tipus d'empresa", "no",
     "read-only; grey; items \"empresa micro\", \"empresa petita\", \"empresa mitjana\", \"organisme intermedi\""},
    {"pagina1", "solimport", "edit", "import sol·licitat", "no", "hidden; yellow; at most 13; help 12; right-aligned"},
    {"pagina1", "solproject", "edit", "títol projecte", "no", "hidden; yellow; at most 80; help 13"},
    {"pagina1", "solinvpre", "edit", "cost previst", "no", "read-only; white; at most 14; right-aligned"},
    {"pagina1", "sol3_1", "check box", "", "", "hidden; group manifesta_2_1"},
    {"pagina1", "sol4_1", "check box", "", "", "hidden; help 68; group manifesta_2_1"},
    {"pagina1", "sol3_2", "check box", "", "", "group manifesta_3"},
    {"pagina1", "sol4_2", "check box", "", "", "help 70; group manifesta_3"},
    {"pagina1", "sol15", "check box", "", "", "group etic"},
    {"pagina1", "lopd", "check box", "", "", "group Glopd"},
    {"pagina1", "importremuneracio", "edit", "import total remuneracions brutes anuals", "yes",
     "yellow; at most 15; right-aligned"},
    {"pagina1", "observac", "edit", "observacions remuneracions", "no", "yellow; at most 110"},

    // pagina2
    {"pagina2", "codDOLVA_S_2", "edit", "", "no", "read-only; white"},
    {"pagina2", "dadesnom", "edit", "", "no", "read-only; white; at most 80"},
    {"pagina2", "dadesdirecc", "edit", "adreça de l'empresa", "yes", "yellow; at most 80; help 40"},
    {"pagina2", "dadescp", "edit", "codi postal de l'empresa", "yes", "yellow; at most 5"},
    {"pagina2", "dadesmunici", "edit", "municipi de l'empresa", "yes", "yellow; at most 43"},
    {"pagina2", "dadescomarca", "edit", "comarca de l'empresa", "yes", "yellow; at most 17"},
    {"pagina2", "dadessigla", "edit", "sigla", "no", "yellow; at most 25; upper case; help 14"},
    {"pagina2", "dadescorreo", "edit", "e-mail empresa", "yes", "yellow; at most 50; lower case; help 15"},
    {"pagina2", "dadestel", "edit", "telèfon de l'empresa", "yes", "yellow; at most 9"},
    {"pagina2", "dadesfax", "edit", "fax", "no", "hidden; read-only; yellow; at most 9"},
    {"pagina2", "dadesexertanc", "edit", "darrer exercici tancat de l'empresa", "yes", "yellow; at most 4"},
    {"pagina2", "dadesfac", "edit", "facturació de l'empresa", "yes", "yellow; at most 15; help 16; right-aligned"},
    {"pagina2", "dadesact", "edit", "valor actiu de l'empresa", "yes", "yellow; at most 15; help 17; right-aligned"},
    {"pagina2", "dadesplantilla", "edit", "plantilla de l'empresa", "yes", "yellow; at most 10; help 18; right-aligned"},
    {"pagina2", "dadesdni", "edit", "", "no", "read-only; white"},
    {"pagina2", "dadescnae", "edit", "CCAE de l'empresa", "yes", "read-only; white; look-up button BitBtncnae"},
    {"pagina2", "dadesiae", "edit", "IAE de l'empresa", "no", "read-only; grey; look-up button BitBtn1"},
    {"pagina2", "anyf", "edit", "Any de fundació de l'empresa", "yes", "yellow; at most 4"},
    {"pagina2", "dadesact1", "edit", "activitat de l'empresa", "yes", "yellow; at most 80; lower case; help 34"},
    {"pagina2", "dadesweb", "edit", "adreça  web de l'empresa", "no", "yellow; at most 50"},
    {"pagina2", "dadesporccapital", "edit", "% capital públic", "no", "hidden; read-only; grey; computed; at most 6"},
    {"pagina2", "entitat_jur", "edit", "Entitat jurídica", "yes",
     "read-only; white; computed; at most 50; look-up button Bentitat_jur"},
    {"pagina2", "GridCapital", "table", "", "", "read-only"},
    {"pagina2", "dadesexporta", "edit", "Exportació de l'empresa", "no",
     "hidden; yellow; at most 10; help 67; right-aligned"},
    {"pagina2", "acreSi", "check box", "", "", "hidden; read-only; group GAcreditat"},
    {"pagina2", "acreNo", "check box", "", "", "hidden; read-only; group GAcreditat"},
    {"pagina2", "entitat_col", "list", "entitat que gestionarà la sol·Licitud", "no", "hidden; yellow"},
    {"pagina2", "nom_servei", "edit", "nom servei", "no",
     "hidden; read-only; white; computed; at most 50; look-up button Bambit_sec"},
    {"pagina2", "CodiSIC", "edit", "Codi SIC del projecte", "no", "hidden; read-only; white; at most 50"},
    {"pagina2", "dginiral", "edit", "data d'inici del projecte", "yes", "yellow; at most 10; help 12"},
    {"pagina2", "dgfinral", "edit", "data d'acabament del projecte", "yes", "yellow; at most 10; help 19"},
    {"pagina2", "projdurada", "edit", "Durada (mesos)", "no", "read-only; white; computed; at most 10"},
    {"pagina2", "dadgmem", "memo", "breu resum del projecte", "no", "hidden; yellow; at most 4000; help 22"},
    {"pagina2", "dadescarrec", "edit", "càrrec del representant legal", "yes", "yellow; at most 80"},
    {"pagina2", "dadescorreoreplegal", "edit", "e-mail representant legal", "yes", "yellow; at most 50; lower case"},
    {"pagina2", "ambit_sec", "edit", "àmbit estratègic", "no",
     "hidden; read-only; white; computed; at most 50; look-up button Bambit"},
    {"pagina2", "projtipus", "edit", "tipus de projecte", "yes",
     "read-only; white; computed; at most 50; look-up button BitBtn11"},
    {"pagina2", "dadesreplegal", "edit", "", "no", "hidden; read-only; white; at most 80"},
    {"pagina2", "dadespersocont", "edit", "persona de contacte de l'empresa", "no",
     "hidden; yellow; at most 45; help 54"},
    {"pagina2", "dadesConTecnic", "edit", "contacte tècnic de l'empresa", "no", "hidden; yellow; at most 45; help 51"},
    {"pagina2", "dadesreplegalnom", "edit", "nom representant legal de l'empresa", "yes",
     "yellow; at most 20; help 74"},
    {"pagina2", "dadesreplegalcognom1", "edit", "cognom 1 representant legal de l'empresa", "yes",
     "yellow; at most 20"},
    {"pagina2", "dadesreplegalcognom2", "edit", "cognom 2 representant legal de l'empresa", "yes",
     "yellow; at most 20"},
    {"pagina2", "dadespersocontnom", "edit", "nom persona de contacte de l'empresa", "yes",
     "yellow; at most 20; help 75"},
    {"pagina2", "dadespersocontcognom1", "edit", "cognom 1 persona de contacte de l'empresa", "yes",
     "yellow; at most 20"},
    {"pagina2", "dadespersocontcognom2", "edit", "cognom 2 persona de contacte de l'empresa", "yes",
     "yellow; at most 20"},
    {"pagina2", "dadesConTecnicnom", "edit", "nom contacte tècnic de l'empresa", "yes", "yellow; at most 20; help 76"},
    {"pagina2", "dadesConTecniccognom1", "edit", "cognom 1 contacte tècnic de l'empresa", "yes",
     "yellow; at most 20"},
    {"pagina2", "dadesConTecniccognom2", "edit", "cognom 2 contacte tècnic de l'empresa", "yes",
     "yellow; at most 20"},
    {"pagina2", "dadesEmailTecnic", "edit", "e-mail contacte tècnic de l'empresa", "yes",
     "yellow; at most 50; lower case; help 77"},
    {"pagina2", "dadestelfmobil", "edit", "telèfon mòbil", "yes", "yellow; at most 9"},
    {"pagina2", "dadesdespesard", "edit", "Despesa en R+D de l'empresa", "yes", "yellow; at most 15; right-aligned"},
    {"pagina2", "dadesfactinter", "edit", "facturació internacional de l'empresa", "yes",
     "yellow; at most 15; right-aligned"},
    {"pagina2", "innovacio_si", "check box", "", "", "group innovacio"},
    {"pagina2", "innovacio_no", "check box", "", "", "group innovacio"},
    {"pagina2", "ep_si", "check box", "", "", "read-only; group Gep"},
    {"pagina2", "ep_no", "check box", "", "", "read-only; group Gep"},
    {"pagina2", "dadestipussol", "edit", "tipus sol·licitant", "yes",
     "read-only; white; computed; at most 50; look-up button BitBtndadestipussol"},

    // pagina2b
    {"pagina2b", "codDOLVA_S_6", "edit", "", "no", "read-only; white"},
    {"pagina2b", "prestotproj", "edit", "Total cost subvencionable", "yes",
     "read-only; white; computed; at most 15; right-aligned"},
    {"pagina2b", "dcd2", "table", "", "", ""},
    {"pagina2b", "Imp3", "edit",
     "import total de la taula de desglossament de despeses de col·laboracions externes de l'organisme intermedi "
     "sol·licitant (difusió)",
     "no", "read-only; white; computed; right-aligned; initially \"0,00\""},

    // pagina3
    {"pagina3", "codDOLVA_S_3", "edit", "", "no", "read-only; white"},
    {"pagina3", "as1_nom", "edit", "nom de l'assistent principal", "no", "yellow; at most 78"},
    {"pagina3", "as1_carrec", "edit", "càrrec de l'assistent principal", "yes",
     "read-only; grey; at most 78; condition as1_nom"},
    {"pagina3", "as2", "table", "", "", ""},
    {"pagina3", "as1_marq", "check box", "", "", "read-only; group Gjornades; checked"},
    {"pagina3", "as1_vendes", "check box", "", "", "group Gjornades"},
    {"pagina3", "as1_oper", "check box", "", "", "group Gjornades"},
    {"pagina3", "as1_org", "check box", "", "", "group Gjornades"},
    {"pagina3", "as1_rev", "check box", "", "", "read-only; group Gjornades; checked"},
    {"pagina3", "as1_pre", "check box", "", "", "read-only; group Gjornades; checked"},

    // pagina4
    {"pagina4", "codDOLVA_S_4", "edit", "", "no", "read-only; white"},
    {"pagina4", "as3_nom", "edit", "nom de l'assistent principal", "no", "yellow; at most 78"},
    {"pagina4", "as3_carrec", "edit", "càrrec de l'assistent principal", "yes",
     "read-only; grey; at most 78; condition as3_nom"},
    {"pagina4", "as4_nom", "edit", "nom del segon assistent", "no", "yellow; at most 78"},
    {"pagina4", "as4_carrec", "edit", "càrrec del segon assistent", "yes",
     "read-only; grey; at most 78; condition as4_nom"},

    // pagina5
    {"pagina5", "codDOLVA_S_5", "edit", "", "no", "read-only; white"},
    {"pagina5", "mem2_5", "table", "", "", ""},
    {"pagina5", "mem2_5_11_4", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},
    {"pagina5", "mem2_5_11_6", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},
    {"pagina5", "mem2_5_11_7", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},
    {"pagina5", "mem2_5_11_8", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},
    {"pagina5", "mem2_5_11_9", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},

    // pagina6
    {"pagina6", "codDOLVA_S_10", "edit", "", "no", "read-only; white"},
    {"pagina6", "mem2_6", "table", "", "", ""},
    {"pagina6", "mem2_6_11_2", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},
    {"pagina6", "mem2_6_11_3", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},
    {"pagina6", "mem2_6_11_4", "edit", "", "no", "read-only; white; computed; right-aligned; initially \"0,00\""},
    {"pagina6", "mem2_6_11_5", "edit", "", "no", "read-only; white; computed; right-aligned; initially \"0,00\""},

    // pagina6b
    {"pagina6b", "codDOLVA_S_11", "edit", "", "no", "read-only; white"},
    {"pagina6b", "mem2_7", "table", "", "", ""},
    {"pagina6b", "mem2_7_11_2", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},
    {"pagina6b", "mem2_7_11_3", "edit", "", "no", "read-only; white; right-aligned; initially \"0,00\""},
    {"pagina6b", "mem2_7_11_4", "edit", "", "no", "read-only; white; computed; right-aligned; initially \"0,00\""},
    {"pagina6b", "mem2_7_11_5", "edit", "", "no", "read-only; white; computed; right-aligned; initially \"0,00\""},

    // pagina8
    {"pagina8", "codDOLVA_S_8", "edit", "", "no", "read-only; white"},
    {"pagina8", "mesures1", "check box", "", "", "group mesures"},
    {"pagina8", "mesures2", "check box", "", "", "group mesures"},
    {"pagina8", "mesures3", "check box", "", "", "group mesures"},
    {"pagina8", "mesures4", "check box", "", "", "group mesures"},
    {"pagina8", "mesures5", "check box", "", "", "group mesures"},
    {"pagina8", "mesures6", "check box", "", "", "group mesures"},
    {"pagina8", "mesures7", "check box", "", "", "group mesures"},
    {"pagina8", "mesures8", "check box", "", "", "group mesures"},
    {"pagina8", "mesures9", "check box", "", "", "group mesures"},
    {"pagina8", "mesures10", "check box", "", "", "group mesures"},
    {"pagina8", "altres_mesures", "memo", "altres mesures a què es compromet l'empresa", "no",
     "read-only; grey; at most 4000; condition mesures10"},

    // pagina7
    {"pagina7", "codDOLVA_S_7", "edit", "", "no", "read-only; white"},
    {"pagina7", "ruta", "edit", "Ruta", "no", "read-only; white; computed; at most 15; look-up button bt_ruta"},
    {"pagina7", "rutacodificada", "edit", "Ruta", "no", "hidden; read-only; bright yellow; look-up button bt_ruta"},
};

// A yes/no question: its name in messages, whether it is mandatory as
// designed, and its check boxes in form order.
struct TGrupoEsperado {
    // Matched case-sensitively, so Manifesta_2, manifesta2 and manifesta_2_1 are three different
    // groups.
    const char* Componente;
    const char* Pregunta;
    // Unlike Obligado in TCampoEsperado this is a bool, and it cannot be derived from the members'
    // rows, since check box rows carry an empty Obligado.
    bool Obligado;
    // Names the rows of FichasEsperadas, in their table order, whose group property is this
    // Componente. manifesta2, FSeguretat, Seguretat, Gpoders and Gmitja have no check box there
    // and so have an empty list. Being a QStringList, this field makes the array be built at
    // program start.
    QStringList Miembros;
};

// Every check box row in FichasEsperadas names one of these groups and appears in that group's
// Miembros, so the members together cover all the check boxes.
const TGrupoEsperado GruposEsperados[] = {
    {"Manifesta", "manifesta 1", false, {"sol1", "sol2"}},
    {"manifesta2", "manifesta 2", true, {}},
    {"FSeguretat", "certificats d'estar al corrent", true, {}},
    {"Manifesta_2", "ha rebut ajuts minimis", true, {"sol3", "sol4"}},
    {"correo", "selecciono el correu com a mitjà preferent", false, {"sol5", "sol6"}},
    {"Seguretat", "Inscrits al Registre Mercantil", true, {}},
    {"Gpoders", "els poders estan degudament incrits", false, {}},
    {"GAutoritza", "dóna autorització a KALDE per poder consultar les dades d'identitat (DNI)?", true,
     {"sol7", "sol8"}},
    {"Gmitja", "per quin mitjà t'has assabentat", false, {}},
    {"Gjornades", "A quina jornada col·lectiva assistirà?", false,
     {"as1_marq", "as1_vendes", "as1_oper", "as1_org", "as1_rev", "as1_pre"}},
    {"GAcreditat", "El 60% del volum de la seva exportació està concentrat en 1 mercat o en 2 clients?", false,
     {"acreSi", "acreNo"}},
    {"manifesta_2_1", "ha rebut ajudes en concepte de minimis en el sector pesquer", false, {"sol3_1", "sol4_1"}},
    {"manifesta_3", "que disposa d'una plantilla igual o superior a 25 treballadors", true, {"sol3_2", "sol4_2"}},
    {"mesures", "Mesures assetjament sexual", false,
     {"mesures1", "mesures2", "mesures3", "mesures4", "mesures5", "mesures6", "mesures7", "mesures8", "mesures9",
      "mesures10"}},
    {"etic", "s'adhereix al codi ètic", true, {"sol15"}},
    {"innovacio", "L\u2019empresa compta amb un departament propi d\u2019innovació?", true,
     {"innovacio_si", "innovacio_no"}},
    {"Glopd", "He llegit, entenc i accepto la següent Política de Privacitat", true, {"lopd"}},
    {"Gep", "Empresa Pública", false, {"ep_si", "ep_no"}},
};

// Walks FichasEsperadas in order and keeps the names whose type is "table" when tablas is true, or
// every other type when it is false. For pagina2b, for example, dcd2 goes to the table list, while
// codDOLVA_S_6, prestotproj and Imp3 go to the other.
QStringList NombresEsperados(bool tablas)
{
    QStringList r;
    // The parenthesised comparison turns the type test into a bool so that it can be matched
    // against tablas; qstrcmp is needed because Tipo is a raw C string.
    for (const TCampoEsperado& f : FichasEsperadas)
        if ((qstrcmp(f.Tipo, "table") == 0) == tablas)
            r.append(QString::fromUtf8(f.Nombre));
    return r;
}

// Every field a save of a new application writes as a `campo`, page by page,
// and the `tabla` ids.
const QStringList CamposEsperados = NombresEsperados(false);
// Both lists are built at static initialisation from FichasEsperadas, which is defined above in
// this translation unit and so is ready first; TablasEsperadas comes out as GridCapital, dcd2,
// as2, mem2_5, mem2_6 and mem2_7.
const QStringList TablasEsperadas = NombresEsperados(true);

} // namespace
