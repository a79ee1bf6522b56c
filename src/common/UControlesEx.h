#pragma once
// The questionnaire's field controls and the components that group them.
//
// Besides its value, each field control carries what the mandatory-field
// rule and the error messages need: `Obligado` (mandatory), `ObligadoSi`
// (mandatory only while that control has text or is checked), `NombreCampo`
// (the field's name in messages), `CompoFoco` (the control that gets the
// focus instead of the field when it is reported) and its groupings
// (`TGrupoEx` for a question answered by one of several check boxes,
// `TCodPuntos` for a block of fields). The component name (objectName) is the
// field's identity everywhere.
//
// Every field control takes the field colour when created and, while
// `ColorActivo`, the colour `ColorEdit` while it has the focus. The colours
// are palette colours: do not style these controls with style sheets.
//
// Building a form: reference properties (ObligadoSi, CompoFoco, CodPuntos,
// Grupo) may be given by the target's component name with FijarReferencia
// while the form is being built, before the target exists; once every
// component is created, ResolverReferencias(form) links them all, walking the
// form in creation order, so that a group lists its check boxes in form order.
//
// Maximum lengths (`MaxLength`, 0 = none) limit what the user types or
// pastes; text the program sets is never cut. They count characters (code
// points), and a text is cut only where what the reader sees as one
// character ends: the one that does not fit whole is left out whole
// (LongitudEnCaracteres, RecortarInsercion). An edit's character filter
// (SetFiltroCaracteres) holds for every way the user puts text into it:
// typing, pasting by key, context menu, middle click or the main window's
// command, and dropping. Whatever the road, a field holds only what typing
// can put in it: a one-line field no line breaks or control characters
// (TextoDeUnaLinea), a memo no control characters but its line breaks
// (TextoDeVariasLineas), and a field that takes one value (an amount, digits,
// a date) takes a pasted text whole or not at all (SetValorPegado).

#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QString>

#include "UTextoPantalla.h"

#include <functional>
#include <optional>

class TCodPuntos;
class TGrupoEx;
class TCheckBoxEx;

// The field colour every field control takes when created (#FEF4CD) and the
// default focus colour (#D8D5F9).
QColor ColorCampo();
QColor ColorFocoPorDefecto();

// The background colour of a control as the field controls use it, and its
// setter (the base colour of edits, memos and lists; the background of
// check boxes).
QColor ColorFondoControl(const QWidget* w);
void FijarColorFondoControl(QWidget* w, const QColor& c);

// The face of the look-up windows and the tables' headings: Tahoma (or a
// like sans-serif) at the pixel size of 8 points on the 96-dpi screens they
// were designed for. Row heights are counted in pixels, so the text must not
// grow with the screen's resolution.
QFont FuenteTahoma(bool negrita);

// The text of a control (edit, memo, list, check box caption, label, or any
// object with a "text" property) and its setter. Empty for none.
QString TextoControl(const QObject* control);
void FijarTextoControl(QObject* control, const QString& texto);

// What a one-line field (and a name edit) takes of a text that comes from
// outside: what typing can put in it. Line breaks at the end of the text
// (the end of a copied line or cell) are dropped; every other line break
// (CR LF counted once; LF, CR, VT, FF, NEL and the Unicode line and
// paragraph separators) and every tab becomes one blank; the other control
// characters are dropped. Format characters (joiners, direction marks) stay:
// the keyboard enters them too.
QString TextoDeUnaLinea(const QString& texto);

// The same for a memo: each line break stays, as one "\n"; a tab stays when
// `conTabuladores` (the memo takes typed tabs) and is a blank otherwise; the
// other control characters are dropped.
QString TextoDeVariasLineas(const QString& texto, bool conTabuladores);

// Maximum lengths count characters and cut whole graphemes
// (PrincipioSinPartir, InsercionQueCabe and RecortarInsercion of
// UTextoPantalla.h).

// Keeps what goes into a plain line edit that is no questionnaire field (a
// search box) within `maximo` characters, as a field's maximum keeps it:
// counted as LongitudEnCaracteres counts, and what does not fit is left out
// whole graphemes at a time (RecortarInsercion), whether typed, pasted,
// dropped, committed by an input method or set by the program. Qt's own
// maximum, which counts UTF-16 units and would cut a character beyond U+FFFF
// in two, is lifted. The edit must have no validator of its own.
void LimitarLongitud(QLineEdit* edit, int maximo);
// The maximum LimitarLongitud gave the edit (0: none).
int LongitudLimitada(const QLineEdit* edit);

