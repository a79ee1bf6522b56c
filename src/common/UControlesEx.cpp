#include "UControlesEx.h"

#include "UPrompter.h"
#include "UTextoPantalla.h"
#include "UUtilidades.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextCursor>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

QColor ColorCampo()
{
    return QColor(0xFE, 0xF4, 0xCD);
}

QColor ColorFocoPorDefecto()
{
    return QColor(0xD8, 0xD5, 0xF9);
}

QColor ColorFondoControl(const QWidget* w)
{
    if (!w)
        return QColor();
    if (qobject_cast<const QCheckBox*>(w))
        return w->palette().color(w->backgroundRole());
    return w->palette().color(QPalette::Base);
}

QFont FuenteTahoma(bool negrita)
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    f.setBold(negrita);
    return f;
}

void FijarColorFondoControl(QWidget* w, const QColor& c)
{
    if (!w)
        return;
    QPalette p = w->palette();
    if (qobject_cast<QCheckBox*>(w)) {
        p.setColor(w->backgroundRole(), c);
        w->setAutoFillBackground(true);
    } else {
        // Every colour group, so that a disabled field keeps its colour.
        p.setColor(QPalette::Base, c);
        if (qobject_cast<QComboBox*>(w))
            p.setColor(QPalette::Button, c);
    }
    w->setPalette(p);
    w->update();
}

QString TextoControl(const QObject* control)
{
    if (!control)
        return QString();
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(control))
        return m->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    return control->property("text").toString();
}

void FijarTextoControl(QObject* control, const QString& texto)
{
    if (!control)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(texto);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(control))
        m->setPlainText(texto);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        c->setCurrentText(texto);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(texto);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(texto);
    else
        control->setProperty("text", texto);
}

namespace {

// A character that ends a line.
bool EsSaltoDeLinea(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: // LF
    case 0x0B: // VT
    case 0x0C: // FF
    case 0x0D: // CR
    case 0x85: // NEL
        return true;
    default:
        return c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
    }
}

// The text with each line break (CR LF counted once) as `salto` and each tab
// as `tabulador` (a null character drops it); the other control characters
// are dropped.
QString CambiarSaltos(const QString& texto, QChar salto, QChar tabulador)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (EsSaltoDeLinea(c)) {
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            r += salto;
        } else if (c == QLatin1Char('\t')) {
            if (!tabulador.isNull())
                r += tabulador;
        } else if (c.category() != QChar::Other_Control) {
            r += c;
        }
    }
    return r;
}

bool EsDigitoAscii(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool SoloDigitos(QStringView t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), EsDigitoAscii);
}

} // namespace

QString TextoDeUnaLinea(const QString& texto)
{
    qsizetype fin = texto.size();
    while (fin > 0 && EsSaltoDeLinea(texto.at(fin - 1)))
        --fin;
    return CambiarSaltos(texto.left(fin), QLatin1Char(' '), QLatin1Char(' '));
}

QString TextoDeVariasLineas(const QString& texto, bool conTabuladores)
{
    return CambiarSaltos(texto, QLatin1Char('\n'), conTabuladores ? QLatin1Char('\t') : QLatin1Char(' '));
}

bool EsCaracterOculto(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || u == 0x2060
        || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF;
}

QString SinCaracteresOcultos(const QString& texto)
{
    QString r = texto;
    r.removeIf(&EsCaracterOculto);
    return r;
}

QString ImporteTecleado(const QString& texto)
{
    if (!texto.contains(QLatin1Char('.')))
        return texto;
    const qsizetype coma = texto.indexOf(QLatin1Char(','));
    const QStringView entero = QStringView(texto).left(coma < 0 ? texto.size() : coma);
    const QList<QStringView> grupos = entero.split(QLatin1Char('.'));
    // The first group holds one to three digits, every other exactly three.
    for (qsizetype i = 0; i < grupos.size(); ++i)
        if (!SoloDigitos(grupos.at(i)) || (i == 0 ? grupos.at(i).size() > 3 : grupos.at(i).size() != 3))
            return texto;
    QString r = entero.toString();
    r.remove(QLatin1Char('.'));
    if (coma >= 0)
        r += QStringView(texto).mid(coma);
    return r;
}

