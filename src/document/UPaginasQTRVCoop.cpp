/*
 * Lays out the pages of the application form by moving widgets that already exist onto a white
 * sheet; they are found by name through the lookup function given to TMaquetador. TMaquetador
 * keeps two pieces of state across calls. destino_ is the layout that receives the next rows: the
 * sheet after the constructor or Cabecera, and a section's body after Seccion. colocados_ holds
 * the focus-taking widgets in the order they were placed. A page function calls Cabecera first,
 * then Seccion and the row builders (Fila, Pregunta, Casilla, Texto, Tabla, Totales) in reading
 * order. MaquetarPagina picks the page by name and always ends with Fin.
 */
#include "UPaginasQTRVCoop.h"

#include "UCatalogoCampos.h"
#include "UControlesEx.h"
#include "UStringGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ColoresPagina {
QColor Fondo() { return QColor(0xB9, 0xBE, 0xC4); }
QColor Hoja() { return QColor(Qt::white); }
QColor Seccion() { return QColor(0xE0, 0xDD, 0xD8); } // the tabs' colour
QColor Marco() { return QColor(0x9A, 0x95, 0x8C); }
QColor Titulo() { return QColor(0x1F, 0x3A, 0x5F); }
QColor Etiqueta() { return QColor(0x30, 0x30, 0x30); }
QColor Nota() { return QColor(0x55, 0x55, 0x55); }
} // namespace ColoresPagina