// The characters that make a text read other than it is, none of which
// shows: the bidirectional embeddings, overrides, isolates and marks
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the
// zero-width spaces and joiners (U+200B to U+200D, U+2060, U+FEFF). A name
// the user gives (an application's name is a file name, shown in lists and
// titles) never holds them; a field's value keeps them, as typing enters
// them.
bool EsCaracterOculto(QChar c);
QString SinCaracteresOcultos(const QString& texto);

// How a pasted amount written in the program's own format is typed into an
// amount field: digits with thousands points in groups of three
// ("1.234.567,8") are typed without the points ("1234567,8"). Any other text
// comes back as it is, for the field's character filter to judge.
QString ImporteTecleado(const QString& texto);

// The component of that name among the form's descendants (null for none).
QObject* BuscarComponente(const QObject* formulario, const QString& nombre);

// Reference properties given by name while a form is built.
class TReferenciasPendientes {
public:
    virtual ~TReferenciasPendientes() = default;
    // Records that `propiedad` ("ObligadoSi", "CompoFoco", "CodPuntos",
    // "Grupo") is to point at the component named `nombre`; an empty name
    // records that it points at none.
    void FijarReferencia(const QString& propiedad, const QString& nombre);
    const QList<QPair<QString, QString>>& Pendientes() const { return pendientes_; }
    void OlvidarPendientes() { pendientes_.clear(); }
    // Links the property to its target (null for none). False when the
    // property is unknown or the target has the wrong kind.
    virtual bool AsignarReferencia(const QString& propiedad, QObject* destino) = 0;

private:
    QList<QPair<QString, QString>> pendientes_;
};

// Links every reference recorded with FijarReferencia among the form's
// descendants, in creation order. Returns the number of references that
// could not be linked (target missing or of the wrong kind); each is warned
// about and left unset.
int ResolverReferencias(QObject* formulario);

// How the focus colour is applied; shared by the four field controls.
class TColorFoco {
public:
    QColor ColorEdit = ColorFocoPorDefecto();
    bool ColorActivo = true;
    // Focus arrives (true when the control was not already entered).
    bool Entrar(QWidget* w, Qt::FocusReason razon);
    // Focus leaves (true when the control is really left: not for a popup
    // of its own or another window taking the activation).
    bool Salir(QWidget* w, Qt::FocusReason razon);
    bool Dentro() const { return dentro_; }

private:
    QColor guardado_;
    bool dentro_ = false;
};

// A named block of fields. Nothing reads it but the form descriptions.
class TCodPuntos : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Nombre MEMBER Nombre)
    Q_PROPERTY(QString ImagenPDF MEMBER ImagenPDF)
public:
    explicit TCodPuntos(QObject* owner = nullptr) : QObject(owner) {}
    QString Nombre;
    QString ImagenPDF;
    // Edits, memos, lists and groups whose CodPuntos is this block, in the
    // order they joined. The block does not own them.
    QList<QObject*> Miembros() const;
    void Anadir(QObject* miembro);
    void Quitar(QObject* miembro);

private:
    QList<QPointer<QObject>> miembros_;
};

// One question answered by checking one of its member check boxes.
class TGrupoEx : public QObject, public TReferenciasPendientes {
    Q_OBJECT
    Q_PROPERTY(QString Nombre MEMBER Nombre)
    Q_PROPERTY(QString Apartado MEMBER Apartado)
    Q_PROPERTY(bool Obligado MEMBER Obligado)
    Q_PROPERTY(TCodPuntos* CodPuntos READ CodPuntos WRITE SetCodPuntos)
    Q_PROPERTY(int CodOrden MEMBER CodOrden)
public:
    explicit TGrupoEx(QObject* owner = nullptr) : QObject(owner) {}
    QString Nombre;    // the question's name in error messages
    QString Apartado;
    bool Obligado = false;
    int CodOrden = 0;
    TCodPuntos* CodPuntos() const { return codPuntos_; }
    void SetCodPuntos(TCodPuntos* c);
    // The member check boxes in the order they joined (form order). The
    // group does not own them.
    QList<TCheckBoxEx*> Miembros() const;
    void Anadir(TCheckBoxEx* c);
    void Quitar(TCheckBoxEx* c);
    bool AsignarReferencia(const QString& propiedad, QObject* destino) override;

private:
    QPointer<TCodPuntos> codPuntos_;
    QList<QPointer<TCheckBoxEx>> miembros_;
};