namespace {

// The descendants of an object in creation order, depth first.
void Descendientes(const QObject* o, QList<QObject*>& salida)
{
    for (QObject* h : o->children()) {
        salida.append(h);
        Descendientes(h, salida);
    }
}

QObject* BuscarEn(const QObject* o, const QString& nombre)
{
    for (QObject* h : o->children()) {
        if (h->objectName() == nombre)
            return h;
        if (QObject* r = BuscarEn(h, nombre))
            return r;
    }
    return nullptr;
}

} // namespace

QObject* BuscarComponente(const QObject* formulario, const QString& nombre)
{
    if (!formulario || nombre.isEmpty())
        return nullptr;
    return BuscarEn(formulario, nombre);
}

void TReferenciasPendientes::FijarReferencia(const QString& propiedad, const QString& nombre)
{
    for (auto& p : pendientes_) {
        if (p.first == propiedad) {
            p.second = nombre;
            return;
        }
    }
    pendientes_.append({propiedad, nombre});
}

int ResolverReferencias(QObject* formulario)
{
    if (!formulario)
        return 0;
    QList<QObject*> todos;
    Descendientes(formulario, todos);
    int fallos = 0;
    for (QObject* o : todos) {
        auto* r = dynamic_cast<TReferenciasPendientes*>(o);
        if (!r)
            continue;
        const auto pendientes = r->Pendientes();
        r->OlvidarPendientes();
        for (const auto& [propiedad, nombre] : pendientes) {
            QObject* destino = nombre.isEmpty() ? nullptr : BuscarComponente(formulario, nombre);
            const bool falta = !nombre.isEmpty() && !destino;
            if (falta || !r->AsignarReferencia(propiedad, destino)) {
                qWarning("%s.%s: no component \"%s\" of the right kind",
                         qPrintable(o->objectName()), qPrintable(propiedad), qPrintable(nombre));
                if (!falta)
                    r->AsignarReferencia(propiedad, nullptr);
                ++fallos;
            }
        }
    }
    return fallos;
}

namespace {

// The limit of LimitarLongitud, with the edit's text as last shown: what
// an insertion went into.
class TValidadorLongitud : public QValidator {
public:
    TValidadorLongitud(QLineEdit* edit, int maximo) : QValidator(edit), maximo_(maximo), anterior_(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { anterior_ = t; });
    }

    int Maximo() const { return maximo_; }

    State validate(QString& texto, int& pos) const override
    {
        RecortarInsercion(texto, pos, maximo_, anterior_);
        return Acceptable;
    }

    void fixup(QString& texto) const override { texto = PrincipioSinPartir(texto, maximo_); }

private:
    int maximo_;
    QString anterior_;
};

} // namespace

void LimitarLongitud(QLineEdit* edit, int maximo)
{
    if (!edit || maximo <= 0)
        return;
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new TValidadorLongitud(edit, maximo));
    if (LongitudEnCaracteres(edit->text()) > maximo)
        edit->setText(PrincipioSinPartir(edit->text(), maximo));
}

int LongitudLimitada(const QLineEdit* edit)
{
    const auto* v = edit ? dynamic_cast<const TValidadorLongitud*>(edit->validator()) : nullptr;
    return v ? v->Maximo() : 0;
}

// ---------------------------------------------------------------------------
// Focus colour

bool TColorFoco::Entrar(QWidget* w, Qt::FocusReason)
{
    if (dentro_)
        return false;
    dentro_ = true;
    if (ColorActivo) {
        guardado_ = ColorFondoControl(w);
        FijarColorFondoControl(w, ColorEdit);
        w->repaint();
    }
    return true;
}

bool TColorFoco::Salir(QWidget* w, Qt::FocusReason razon)
{
    // Opening the control's own list or switching to another window does not
    // leave the field.
    if (!dentro_ || razon == Qt::PopupFocusReason || razon == Qt::ActiveWindowFocusReason)
        return false;
    dentro_ = false;
    if (ColorActivo && guardado_.isValid()) {
        FijarColorFondoControl(w, guardado_);
        w->repaint();
    }
    guardado_ = QColor();
    return true;
}

// ---------------------------------------------------------------------------
// TCodPuntos, TGrupoEx

QList<QObject*> TCodPuntos::Miembros() const
{
    QList<QObject*> r;
    for (const auto& m : miembros_)
        if (m)
            r.append(m);
    return r;
}