namespace {

// Arial with a sans-serif style hint, so Qt picks another sans-serif face where Arial is not
// installed.
QFont FuentePagina(int puntos, bool negrita = false, bool cursiva = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(puntos);
    f.setBold(negrita);
    f.setItalic(cursiva);
    return f;
}

void FijarColorTexto(QWidget* w, const QColor& c)
{
    // Only WindowText changes, the role that labels and plain frames paint their text and lines
    // with. The widget's other colours are kept.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// The frame of a section, drawn in the frame colour (a palette colour would
// pass on to the fields inside it).
class TMarcoSeccion : public QWidget {
public:
    explicit TMarcoSeccion(QWidget* padre) : QWidget(padre) {}

protected:
    // The rectangle is shrunk by one pixel at the right and bottom. With a one-pixel pen, drawRect
    // covers one pixel more than the width and height, which would leave those edges outside the
    // widget.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(ColoresPagina::Marco());
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The caption of a check box that runs over several lines: clicking it acts
// as clicking the box.
class TEtiquetaCasilla : public QLabel {
public:
    TEtiquetaCasilla(const QString& texto, QAbstractButton* casilla, QWidget* padre)
        : QLabel(texto, padre), casilla_(casilla)
    {
        setWordWrap(true);
        setBuddy(casilla);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Acts only on a left-button release that ends inside the caption, and only while the box
        // is enabled. click() toggles the box and emits its signals as a real click would. The
        // event still goes on to QLabel.
        if (e->button() == Qt::LeftButton && casilla_ && casilla_->isEnabled() && rect().contains(e->position().toPoint())) {
            casilla_->setFocus(Qt::MouseFocusReason);
            casilla_->click();
        }
        QLabel::mouseReleaseEvent(e);
    }

private:
    // Not owned: the box has its own parent.
    QAbstractButton* casilla_;
};

// The narrowest a field may get: room for a few characters of its text.
int AnchoMinimoCampo(QWidget* campo)
{
    // Example: a TPBEditEx with MaxLength 2 is raised to 4 characters, and one with 30 is lowered
    // to 12. Other widgets, or a MaxLength of 0, get 12. The width is that many '0' advances plus
    // 14 pixels.
    const QFontMetrics fm(campo->font());
    int caracteres = 12;
    if (auto* e = qobject_cast<TPBEditEx*>(campo)) {
        if (e->MaxLength() > 0)
            caracteres = qBound(4, e->MaxLength(), 12);
    }
    return fm.horizontalAdvance(QLatin1Char('0')) * caracteres + 14;
}

// A catalog control counts as a help button when it names a help file; a null control gives false.
bool EsBotonAyuda(const Catalogo::TDefControl* c)
{
    return c && !c->FicheroAyuda.isEmpty();
}

} // namespace

// The layout is installed on the sheet and destino_ starts at it, so anything placed before the
// first Seccion lands on the sheet itself.
TMaquetador::TMaquetador(QWidget* hoja, TBuscador buscar) : hoja_(hoja), buscar_(std::move(buscar))
{
    hojaLayout_ = new QVBoxLayout(hoja_);
    hojaLayout_->setContentsMargins(20, 18, 20, 22);
    hojaLayout_->setSpacing(12);
    destino_ = hojaLayout_;
}

TMaquetador::~TMaquetador() = default;

// The line spacing of the 9-point page font, which labels, questions and notes use.
int TMaquetador::AltoLinea()
{
    return QFontMetrics(FuentePagina(9)).lineSpacing();
}

QString TMaquetador::EtiquetaPorDefecto(const QString& campo)
{
    // The catalog's field name with its first letter upper-cased ("nom" becomes "Nom"). It is
    // empty when the catalog has no such control.
    const Catalogo::TDefControl* c = Catalogo::BuscarControl(campo);
    QString t = c ? c->NombreCampo.toString() : QString();
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

QString TMaquetador::TextoBoton(const QString& boton)
{
    // Order of choice: the catalog caption, then "?" for a help button, then the three fixed
    // names, and otherwise the ellipsis. Boton compares with that same ellipsis to recognise
    // look-up buttons.
    const Catalogo::TDefControl* c = Catalogo::BuscarControl(boton);
    if (c && !c->Caption.isEmpty())
        return c->Caption.toString();
    if (EsBotonAyuda(c))
        return QStringLiteral("?");
    if (boton == QLatin1String("bt_ruta"))
        return QString::fromUtf8("Adjuntar…");
    if (boton == QLatin1String("bt_visor"))
        return QStringLiteral("Visualitzar");
    if (boton == QLatin1String("BitBtn3"))
        return QStringLiteral("Suprimir");
    // A look-up button.
    return QString::fromUtf8("…");
}

QWidget* TMaquetador::Tomar(const QString& nombre)
{
    // Q_ASSERT_X stops a debug build on a name the lookup does not know. Other builds return null,
    // and every caller shown skips or tests the result. Each widget found is recorded in
    // colocados_ in call order.
    QWidget* w = buscar_(nombre);
    Q_ASSERT_X(w, "TMaquetador", qPrintable(nombre));
    if (!w)
        return nullptr;
    colocados_.append(w);
    return w;
}

QWidget* TMaquetador::Boton(const QString& nombre)
{
    QWidget* w = Tomar(nombre);
    if (!w)
        return nullptr;
    const Catalogo::TDefControl* c = Catalogo::BuscarControl(nombre);
    // Only buttons are sized. A text already set is kept, and a QToolButton is never given one
    // here. Help buttons are fixed at 28 pixels and look-up buttons at 32; any other button gets
    // its text width plus 24 as its minimum. Tooltips are added only where none exists.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QFontMetrics fm(b->font());
        if (b->text().isEmpty() && !qobject_cast<QToolButton*>(w))
            b->setText(TextoBoton(nombre));
        if (EsBotonAyuda(c)) {
            if (b->toolTip().isEmpty())
                b->setToolTip(QStringLiteral("Ajuda"));
            b->setFixedWidth(28);
        } else if (b->text() == QString::fromUtf8("…")) {
            if (b->toolTip().isEmpty())
                b->setToolTip(QStringLiteral("Triar de la llista"));
            b->setFixedWidth(32);
        } else {
            b->setMinimumWidth(fm.horizontalAdvance(b->text()) + 24);
        }
    }
    return w;
}

QLabel* TMaquetador::Etiqueta(const QString& texto, QWidget* buddy)
{
    auto* l = new QLabel(texto, hoja_);
    l->setFont(FuentePagina(9));
    FijarColorTexto(l, ColoresPagina::Etiqueta());
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Ignored horizontally so a long label wraps within its grid column instead of widening it.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The buddy takes the label text as its accessible name only when it has none, so a name set
    // elsewhere wins.
    if (buddy) {
        l->setBuddy(buddy);
        if (buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(texto);
    }
    return l;
}

QWidget* TMaquetador::CeldaConBotones(QWidget* campo, const QStringList& botones)
{
    // Horizontal policy Ignored lets the grid's stretch decide the width. The minimum set just
    // before keeps the field from shrinking below a few characters.
    campo->setMinimumWidth(AnchoMinimoCampo(campo));
    campo->setSizePolicy(QSizePolicy::Ignored, campo->sizePolicy().verticalPolicy());
    // With no buttons the field is returned alone, without a wrapper.
    if (botones.isEmpty())
        return campo;
    auto* celda = new QWidget(hoja_);
    auto* l = new QHBoxLayout(celda);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(campo, 1);
    int minimo = campo->minimumWidth();
    for (const QString& b : botones) {
        if (QWidget* w = Boton(b)) {
            // Buttons take the field's hinted height plus 2, so they line up with it.
            w->setFixedHeight(campo->sizeHint().height() + 2);
            l->addWidget(w);
            // The cell's minimum adds each button's minimum plus the 4-pixel spacing. Example: a
            // field minimum of 100 and one look-up button (fixed at 32) give 100 + 32 + 4 = 136.
            minimo += w->minimumWidth() + 4;
        }
    }
    celda->setMinimumWidth(minimo);
    celda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return celda;
}

void TMaquetador::Cabecera(const QString& titulo, const QString& subtitulo, const QString& campoCodigo,
                           const QString& imagen)
{
    // Title and subtitle fill the left with stretch 1. The code field, fixed at 210 pixels with
    // its own label, stays at the right.
    auto* fila = new QHBoxLayout;
    fila->setSpacing(16);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t = new QLabel(titulo, hoja_);
    t->setObjectName(QStringLiteral("titol"));
    t->setFont(FuentePagina(14, true));
    FijarColorTexto(t, ColoresPagina::Titulo());
    t->setWordWrap(true);
    textos->addWidget(t);
    if (!subtitulo.isEmpty()) {
        auto* s = new QLabel(subtitulo, hoja_);
        s->setFont(FuentePagina(10));
        FijarColorTexto(s, ColoresPagina::Nota());
        textos->addWidget(s);
    }
    textos->addStretch();
    fila->addLayout(textos, 1);

    auto* codigo = new QVBoxLayout;
    codigo->setSpacing(2);
    QWidget* campo = Tomar(campoCodigo);
    campo->setFixedWidth(210);
    codigo->addWidget(Etiqueta(QString::fromUtf8("Codi de la sol·licitud"), campo));
    codigo->addWidget(campo);
    // The image is fetched with buscar_ rather than Tomar, so it is not recorded in colocados_,
    // and a name the lookup does not find is simply left out.
    if (!imagen.isEmpty()) {
        // Hidden until the application has its code.
        if (QWidget* img = buscar_(imagen))
            codigo->addWidget(img, 0, Qt::AlignRight);
    }
    codigo->addStretch();
    fila->addLayout(codigo);
    hojaLayout_->addLayout(fila);

    auto* linea = new QFrame(hoja_);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Plain);
    // A plain HLine frame draws with WindowText, so this colours the rule.
    FijarColorTexto(linea, ColoresPagina::Marco());
    hojaLayout_->addWidget(linea);
    // destino_ goes back to the sheet, so nothing after a new header lands in a section placed
    // earlier.
    destino_ = hojaLayout_;
}

void TMaquetador::Seccion(const QString& titulo)
{
    // The heading's background is filled with the section colour, since autoFillBackground paints
    // the Window role. It sits inside a TMarcoSeccion, whose 1-pixel contents margins keep
    // children off the drawn frame line.
    auto* cabecera = new QLabel(titulo, hoja_);
    cabecera->setFont(FuentePagina(10, true));
    FijarColorTexto(cabecera, ColoresPagina::Titulo());
    cabecera->setWordWrap(true);
    QPalette p = cabecera->palette();
    p.setColor(QPalette::Window, ColoresPagina::Seccion());
    cabecera->setPalette(p);
    cabecera->setAutoFillBackground(true);
    cabecera->setMargin(5);

    auto* marco = new TMarcoSeccion(hoja_);
    marco->setObjectName(QStringLiteral("seccio"));
    cabecera->setParent(marco);
    auto* l = new QVBoxLayout(marco);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    l->addWidget(cabecera);
    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(8, 8, 8, 10);
    cuerpo->setSpacing(8);
    l->addLayout(cuerpo);
    hojaLayout_->addWidget(marco);
    // From here on Fila, Pregunta and the rest add to this section's body, until the next Seccion
    // or Cabecera.
    destino_ = cuerpo;
}

void TMaquetador::SeccionConEtiqueta(const QString& etiqueta)
{
    auto* l = qobject_cast<QLabel*>(Tomar(etiqueta));
    colocados_.removeLast(); // a label takes no focus
    Seccion(l ? l->text() : QString());
    // The section's own heading is the existing label.
    if (!l)
        return;
    // The body layout is nested in the frame's layout, so its parent widget is the frame. The
    // first direct QLabel child of the frame is the heading Seccion just made.
    QWidget* marco = destino_->parentWidget();
    auto* cabecera = marco ? marco->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!cabecera)
        return;
    // The existing label takes over the generated heading's font, palette with the section colour,
    // margin and background fill, so both kinds of section look alike.
    l->setFont(cabecera->font());
    l->setPalette(cabecera->palette());
    l->setAutoFillBackground(true);
    l->setMargin(cabecera->margin());
    l->setWordWrap(true);
    // The layout hands back the item that held the old heading.
    delete marco->layout()->replaceWidget(cabecera, l);
    delete cabecera;
}

void TMaquetador::Fila(const QList<TCelda>& celdas)
{
    // Each cell is one grid column: the label in row 0 and the field with its buttons in row 1.
    // Peso becomes the column stretch even for a cell without a field, so an empty cell such as
    // C{{}, {}, 1} holds blank width. Example: weights 3 and 1 give the first column about three
    // quarters of the width.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(2);
    for (int i = 0; i < celdas.size(); ++i) {
        const TCelda& c = celdas[i];
        g->setColumnStretch(i, c.Peso);
        if (c.Campo.isEmpty())
            continue;
        QWidget* campo = Tomar(c.Campo);
        if (!campo)
            continue;
        // An empty label text falls back to the catalog's field name.
        const QString texto = c.Etiqueta.isEmpty() ? EtiquetaPorDefecto(c.Campo) : c.Etiqueta;
        g->addWidget(Etiqueta(texto, campo), 0, i);
        g->addWidget(CeldaConBotones(campo, c.Botones), 1, i);
    }
    destino_->addLayout(g);
}

void TMaquetador::Pregunta(const QString& texto, const QList<QPair<QString, QString>>& casillas, const QString& nota)
{
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(18);
    g->setVerticalSpacing(4);
    auto* pregunta = new QLabel(texto, hoja_);
    pregunta->setFont(FuentePagina(9));
    FijarColorTexto(pregunta, ColoresPagina::Etiqueta());
    pregunta->setWordWrap(true);
    pregunta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Up to three answers sit on the question's line, to its right; four or more go below it.
    const bool enLinea = casillas.size() <= 3;
    if (enLinea) {
        g->addWidget(pregunta, 0, 0, Qt::AlignVCenter);
        g->setColumnStretch(0, 1);
        for (int i = 0; i < casillas.size(); ++i) {
            auto* b = qobject_cast<QAbstractButton*>(Tomar(casillas[i].first));
            if (!b)
                continue;
            b->setText(casillas[i].second);
            b->setFont(FuentePagina(9));
            g->addWidget(b, 0, i + 1, Qt::AlignVCenter);
        }
        // With a single answer, that answer becomes the question's buddy. itemAtPosition gives
        // null when that answer was not found.
        if (casillas.size() == 1 && !pregunta->buddy())
            pregunta->setBuddy(g->itemAtPosition(0, 1) ? g->itemAtPosition(0, 1)->widget() : nullptr);
    } else {
        // Many answers: under the question, three to a row.
        g->addWidget(pregunta, 0, 0, 1, 3);
        for (int i = 0; i < casillas.size(); ++i) {
            auto* b = qobject_cast<QAbstractButton*>(Tomar(casillas[i].first));
            if (!b)
                continue;
            b->setText(casillas[i].second);
            b->setFont(FuentePagina(9));
            b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            // Answer i goes to row 1 + i / 3, column i % 3. Example: the fifth of six answers (i =
            // 4) sits at row 2, column 1.
            g->addWidget(b, 1 + i / 3, i % 3, Qt::AlignLeft);
        }
        for (int c = 0; c < 3; ++c)
            g->setColumnStretch(c, 1);
    }
    if (!nota.isEmpty()) {
        auto* n = new QLabel(nota, hoja_);
        n->setFont(FuentePagina(8, false, true));
        FijarColorTexto(n, ColoresPagina::Nota());
        n->setWordWrap(true);
        n->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The note takes the next free row, spanning either the question's column only or all
        // three columns.
        g->addWidget(n, g->rowCount(), 0, 1, enLinea ? 1 : 3);
    }
    destino_->addLayout(g);
}

void TMaquetador::Casilla(const QString& campo, const QString& texto)
{
    auto* b = qobject_cast<QAbstractButton*>(Tomar(campo));
    if (!b)
        return;
    // The box's own text is cleared and the caption goes into a TEtiquetaCasilla, which wraps and
    // still toggles the box when clicked. The accessible name keeps the text for assistive tools.
    b->setText(QString());
    auto* fila = new QHBoxLayout;
    fila->setSpacing(6);
    fila->addWidget(b, 0, Qt::AlignTop);
    auto* l = new TEtiquetaCasilla(texto, b, hoja_);
    l->setFont(FuentePagina(9));
    FijarColorTexto(l, ColoresPagina::Etiqueta());
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The box level with the caption's first line.
    const int indicador = b->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, b);
    // The height is the larger of the caption's line height and the style's indicator height, plus
    // 2. Both are aligned to the top and the caption is moved down one pixel, so the box stays
    // level with the caption's first line.
    b->setFixedHeight(qMax(l->fontMetrics().height(), indicador) + 2);
    l->setContentsMargins(0, 1, 0, 0);
    b->setAccessibleName(texto);
    fila->addWidget(l, 1);
    destino_->addLayout(fila);
}