// Declarations the field controls share. A control using them keeps its
// focus colour in `foco_` and its condition in `obligadoSi_`; a field (edit,
// memo, list) also keeps its block in `codPuntos_` and defines SetCodPuntos.
#define ZOVAN_PROPIEDADES_CAMPO \
    Q_PROPERTY(bool Obligado MEMBER Obligado) \
    Q_PROPERTY(QString NombreCampo MEMBER NombreCampo) \
    Q_PROPERTY(QString Apartado MEMBER Apartado) \
    Q_PROPERTY(QWidget* ObligadoSi READ ObligadoSi WRITE SetObligadoSi) \
    Q_PROPERTY(TCodPuntos* CodPuntos READ CodPuntos WRITE SetCodPuntos) \
    Q_PROPERTY(int CodOrden MEMBER CodOrden)
#define ZOVAN_MIEMBROS_CAMPO \
    bool Obligado = false; \
    QString NombreCampo; \
    QString Apartado; \
    int CodOrden = 0; \
    TCodPuntos* CodPuntos() const { return codPuntos_; } \
    void SetCodPuntos(TCodPuntos* c); \
    ZOVAN_MIEMBROS_OBLIGADO_SI
#define ZOVAN_MIEMBROS_OBLIGADO_SI \
    QWidget* ObligadoSi() const { return obligadoSi_; } \
    void SetObligadoSi(QWidget* w) { obligadoSi_ = w; }
#define ZOVAN_PROPIEDADES_COLOR \
    Q_PROPERTY(QColor ColorEdit READ ColorEdit WRITE SetColorEdit) \
    Q_PROPERTY(bool ColorActivo READ ColorActivo WRITE SetColorActivo) \
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
#define ZOVAN_MIEMBROS_COLOR \
    QColor ColorEdit() const { return foco_.ColorEdit; } \
    void SetColorEdit(const QColor& c) { foco_.ColorEdit = c; } \
    bool ColorActivo() const { return foco_.ColorActivo; } \
    void SetColorActivo(bool si) { foco_.ColorActivo = si; } \
    QColor Color() const { return ColorFondoControl(this); } \
    void SetColor(const QColor& c) { FijarColorFondoControl(this, c); }
// Typing stops at MaxLength characters, counted as LongitudEnCaracteres
// counts them (0: no limit).
#define ZOVAN_PROPIEDADES_LONGITUD Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
#define ZOVAN_MIEMBROS_LONGITUD \
    int MaxLength() const { return maxLength_; } \
    void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }

// The edit of the questionnaire.
class TPBEditEx : public QLineEdit, public TReferenciasPendientes {
    Q_OBJECT
    ZOVAN_PROPIEDADES_CAMPO
    ZOVAN_PROPIEDADES_COLOR
    ZOVAN_PROPIEDADES_LONGITUD
    Q_PROPERTY(QWidget* CompoFoco READ CompoFoco WRITE SetCompoFoco)
    Q_PROPERTY(TTipoCaracter Caracteres READ Caracteres WRITE SetCaracteres)
    Q_PROPERTY(QColor TextDisabled READ TextDisabled WRITE SetTextDisabled)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool AutoSelect MEMBER AutoSelect)
