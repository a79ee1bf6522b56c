#pragma once
// The questionnaire's catalogue: every control of its ten pages that holds
// data or that the rules reach by name, with the properties the form is
// built from, plus the pages, the yes/no questions (TGrupoEx), the blocks
// (TCodPuntos) and the six tables.
//
// The component name of each entry is its identity everywhere: the `nombre`
// of its `campo` (or the `id` of its `tabla`) in the data file, the place
// holder of the annex pages, the target of the error list and a source of
// the company-and-project export. Names are spelled exactly as here, case
// included.
//
// This unit creates no widget: the questionnaire creates its controls from
// these tables, in the order given, which is both the component order (the
// order in which a save writes the `campo` entries) and the tab order inside
// each page.
//
// Colours are library colour values as the form description stores them
// (blue-green-red); ColorRGB turns them into 0xAARRGGBB.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <span>

namespace Catalogo {

enum class TTipoControl : quint8 {
    Edit,          // TPBEditEx (the code fields codDOLVA_S_n included)
    Memo,          // TMemoEx
    Lista,         // TComboBoxExt
    Casilla,       // TCheckBoxEx
    Tabla,         // TStringAlignGrid
    Boton,         // bit button (look-up and help buttons, Bteditar)
    BotonRapido,   // speed button
    BarraAcciones, // action tool bar
    Imagen,        // the bar-code image of page 1
    Etiqueta,      // a label whose text the program reads
};

// Forced case of an edit's text (TPBEditEx.Caracteres).
enum class TCaracteres : quint8 { Normal, Mayusculas, Minusculas };

enum class TAlineacion : quint8 { Izquierda, Derecha, Centro };

// Library colour values (blue-green-red).
inline constexpr quint32 SinColor = 0xFFFFFFFFu;   // the form sets none
inline constexpr quint32 ColorAmarillo = 0xCDF4FEu; // a field the user types in
inline constexpr quint32 ColorBlanco = 0xFFFFFFu;   // filled by the program or a look-up
inline constexpr quint32 ColorGris = 0xEFEFEFu;     // a field that does not apply
inline constexpr quint32 ColorAmarilloVivo = 0x00FFFFu; // the library's bright yellow

// A library colour value as 0xFFRRGGBB (SinColor stays SinColor).
constexpr quint32 ColorRGB(quint32 bgr)
{
    if (bgr == SinColor)
        return SinColor;
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

// Tag of the computed fields: they stay read-only when a locked application
// is unlocked.
inline constexpr int TagCalculado = 10;

struct TDefControl {
    QStringView Nombre;       // component name
    TTipoControl Tipo = TTipoControl::Edit;
    QStringView Pagina;       // page name; empty for controls of the window itself
    QStringView NombreCampo;  // the field's name in messages
    bool Obligado = false;    // as designed; the questionnaire changes some at run time
    QStringView ObligadoSi;   // mandatory and enabled only while this control has text / is checked
    QStringView CompoFoco;    // the button that takes the focus when the field is reported
    QStringView Grupo;        // component name of the check box's TGrupoEx
    int MaxLength = 0;        // at most n characters typed; 0: no limit
    TCaracteres Caracteres = TCaracteres::Normal;
    TAlineacion Alineacion = TAlineacion::Izquierda;
    int Ayuda = 0;            // help number n (page "ajuda" n ".rvf"); 0: none
    bool Oculto = false;      // never visible
    bool SoloLectura = false; // disabled as designed
    quint32 Color = SinColor; // initial background colour
    int Tag = 0;              // TagCalculado for computed fields
    QStringView ValorInicial; // initial text of an edit
    bool Marcada = false;     // a check box checked in the form definition
    std::span<const QStringView> Elementos; // items of a list; captions of a tool bar's actions
    QStringView Caption;      // text of a button or label
    QStringView Hint;         // a button's hint
    QStringView Accion;       // the action a speed button carries
    QStringView FicheroAyuda; // help page a help button shows
    int AltoAyuda = 0;        // and the help window's size
    int AnchoAyuda = 0;

    // Builders, so the table reads like the field list it comes from.
    constexpr TDefControl Obl() const { auto c = *this; c.Obligado = true; return c; }
    constexpr TDefControl Si(QStringView v) const { auto c = *this; c.ObligadoSi = v; return c; }
    constexpr TDefControl Foco(QStringView v) const { auto c = *this; c.CompoFoco = v; return c; }
    constexpr TDefControl Grp(QStringView v) const { auto c = *this; c.Grupo = v; return c; }
    constexpr TDefControl Max(int n) const { auto c = *this; c.MaxLength = n; return c; }
    constexpr TDefControl May() const { auto c = *this; c.Caracteres = TCaracteres::Mayusculas; return c; }
    constexpr TDefControl Min() const { auto c = *this; c.Caracteres = TCaracteres::Minusculas; return c; }
    constexpr TDefControl Der() const { auto c = *this; c.Alineacion = TAlineacion::Derecha; return c; }
    constexpr TDefControl Ayu(int n) const { auto c = *this; c.Ayuda = n; return c; }
    constexpr TDefControl Ocu() const { auto c = *this; c.Oculto = true; return c; }
    constexpr TDefControl Lec() const { auto c = *this; c.SoloLectura = true; return c; }
    constexpr TDefControl Amarillo() const { auto c = *this; c.Color = ColorAmarillo; return c; }
    constexpr TDefControl Blanco() const { auto c = *this; c.Color = ColorBlanco; return c; }
    constexpr TDefControl Gris() const { auto c = *this; c.Color = ColorGris; return c; }
    constexpr TDefControl AmarilloVivo() const { auto c = *this; c.Color = ColorAmarilloVivo; return c; }
    constexpr TDefControl Calc() const { auto c = *this; c.Tag = TagCalculado; return c; }
    constexpr TDefControl Ini(QStringView v) const { auto c = *this; c.ValorInicial = v; return c; }
    constexpr TDefControl Marc() const { auto c = *this; c.Marcada = true; return c; }
    constexpr TDefControl Items(std::span<const QStringView> v) const { auto c = *this; c.Elementos = v; return c; }
    constexpr TDefControl Txt(QStringView v) const { auto c = *this; c.Caption = v; return c; }
    constexpr TDefControl Hin(QStringView v) const { auto c = *this; c.Hint = v; return c; }
    constexpr TDefControl Acc(QStringView v) const { auto c = *this; c.Accion = v; return c; }
    constexpr TDefControl PagAyuda(QStringView fichero, int alto, int ancho) const
    {
        auto c = *this;
        c.FicheroAyuda = fichero;
        c.AltoAyuda = alto;
        c.AnchoAyuda = ancho;
        return c;
    }

    // Whether a save stores it as a `campo` (edits, memos, lists, check boxes).
    constexpr bool EsCampo() const
    {
        return Tipo == TTipoControl::Edit || Tipo == TTipoControl::Memo || Tipo == TTipoControl::Lista
            || Tipo == TTipoControl::Casilla;
    }
    constexpr bool EsCalculado() const { return Tag == TagCalculado; }
};

// When a page's tab is shown.
enum class TVisibilidad : quint8 {
    Siempre,   // always
    Nunca,     // tab hidden in the form definition; nothing shows it
    SiMarcada, // while its yes-box (CasillaSi) is checked; hidden at start
};

struct TDefPagina {
    QStringView Nombre;       // tab sheet
    QStringView Titulo;       // tab caption, blanks included
    QStringView Scroll;       // the scroll box that fills the page
    int AnchoImagen = 0;      // size of the printed page it shows
    int AltoImagen = 0;
    TVisibilidad Visible = TVisibilidad::Siempre;
    QStringView CampoCodigo;  // the page's code field
    bool Validada = true;     // the mandatory rule looks at its scroll box
    bool Rueda = true;        // the scroll box moves with the mouse wheel
    // Annex pages: the yes/no question that shows the page and what
    // withdrawing the yes discards.
    QStringView Pregunta;     // TGrupoEx
    QStringView CasillaNo;
    QStringView CasillaSi;
    QStringView TablaVaciada;
    QStringView GrupoVaciado; // its boxes are unchecked and it stops being mandatory
    QStringView Marcador;     // hidden edit that holds "1" while the page is shown
    QStringView Confirmacion; // question asked before the page is hidden
};

// A yes/no question: one of its member check boxes answers it.
struct TDefGrupo {
    QStringView Componente;   // component name
    QStringView Nombre;       // the question's name in messages
    bool Obligado = false;    // as designed; changed at run time for `mesures` and `Gep`
};

// A block of fields (TCodPuntos). Nothing reads it but the form.
struct TDefBloque {
    QStringView Componente;
    QStringView Nombre;
    QStringView ImagenPDF;
};

struct TDefColumna {
    QStringView Titulo;
    int Ancho = 0;            // pixels; 0 hides the column
};

// A total field of a table: the field receives the sum of the column.
struct TDefTotal {
    QStringView Campo;
    int Columna = 0;
};

struct TDefTabla {
    QStringView Nombre;
    QStringView Pagina;
    std::span<const TDefColumna> Columnas;  // their number is the table's column count
    int ColumnaClave = 0;      // a data row is empty when this column is
    int ColumnaAjuste = 0;     // the cell marked word-wrapped in every row
    QStringView DialogoFila;   // the row dialog
    std::span<const TDefTotal> Totales;
    QStringView Fuente;        // font of the data rows
    std::span<const int> ColumnasDerecha;
    std::span<const int> ColumnasCentro;
    bool TitulosCentrados = false;  // else left-aligned
    quint32 ColorSeleccion = SinColor;
    bool SeleccionBlancaSiDeshabilitada = false;
    // Shift of right-aligned and centred cells while the vertical scroll bar
    // is shown.
    int DesplazamientoDerecha = 0;
    int DesplazamientoCentro = 0;
    // A heading written beyond the last column (never shown).
    int ColumnaFuera = -1;
    QStringView TituloFuera;
};

// Everything, in order.
std::span<const TDefControl> Controles();
std::span<const TDefPagina> Paginas();
std::span<const TDefGrupo> Grupos();
std::span<const TDefBloque> Bloques();
std::span<const TDefTabla> Tablas();

// Look-ups; null when there is none. Names compare exactly unless told
// otherwise (the data file's loader matches names ignoring case).
const TDefControl* BuscarControl(QStringView nombre, Qt::CaseSensitivity cs = Qt::CaseSensitive);
const TDefPagina* BuscarPagina(QStringView nombre);
const TDefPagina* BuscarPaginaPorScroll(QStringView scroll);
const TDefGrupo* BuscarGrupo(QStringView componente);
const TDefTabla* BuscarTabla(QStringView nombre);

// The controls of one page in tab order.
QList<const TDefControl*> ControlesDePagina(QStringView pagina);
// The check boxes of a group in form order (the group's member list).
QStringList MiembrosDeGrupo(QStringView componente);
// The controls whose ObligadoSi is the named control, in form order.
QStringList Dependientes(QStringView nombre);

// The `campo` names a save writes, in component order, and the `tabla` ids.
QStringList CamposGuardados();
QStringList TablasGuardadas();

// The value a save writes for a control still at its design-time state:
// an edit's initial text, "S" or "N" for a check box, "-1" for a list.
QString ValorGuardadoInicial(const TDefControl& c);

} // namespace Catalogo