void TMaquetador::Texto(const QString& texto)
{
    auto* l = new QLabel(texto, hoja_);
    l->setFont(FuentePagina(9));
    FijarColorTexto(l, ColoresPagina::Etiqueta());
    l->setWordWrap(true);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    destino_->addWidget(l);
}

void TMaquetador::Tabla(const QString& tabla, const QStringList& botones, const QStringList& ayuda, int altoMinimo)
{
    // Builds a button bar above the table: action buttons on the left, a stretch, then help
    // buttons on the right. The help buttons are placed through Boton, so they get text and width.
    auto* barra = new QHBoxLayout;
    barra->setSpacing(4);
    for (const QString& b : botones) {
        QWidget* w = Tomar(b);
        if (!w)
            continue;
        // Tool buttons show their text only.
        if (auto* t = qobject_cast<QToolButton*>(w))
            t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barra->addWidget(w);
    }
    barra->addStretch();
    // The table is taken between the action and help buttons, so at first it sits between them in
    // colocados_.
    QWidget* grid = Tomar(tabla);
    for (const QString& b : ayuda)
        if (QWidget* w = Boton(b))
            barra->addWidget(w);
    destino_->addLayout(barra);
    if (grid) {
        grid->setMinimumHeight(altoMinimo);
        // The table grows vertically with the page and is never shorter than altoMinimo.
        grid->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        grid->setAccessibleName(tabla);
        destino_->addWidget(grid);
    }
    // The table is reached after its buttons: keep it after them in order.
    if (grid) {
        colocados_.removeOne(grid);
        colocados_.append(grid);
    }
}