void TCodPuntos::Anadir(QObject* miembro)
{
    if (miembro && !Miembros().contains(miembro))
        miembros_.append(miembro);
}

void TCodPuntos::Quitar(QObject* miembro)
{
    miembros_.removeIf([miembro](const QPointer<QObject>& m) { return !m || m == miembro; });
}

namespace {

// The CodPuntos setter shared by the members of a block.
void CambiarCodPuntos(QObject* miembro, QPointer<TCodPuntos>& actual, TCodPuntos* nuevo)
{
    if (actual == nuevo)
        return;
    if (actual)
        actual->Quitar(miembro);
    actual = nuevo;
    if (nuevo)
        nuevo->Anadir(miembro);
}

bool AsignarComun(const QString& propiedad, QObject* destino, QObject* control)
{
    if (propiedad == QLatin1String("CodPuntos")) {
        if (destino && !qobject_cast<TCodPuntos*>(destino))
            return false;
        return control->setProperty("CodPuntos", QVariant::fromValue(qobject_cast<TCodPuntos*>(destino)));
    }
    if (propiedad == QLatin1String("ObligadoSi") || propiedad == QLatin1String("CompoFoco")) {
        if (destino && !destino->isWidgetType())
            return false;
        if (control->metaObject()->indexOfProperty(propiedad.toLatin1().constData()) < 0)
            return false;
        return control->setProperty(propiedad.toLatin1().constData(),
                                    QVariant::fromValue(static_cast<QWidget*>(destino)));
    }
    return false;
}

} // namespace

void TGrupoEx::SetCodPuntos(TCodPuntos* c)
{
    CambiarCodPuntos(this, codPuntos_, c);
}

QList<TCheckBoxEx*> TGrupoEx::Miembros() const
{
    QList<TCheckBoxEx*> r;
    for (const auto& m : miembros_)
        if (m)
            r.append(m);
    return r;
}

void TGrupoEx::Anadir(TCheckBoxEx* c)
{
    if (c && !Miembros().contains(c))
        miembros_.append(c);
}

void TGrupoEx::Quitar(TCheckBoxEx* c)
{
    miembros_.removeIf([c](const QPointer<TCheckBoxEx>& m) { return !m || m == c; });
}

bool TGrupoEx::AsignarReferencia(const QString& propiedad, QObject* destino)
{
    if (propiedad != QLatin1String("CodPuntos"))
        return false;
    return AsignarComun(propiedad, destino, this);
}

// ---------------------------------------------------------------------------
// TPBEditEx

// Forces the case and keeps typing within the maximum length. Text the
// program sets passes through here too: its case is forced, its length kept.
class TValidadorEdit : public QValidator {
public:
    explicit TValidadorEdit(TPBEditEx* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& texto, int& pos) const override
    {
        texto = edit_->AplicarCaracteres(texto);
        const int max = edit_->maxLength_;
        if (!edit_->edicionUsuario_ || max <= 0)
            return Acceptable;
        const int antes = edit_->longitudConfirmada_;
        const qsizetype longitud = LongitudEnCaracteres(texto);
        // What was just typed or pasted ends at the caret: as much of it as
        // goes beyond the limit is dropped, whole graphemes only. A value
        // the program set longer than the limit is not cut by typing into
        // it.
        if (longitud > max && longitud > antes)
            RecortarInsercion(texto, pos, std::max(max, antes), edit_->textoConfirmado_);
        return Acceptable;
    }

private:
    TPBEditEx* edit_;
};

TPBEditEx::TPBEditEx(QWidget* parent) : QLineEdit(parent)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(8);
    setFont(f);
    SetColor(ColorCampo());
    resize(100, sizeHint().height());
    setValidator(new TValidadorEdit(this));
    // Qt's own limit (32,767 characters by default) would cut a longer
    // value the program sets; MaxLength limits typing instead.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        textoConfirmado_ = t;
        longitudConfirmada_ = int(LongitudEnCaracteres(t));
    });
}

void TPBEditEx::SetCodPuntos(TCodPuntos* c)
{
    CambiarCodPuntos(this, codPuntos_, c);
}