public:
    enum TTipoCaracter { tcNormal, tcMayusculas, tcMinusculas };
    Q_ENUM(TTipoCaracter)

    explicit TPBEditEx(QWidget* parent = nullptr);

    ZOVAN_MIEMBROS_CAMPO
    ZOVAN_MIEMBROS_COLOR
    ZOVAN_MIEMBROS_LONGITUD
    // Kept for the form descriptions; the whole text is selected on every
    // entry whatever it says.
    bool AutoSelect = true;

    QWidget* CompoFoco() const { return compoFoco_; }
    void SetCompoFoco(QWidget* w) { compoFoco_ = w; }
    TTipoCaracter Caracteres() const { return caracteres_; }
    void SetCaracteres(TTipoCaracter t);
    QColor TextDisabled() const { return textDisabled_; }
    virtual void SetTextDisabled(const QColor& c);

    bool AsignarReferencia(const QString& propiedad, QObject* destino) override;

    // The text forced to the case `Caracteres` asks for, character by
    // character (so positions in it stay where they were).
    QString AplicarCaracteres(const QString& texto) const;

    // Which characters the user may put into the field: asked with the
    // field's text at that moment and one character. None lets everything
    // through. A typed key whose character is refused is dropped; the keys
    // that edit (Backspace, Delete), move the focus (Tab) or run an edit
    // command (copy, cut, paste, select all, undo) always pass.
    using TFiltroCaracter = std::function<bool(const QString& texto, QChar c)>;
    void SetFiltroCaracteres(TFiltroCaracter filtro) { filtro_ = std::move(filtro); }
    bool TieneFiltroCaracteres() const { return bool(filtro_); }
    // What of `texto` goes in when it is inserted into `base`: its one-line
    // form (TextoDeUnaLinea), then what the filter lets through as if it
    // were typed one character at a time.
    QString FiltrarInsercion(const QString& texto, const QString& base) const;

    // A field that takes one value (an amount, digits, a date) reads a
    // pasted or dropped text as one value, never character by character:
    // the text, without the blanks around it and as `Tecleado` says it is
    // typed (for instance without its thousands points; none: as it is),
    // goes in whole when every character of it passes the filter and it fits
    // the maximum length. Otherwise nothing goes in, the field stays as it
    // was and the message `Mensaje` gives for the pasted text is shown (the
    // one the field gives when it is left with a bad value).
    struct TValorPegado {
        std::function<QString(const QString&)> Tecleado;
        std::function<QString(const QString&)> Mensaje;
    };
    void SetValorPegado(TValorPegado valor) { valorPegado_ = std::move(valor); }
    bool TomaValorPegado() const { return bool(valorPegado_.Mensaje); }

    // Leaves the field now, as the focus moving on to another control of
    // its window would: while it is still entered, its exit runs (colour,
    // Salida and the check bound to it). For the roads that end a window
    // while the activation is elsewhere (a box, a dialog, another window),
    // where moving the focus leaves nothing. True when it was entered.
    bool Dejar();

    // Pastes the clipboard (or the selection) as the user does: through the
    // rules above, the forced case and the maximum length, in place of the
    // selected text. Nothing happens in a read-only field or when nothing
    // of the clipboard's text passes.
    void Pegar(QClipboard::Mode modo = QClipboard::Clipboard);

    // What the disabled edit draws (worked out without painting): the text
    // shown, where it starts, and whether it is drawn over the background
    // colour (only when it had to be cut to fit).
    // The text is centred vertically, as an enabled edit places it.
    struct TextoDeshabilitado {
        QString texto;
        int x = 0;
        int y = 0;   // top of the line of text
        bool conFondo = false;
    };
    TextoDeshabilitado CalcularTextoDeshabilitado() const;

signals:
    // The control was entered or left (after the focus colour changed).
    void Entrada();
    void Salida();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class TValidadorEdit;
    // The text left once the selection is replaced.
    QString TextoSinSeleccion() const;
    // What goes in when `entrante`, pasted or dropped, takes the place of
    // the characters [desde, hasta) of the text: the text to insert, or
    // nothing, with in `mensaje` the refusal to tell (empty for none).
    std::optional<QString> TextoEntrante(const QString& entrante, int desde, int hasta, QString& mensaje) const;
    bool TeclaRechazada(const QKeyEvent* e) const;
    // The menu bar took the focus: the field is left only when the focus
    // goes on from there to another control of the window.
    void EsperarVueltaDelMenu();
    QPointer<QWidget> compoFoco_;
    QPointer<QWidget> obligadoSi_;
    QPointer<TCodPuntos> codPuntos_;
    TColorFoco foco_;
    TTipoCaracter caracteres_ = tcNormal;
    QColor textDisabled_ = Qt::black;
    int maxLength_ = 0;
    QString textoConfirmado_;   // the text as last shown
    int longitudConfirmada_ = 0; // its length in characters
    bool edicionUsuario_ = false;
    TFiltroCaracter filtro_;
    TValorPegado valorPegado_;
    QMetaObject::Connection esperaMenu_;
};

// The memo of the questionnaire.
class TMemoEx : public QPlainTextEdit, public TReferenciasPendientes {
    Q_OBJECT
    ZOVAN_PROPIEDADES_CAMPO
    ZOVAN_PROPIEDADES_COLOR
    ZOVAN_PROPIEDADES_LONGITUD
    Q_PROPERTY(QString text READ Text WRITE SetText)
public:
    explicit TMemoEx(QWidget* parent = nullptr);

    ZOVAN_MIEMBROS_CAMPO
    ZOVAN_MIEMBROS_COLOR
    ZOVAN_MIEMBROS_LONGITUD
    QString Text() const { return toPlainText(); }
    void SetText(const QString& t) { setPlainText(t); }