void TMaquetador::Totales(const QString& tabla)
{
    const Catalogo::TDefTabla* t = Catalogo::BuscarTabla(tabla);
    // Nothing is added when the catalog has no such table or the table has no totals.
    if (!t || t->Totales.empty())
        return;
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(2);
    int col = 0;
    // With several totals, a bold "Totals" heading sits in row 1, level with the fields. With just
    // one, an empty column of stretch 3 pushes that total to the right.
    if (t->Totales.size() > 1) {
        auto* l = new QLabel(QStringLiteral("Totals"), hoja_);
        l->setFont(FuentePagina(9, true));
        FijarColorTexto(l, ColoresPagina::Etiqueta());
        g->addWidget(l, 1, col++, Qt::AlignVCenter);
    } else {
        g->setColumnStretch(col++, 3);
    }
    for (const Catalogo::TDefTotal& total : t->Totales) {
        QWidget* campo = Tomar(total.Campo.toString());
        if (!campo)
            continue;
        // The label is "Total " plus the column title with its first letter lowered, so a column
        // "Import" gives "Total import". A column index beyond the table's columns leaves just
        // "Total ".
        QString cabecera = total.Columna < int(t->Columnas.size()) ? t->Columnas[total.Columna].Titulo.toString() : QString();
        if (!cabecera.isEmpty())
            cabecera[0] = cabecera[0].toLower();
        g->addWidget(Etiqueta(QStringLiteral("Total ") + cabecera, campo), 0, col);
        g->addWidget(CeldaConBotones(campo, {}), 1, col);
        g->setColumnStretch(col, 1);
        ++col;
    }
    destino_->addLayout(g);
}