void TPBEditEx::SetCaracteres(TTipoCaracter t)
{
    caracteres_ = t;
    const QString forzado = AplicarCaracteres(text());
    if (forzado != text()) {
        const int pos = cursorPosition();
        setText(forzado);
        setCursorPosition(pos);
    }
}

void TPBEditEx::SetTextDisabled(const QColor& c)
{
    textDisabled_ = c;
    if (!isEnabled())
        update();
}

QString TPBEditEx::AplicarCaracteres(const QString& texto) const
{
    if (caracteres_ == tcNormal)
        return texto;
    QString r = texto;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        r[i] = caracteres_ == tcMayusculas ? c.toUpper() : c.toLower();
    }
    return r;
}

bool TPBEditEx::AsignarReferencia(const QString& propiedad, QObject* destino)
{
    return AsignarComun(propiedad, destino, this);
}

void TPBEditEx::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (foco_.Entrar(this, e->reason())) {
        emit Entrada();
        // A click places the caret after the focus arrives: select once the
        // click is handled.
        selectAll();
        QPointer<TPBEditEx> yo(this);
        QTimer::singleShot(0, this, [yo] {
            if (yo && yo->hasFocus())
                yo->selectAll();
        });
    }
}

void TPBEditEx::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The menu bar taking the keyboard (Alt, or a menu's mnemonic) does not
    // leave the field: a command chosen there finds the field as the user
    // left it, and checks it itself. The field is left when the focus goes
    // on from the menu bar to another control of its window.
    if (e->reason() == Qt::MenuBarFocusReason && foco_.Dentro()) {
        EsperarVueltaDelMenu();
        return;
    }
    if (foco_.Salir(this, e->reason()))
        emit Salida();
}

void TPBEditEx::EsperarVueltaDelMenu()
{
    if (esperaMenu_)
        return;
    esperaMenu_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        if (ahora != this
            && (!ahora || qobject_cast<QMenuBar*>(ahora) || qobject_cast<QMenu*>(ahora) || ahora->window() != window()))
            return;
        disconnect(esperaMenu_);
        esperaMenu_ = {};
        if (ahora != this && foco_.Salir(this, Qt::OtherFocusReason))
            emit Salida();
    });
}

bool TPBEditEx::Dejar()
{
    if (esperaMenu_) {
        disconnect(esperaMenu_);
        esperaMenu_ = {};
    }
    if (!foco_.Salir(this, Qt::OtherFocusReason))
        return false;
    emit Salida();
    return true;
}

QString TPBEditEx::TextoSinSeleccion() const
{
    QString t = text();
    if (hasSelectedText())
        t.remove(selectionStart(), selectedText().size());
    return t;
}

QString TPBEditEx::FiltrarInsercion(const QString& texto, const QString& base) const
{
    const QString linea = TextoDeUnaLinea(texto);
    if (!filtro_)
        return linea;
    QString resultado;
    QString actual = base;
    for (QChar c : linea) {
        if (!filtro_(actual, c))
            continue;
        resultado += c;
        actual += c;
    }
    return resultado;
}

std::optional<QString> TPBEditEx::TextoEntrante(const QString& entrante, int desde, int hasta, QString& mensaje) const
{
    mensaje.clear();
    QString base = text();
    base.remove(desde, hasta - desde);
    if (!TomaValorPegado()) {
        const QString pasa = FiltrarInsercion(entrante, base);
        if (pasa.isEmpty())
            return std::nullopt;
        return pasa;
    }
    // One value: all of it or nothing, never another value made of the
    // characters the filter happens to let through.
    const QString valor = TextoDeUnaLinea(entrante).trimmed();
    if (valor.isEmpty())
        return std::nullopt;
    const QString tecleado = valorPegado_.Tecleado ? valorPegado_.Tecleado(valor) : valor;
    const bool cabe = maxLength_ <= 0 || LongitudEnCaracteres(base) + LongitudEnCaracteres(tecleado) <= maxLength_;
    if (tecleado.isEmpty() || !cabe || FiltrarInsercion(tecleado, base) != tecleado) {
        mensaje = valorPegado_.Mensaje(valor);
        return std::nullopt;
    }
    return tecleado;
}

