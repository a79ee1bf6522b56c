/*
 * Implements the shared base of the note windows, plus the programme's drawn emblem. Each time the
 * window is shown by the program, the pane is cleared, and the subclass's Rellenar adds paragraphs
 * through AnadirParrafo. The cursor then goes to the start. Closing runs through done, which sets
 * cerrando_. closeEvent and keyPressEvent use that flag and soloConBoton_ to refuse any other way
 * out while the window is visible. An event filter on the pane turns Enter into "Accepta".
 */
#include "UFNotaTexto.h"
#include "UMarcoDialogo.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

TFNotaTexto::TFNotaTexto(QWidget* parent, bool soloConBoton)
    : QDialog(parent), soloConBoton_(soloConBoton)
{
    // Left only by its button: no close button then.
    PrepararDialogo(this, !soloConBoton);
    setModal(true);

    capa_ = new QVBoxLayout(this);
    capa_->setContentsMargins(0, 0, 0, 0);
    capa_->setSpacing(0);

    memo_ = new QTextBrowser(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setOpenLinks(false);
    memo_->document()->setDocumentMargin(12);
    QFont letra(QStringLiteral("Tahoma"));
    letra.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    letra.setPointSize(9);
    memo_->setFont(letra);
    // The filter lets Return and Enter in the pane close the window instead of moving the cursor.
    memo_->installEventFilter(this);
    capa_->addWidget(memo_, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(4, 4, 4, 4);
    barra_ = new QToolBar(panel);
    barra_->setObjectName(QStringLiteral("ActionToolBar1"));
    barra_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra_->setIconSize(QSize(16, 16));
    action1_ = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Accepta"), this);
    action1_->setObjectName(QStringLiteral("Action1"));
    connect(action1_, &QAction::triggered, this, &QDialog::accept);
    barra_->addAction(action1_);
    fila->addStretch(1);
    fila->addWidget(barra_);
    fila->addStretch(1);
    capa_->addWidget(panel);
}

void TFNotaTexto::Limpiar()
{
    memo_->clear();
    // A cleared document still holds one empty block; primero_ makes the next paragraph reuse it.
    primero_ = true;
}

void TFNotaTexto::AnadirParrafo(const QString& texto)
{
    QTextCursor c(memo_->document());
    c.movePosition(QTextCursor::End);
    QTextBlockFormat formato;
    formato.setAlignment(Qt::AlignJustify);
    formato.setBottomMargin(0);
    // The first paragraph formats the existing block rather than adding one, so there is no blank
    // line on top. Three calls give exactly three blocks.
    if (primero_)
        c.setBlockFormat(formato);
    else
        c.insertBlock(formato);
    c.insertText(texto);
    primero_ = false;
}

QStringList TFNotaTexto::Parrafos() const
{
    QStringList r;
    // Each block yields one string, so a paragraph added with an empty text comes back as "".
    for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next())
        r << b.text();
    return r;
}

void TFNotaTexto::showEvent(QShowEvent* e)
{
    // Spontaneous show events, such as restoring from minimised, come from the window system and
    // leave the text as it was. Only a show by the program refills it.
    if (!e->spontaneous()) {
        // Clearing the flag on each showing makes the refusal of closes hold again for this
        // showing.
        cerrando_ = false;
        Limpiar();
        Rellenar();
        memo_->moveCursor(QTextCursor::Start);
        memo_->setFocus();
    }
    QDialog::showEvent(e);
}

void TFNotaTexto::done(int resultado)
{
    // Set before the base call, so any close that done causes is seen as coming from the button or
    // Enter and is let through.
    cerrando_ = true;
    QDialog::done(resultado);
}

void TFNotaTexto::closeEvent(QCloseEvent* e)
{
    // A hidden window's close is never refused.
    if (soloConBoton_ && !cerrando_ && isVisible()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TFNotaTexto::keyPressEvent(QKeyEvent* e)
{
    // Without this, QDialog would treat Esc as a reject and close the window.
    if (soloConBoton_ && e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFNotaTexto::eventFilter(QObject* objeto, QEvent* e)
{
    if (objeto == memo_ && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter runs the same action as the button, so it closes through done like a click.
            action1_->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, e);
}

QPixmap EmblemaZovan(const QSize& tamano)
{
    QPixmap p(tamano);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset keeps the antialiased edge of the rounded frame inside the pixmap.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(tamano)).adjusted(1, 1, -1, -1);
    QLinearGradient degradado(r.topLeft(), r.bottomLeft());
    degradado.setColorAt(0, QColor(0x1F, 0x5F, 0x9E));
    degradado.setColorAt(1, QColor(0x12, 0x3A, 0x66));
    QPainterPath marco;
    marco.addRoundedRect(r, 6, 6);
    g.fillPath(marco, degradado);
    g.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Text scales with the height, with a floor. At 80×50 the title is 16 px and the year 10 px;
    // at height 20 they are 8 px and 7 px.
    f.setPixelSize(qMax(8, tamano.height() / 3));
    g.setFont(f);
    // With the 48-pixel inner rect of a 50-high emblem, the title's box ends about 18.5 px above
    // the bottom, at y≈30.5. The year's box starts about 26.7 px down, at y≈27.7.
    g.drawText(r.adjusted(0, 0, 0, -r.height() / 2.6), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("ZOVAN"));
    f.setBold(false);
    f.setPixelSize(qMax(7, tamano.height() / 5));
    g.setFont(f);
    g.drawText(r.adjusted(0, r.height() / 1.8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("2019"));
    return p;
}
