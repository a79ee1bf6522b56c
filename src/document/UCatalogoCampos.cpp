/*
 * Holds the questionnaire's fixed description as constexpr tables: every control with its page and
 * type, the pages in tab order with the questions that show the annex pages, the yes/no groups,
 * the code blocks, and the six editable tables with their columns, totals and alignment. Each
 * table entry is built at compile time by a small builder that starts from a default record, sets
 * a few fields and returns it by value, so one entry reads as one chained expression. Callers
 * reach the tables only through the span accessors and the Buscar look-ups, which hand out
 * pointers into these static arrays that stay valid for the whole run. Exact control look-up goes
 * through a hash built on first use. Every other look-up walks its table in declaration order,
 * returning the first match or all matches in that order. Pages, groups and tables refer to
 * controls only by name, so renaming a control means changing each table that names it.
 */
#include "UCatalogoCampos.h"

#include <QHash>

namespace Catalogo {

namespace {

// A default view with no text: the controls of the window itself are filed under it, so their
// Pagina holds no page name and they belong to none of the pages listed in TablaPaginas.
constexpr QStringView Ventana; // controls of the window itself, on no page
constexpr QStringView P1 = u"pagina1";
constexpr QStringView P2 = u"pagina2";
constexpr QStringView P2b = u"pagina2b";
constexpr QStringView P3 = u"pagina3";
constexpr QStringView P4 = u"pagina4";
constexpr QStringView P5 = u"pagina5";
constexpr QStringView P6 = u"pagina6";
constexpr QStringView P6b = u"pagina6b";
// pagina8 is declared before pagina7 here, matching TablaPaginas, where the harassment page comes
// ahead of the report page in tab order.
constexpr QStringView P8 = u"pagina8";
constexpr QStringView P7 = u"pagina7";

// Only the identity fields are set here; every other attribute keeps the default of TDefControl
// unless a chained call on the returned record sets it.
constexpr TDefControl Ctl(TTipoControl t, QStringView pagina, QStringView nombre, QStringView nombreCampo = {})
{
    TDefControl c;
    c.Nombre = nombre;
    c.Tipo = t;
    c.Pagina = pagina;
    c.NombreCampo = nombreCampo;
    return c;
}

// One builder per control type. Only edits, memos and lists take the saved-field caption as a
// third argument; the other builders always leave NombreCampo empty.
constexpr TDefControl Ed(QStringView p, QStringView n, QStringView nc = {}) { return Ctl(TTipoControl::Edit, p, n, nc); }
constexpr TDefControl Me(QStringView p, QStringView n, QStringView nc = {}) { return Ctl(TTipoControl::Memo, p, n, nc); }
constexpr TDefControl Li(QStringView p, QStringView n, QStringView nc = {}) { return Ctl(TTipoControl::Lista, p, n, nc); }
constexpr TDefControl Ca(QStringView p, QStringView n) { return Ctl(TTipoControl::Casilla, p, n); }
constexpr TDefControl Ta(QStringView p, QStringView n) { return Ctl(TTipoControl::Tabla, p, n); }
constexpr TDefControl Bo(QStringView p, QStringView n) { return Ctl(TTipoControl::Boton, p, n); }
constexpr TDefControl Br(QStringView p, QStringView n) { return Ctl(TTipoControl::BotonRapido, p, n); }
constexpr TDefControl Ba(QStringView p, QStringView n) { return Ctl(TTipoControl::BarraAcciones, p, n); }
constexpr TDefControl Im(QStringView p, QStringView n) { return Ctl(TTipoControl::Imagen, p, n); }
constexpr TDefControl Et(QStringView p, QStringView n) { return Ctl(TTipoControl::Etiqueta, p, n); }
// The read-only white edit of each page that shows the application's code.
constexpr TDefControl Cod(QStringView p, QStringView n) { return Ed(p, n).Lec().Blanco(); }

// The four entries of the soltip list, in the order the list shows them.
constexpr QStringView ItemsSoltip[] = {u"empresa micro", u"empresa petita", u"empresa mitjana", u"organisme intermedi"};
// The same three actions back each table's action bar: M_3, M_as2 and M_mateixes.
constexpr QStringView AccionesTabla[] = {u"&Afegir", u"&Eliminar", u"E&ditar"};

// The controls in component order, which is also the tab order inside each
// page. Each page starts with its code field.
constexpr TDefControl TablaControles[] = {
    // " Sol·licitud "
    Cod(P1, u"codDOLVA_S_1"),
    Im(P1, u"IcodDOLVA_S_1").Ocu(), // bar code of the application's code
    Ed(P1, u"solnombre", u"nom del sol·licitant").Obl().Lec().Blanco().Calc().Max(45).Ayu(62), // the legal representative, composed
    Ed(P1, u"soldni", u"DNI del sol·licitant").Obl().Amarillo().Max(9).May(),
    Ed(P1, u"solemp", u"nom de l'empresa").Obl().Amarillo().Max(80).May().Ayu(11),
    Ed(P1, u"solnif", u"NIF de l'empresa").Obl().Amarillo().Max(9).May(),
    Ca(P1, u"sol1").Ocu().Grp(u"Manifesta"),
    Ca(P1, u"sol2").Ocu().Ayu(56).Grp(u"Manifesta"), // shows pagina5
    Ed(P1, u"solmunif", u"municipi").Ocu().Amarillo().Max(43),
    Ed(P1, u"soldiaf", u"dia").Ocu().Amarillo().Max(2),
    Ed(P1, u"solmesf", u"mes").Ocu().Lec().Blanco().Max(8).Foco(u"BitBtnMes"),
    Bo(P1, u"BitBtnMes").Ocu(), // month look-up
    Ca(P1, u"sol3").Grp(u"Manifesta_2"),
    Ca(P1, u"sol4").Ayu(37).Grp(u"Manifesta_2"), // shows pagina6
    Ed(P1, u"C_150", u"tipus empresa").Ocu().Amarillo().Max(50).Ini(u"1"),
    Ca(P1, u"sol5").Ocu().Lec().Grp(u"correo"),
    Ca(P1, u"sol6").Ocu().Lec().Grp(u"correo"),
    Ed(P1, u"C_151", u"tipus empresa").Ocu().Amarillo().Max(50),
    Ed(P1, u"C_152", u"tipus empresa").Ocu().Amarillo().Max(50), // marker of pagina5
    Ed(P1, u"C_153", u"tipus empresa").Ocu().Amarillo().Max(50), // marker of pagina6, pagina6b, pagina8
    Ca(P1, u"sol7").Grp(u"GAutoritza"),
    Ca(P1, u"sol8").Grp(u"GAutoritza"),
    Li(P1, u"soltip", u"tipus d'empresa").Lec().Gris().Items(ItemsSoltip), // set by the program only
    Ed(P1, u"solimport", u"import sol·licitat").Ocu().Amarillo().Max(13).Ayu(12).Der(),
    Ed(P1, u"solproject", u"títol projecte").Ocu().Amarillo().Max(80).Ayu(13),
    Ed(P1, u"solinvpre", u"cost previst").Lec().Blanco().Max(14).Der(), // copy of prestotproj
    Ca(P1, u"sol3_1").Ocu().Grp(u"manifesta_2_1"),
    Ca(P1, u"sol4_1").Ocu().Ayu(68).Grp(u"manifesta_2_1"), // shows pagina6b
    Ca(P1, u"sol3_2").Grp(u"manifesta_3"),
    Ca(P1, u"sol4_2").Ayu(70).Grp(u"manifesta_3"), // shows pagina8
    Ca(P1, u"sol15").Grp(u"etic"),
    Ca(P1, u"lopd").Grp(u"Glopd"),
    Ed(P1, u"importremuneracio", u"import total remuneracions brutes anuals").Obl().Amarillo().Max(15).Der(),
    Ed(P1, u"observac", u"observacions remuneracions").Amarillo().Max(110),
    Bo(P1, u"bt_1_sol").Ocu().PagAyuda(u"ajuda64.rvf", 300, 500),

    // " Empresa / projecte "
    Cod(P2, u"codDOLVA_S_2"),
    Ed(P2, u"dadesnom").Lec().Blanco().Max(80), // copy of solemp
    Ed(P2, u"dadesdirecc", u"adreça de l'empresa").Obl().Amarillo().Max(80).Ayu(40),
    Ed(P2, u"dadescp", u"codi postal de l'empresa").Obl().Amarillo().Max(5),
    Ed(P2, u"dadesmunici", u"municipi de l'empresa").Obl().Amarillo().Max(43),
    Ed(P2, u"dadescomarca", u"comarca de l'empresa").Obl().Amarillo().Max(17),
    Ed(P2, u"dadessigla", u"sigla").Amarillo().Max(25).May().Ayu(14),
    Ed(P2, u"dadescorreo", u"e-mail empresa").Obl().Amarillo().Max(50).Min().Ayu(15),
    Ed(P2, u"dadestel", u"telèfon de l'empresa").Obl().Amarillo().Max(9),
    Ed(P2, u"dadesfax", u"fax").Ocu().Lec().Amarillo().Max(9),
    Ed(P2, u"dadesexertanc", u"darrer exercici tancat de l'empresa").Obl().Amarillo().Max(4),
    Ed(P2, u"dadesfac", u"facturació de l'empresa").Obl().Amarillo().Max(15).Ayu(16).Der(),
    Ed(P2, u"dadesact", u"valor actiu de l'empresa").Obl().Amarillo().Max(15).Ayu(17).Der(),
    Ed(P2, u"dadesplantilla", u"plantilla de l'empresa").Obl().Amarillo().Max(10).Ayu(18).Der(),
    Ed(P2, u"dadesdni").Lec().Blanco(), // copy of solnif
    Ed(P2, u"dadescnae", u"CCAE de l'empresa").Obl().Lec().Blanco().Foco(u"BitBtncnae"),
    Bo(P2, u"BitBtncnae"), // CCAE look-up
    // Mandatory and white unless the project type is collective.
    Ed(P2, u"dadesiae", u"IAE de l'empresa").Lec().Gris().Foco(u"BitBtn1"),
    Bo(P2, u"BitBtn1"), // IAE look-up
    Ed(P2, u"anyf", u"Any de fundació de l'empresa").Obl().Amarillo().Max(4),
    Ed(P2, u"dadesact1", u"activitat de l'empresa").Obl().Amarillo().Max(80).Min().Ayu(34),
    Ed(P2, u"dadesweb", u"adreça  web de l'empresa").Amarillo().Max(50),
    Ed(P2, u"dadesporccapital", u"% capital públic").Ocu().Lec().Gris().Calc().Max(6),
    Ed(P2, u"entitat_jur", u"Entitat jurídica").Obl().Lec().Blanco().Calc().Max(50).Foco(u"Bentitat_jur"),
    Bo(P2, u"Bentitat_jur"), // legal-form look-up
    // The capital table and its buttons are enabled only for a project type
    // that is not collective.
    Br(P2, u"btnCapitalAfegir").Lec().Acc(u"CapitalAfegir"),
    Br(P2, u"btnCapitalEliminar").Lec().Acc(u"CapitalEliminar"),
    Br(P2, u"btnCapitalEditar").Lec().Acc(u"CapitalEditar"),
    Ta(P2, u"GridCapital").Lec(),
    Ed(P2, u"dadesexporta", u"Exportació de l'empresa").Ocu().Amarillo().Max(10).Ayu(67).Der(),
    Ca(P2, u"acreSi").Ocu().Lec().Grp(u"GAcreditat"),
    Ca(P2, u"acreNo").Ocu().Lec().Grp(u"GAcreditat"),
    // A hidden list of managing entities that nothing selects: no items.
    Li(P2, u"entitat_col", u"entitat que gestionarà la sol·Licitud").Ocu().Amarillo(),
    Ed(P2, u"nom_servei", u"nom servei").Ocu().Lec().Blanco().Calc().Max(50).Foco(u"Bambit_sec"),
    Bo(P2, u"Bambit_sec").Ocu(), // service look-up
    Ed(P2, u"CodiSIC", u"Codi SIC del projecte").Ocu().Lec().Blanco().Max(50),
    Ed(P2, u"dginiral", u"data d'inici del projecte").Obl().Amarillo().Max(10).Ayu(12),
    Ed(P2, u"dgfinral", u"data d'acabament del projecte").Obl().Amarillo().Max(10).Ayu(19),
    Ed(P2, u"projdurada", u"Durada (mesos)").Lec().Blanco().Calc().Max(10),
    Me(P2, u"dadgmem", u"breu resum del projecte").Ocu().Amarillo().Max(4000).Ayu(22),
    Ed(P2, u"dadescarrec", u"càrrec del representant legal").Obl().Amarillo().Max(80),
    Ed(P2, u"dadescorreoreplegal", u"e-mail representant legal").Obl().Amarillo().Max(50).Min(),
    Ed(P2, u"ambit_sec", u"àmbit estratègic").Ocu().Lec().Blanco().Calc().Max(50).Foco(u"Bambit"),
    Bo(P2, u"Bambit").Ocu(), // sector look-up
    Ed(P2, u"projtipus", u"tipus de projecte").Obl().Lec().Blanco().Calc().Max(50).Foco(u"BitBtn11"),
    Bo(P2, u"BitBtn11"), // project-type look-up
    Ed(P2, u"dadesreplegal").Ocu().Lec().Blanco().Max(80),
    Ed(P2, u"dadespersocont", u"persona de contacte de l'empresa").Ocu().Amarillo().Max(45).Ayu(54),
    Ed(P2, u"dadesConTecnic", u"contacte tècnic de l'empresa").Ocu().Amarillo().Max(45).Ayu(51),
    Ed(P2, u"dadesreplegalnom", u"nom representant legal de l'empresa").Obl().Amarillo().Max(20).Ayu(74),
    Ed(P2, u"dadesreplegalcognom1", u"cognom 1 representant legal de l'empresa").Obl().Amarillo().Max(20),
    Ed(P2, u"dadesreplegalcognom2", u"cognom 2 representant legal de l'empresa").Obl().Amarillo().Max(20),
    Ed(P2, u"dadespersocontnom", u"nom persona de contacte de l'empresa").Obl().Amarillo().Max(20).Ayu(75),
    Ed(P2, u"dadespersocontcognom1", u"cognom 1 persona de contacte de l'empresa").Obl().Amarillo().Max(20),
    Ed(P2, u"dadespersocontcognom2", u"cognom 2 persona de contacte de l'empresa").Obl().Amarillo().Max(20),
    Ed(P2, u"dadesConTecnicnom", u"nom contacte tècnic de l'empresa").Obl().Amarillo().Max(20).Ayu(76),
    Ed(P2, u"dadesConTecniccognom1", u"cognom 1 contacte tècnic de l'empresa").Obl().Amarillo().Max(20),
    Ed(P2, u"dadesConTecniccognom2", u"cognom 2 contacte tècnic de l'empresa").Obl().Amarillo().Max(20),
    Ed(P2, u"dadesEmailTecnic", u"e-mail contacte tècnic de l'empresa").Obl().Amarillo().Max(50).Min().Ayu(77),
    Ed(P2, u"dadestelfmobil", u"telèfon mòbil").Obl().Amarillo().Max(9),
    Ed(P2, u"dadesdespesard", u"Despesa en R+D de l'empresa").Obl().Amarillo().Max(15).Der(),
    Ed(P2, u"dadesfactinter", u"facturació internacional de l'empresa").Obl().Amarillo().Max(15).Der(),
    Ca(P2, u"innovacio_si").Grp(u"innovacio"),
    Ca(P2, u"innovacio_no").Grp(u"innovacio"),
    // Enabled, and their question mandatory, only for a collective project.
    Ca(P2, u"ep_si").Lec().Grp(u"Gep"),
    Ca(P2, u"ep_no").Lec().Grp(u"Gep"),
    // Enabled once a project type is chosen.
    Ed(P2, u"dadestipussol", u"tipus sol·licitant").Obl().Lec().Blanco().Calc().Max(50).Foco(u"BitBtndadestipussol"),
    Bo(P2, u"BitBtndadestipussol").Lec(), // applicant-type look-up
    Bo(P2, u"BitBtn2").PagAyuda(u"ajuda35.rvf", 410, 450),
    Bo(P2, u"BitBtn7").Ocu().PagAyuda(u"ajuda71.rvf", 600, 700),

    // "Pressupost i desglossament  "
    Cod(P2b, u"codDOLVA_S_6"),
    Ed(P2b, u"prestotproj", u"Total cost subvencionable").Obl().Lec().Blanco().Calc().Max(15).Der(), // copy of Imp3
    Et(P2b, u"Label9").Txt(u"Desglossament de les despeses d'assessorament extern"), // also the row dialog's caption
    Ba(P2b, u"M_3").Items(AccionesTabla),
    Ta(P2b, u"dcd2"),
    Ed(P2b, u"Imp3", u"import total de la taula de desglossament de despeses de col·laboracions externes de l'organisme intermedi sol·licitant (difusió)")
        .Lec().Blanco().Calc().Der().Ini(u"0,00"),
    Bo(P2b, u"BitBtn8").Ocu().PagAyuda(u"ajuda30.rvf", 300, 500),

    // "Assistents"
    Cod(P3, u"codDOLVA_S_3"),
    Ed(P3, u"as1_nom", u"nom de l'assistent principal").Amarillo().Max(78),
    Ed(P3, u"as1_carrec", u"càrrec de l'assistent principal").Obl().Lec().Gris().Max(78).Si(u"as1_nom"),
    Bo(P3, u"BitBtnas1").PagAyuda(u"ajuda59.rvf", 250, 450),
    Ba(P3, u"M_as2").Items(AccionesTabla),
    Ta(P3, u"as2"),
    Bo(P3, u"BitBtn6").PagAyuda(u"ajuda60.rvf", 250, 450),
    Ca(P3, u"as1_marq").Lec().Grp(u"Gjornades").Marc(),
    Ca(P3, u"as1_vendes").Grp(u"Gjornades"),
    Ca(P3, u"as1_oper").Grp(u"Gjornades"),
    Ca(P3, u"as1_org").Grp(u"Gjornades"),
    Ca(P3, u"as1_rev").Lec().Grp(u"Gjornades").Marc(),
    Ca(P3, u"as1_pre").Lec().Grp(u"Gjornades").Marc(),

    // "Assistents"
    Cod(P4, u"codDOLVA_S_4"),
    Ed(P4, u"as3_nom", u"nom de l'assistent principal").Amarillo().Max(78),
    Ed(P4, u"as3_carrec", u"càrrec de l'assistent principal").Obl().Lec().Gris().Max(78).Si(u"as3_nom"),
    Bo(P4, u"BitBtn4").PagAyuda(u"ajuda57.rvf", 250, 450),
    Ed(P4, u"as4_nom", u"nom del segon assistent").Amarillo().Max(78),
    Ed(P4, u"as4_carrec", u"càrrec del segon assistent").Obl().Lec().Gris().Max(78).Si(u"as4_nom"),
    Bo(P4, u"BitBtn5").PagAyuda(u"ajuda58.rvf", 250, 450),

    // " Decl.altres ajuts "
    Cod(P5, u"codDOLVA_S_5"),
    Bo(P5, u"BtnMateixes").PagAyuda(u"Ajuda28.rvf", 410, 450),
    Ba(P5, u"M_mateixes").Items(AccionesTabla), // its buttons click the three hidden speed buttons
    Br(P5, u"SpeedButton1").Ocu().Acc(u"Action1"),
    Br(P5, u"SpeedButton2").Ocu().Acc(u"Action2"),
    Br(P5, u"SpeedButton3").Ocu().Acc(u"Action3"),
    Ta(P5, u"mem2_5"),
    Ed(P5, u"mem2_5_11_4").Lec().Blanco().Der().Ini(u"0,00"),
    Ed(P5, u"mem2_5_11_6").Lec().Blanco().Der().Ini(u"0,00"),
    Ed(P5, u"mem2_5_11_7").Lec().Blanco().Der().Ini(u"0,00"),
    Ed(P5, u"mem2_5_11_8").Lec().Blanco().Der().Ini(u"0,00"),
    Ed(P5, u"mem2_5_11_9").Lec().Blanco().Der().Ini(u"0,00"),

    // " Ajuts Minimis"
    Cod(P6, u"codDOLVA_S_10"),
    Bo(P6, u"btnBtnMinimis").PagAyuda(u"Ajuda29.rvf", 250, 350),
    Br(P6, u"btnAction1").Acc(u"Action1"),
    Br(P6, u"btnAction2").Acc(u"Action2"),
    Br(P6, u"btnAction3").Acc(u"Action3"),
    Ta(P6, u"mem2_6"),
    Ed(P6, u"mem2_6_11_2").Lec().Blanco().Der().Ini(u"0,00"),
    Ed(P6, u"mem2_6_11_3").Lec().Blanco().Der().Ini(u"0,00"),
    Ed(P6, u"mem2_6_11_4").Lec().Blanco().Calc().Der().Ini(u"0,00"),
    Ed(P6, u"mem2_6_11_5").Lec().Blanco().Calc().Der().Ini(u"0,00"),

    // " Ajuts Minimis Pesca "
    Cod(P6b, u"codDOLVA_S_11"),
    Bo(P6b, u"btnMinimsPesca").PagAyuda(u"Ajuda57.rvf", 250, 350),
    Br(P6b, u"SpeedButton4").Acc(u"Action1"),
    Br(P6b, u"SpeedButton5").Acc(u"Action2"),
    Br(P6b, u"SpeedButton6").Acc(u"Action3"),
    Ta(P6b, u"mem2_7"),
    Ed(P6b, u"mem2_7_11_2").Lec().Blanco().Der().Ini(u"0,00"),
    Ed(P6b, u"mem2_7_11_3").Lec().Blanco().Der().Ini(u"0,00"),
    Ed(P6b, u"mem2_7_11_4").Lec().Blanco().Calc().Der().Ini(u"0,00"),
    Ed(P6b, u"mem2_7_11_5").Lec().Blanco().Calc().Der().Ini(u"0,00"),

    // " Assetjament sexual "
    Cod(P8, u"codDOLVA_S_8"),
    Ca(P8, u"mesures1").Grp(u"mesures"),
    Ca(P8, u"mesures2").Grp(u"mesures"),
    Ca(P8, u"mesures3").Grp(u"mesures"),
    Ca(P8, u"mesures4").Grp(u"mesures"),
    Ca(P8, u"mesures5").Grp(u"mesures"),
    Ca(P8, u"mesures6").Grp(u"mesures"),
    Ca(P8, u"mesures7").Grp(u"mesures"),
    Ca(P8, u"mesures8").Grp(u"mesures"),
    Ca(P8, u"mesures9").Grp(u"mesures"),
    Ca(P8, u"mesures10").Grp(u"mesures"), // enables altres_mesures
    Me(P8, u"altres_mesures", u"altres mesures a què es compromet l'empresa").Lec().Gris().Max(4000).Si(u"mesures10"),

    // "Memòria "
    Cod(P7, u"codDOLVA_S_7"),
    Ed(P7, u"ruta", u"Ruta").Lec().Blanco().Calc().Max(15).Foco(u"bt_ruta"), // file name of the attached report
    Bo(P7, u"bt_ruta").Hin(u"Buscar arxiu"),
    Bo(P7, u"bt_visor").Hin(u"Visualitzar arxiu"),
    Bo(P7, u"BitBtn3").Hin(u"Suprimir arxiu"),
    Ed(P7, u"rutacodificada", u"Ruta").Ocu().Lec().AmarilloVivo().Foco(u"bt_ruta"), // nothing writes it
    Bo(P7, u"BitBtn10").Ayu(116).PagAyuda(u"Ajuda116.rvf", 250, 350),

    // The window itself.
    Bo(Ventana, u"Bteditar").Ocu().Txt(u"Editar"), // clicked by the main window's edit action
    Ba(Ventana, u"M_minimis").Ocu(),     // hidden and empty
    Ba(Ventana, u"ActionToolBar1").Ocu(), // hidden and empty
};

// Builds a page with the values every page needs; the question fields stay at their defaults
// unless Anexo sets them.
constexpr TDefPagina Pagina(QStringView nombre, QStringView titulo, QStringView scroll, int ancho, int alto,
                            TVisibilidad visible, QStringView campoCodigo)
{
    TDefPagina p;
    p.Nombre = nombre;
    p.Titulo = titulo;
    p.Scroll = scroll;
    p.AnchoImagen = ancho;
    p.AltoImagen = alto;
    p.Visible = visible;
    p.CampoCodigo = campoCodigo;
    return p;
}

// An annex page, shown while the yes of its question is checked.
constexpr TDefPagina Anexo(TDefPagina p, QStringView pregunta, QStringView no, QStringView si,
                           QStringView tabla, QStringView grupo, QStringView marcador, QStringView confirmacion)
{
    // The page is taken by value and returned with its question group, its no and yes check boxes,
    // a TablaVaciada table or a GrupoVaciado group, the page-1 marker field and the confirmation
    // text. In TablaPaginas each annex page passes either a table or a group, never both: pagina8
    // passes the group mesures, the others a table. pagina6, pagina6b and pagina8 all share the
    // marker C_153.
    p.Pregunta = pregunta;
    p.CasillaNo = no;
    p.CasillaSi = si;
    p.TablaVaciada = tabla;
    p.GrupoVaciado = grupo;
    p.Marcador = marcador;
    p.Confirmacion = confirmacion;
    return p;
}

// Return a changed copy, so they wrap a Pagina call. In TablaPaginas only pagina2b is passed to
// SinRueda and only pagina7 to SinValidar.
constexpr TDefPagina SinRueda(TDefPagina p) { p.Rueda = false; return p; }
constexpr TDefPagina SinValidar(TDefPagina p) { p.Validada = false; return p; }

// The pages in tab order.
constexpr TDefPagina TablaPaginas[] = {
    Pagina(P1, u" Sol·licitud ", u"sc1", 802, 2700, TVisibilidad::Siempre, u"codDOLVA_S_1"),
    Pagina(P2, u" Empresa / projecte ", u"sc2", 802, 1134, TVisibilidad::Siempre, u"codDOLVA_S_2"),
    SinRueda(Pagina(P2b, u"Pressupost i desglossament  ", u"ScrollBox8", 802, 1134, TVisibilidad::Siempre, u"codDOLVA_S_6")),
    Pagina(P3, u"Assistents", u"sc3", 802, 1134, TVisibilidad::Nunca, u"codDOLVA_S_3"),
    Pagina(P4, u"Assistents", u"sc4", 802, 1134, TVisibilidad::Nunca, u"codDOLVA_S_4"),
    Anexo(Pagina(P5, u" Decl.altres ajuts ", u"sc5", 1280, 802, TVisibilidad::SiMarcada, u"codDOLVA_S_5"),
          u"Manifesta", u"sol1", u"sol2", u"mem2_5", {}, u"C_152",
          u"Ha modificat la declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses, això pot afectar a les dades descrites al full adjunt, desitja continuar?"),
    Anexo(Pagina(P6, u" Ajuts Minimis", u"sc6", 1280, 802, TVisibilidad::SiMarcada, u"codDOLVA_S_10"),
          u"Manifesta_2", u"sol3", u"sol4", u"mem2_6", {}, u"C_153",
          u"Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis, això pot afectar a les dades descrites al full adjunt, desitja continuar?"),
    Anexo(Pagina(P6b, u" Ajuts Minimis Pesca ", u"sc6b", 1280, 802, TVisibilidad::SiMarcada, u"codDOLVA_S_11"),
          u"manifesta_2_1", u"sol3_1", u"sol4_1", u"mem2_7", {}, u"C_153",
          u"Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis en el sector pesquer, això pot afectar a les dades descrites al full adjunt, desitja continuar?"),
    Anexo(Pagina(P8, u" Assetjament sexual ", u"sc9", 802, 1134, TVisibilidad::SiMarcada, u"codDOLVA_S_8"),
          u"manifesta_3", u"sol3_2", u"sol4_2", {}, u"mesures", u"C_153",
          u"Ha modificat la declaració dels mitjans adoptats per prevenir i detectar casos d'assetjament sexual i d'assetjament per raó de sexe, això pot afectar a les dades descrites al full adjunt, desitja continuar?"),
    SinValidar(Pagina(P7, u"Memòria ", u"sc8", 802, 300, TVisibilidad::Nunca, u"codDOLVA_S_7")),
};

// The yes/no questions in the order the form declares them.
constexpr TDefGrupo TablaGrupos[] = {
    {u"Manifesta", u"manifesta 1", false},
    {u"manifesta2", u"manifesta 2", true},
    {u"FSeguretat", u"certificats d'estar al corrent", true},
    {u"Manifesta_2", u"ha rebut ajuts minimis", true},
    {u"correo", u"selecciono el correu com a mitjà preferent", false},
    {u"Seguretat", u"Inscrits al Registre Mercantil", true},
    {u"Gpoders", u"els poders estan degudament incrits", false},
    {u"GAutoritza", u"dóna autorització a KALDE per poder consultar les dades d'identitat (DNI)?", true},
    {u"Gmitja", u"per quin mitjà t'has assabentat", false},
    {u"Gjornades", u"A quina jornada col·lectiva assistirà?", false},
    {u"GAcreditat", u"El 60% del volum de la seva exportació està concentrat en 1 mercat o en 2 clients?", false},
    {u"manifesta_2_1", u"ha rebut ajudes en concepte de minimis en el sector pesquer", false},
    {u"manifesta_3", u"que disposa d'una plantilla igual o superior a 25 treballadors", true},
    {u"mesures", u"Mesures assetjament sexual", false}, // mandatory while pagina8 is shown
    {u"etic", u"s'adhereix al codi ètic", true},
    {u"innovacio", u"L’empresa compta amb un departament propi d’innovació?", true},
    {u"Glopd", u"He llegit, entenc i accepto la següent Política de Privacitat", true},
    {u"Gep", u"Empresa Pública", false}, // mandatory for a collective project
};

// Four blocks that pair names by position: CodPuntos1 goes with cod1 and im0, and so on up to
// CodPuntos4 with cod4 and im3, the image number always one below the others.
constexpr TDefBloque TablaBloques[] = {
    {u"CodPuntos1", u"cod1", u"im0"},
    {u"CodPuntos2", u"cod2", u"im1"},
    {u"CodPuntos3", u"cod3", u"im2"},
    {u"CodPuntos4", u"cod4", u"im3"},
};

// Each column is a caption and a width; the capital table has four, 349, 100, 175 and 100 wide.
constexpr TDefColumna ColumnasCapital[] = {
    {u"Nom de l'accionista", 349}, {u"Plantilla", 100}, {u"Facturació (€)", 175}, {u"% Participació", 100},
};
constexpr TDefColumna ColumnasColaboracion[] = {
    {u"Nom de l'entitat", 253}, {u"Descripció despesa", 254}, {u"Hores dedicades", 70}, {u"Import (€)", 104},
};
// Only the first of the eight columns has a width other than 0; the seven others are listed at 0.
constexpr TDefColumna ColumnasAsistentes[] = {
    {u"Nom", 682}, {u"Càrrec", 0}, {u"Màrqueting", 0}, {u"Vendes", 0}, {u"Operacions", 0},
    {u"Organització i control gestió", 0}, {u"Revisió 360", 0}, {u"Presentació resultats", 0},
};
// Eleven columns; the number of each column within this list is what TotalesMateixes,
// DerechaMateixes and CentroMateixes refer to.
constexpr TDefColumna ColumnasMateixes[] = {
    {u"Organisme atorgant", 76}, {u"Núm Expedient", 95}, {u"Títol projecte", 109}, {u"Data sol·licitud", 82},
    {u"Cost previst", 95}, {u"Data concessió", 82}, {u"Cost subvencionable atorgat", 95},
    {u"Import subvenció atorgat", 95}, {u"Cost crèdit atorgat", 95}, {u"Import crèdit atorgat", 95},
    {u"Observacions", 109},
};
// Shared by both minimis tables, mem2_6 and mem2_7, so a change here reaches both; Tipus ajut is
// the one column listed at width 0.
constexpr TDefColumna ColumnasMinimis[] = {
    {u"Núm Expedient", 143}, {u"Títol projecte", 201}, {u"Tipus ajut", 0},
    {u"Cost subvencionable sol·licitat/atorgat", 105}, {u"Import ajut atorgat", 105},
    {u"Import crèdit atorgat", 105}, {u"Subvenció Bruta Equivalent (SBE)", 105}, {u"Data sol·licitud", 80},
    {u"Data concessió", 80}, {u"Organisme atorgant", 130}, {u"Observacions", 158},
};

// Each total pairs the field that shows it with a column number of its table: Imp3 takes column 3
// of the collaboration table.
constexpr TDefTotal TotalesColaboracion[] = {{u"Imp3", 3}};
// Here each field's last number matches its column: mem2_5_11_4 with 4, through mem2_5_11_9 with
// 9.
constexpr TDefTotal TotalesMateixes[] = {
    {u"mem2_5_11_4", 4}, {u"mem2_5_11_6", 6}, {u"mem2_5_11_7", 7}, {u"mem2_5_11_8", 8}, {u"mem2_5_11_9", 9},
};
// Unlike mem2_5, the field numbers and the columns are off by one here: mem2_6_11_2 goes with
// column 3 and mem2_6_11_5 with column 6. The fishery list below keeps the same offset.
constexpr TDefTotal TotalesMinimis[] = {
    {u"mem2_6_11_2", 3}, {u"mem2_6_11_3", 4}, {u"mem2_6_11_4", 5}, {u"mem2_6_11_5", 6},
};
constexpr TDefTotal TotalesMinimisPesca[] = {
    {u"mem2_7_11_2", 3}, {u"mem2_7_11_3", 4}, {u"mem2_7_11_4", 5}, {u"mem2_7_11_5", 6},
};

// Column numbers for right alignment. The capital table aligns every column except column 0, the
// shareholder's name.
constexpr int DerechaCapital[] = {1, 2, 3};
constexpr int DerechaColaboracion[] = {2, 3};
// The same columns as TotalesMateixes, 4 and 6 to 9, so every totalled column is also
// right-aligned.
constexpr int DerechaMateixes[] = {4, 6, 7, 8, 9};
// Counted from zero, 3 and 5 are the two date columns of ColumnasMateixes, Data sol·licitud and
// Data concessió.
constexpr int CentroMateixes[] = {3, 5};
// The four totalled minimis columns, 3 to 6, as in TotalesMinimis. Counted from zero, 7 and 8 of
// the centred list are its two date columns.
constexpr int DerechaMinimis[] = {3, 4, 5, 6};
constexpr int CentroMinimis[] = {7, 8};

// SeleccionRosa goes to GridCapital, mem2_5 and both minimis tables; SeleccionClara goes to dcd2
// and as2.
constexpr quint32 SeleccionRosa = 0xF9D5D8u;
constexpr quint32 SeleccionClara = 0xFBE3E6u;

// Sets the fields every table has; totals, alignment lists, offsets and the extra column keep
// their defaults until one of the table functions below sets them.
constexpr TDefTabla Tabla(QStringView nombre, QStringView pagina, std::span<const TDefColumna> columnas,
                          int clave, int ajuste, QStringView dialogo, QStringView fuente, quint32 seleccion)
{
    TDefTabla t;
    t.Nombre = nombre;
    t.Pagina = pagina;
    t.Columnas = columnas;
    t.ColumnaClave = clave;
    t.ColumnaAjuste = ajuste;
    t.DialogoFila = dialogo;
    t.Fuente = fuente;
    t.ColorSeleccion = seleccion;
    return t;
}

// Key column 1 and adjustment column 2 as they stand, with a right-alignment offset of 20 shared
// with the minimis tables.
constexpr TDefTabla TablaCapital()
{
    TDefTabla t = Tabla(u"GridCapital", P2, ColumnasCapital, 1, 2, u"TFCapital", u"Courier New", SeleccionRosa);
    t.ColumnasDerecha = DerechaCapital;
    t.DesplazamientoDerecha = 20;
    return t;
}

// ColumnaFuera is 4, one past the four listed columns (0 to 3), and it carries its own title, ID.
// Its single total, Imp3, is the one that prestotproj copies.
constexpr TDefTabla TablaColaboracion()
{
    TDefTabla t = Tabla(u"dcd2", P2b, ColumnasColaboracion, 0, 0, u"TFGridColaboracion", u"Arial", SeleccionClara);
    t.Totales = TotalesColaboracion;
    t.ColumnasDerecha = DerechaColaboracion;
    t.TitulosCentrados = true;
    t.SeleccionBlancaSiDeshabilitada = true;
    t.ColumnaFuera = 4;
    t.TituloFuera = u"ID";
    return t;
}

// The only table with neither totals nor aligned columns; it keeps just the centred captions.
constexpr TDefTabla TablaAsistentes()
{
    TDefTabla t = Tabla(u"as2", P3, ColumnasAsistentes, 0, 0, u"TFGridAssistent", u"Arial", SeleccionClara);
    t.TitulosCentrados = true;
    return t;
}

// Key and adjustment columns are both 2. Totals, right and centred columns come from the mem2_5
// lists above.
constexpr TDefTabla TablaMateixes()
{
    TDefTabla t = Tabla(u"mem2_5", P5, ColumnasMateixes, 2, 2, u"TFmem2_5", u"Arial", SeleccionRosa);
    t.Totales = TotalesMateixes;
    t.ColumnasDerecha = DerechaMateixes;
    t.ColumnasCentro = CentroMateixes;
    t.TitulosCentrados = true;
    return t;
}

// Both minimis tables share columns, row dialog, font, colour and offsets (20 right, 5 centred).
// Only the name, the page and the totals list tell them apart.
constexpr TDefTabla TablaMinimis(QStringView nombre, QStringView pagina, std::span<const TDefTotal> totales)
{
    TDefTabla t = Tabla(nombre, pagina, ColumnasMinimis, 1, 1, u"TFmem2_6", u"Courier New", SeleccionRosa);
    t.Totales = totales;
    t.ColumnasDerecha = DerechaMinimis;
    t.ColumnasCentro = CentroMinimis;
    t.DesplazamientoDerecha = 20;
    t.DesplazamientoCentro = 5;
    return t;
}

// The six tables in component order.
constexpr TDefTabla TablaTablas[] = {
    TablaCapital(),
    TablaColaboracion(),
    TablaAsistentes(),
    TablaMateixes(),
    TablaMinimis(u"mem2_6", P6, TotalesMinimis),
    TablaMinimis(u"mem2_7", P6b, TotalesMinimisPesca),
};

// Name look-up over the controls, built once.
const QHash<QString, const TDefControl*>& IndiceControles()
{
    // Built on the first call; C++ makes that first initialisation run once even across threads.
    // The stored pointers point into TablaControles, which lives for the whole program. If two
    // controls shared a name, insert would keep the later one, while the case-insensitive path of
    // BuscarControl returns the earlier.
    static const QHash<QString, const TDefControl*> indice = [] {
        QHash<QString, const TDefControl*> h;
        for (const TDefControl& c : TablaControles)
            h.insert(c.Nombre.toString(), &c);
        return h;
    }();
    return indice;
}

} // namespace

// Spans over the static arrays, so callers may keep them and the pointers taken from them for the
// whole run.
std::span<const TDefControl> Controles() { return TablaControles; }
std::span<const TDefPagina> Paginas() { return TablaPaginas; }
std::span<const TDefGrupo> Grupos() { return TablaGrupos; }
std::span<const TDefBloque> Bloques() { return TablaBloques; }
std::span<const TDefTabla> Tablas() { return TablaTablas; }

// Exact matching uses the hash. The other path walks the table in order and compares only ASCII
// letters without regard to case: "SOLNOMBRE" finds solnombre, but an accented letter must match
// exactly. Names of different length are ruled out first, before any letters are compared.
const TDefControl* BuscarControl(QStringView nombre, Qt::CaseSensitivity cs)
{
    if (cs == Qt::CaseSensitive)
        return IndiceControles().value(nombre.toString(), nullptr);
    // As the data file's loader matches names: A to Z ignoring case.
    for (const TDefControl& c : TablaControles) {
        if (c.Nombre.size() != nombre.size())
            continue;
        bool igual = true;
        for (qsizetype i = 0; i < nombre.size() && igual; ++i) {
            QChar a = c.Nombre[i], b = nombre[i];
            if (a.unicode() >= 'a' && a.unicode() <= 'z')
                a = QChar(a.unicode() - 'a' + 'A');
            if (b.unicode() >= 'a' && b.unicode() <= 'z')
                b = QChar(b.unicode() - 'a' + 'A');
            igual = a == b;
        }
        if (igual)
            return &c;
    }
    return nullptr;
}

// A linear search over the ten pages that returns the first with that name, or null when none has
// it.
const TDefPagina* BuscarPagina(QStringView nombre)
{
    for (const TDefPagina& p : TablaPaginas)
        if (p.Nombre == nombre)
            return &p;
    return nullptr;
}

// The scroll names are all different in TablaPaginas, so at most one page can match; null when
// none does.
const TDefPagina* BuscarPaginaPorScroll(QStringView scroll)
{
    for (const TDefPagina& p : TablaPaginas)
        if (p.Scroll == scroll)
            return &p;
    return nullptr;
}

// Searches by the group's component name, such as Manifesta_2, not by its caption; null when none
// matches.
const TDefGrupo* BuscarGrupo(QStringView componente)
{
    for (const TDefGrupo& g : TablaGrupos)
        if (g.Componente == componente)
            return &g;
    return nullptr;
}

// Searches the six table descriptions by the name of their grid control; null for any other name.
const TDefTabla* BuscarTabla(QStringView nombre)
{
    for (const TDefTabla& t : TablaTablas)
        if (t.Nombre == nombre)
            return &t;
    return nullptr;
}

// Keeps table order, so each page's list starts with its code field. pagina4, for example, gives
// seven controls: codDOLVA_S_4, as3_nom, as3_carrec, BitBtn4, as4_nom, as4_carrec and BitBtn5.
QList<const TDefControl*> ControlesDePagina(QStringView pagina)
{
    QList<const TDefControl*> r;
    for (const TDefControl& c : TablaControles)
        if (c.Pagina == pagina)
            r.append(&c);
    return r;
}

// Only check boxes count, so another type of control with the same Grupo value is left out. Names
// come back in table order.
QStringList MiembrosDeGrupo(QStringView componente)
{
    QStringList r;
    for (const TDefControl& c : TablaControles)
        if (c.Tipo == TTipoControl::Casilla && c.Grupo == componente)
            r.append(c.Nombre.toString());
    return r;
}

// An empty name gives an empty list at once. Without that check, every control whose ObligadoSi is
// empty would match.
QStringList Dependientes(QStringView nombre)
{
    QStringList r;
    for (const TDefControl& c : TablaControles)
        if (!nombre.isEmpty() && c.ObligadoSi == nombre)
            r.append(c.Nombre.toString());
    return r;
}

// Which controls count is decided by EsCampo alone, in table order.
QStringList CamposGuardados()
{
    QStringList r;
    for (const TDefControl& c : TablaControles)
        if (c.EsCampo())
            r.append(c.Nombre.toString());
    return r;
}

// Taken from the Tabla-type controls rather than from TablaTablas. Today both give the same six
// names in the same order: GridCapital, dcd2, as2, mem2_5, mem2_6 and mem2_7.
QStringList TablasGuardadas()
{
    QStringList r;
    for (const TDefControl& c : TablaControles)
        if (c.Tipo == TTipoControl::Tabla)
            r.append(c.Nombre.toString());
    return r;
}

// Edits and memos start from their ValorInicial. Check boxes start from the same S or N letters
// that RellenarAnexo writes into the annex pages. Lists always start from the text -1, and every
// other type has nothing saved, so it gets an empty text.
QString ValorGuardadoInicial(const TDefControl& c)
{
    switch (c.Tipo) {
    case TTipoControl::Edit:
    case TTipoControl::Memo:
        return c.ValorInicial.toString();
    case TTipoControl::Casilla:
        return c.Marcada ? QStringLiteral("S") : QStringLiteral("N");
    case TTipoControl::Lista:
        return QStringLiteral("-1");
    default:
        return QString();
    }
}

} // namespace Catalogo