void TPBEditEx::Pegar(QClipboard::Mode modo)
{
    if (isReadOnly())
        return;
    const int desde = hasSelectedText() ? selectionStart() : cursorPosition();
    const int hasta = hasSelectedText() ? selectionEnd() : desde;
    QString mensaje;
    const std::optional<QString> pasa = TextoEntrante(QGuiApplication::clipboard()->text(modo), desde, hasta, mensaje);
    if (!pasa) {
        if (!mensaje.isEmpty())
            Prompter().Informar(mensaje);
        return;
    }
    edicionUsuario_ = true;
    insert(*pasa);
    edicionUsuario_ = false;
}

bool TPBEditEx::TeclaRechazada(const QKeyEvent* e) const
{
    if (!filtro_)
        return false;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return false;
    default:
        break;
    }
    // The edit commands' chords are commands, not characters.
    for (QKeySequence::StandardKey k : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::SelectAll,
                                        QKeySequence::Undo, QKeySequence::Redo})
        if (e->matches(k))
            return false;
    const QString t = e->text();
    if (t.isEmpty())
        return false;
    QString actual = text();
    for (QChar c : t) {
        if (!filtro_(actual, c))
            return true;
        actual += c;
    }
    return false;
}

void TPBEditEx::keyPressEvent(QKeyEvent* e)
{
    // Pasting by key (and by the main window's command, which sends the
    // key) goes through the field's rules like every other paste.
    if (e->matches(QKeySequence::Paste)) {
        Pegar();
        e->accept();
        return;
    }
    // The line edit would type a line or paragraph separator as it comes:
    // it is a blank here, as in every other text that comes in.
    auto separador = [](QChar c) {
        return c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
    };
    QString tecleado = e->text();
    if (!isReadOnly() && std::any_of(tecleado.begin(), tecleado.end(), separador)) {
        std::replace_if(tecleado.begin(), tecleado.end(), separador, QChar(u' '));
        const QString pasa = FiltrarInsercion(tecleado, TextoSinSeleccion());
        if (!pasa.isEmpty()) {
            edicionUsuario_ = true;
            insert(pasa);
            edicionUsuario_ = false;
        }
        e->accept();
        return;
    }
    if (TeclaRechazada(e)) {
        e->accept();
        return;
    }
    const bool deshacer = e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
    edicionUsuario_ = !deshacer;
    QLineEdit::keyPressEvent(e);
    edicionUsuario_ = false;
    // Enter and Escape end here: a dialog's default or cancel button must
    // not act on them.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        e->accept();
        break;
    default:
        break;
    }
}

void TPBEditEx::inputMethodEvent(QInputMethodEvent* e)
{
    const QString pasa = FiltrarInsercion(e->commitString(), TextoSinSeleccion());
    edicionUsuario_ = true;
    if (pasa != e->commitString()) {
        QInputMethodEvent filtrado(e->preeditString(), e->attributes());
        filtrado.setCommitString(pasa, e->replacementStart(), e->replacementLength());
        QLineEdit::inputMethodEvent(&filtrado);
        e->accept();
    } else {
        QLineEdit::inputMethodEvent(e);
    }
    edicionUsuario_ = false;
}

void TPBEditEx::dropEvent(QDropEvent* e)
{
    const QMimeData* datos = e->mimeData();
    if (isReadOnly() || !datos || !datos->hasText()) {
        edicionUsuario_ = true;
        QLineEdit::dropEvent(e);
        edicionUsuario_ = false;
        return;
    }
    // Text moved within the field leaves its place first. Where the text
    // lands does not change what the rules let in.
    const bool mueve = e->source() == this && hasSelectedText();
    const int desde = mueve ? selectionStart() : int(text().size());
    const int hasta = mueve ? selectionEnd() : desde;
    QString mensaje;
    const std::optional<QString> pasa = TextoEntrante(datos->text(), desde, hasta, mensaje);
    if (!pasa) {
        e->ignore();
        // Told once the drop is over: the source of the drag is still
        // waiting for its answer.
        if (!mensaje.isEmpty())
            QTimer::singleShot(0, this, [mensaje] { Prompter().Informar(mensaje); });
        return;
    }
    QMimeData filtrado;
    filtrado.setText(*pasa);
    QDropEvent otro(e->position(), e->possibleActions(), &filtrado, e->buttons(), e->modifiers(), e->type());
    otro.setDropAction(e->dropAction());
    edicionUsuario_ = true;
    QLineEdit::dropEvent(&otro);
    edicionUsuario_ = false;
    e->setDropAction(otro.dropAction());
    e->setAccepted(otro.isAccepted());
}

