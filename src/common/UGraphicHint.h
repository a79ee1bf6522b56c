#pragma once
// The window in which the application shows its hints (tool tips): a band
// in the button-face colour on the left, the text in bold Arial on white,
// always kept inside the desktop.
//
// InstalarHintGrafico() makes it the hint window of the whole application:
// the tool tip of every widget (QWidget::toolTip, which tool buttons take
// from their actions) is shown in it instead of Qt's own. Widgets that show
// hints of their own (the error list's rows) keep their tool tip empty and
// handle QEvent::ToolTip themselves.

#include <QRect>
#include <QString>
#include <QWidget>

class QTimer;

class TGraphicHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TGraphicHintWindow(QWidget* parent = nullptr);

    static constexpr int AnchoBanda = 18;
    static constexpr int XTexto = 20;

    // The rectangle the text needs, as hint windows compute it: the text's
    // bounding box (lines broken only where the text breaks them) plus 6
    // pixels of width and 2 of height, at (0, 0).
    QRect CalcularRectHint(const QString& texto) const;

    // Shows the text in the rectangle (global coordinates) enlarged by 20
    // pixels to the right and 14 at the bottom and kept on the desktop; on
    // top, without taking the focus.
    void ActivarHint(const QRect& rect, const QString& texto);

    // A rectangle moved so that it stays on the desktop: up when it passes
    // the bottom, left when it passes the right edge, but never left of the
    // left edge nor above the top.
    static QRect AjustarAlEscritorio(QRect r, const QRect& escritorio);

    QString Texto() const { return texto_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString texto_;
};

// Makes TGraphicHintWindow the application's hint window (once; later calls
// do nothing). Hints hide after `ocultarMs`, on a click, a key or when the
// mouse leaves the widget.
void InstalarHintGrafico(int ocultarMs = 2500);
// The application's hint window (null before InstalarHintGrafico).
TGraphicHintWindow* HintGrafico();
