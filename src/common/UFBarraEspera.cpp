/*
 * Draws the wait window and runs the bar's animation on the GUI thread. TAnimacionBarra keeps the
 * running segment's ends and phase, and turns them into a QImage frame made of gradient bands.
 * TPanelBarra only draws its two bevels and the last frame it was handed. TFBarraEspera owns the
 * panel, the animation and a timer; each tick calls Fotograma, which advances the animation one
 * step and hands the new frame to the panel. IniciarAnimacion must run before ticks draw anything.
 * DetenerAnimacion and OcultarEspera delete the animation, so a later tick does nothing.
 */
#include "UFBarraEspera.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

// Rounds to the nearest whole number, halves to the even one.
int RedondearPar(double v)
{
    // std::nearbyint follows the current floating-point rounding mode, which by default rounds to
    // nearest with ties to even: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

QColor CaraBoton()
{
    // The active button colour of the application palette, so the bar's background follows the
    // style in use.
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

// The window's background: a gradient from silver to the button face in the
// upper half and back in the lower half, inside a lowered bevel.
class TFondoDegradado : public QWidget {
public:
    explicit TFondoDegradado(QWidget* parent) : QWidget(parent) {}

protected:
    // With the window's height of 66, mitad is 33: rows 0–32 fade from silver to the button face
    // and rows 33–65 fade back. With an odd height the lower half gets the extra row. The bevel
    // lines are drawn last, over the gradient's edge pixels.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor plata(0xC0, 0xC0, 0xC0);
        const QColor cara = CaraBoton();
        const QRect r = rect();
        const int mitad = r.height() / 2;
        QLinearGradient arriba(0, 0, 0, mitad);
        arriba.setColorAt(0, plata);
        arriba.setColorAt(1, cara);
        p.fillRect(QRect(0, 0, r.width(), mitad), arriba);
        QLinearGradient abajo(0, mitad, 0, r.height());
        abajo.setColorAt(0, cara);
        abajo.setColorAt(1, plata);
        p.fillRect(QRect(0, mitad, r.width(), r.height() - mitad), abajo);
        // Lowered inner bevel.
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
};

} // namespace

// ---------------------------------------------------------------------------
// TAnimacionBarra

TAnimacionBarra::TAnimacionBarra(int ancho, int alto, int segmentoMax)
    : ancho_(std::max(0, ancho)), alto_(std::max(0, alto)), segmentoMax_(segmentoMax), paso_(std::max(0, ancho) / 50)
{
    // Negative sizes were clamped to 0 in the initializer list. The step is the width divided by
    // 50, so a width under 50 gives a step of 0 and the segment never moves.
    Fondo = CaraBoton();
    Colores[0] = QColor(0x00, 0x00, 0xFF);
    Colores[1] = QColor(0xA6, 0xCA, 0xF0);
    Colores[2] = QColor(0xA6, 0xCA, 0xF0);
    Colores[3] = QColor(0x00, 0x00, 0xFF);
}

void TAnimacionBarra::Avanzar()
{
    // Example with the panel's 331 × 16 drawing rectangle and L = 111: the step is 6. In phase 0
    // the right end goes 6, 12, …, 114; once it passes 111 the left end follows, so the segment
    // stays 108 wide. When the right end passes 331 it is clamped there and phase 1 closes the
    // left end onto it. Phase 2 mirrors this to the left, with the right end following once the
    // left end is under W − L = 220. Phase 3 closes the right end at 0 and starts over.
    const int W = ancho_;
    const int L = segmentoMax_;
    switch (fase_) {
    case 0:
        derecha_ += paso_;
        if (derecha_ > L)
            izquierda_ += paso_;
        if (derecha_ > W) {
            derecha_ = W;
            fase_ = 1;
        }
        break;
    case 1:
        izquierda_ += paso_;
        if (izquierda_ >= derecha_) {
            izquierda_ = derecha_;
            fase_ = 2;
        }
        break;
    case 2:
        izquierda_ -= paso_;
        if (izquierda_ < W - L)
            derecha_ -= paso_;
        if (izquierda_ <= 0) {
            izquierda_ = 0;
            fase_ = 3;
        }
        break;
    default:
        derecha_ -= paso_;
        if (derecha_ <= 0) {
            derecha_ = 0;
            fase_ = 0;
        }
        break;
    }
}

// Example: extension 10 in 4 bands gives w = 2.5 and bands 3 wide starting at 0, 2, 5 and 8, the
// last one clipped to 2. Bands overlap by a pixel, so rounding leaves no gaps. A channel going
// from 0 to 255 takes 0, 64, 128 and 191: the last band never reaches `hasta`. With fewer pixels
// than bands, several bands share one start, and the later one paints over the earlier.
QList<TAnimacionBarra::Banda> TAnimacionBarra::BandasDegradado(int extension, const QColor& desde,
                                                              const QColor& hasta, int bandas)
{
    QList<Banda> r;
    if (bandas <= 0)
        bandas = 1;
    if (extension <= 0)
        return r;
    const double w = double(extension) / bandas;
    const int anchoBanda = int(w) + 1;
    auto canal = [bandas](int n, int a, int b) { return a + RedondearPar(double(n) * (b - a) / bandas); };
    for (int n = 0; n < bandas; ++n) {
        Banda b;
        b.inicio = RedondearPar(n * w);
        // This only happens when a band is narrower than a pixel. For extension 3 in 128 bands,
        // every band from n = 107 on rounds to start 3 and is dropped.
        if (b.inicio >= extension)
            continue;
        b.ancho = std::min(anchoBanda, extension - b.inicio);
        b.color = QColor(canal(n, desde.red(), hasta.red()), canal(n, desde.green(), hasta.green()),
                         canal(n, desde.blue(), hasta.blue()));
        r.append(b);
    }
    return r;
}

void TAnimacionBarra::PintarDegradado(QPainter& p, const QRect& r, const QColor& desde, const QColor& hasta,
                                     int bandas)
{
    // The bands are painted in order, so each one covers the pixel it overlaps with the band
    // before it.
    for (const Banda& b : BandasDegradado(r.width(), desde, hasta, bandas))
        p.fillRect(QRect(r.left() + b.inicio, r.top(), b.ancho, r.height()), b.color);
}

void TAnimacionBarra::PintarSegmento(QPainter& p) const
{
    // The segment is empty after phase 1 ends with both ends at the same point. Nothing is drawn,
    // only the background.
    if (derecha_ <= izquierda_)
        return;
    // Example: for ends 6 and 114 the midpoint is 60. The halves are 6–59 and 60–113, each 54 wide
    // and each in the frame's own coordinates.
    const int medio = izquierda_ + (derecha_ - izquierda_) / 2;
    const QRect mitadIzq(izquierda_, 0, medio - izquierda_, alto_);
    const QRect mitadDer(medio, 0, derecha_ - medio, alto_);
    if (fase_ <= 1) {
        PintarDegradado(p, mitadIzq, Colores[0], Colores[1]);
        PintarDegradado(p, mitadDer, Colores[2], Colores[3]);
    } else {
        PintarDegradado(p, mitadIzq, Colores[1], Colores[0]);
        PintarDegradado(p, mitadDer, Colores[3], Colores[2]);
    }
}

QImage TAnimacionBarra::Fotograma() const
{
    // Each side is kept at least 1, because a 0-sized QImage is null and the panel draws no frame
    // for a null image. The fill is needed because a new QImage's pixels are not initialised.
    QImage img(std::max(1, ancho_), std::max(1, alto_), QImage::Format_RGB32);
    img.fill(Fondo);
    QPainter p(&img);
    PintarSegmento(p);
    return img;
}

// ---------------------------------------------------------------------------
// TPanelBarra

TPanelBarra::TPanelBarra(QWidget* parent) : QFrame(parent)
{
    Fondo = CaraBoton();
    // paintEvent fills the whole rectangle with Fondo itself, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TPanelBarra::RectanguloDibujo() const
{
    // With AnchoBisel 1 the margin is 2: the 335 × 20 panel gives a 331 × 16 rectangle at (2, 2),
    // inside the two one-pixel bevel lines.
    const int m = AnchoBisel + 1;
    return rect().adjusted(m, m, -m, -m);
}

void TPanelBarra::FijarFotograma(const QImage& img)
{
    fotograma_ = img;
    // Only the drawing rectangle is repainted; the bevels around it do not change between frames.
    update(RectanguloDibujo());
}

void TPanelBarra::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Fondo);
    const QColor claro = palette().color(QPalette::Light);
    const QColor oscuro = palette().color(QPalette::Dark);
    // Lowered outer bevel, raised inner bevel.
    auto bisel = [&p](const QRect& b, const QColor& arribaIzq, const QColor& abajoDer) {
        p.setPen(arribaIzq);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(abajoDer);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    };
    // The outer bevel is drawn dark-then-light and the inner one light-then-dark. The frame is
    // drawn last, at the drawing rectangle's corner.
    bisel(r, oscuro, claro);
    bisel(r.adjusted(1, 1, -1, -1), claro, oscuro);
    if (!fotograma_.isNull())
        p.drawImage(RectanguloDibujo().topLeft(), fotograma_);
}