void TPBEditEx::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection where the window system has
    // one (X11), through the field's rules.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            Pegar(QClipboard::Selection);
        }
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TPBEditEx::contextMenuEvent(QContextMenuEvent* e)
{
    // The standard menu, its "Paste" through the field's rules.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The entry is the one Qt connected to paste(), by name or by address.
    for (QAction* a : menu->actions()) {
        const bool porNombre = QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(paste()));
        const bool porDireccion = QObject::disconnect(a, &QAction::triggered, this, &QLineEdit::paste);
        if (porNombre || porDireccion)
            connect(a, &QAction::triggered, this, [this] { Pegar(); });
    }
    edicionUsuario_ = true;
    menu->exec(e->globalPos());
    edicionUsuario_ = false;
    e->accept();
}

TPBEditEx::TextoDeshabilitado TPBEditEx::CalcularTextoDeshabilitado() const
{
    TextoDeshabilitado r;
    const QFontMetrics fm(font());
    const int ancho = width();
    // Characters are dropped from the end until the text fits, found by
    // halves over a bounded beginning: a value of any length is drawn in
    // the same time.
    r.texto = PrincipioQueCabe(text(), fm, ancho);
    const bool cabe = r.texto.size() == text().size();
    const int tw = fm.horizontalAdvance(r.texto);
    r.conFondo = !cabe;
    const Qt::Alignment a = alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        r.x = ancho / 2 - tw / 2;
    else if (a & Qt::AlignRight)
        r.x = ancho - tw - ((hasFrame() && cabe) ? 5 : 1);
    else
        r.x = 1;
    r.y = std::max(1, (height() - fm.height() + 1) / 2);
    return r;
}

void TPBEditEx::paintEvent(QPaintEvent* e)
{
    if (isEnabled()) {
        QLineEdit::paintEvent(e);
        return;
    }
    // Disabled: the text in TextDisabled over the field's colour, legible
    // whatever the style does with disabled edits.
    QPainter p(this);
    const QColor fondo = Color();
    const QRect r = rect();
    if (hasFrame()) {
        p.fillRect(r, Qt::black);
        p.fillRect(r.adjusted(1, 1, -1, -1), fondo);
    } else {
        p.fillRect(r, fondo);
    }
    const TextoDeshabilitado t = CalcularTextoDeshabilitado();
    p.setFont(font());
    const QFontMetrics fm(font());
    if (t.conFondo)
        p.fillRect(QRect(t.x, t.y, fm.horizontalAdvance(t.texto), fm.height()), fondo);
    p.setPen(textDisabled_);
    p.drawText(t.x, t.y + fm.ascent(), t.texto);
}

// ---------------------------------------------------------------------------
// TMemoEx

namespace {

// The memo's layout. It chooses how the text wraps (AjusteAcotado) before
// any line of it is laid out: when a block is first measured (a cursor
// moving over a text just set, inside the setter's own edit) and when the
// document reports a change, whoever made it (the program's setters,
// typing, pasting, undo). A long run without blanks is then wrapped
// anywhere and laid out in bounded time. A wrapping the program chose
// itself (none, or at word boundaries only) is left alone.
class TDisposicionAcotada : public QPlainTextDocumentLayout {
public:
    explicit TDisposicionAcotada(QTextDocument* d) : QPlainTextDocumentLayout(d) {}

    QRectF blockBoundingRect(const QTextBlock& bloque) const override
    {
        // Only this block is looked at: a run without blanks never spans
        // two blocks.
        if (AjusteAcotado(bloque.text()) == QTextOption::WrapAnywhere)
            Ajustar(QTextOption::WrapAnywhere);
        return QPlainTextDocumentLayout::blockBoundingRect(bloque);
    }

protected:
    void documentChanged(int desde, int quitados, int anadidos) override
    {
        // Changing the wrapping lays the whole document out again, the
        // change with it.
        if (Ajustar(AjusteAcotado(document()->toPlainText())))
            return;
        QPlainTextDocumentLayout::documentChanged(desde, quitados, anadidos);
    }

private:
    // Sets the wrapping; true when it changed.
    bool Ajustar(QTextOption::WrapMode modo) const
    {
        QTextDocument* d = document();
        QTextOption opcion = d->defaultTextOption();
        const QTextOption::WrapMode actual = opcion.wrapMode();
        const bool nuestro = actual == QTextOption::WrapAtWordBoundaryOrAnywhere
            || (actual == QTextOption::WrapAnywhere && cambiado_);
        if (actual == modo || !nuestro)
            return false;
        cambiado_ = modo == QTextOption::WrapAnywhere;
        opcion.setWrapMode(modo);
        d->setDefaultTextOption(opcion);
        return true;
    }