void TMaquetador::Fin()
{
    // The final stretch keeps the content at the top when the sheet is taller than it.
    hojaLayout_->addStretch(1);
}

// ---------------------------------------------------------------------------
// The pages

namespace {

using C = TMaquetador::TCelda;

// The subtitle of every page header.
const QString Convocatoria = QStringLiteral("Convocatòria ZOVAN 2019");

void Pagina1(TMaquetador& m)
{
    // Only this page passes a header image.
    m.Cabecera(QStringLiteral("Sol·licitud d'ajut"), Convocatoria, QStringLiteral("codDOLVA_S_1"),
               QStringLiteral("IcodDOLVA_S_1"));

    m.Seccion(QStringLiteral("Dades de la persona sol·licitant"));
    m.Fila({C{"solnombre", "Nom i cognoms del representant legal", 3}, C{"soldni", "DNI / NIE", 1}});
    m.Texto(QStringLiteral("El nom es completa amb les dades del representant legal de la pestanya «Empresa / projecte»."));
    m.Fila({C{"solemp", "Nom de l'empresa", 3}, C{"solnif", "NIF de l'empresa", 1}});

    m.Seccion(QStringLiteral("Declaracions"));
    m.Texto(QStringLiteral("L'empresa sol·licitant manifesta:"));
    m.Pregunta(QStringLiteral("Que ha rebut ajuts en concepte de minimis."),
               {{"sol4", "Sí"}, {"sol3", "No"}},
               QStringLiteral("Si responeu «Sí», declareu els ajuts a la pestanya «Ajuts Minimis»."));
    m.Pregunta(QStringLiteral("Dóna autorització a KALDE per poder consultar les dades d'identitat (DNI)?"),
               {{"sol7", "Sí"}, {"sol8", "No"}});

    m.Seccion(QStringLiteral("Dades de la sol·licitud"));
    m.Fila({C{"soltip", "Tipus d'empresa", 1}, C{"solinvpre", "Cost subvencionable previst (€)", 1}});

    m.Seccion(QStringLiteral("Altres declaracions"));
    m.Pregunta(QStringLiteral("Que disposa d'una plantilla igual o superior a 25 treballadors."),
               {{"sol4_2", "Sí"}, {"sol3_2", "No"}},
               QStringLiteral("Si responeu «Sí», indiqueu les mesures adoptades a la pestanya «Assetjament sexual»."));
    m.Casilla(QStringLiteral("sol15"), QStringLiteral("L'empresa s'adhereix al codi ètic."));

    m.Seccion(QStringLiteral("Protecció de dades"));
    m.Texto(QStringLiteral("Les dades d'aquesta sol·licitud es tractaran per gestionar l'ajut sol·licitat, d'acord "
                           "amb la normativa de protecció de dades personals."));
    m.Casilla(QStringLiteral("lopd"), QStringLiteral("He llegit, entenc i accepto la Política de Privacitat."));

    m.Seccion(QStringLiteral("Remuneracions"));
    // The empty second cell keeps the amount field to about half the row.
    m.Fila({C{"importremuneracio", "Import total de les remuneracions brutes anuals (€)", 1}, C{{}, {}, 1}});
    m.Fila({C{"observac", "Observacions sobre les remuneracions", 1}});
}

void Pagina2(TMaquetador& m)
{
    m.Cabecera(QStringLiteral("Dades de l'empresa i del projecte"), Convocatoria, QStringLiteral("codDOLVA_S_2"));

    m.Seccion(QStringLiteral("Dades de l'empresa sol·licitant"));
    m.Fila({C{"dadesnom", "Nom o raó social", 4}, C{"dadesdni", "NIF", 1}});
    m.Fila({C{"dadesdirecc", "Adreça", 1}});
    m.Fila({C{"dadescp", "Codi postal", 1}, C{"dadesmunici", "Municipi", 3}, C{"dadescomarca", "Comarca", 2}});
    m.Fila({C{"dadessigla", "Sigla", 2}, C{"dadescorreo", "Adreça electrònica", 3}, C{"dadestel", "Telèfon", 1}});
    m.Fila({C{"dadesexertanc", "Darrer exercici tancat", 1}, C{"dadesfac", "Facturació (€)", 1},
            C{"dadesact", "Valor de l'actiu (€)", 1}, C{"dadesplantilla", "Plantilla (persones)", 1}});
    // The CCAE and IAE fields get look-up buttons; TextoBoton gives them their text when they have
    // none.
    m.Fila({C{"dadescnae", "CCAE", 1, {"BitBtncnae"}}, C{"dadesiae", "IAE", 1, {"BitBtn1"}},
            C{"anyf", "Any de fundació", 1}});
    m.Fila({C{"dadesact1", "Activitat de l'empresa", 1}});
    m.Fila({C{"dadesweb", "Adreça web", 1}});
    m.Fila({C{"entitat_jur", "Entitat jurídica", 2, {"Bentitat_jur"}}, C{{}, {}, 1}});

    m.Seccion(QStringLiteral("Distribució del capital"));
    // Three action buttons over the capital table and one help button at its right; 110 is the
    // table's minimum height.
    m.Tabla(QStringLiteral("GridCapital"), {"btnCapitalAfegir", "btnCapitalEliminar", "btnCapitalEditar"}, {"BitBtn2"},
            110);

    m.Seccion(QStringLiteral("Dades del projecte"));
    m.Fila({C{"projtipus", "Tipus de projecte", 2, {"BitBtn11"}}, C{{}, {}, 1}});
    m.Fila({C{"dginiral", "Data d'inici (dd/mm/aaaa)", 1}, C{"dgfinral", "Data d'acabament (dd/mm/aaaa)", 1},
            C{"projdurada", "Durada (anys)", 1}});

    m.Seccion(QStringLiteral("Representant legal"));
    m.Fila({C{"dadesreplegalnom", "Nom", 1}, C{"dadesreplegalcognom1", "Primer cognom", 1},
            C{"dadesreplegalcognom2", "Segon cognom", 1}});
    m.Fila({C{"dadescarrec", "Càrrec", 1}});
    m.Fila({C{"dadescorreoreplegal", "Adreça electrònica", 2}, C{{}, {}, 1}});

    m.Seccion(QStringLiteral("Persona de contacte"));
    m.Fila({C{"dadespersocontnom", "Nom", 1}, C{"dadespersocontcognom1", "Primer cognom", 1},
            C{"dadespersocontcognom2", "Segon cognom", 1}});

    m.Seccion(QStringLiteral("Contacte tècnic"));
    m.Fila({C{"dadesConTecnicnom", "Nom", 1}, C{"dadesConTecniccognom1", "Primer cognom", 1},
            C{"dadesConTecniccognom2", "Segon cognom", 1}});
    m.Fila({C{"dadesEmailTecnic", "Adreça electrònica", 2}, C{"dadestelfmobil", "Telèfon mòbil", 1}});

    m.Seccion(QStringLiteral("Altres dades de l'empresa"));
    m.Fila({C{"dadesdespesard", "Despesa en R+D (€)", 1}, C{"dadesfactinter", "Facturació internacional (€)", 1}});
    m.Pregunta(QStringLiteral("L’empresa compta amb un departament propi d’innovació?"),
               {{"innovacio_si", "Sí"}, {"innovacio_no", "No"}});
    m.Pregunta(QStringLiteral("És una empresa pública?"), {{"ep_si", "Sí"}, {"ep_no", "No"}},
               QStringLiteral("Només per als projectes de tipus col·lectiu."));
    m.Fila({C{"dadestipussol", "Tipus de sol·licitant", 2, {"BitBtndadestipussol"}}, C{{}, {}, 1}});
}

void Pagina2b(TMaquetador& m)
{
    m.Cabecera(QStringLiteral("Pressupost i desglossament de les despeses"), Convocatoria, QStringLiteral("codDOLVA_S_6"));

    m.Seccion(QStringLiteral("Pressupost del projecte"));
    m.Fila({C{"prestotproj", "Total cost subvencionable (€)", 1}, C{{}, {}, 2}});

    // This section's heading is the existing "Label9" label rather than a new one.
    m.SeccionConEtiqueta(QStringLiteral("Label9"));
    m.Texto(QStringLiteral("Afegiu una fila per a cada col·laboració externa amb els botons de sobre la taula."));
    // This table has no help buttons.
    m.Tabla(QStringLiteral("dcd2"), {"M_3"}, {}, 160);
    m.Totales(QStringLiteral("dcd2"));
}

void Pagina3(TMaquetador& m)
{
    m.Cabecera(QStringLiteral("Assistents a les jornades"), Convocatoria, QStringLiteral("codDOLVA_S_3"));

    m.Seccion(QStringLiteral("Assistent principal"));
    m.Fila({C{"as1_nom", "Nom i cognoms", 1}});
    m.Fila({C{"as1_carrec", "Càrrec", 1, {"BitBtnas1"}}});

    m.Seccion(QStringLiteral("Altres assistents"));
    m.Tabla(QStringLiteral("as2"), {"M_as2"}, {"BitBtn6"}, 120);

    m.Seccion(QStringLiteral("Jornades"));
    // Six answers, so they go below the question in two rows of three.
    m.Pregunta(QStringLiteral("A quina jornada col·lectiva assistirà?"),
               {{"as1_marq", "Màrqueting"}, {"as1_vendes", "Vendes"}, {"as1_oper", "Operacions"},
                {"as1_org", "Organització i control gestió"}, {"as1_rev", "Revisió 360"},
                {"as1_pre", "Presentació resultats"}});
}

void Pagina4(TMaquetador& m)
{
    m.Cabecera(QStringLiteral("Assistents a les jornades"), Convocatoria, QStringLiteral("codDOLVA_S_4"));

    m.Seccion(QStringLiteral("Assistent principal"));
    m.Fila({C{"as3_nom", "Nom i cognoms", 1}});
    m.Fila({C{"as3_carrec", "Càrrec", 1, {"BitBtn4"}}});

    m.Seccion(QStringLiteral("Segon assistent"));
    m.Fila({C{"as4_nom", "Nom i cognoms", 1}});
    m.Fila({C{"as4_carrec", "Càrrec", 1, {"BitBtn5"}}});
}

const QString NotaDeclaracion =
    QStringLiteral("Afegiu, modifiqueu o elimineu cada ajut amb els botons de sobre la taula. Els totals es calculen sols.");

void Pagina5(TMaquetador& m)
{
    m.Cabecera(QStringLiteral("Full adjunt de la declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses"),
               Convocatoria, QStringLiteral("codDOLVA_S_5"));
    m.Texto(NotaDeclaracion);
    m.Tabla(QStringLiteral("mem2_5"), {"M_mateixes"}, {"BtnMateixes"}, 260);
    m.Totales(QStringLiteral("mem2_5"));
}

// Shared by pagina6 and pagina6b: a header, the note, the table with its buttons and one help
// button, and the totals.
void PaginaMinimis(TMaquetador& m, const QString& titulo, const QString& codigo, const QString& tabla,
                   const QStringList& botones, const QString& ayuda)
{
    m.Cabecera(titulo, Convocatoria, codigo);
    m.Texto(NotaDeclaracion);
    m.Tabla(tabla, botones, {ayuda}, 260);
    m.Totales(tabla);
}

void Pagina8(TMaquetador& m)
{
    m.Cabecera(QStringLiteral("Mesures per prevenir i detectar l'assetjament sexual i l'assetjament per raó de sexe"),
               Convocatoria, QStringLiteral("codDOLVA_S_8"));
    m.Seccion(QStringLiteral("Mesures adoptades"));
    m.Texto(QStringLiteral("Marqueu les mesures que l'empresa ha adoptat o a què es compromet:"));
    const QStringList mesures = {
        QStringLiteral("Declaració de principis de tolerància zero davant l'assetjament sexual i l'assetjament per raó de sexe, difosa a tota la plantilla."),
        QStringLiteral("Protocol per prevenir, detectar i actuar davant l'assetjament sexual i l'assetjament per raó de sexe."),
        QStringLiteral("Persona o servei de referència que atén les consultes i les queixes."),
        QStringLiteral("Canal confidencial per comunicar situacions d'assetjament."),
        QStringLiteral("Formació i sensibilització de la plantilla."),
        QStringLiteral("Formació específica de les persones que intervenen en el protocol."),
        QStringLiteral("Avaluació dels riscos psicosocials amb perspectiva de gènere."),
        QStringLiteral("Inclusió de la prevenció de l'assetjament en el pla d'igualtat de l'empresa."),
        QStringLiteral("Seguiment i avaluació periòdica de les mesures adoptades."),
        QStringLiteral("Altres mesures (especifiqueu-les a continuació)."),
    };
    // Boxes are named mesures1 onwards, one per text, so the number of boxes follows the list.
    for (int i = 0; i < mesures.size(); ++i)
        m.Casilla(QStringLiteral("mesures%1").arg(i + 1), mesures[i]);
    m.Fila({C{"altres_mesures", "Altres mesures a què es compromet l'empresa", 1}});
}

void Pagina7(TMaquetador& m)
{
    m.Cabecera(QStringLiteral("Memòria del projecte"), Convocatoria, QStringLiteral("codDOLVA_S_7"));
    m.Seccion(QStringLiteral("Memòria adjunta"));
    // Four buttons follow the file field in one cell; TextoBoton gives any of them without a text
    // its caption.
    m.Fila({C{"ruta", "Fitxer de la memòria", 1, {"bt_ruta", "bt_visor", "BitBtn3", "BitBtn10"}}});
}

} // namespace