// ---------------------------------------------------------------------------
// TFBarraEspera

TFBarraEspera::TFBarraEspera(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FBarraEspera"));
    setFixedSize(350, 66);
    // Showing the window does not take the focus from the window the caller is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    fondo_ = new TFondoDegradado(this);
    fondo_->setObjectName(QStringLiteral("fondo"));
    fondo_->setGeometry(rect());

    labelEspera_ = new QLabel(QStringLiteral("Actualizando...."), fondo_);
    labelEspera_->setObjectName(QStringLiteral("LabelEspera"));
    labelEspera_->move(8, 8);
    // The label and the panel are children of fondo_, so they are drawn over its gradient. The
    // label's background is translucent so the gradient shows through behind the text.
    labelEspera_->setAttribute(Qt::WA_TranslucentBackground);
    labelEspera_->resize(334, 20);

    panel1_ = new TPanelBarra(fondo_);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setGeometry(8, 37, 335, 20);

    timer_ = new QTimer(this);
    timer_->setInterval(IntervaloMs);
    connect(timer_, &QTimer::timeout, this, &TFBarraEspera::Fotograma);
}

TFBarraEspera::~TFBarraEspera()
{
    // The timer is stopped before the animation is deleted, so no tick reaches a deleted object.
    // animacion_ is the only member not deleted by Qt's parent ownership.
    timer_->stop();
    delete animacion_;
}