    mutable bool cambiado_ = false; // wrapped anywhere because of a long run
};

} // namespace

TMemoEx::TMemoEx(QWidget* parent) : QPlainTextEdit(parent)
{
    auto* documento = new QTextDocument(this);
    documento->setDocumentLayout(new TDisposicionAcotada(documento));
    setDocument(documento);
    SetColor(ColorCampo());
}

void TMemoEx::SetCodPuntos(TCodPuntos* c)
{
    CambiarCodPuntos(this, codPuntos_, c);
}

bool TMemoEx::AsignarReferencia(const QString& propiedad, QObject* destino)
{
    return AsignarComun(propiedad, destino, this);
}

void TMemoEx::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    if (foco_.Entrar(this, e->reason()))
        emit Entrada();
}

void TMemoEx::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (foco_.Salir(this, e->reason()))
        emit Salida();
}

bool TMemoEx::Dejar()
{
    if (!foco_.Salir(this, Qt::OtherFocusReason))
        return false;
    emit Salida();
    return true;
}

int TMemoEx::Cabida() const
{
    if (maxLength_ <= 0)
        return INT_MAX;
    const QTextCursor c = textCursor();
    const qsizetype seleccion = LongitudEnCaracteres(c.selectedText());
    return int(std::max<qsizetype>(0, maxLength_ - (LongitudEnCaracteres(toPlainText()) - seleccion)));
}

QString TMemoEx::TextoAntesDelCursor() const
{
    // Positions in the document count one per line break, as the plain
    // text does.
    return toPlainText().left(textCursor().selectionStart());
}