    bool AsignarReferencia(const QString& propiedad, QObject* destino) override;
    // As TPBEditEx::Dejar.
    bool Dejar();

signals:
    void Entrada();
    void Salida();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may still be typed in place of the selection.
    int Cabida() const;
    // The text before the selection (or the cursor): where an insertion
    // goes.
    QString TextoAntesDelCursor() const;
    QPointer<QWidget> obligadoSi_;
    QPointer<TCodPuntos> codPuntos_;
    TColorFoco foco_;
    int maxLength_ = 0;
};

// The list (combo box) of the questionnaire.
class TComboBoxExt : public QComboBox, public TReferenciasPendientes {
    Q_OBJECT
    ZOVAN_PROPIEDADES_CAMPO
    ZOVAN_PROPIEDADES_COLOR
public:
    explicit TComboBoxExt(QWidget* parent = nullptr);

    ZOVAN_MIEMBROS_CAMPO
    ZOVAN_MIEMBROS_COLOR

    bool AsignarReferencia(const QString& propiedad, QObject* destino) override;
    // As TPBEditEx::Dejar.
    bool Dejar();

signals:
    void Entrada();
    void Salida();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QWidget> obligadoSi_;
    QPointer<TCodPuntos> codPuntos_;
    TColorFoco foco_;
};

// The check box of the questionnaire.
class TCheckBoxEx : public QCheckBox, public TReferenciasPendientes {
    Q_OBJECT
    Q_PROPERTY(TGrupoEx* Grupo READ Grupo WRITE SetGrupo)
    Q_PROPERTY(QWidget* ObligadoSi READ ObligadoSi WRITE SetObligadoSi)
    ZOVAN_PROPIEDADES_COLOR
public:
    explicit TCheckBoxEx(QWidget* parent = nullptr);
    explicit TCheckBoxEx(const QString& texto, QWidget* parent = nullptr);

    // Setting a group appends the check box to its members (and takes it
    // out of the group it was in); none clears the link.
    TGrupoEx* Grupo() const { return grupo_; }
    void SetGrupo(TGrupoEx* g);
    ZOVAN_MIEMBROS_OBLIGADO_SI
    ZOVAN_MIEMBROS_COLOR

    bool AsignarReferencia(const QString& propiedad, QObject* destino) override;
    // As TPBEditEx::Dejar.
    bool Dejar();

signals:
    void Entrada();
    void Salida();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QPointer<TGrupoEx> grupo_;
    QPointer<QWidget> obligadoSi_;
    TColorFoco foco_;
};

// Leaves a field control (edit, memo, list or check box) that is still
// entered, as its Dejar does; false for any other widget or a field not
// entered.
bool DejarCampo(QWidget* campo);

#undef ZOVAN_PROPIEDADES_CAMPO
#undef ZOVAN_MIEMBROS_CAMPO
#undef ZOVAN_MIEMBROS_OBLIGADO_SI
#undef ZOVAN_PROPIEDADES_COLOR
#undef ZOVAN_MIEMBROS_COLOR
#undef ZOVAN_PROPIEDADES_LONGITUD
#undef ZOVAN_MIEMBROS_LONGITUD

// The sum rule: adds and subtracts amount fields of its form and writes the
// total into its result fields.
struct TCamposItem {
    enum TSigno { sgPositivo, sgNegativo };
    QString Campo;                  // component name of a field of FormActua
    bool CampoResultado = false;    // receives the total instead of adding to it
    bool CampoEncontrado = false;   // kept for the form descriptions
    TSigno Signo = sgPositivo;
    // The item's display name.
    QString NombreMostrado() const { return Campo; }
};
using TCamposCollection = QList<TCamposItem>;

class TFuncion : public QObject {
    Q_OBJECT
public:
    // The owner is the form whose fields are summed.
    explicit TFuncion(QObject* owner = nullptr);

    TCamposCollection Campos;
    QObject* FormActua() const { return formActua_; }

    // Total = the items that are not results, read as amounts in collection
    // order and added (or subtracted for sgNegativo); items whose field is
    // missing or empty are skipped. The total, as an amount text with two
    // decimals, goes into every result field that exists. A text that is not
    // a number stops the calculation with the number error ("1001") before
    // anything is written.
    void Calcular();

private:
    QPointer<QObject> formActua_;
};

// The main window's status bar, on which controls can be placed.
class TAceptStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TAceptStatusBar(QWidget* parent = nullptr) : QStatusBar(parent) {}
};