bool TFBarraEspera::Animando() const
{
    return animacion_ && timer_->isActive();
}

void TFBarraEspera::Centrar()
{
    // The window is centred on the owner's window, or else on the active window. It falls back to
    // the primary screen's available area when that window is this one, is hidden or does not
    // exist. Example: an owner framed at (100, 100), 800 × 600, has its centre at (499, 399), so
    // this 350 × 66 window moves to (324, 366).
    QWidget* sobre = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QRect area;
    if (sobre && sobre != this && sobre->isVisible())
        area = sobre->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void TFBarraEspera::MostrarEspera(const QString& texto)
{
    // The caller disables the main window meanwhile; this window must not
    // look disabled with it.
    setEnabled(true);
    // Index 0 of colores_ is the bar's background; indexes 1–4 are handed to the animation as its
    // four segment colours.
    const QColor cara = CaraBoton();
    colores_[0] = cara;
    colores_[1] = QColor(0x00, 0x00, 0xFF);
    colores_[2] = QColor(0xA6, 0xCA, 0xF0);
    colores_[3] = QColor(0xA6, 0xCA, 0xF0);
    colores_[4] = QColor(0x00, 0x00, 0xFF);
    QFont f(QStringLiteral("Arial"), 10);
    f.setBold(true);
    labelEspera_->setFont(f);
    labelEspera_->setText(texto);
    // The window is placed, shown and raised before the animation starts. The final repaint draws
    // it at once, before the caller's long operation holds the GUI thread.
    Centrar();
    show();
    raise();
    IniciarAnimacion(panel1_);
    repaint();
}

void TFBarraEspera::OcultarEspera()
{
    DetenerAnimacion(true);
    close();
}

void TFBarraEspera::IniciarAnimacion(TPanelBarra* panel)
{
    // Any previous animation is dropped, so a second call restarts the segment at the left end in
    // phase 0.
    for (QWidget* w : findChildren<QWidget*>())
        w->setCursor(Qt::ArrowCursor);
    panel->setVisible(true);
    panel->Fondo = colores_[0].isValid() ? colores_[0] : CaraBoton();
    panel->FijarFotograma(QImage());
    panel->repaint();
    // Only non-input events are processed, so the cleared panel is drawn while clicks and keys
    // wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    timer_->stop();
    delete animacion_;
    const QRect r = panel->RectanguloDibujo();
    // The animation is sized to the panel's drawing rectangle. Its longest segment is a third of
    // the whole panel's width.
    animacion_ = new TAnimacionBarra(r.width(), r.height(), panel->width() / 3);
    animacion_->Fondo = panel->Fondo;
    for (int i = 0; i < 4; ++i)
        if (colores_[i + 1].isValid())
            animacion_->Colores[i] = colores_[i + 1];
    timer_->start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFBarraEspera::DetenerAnimacion(bool ocultar)
{
    for (QWidget* w : findChildren<QWidget*>())
        w->setCursor(Qt::ArrowCursor);
    timer_->stop();
    delete animacion_;
    // With animacion_ null, a tick that is already queued returns at once in Fotograma.
    animacion_ = nullptr;
    panel1_->Fondo = colores_[0].isValid() ? colores_[0] : CaraBoton();
    panel1_->FijarFotograma(QImage());
    // A panel left visible is repainted at once, so it shows the empty bar without waiting for the
    // event loop.
    if (ocultar)
        panel1_->hide();
    else
        panel1_->repaint();
}

void TFBarraEspera::Fotograma()
{
    // A tick that arrives after DetenerAnimacion finds no animation and does nothing.
    if (!animacion_)
        return;
    animacion_->Avanzar();
    panel1_->FijarFotograma(animacion_->Fotograma());
}