namespace {

// Whether the text editor types the key's text (QPlainTextEdit's rule):
// Enter and Return break the line unless Control, Alt or Meta is held; a
// format character (a joiner, a soft hyphen, a direction mark, a tag) goes
// in whatever the modifiers, since some keyboards type them with Control;
// otherwise Control alone or with Shift is a command, and a printable
// character, one of private use, one beyond U+FFFF (a pair of surrogates)
// or, where the editor keeps tabs, a tab goes in, with Alt, AltGr or none.
bool TeclaEscribe(const QKeyEvent* e, bool tabuladores)
{
    const QString t = e->text();
    if (t.isEmpty())
        return false;
    const Qt::KeyboardModifiers m = e->modifiers();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return !(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QChar c = t.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse
        || (c.isHighSurrogate() && t.size() > 1 && t.at(1).isLowSurrogate())
        || (tabuladores && c == QLatin1Char('\t'));
}

} // namespace

void TMemoEx::keyPressEvent(QKeyEvent* e)
{
    // What one key types goes in whole or not at all: every key the editor
    // would type, whatever it types (an invisible joiner, a soft hyphen, a
    // tag character, a letter typed with Alt or AltGr).
    if (maxLength_ > 0 && !isReadOnly() && TeclaEscribe(e, !tabChangesFocus())
        && LongitudEnCaracteres(e->text()) > Cabida()) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TMemoEx::inputMethodEvent(QInputMethodEvent* e)
{
    const QString entra = InsercionQueCabe(TextoAntesDelCursor(), TextoDeVariasLineas(e->commitString(), !tabChangesFocus()),
                                           Cabida());
    if (entra != e->commitString()) {
        QInputMethodEvent recortado(e->preeditString(), e->attributes());
        recortado.setCommitString(entra, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&recortado);
        e->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void TMemoEx::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Every paste, drop and middle click: the lines as typed, within the
    // maximum length.
    textCursor().insertText(
        InsercionQueCabe(TextoAntesDelCursor(), TextoDeVariasLineas(source->text(), !tabChangesFocus()), Cabida()));
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------
// TComboBoxExt

TComboBoxExt::TComboBoxExt(QWidget* parent) : QComboBox(parent)
{
    SetColor(ColorCampo());
}

void TComboBoxExt::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText = TextoVisible(opt.currentText);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    // Styles draw a list as a button; the field colour goes where the text
    // is, as in an edit.
    if (!isEditable()) {
        const QRect campo = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        p.fillRect(campo, Color());
    }
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void TComboBoxExt::SetCodPuntos(TCodPuntos* c)
{
    CambiarCodPuntos(this, codPuntos_, c);
}

bool TComboBoxExt::AsignarReferencia(const QString& propiedad, QObject* destino)
{
    return AsignarComun(propiedad, destino, this);
}

void TComboBoxExt::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    if (foco_.Entrar(this, e->reason()))
        emit Entrada();
}

void TComboBoxExt::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    if (foco_.Salir(this, e->reason()))
        emit Salida();
}

bool TComboBoxExt::Dejar()
{
    if (!foco_.Salir(this, Qt::OtherFocusReason))
        return false;
    emit Salida();
    return true;
}

// ---------------------------------------------------------------------------
// TCheckBoxEx

TCheckBoxEx::TCheckBoxEx(QWidget* parent) : QCheckBox(parent)
{
    SetColor(ColorCampo());
}

TCheckBoxEx::TCheckBoxEx(const QString& texto, QWidget* parent) : QCheckBox(texto, parent)
{
    SetColor(ColorCampo());
}

void TCheckBoxEx::SetGrupo(TGrupoEx* g)
{
    if (grupo_ == g) {
        if (g)
            g->Anadir(this);
        return;
    }
    if (grupo_)
        grupo_->Quitar(this);
    grupo_ = g;
    if (g)
        g->Anadir(this);
}

bool TCheckBoxEx::AsignarReferencia(const QString& propiedad, QObject* destino)
{
    if (propiedad == QLatin1String("Grupo")) {
        if (destino && !qobject_cast<TGrupoEx*>(destino))
            return false;
        SetGrupo(qobject_cast<TGrupoEx*>(destino));
        return true;
    }
    if (propiedad == QLatin1String("ObligadoSi"))
        return AsignarComun(propiedad, destino, this);
    return false;
}

void TCheckBoxEx::focusInEvent(QFocusEvent* e)
{
    QCheckBox::focusInEvent(e);
    if (foco_.Entrar(this, e->reason()))
        emit Entrada();
}

void TCheckBoxEx::focusOutEvent(QFocusEvent* e)
{
    QCheckBox::focusOutEvent(e);
    if (foco_.Salir(this, e->reason()))
        emit Salida();
}

bool TCheckBoxEx::Dejar()
{
    if (!foco_.Salir(this, Qt::OtherFocusReason))
        return false;
    emit Salida();
    return true;
}

bool DejarCampo(QWidget* campo)
{
    if (auto* e = qobject_cast<TPBEditEx*>(campo))
        return e->Dejar();
    if (auto* m = qobject_cast<TMemoEx*>(campo))
        return m->Dejar();
    if (auto* c = qobject_cast<TComboBoxExt*>(campo))
        return c->Dejar();
    if (auto* b = qobject_cast<TCheckBoxEx*>(campo))
        return b->Dejar();
    return false;
}

// ---------------------------------------------------------------------------
// TFuncion

TFuncion::TFuncion(QObject* owner) : QObject(owner), formActua_(owner)
{
}

void TFuncion::Calcular()
{
    double total = 0;
    for (const TCamposItem& item : Campos) {
        if (item.CampoResultado)
            continue;
        QObject* campo = BuscarComponente(formActua_, item.Campo);
        if (!campo)
            continue;
        const QString texto = TextoControl(campo);
        if (texto.isEmpty())
            continue;
        const double valor = TextoANumero(QuitarFormatoNumero(texto));
        if (item.Signo == TCamposItem::sgNegativo)
            total -= valor;
        else
            total += valor;
    }
    const QString resultado = NumeroATexto(total);
    for (const TCamposItem& item : Campos) {
        if (!item.CampoResultado)
            continue;
        if (QObject* campo = BuscarComponente(formActua_, item.Campo))
            FijarTextoControl(campo, resultado);
    }
}