// Pages are chosen by exact name. An unknown name lays out nothing but still gets the final
// stretch from Fin.
void MaquetarPagina(const QString& pagina, TMaquetador& m)
{
    if (pagina == QLatin1String("pagina1"))
        Pagina1(m);
    else if (pagina == QLatin1String("pagina2"))
        Pagina2(m);
    else if (pagina == QLatin1String("pagina2b"))
        Pagina2b(m);
    else if (pagina == QLatin1String("pagina3"))
        Pagina3(m);
    else if (pagina == QLatin1String("pagina4"))
        Pagina4(m);
    else if (pagina == QLatin1String("pagina5"))
        Pagina5(m);
    else if (pagina == QLatin1String("pagina6"))
        PaginaMinimis(m, QStringLiteral("Full adjunt de la declaració de les ajudes rebudes/sol·licitades en concepte de minimis"),
                      QStringLiteral("codDOLVA_S_10"), QStringLiteral("mem2_6"),
                      {"btnAction1", "btnAction2", "btnAction3"}, QStringLiteral("btnBtnMinimis"));
    else if (pagina == QLatin1String("pagina6b"))
        PaginaMinimis(m, QStringLiteral("Full adjunt de la declaració de les ajudes rebudes/sol·licitades en concepte de minimis en el sector pesquer"),
                      QStringLiteral("codDOLVA_S_11"), QStringLiteral("mem2_7"),
                      {"SpeedButton4", "SpeedButton5", "SpeedButton6"}, QStringLiteral("btnMinimsPesca"));
    else if (pagina == QLatin1String("pagina8"))
        Pagina8(m);
    else if (pagina == QLatin1String("pagina7"))
        Pagina7(m);
    m.Fin();
}
