#pragma once
// The wait window shown while a long operation runs: a message and a bar on
// which a segment runs to and fro.
//
// Qt draws widgets on the GUI thread only, so the bar is not animated by a
// thread of its own: a 25 ms timer of the window moves the segment and
// repaints the bar whenever the GUI thread lets events through (the long
// operations do at least that often while they wait for outside programs).
// Nothing runs once OcultarEspera returns, so the window may be deleted
// right after it.

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;
class QPainter;
class QTimer;

// The arithmetic of the running segment, without any widget.
class TAnimacionBarra {
public:
    // W × H: the drawing rectangle; `segmentoMax`: the longest segment.
    TAnimacionBarra(int ancho, int alto, int segmentoMax);

    int Ancho() const { return ancho_; }
    int Alto() const { return alto_; }
    int SegmentoMax() const { return segmentoMax_; }
    int Paso() const { return paso_; }   // W / 50
    int Izquierda() const { return izquierda_; }
    int Derecha() const { return derecha_; }
    // 0 growing to the right, 1 closing at the right end, 2 growing to the
    // left, 3 closing at the left end.
    int Fase() const { return fase_; }

    // Moves the segment one step.
    void Avanzar();

    // Colours: the bar's background and the four colours of the segment
    // (blue, sky blue, sky blue, blue: a light centre while it moves right,
    // a dark one while it moves left).
    QColor Fondo;
    QColor Colores[4];

    // One band of a gradient: where it starts (from the rectangle's edge),
    // its width and its colour.
    struct Banda {
        int inicio = 0;
        int ancho = 0;
        QColor color;
        bool operator==(const Banda&) const = default;
    };
    // A horizontal gradient over `extension` pixels in `bandas` bands (0 is
    // taken as 1): band n starts at round(n × w), w = extension / bandas, is
    // trunc(w) + 1 wide (clipped to the extension) and has, per channel,
    // desde + round(n × (hasta − desde) / bandas). Halves round to even.
    static QList<Banda> BandasDegradado(int extension, const QColor& desde, const QColor& hasta, int bandas = 128);
    static void PintarDegradado(QPainter& p, const QRect& r, const QColor& desde, const QColor& hasta, int bandas = 128);
    // The segment [Izquierda, Derecha] × [0, H] in two gradient halves.
    void PintarSegmento(QPainter& p) const;
    // One frame: W × H of background with the segment on it.
    QImage Fotograma() const;

private:
    int ancho_, alto_, segmentoMax_, paso_;
    int izquierda_ = 0;
    int derecha_ = 0;
    int fase_ = 0;
};

// The bar: a flat panel with a raised inner and a lowered outer bevel, on
// which the animation's frames are drawn.
class TPanelBarra : public QFrame {
    Q_OBJECT
public:
    explicit TPanelBarra(QWidget* parent = nullptr);
    static constexpr int AnchoBisel = 1;
    // The panel's area shrunk on every side by the bevel width + 1.
    QRect RectanguloDibujo() const;
    QColor Fondo;
    // The frame drawn at the drawing rectangle's corner; a null image draws
    // none.
    void FijarFotograma(const QImage& img);
    const QImage& Fotograma() const { return fotograma_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage fotograma_;
};

class TFBarraEspera : public QWidget {
    Q_OBJECT
public:
    // The owner's window is the one the wait window is centred on (the
    // active window when there is no owner).
    explicit TFBarraEspera(QWidget* owner = nullptr);
    ~TFBarraEspera() override;

    // Puts the text in the label, starts the bar and shows the window at
    // once.
    void MostrarEspera(const QString& texto);
    // Stops the bar, hides it and closes the window.
    void OcultarEspera();

    QLabel* LabelEspera() const { return labelEspera_; }
    TPanelBarra* Panel1() const { return panel1_; }
    // The running animation (null when stopped).
    const TAnimacionBarra* Animacion() const { return animacion_; }
    bool Animando() const;

    static constexpr int IntervaloMs = 25;

    void IniciarAnimacion(TPanelBarra* panel);
    void DetenerAnimacion(bool ocultar);

private:
    void Fotograma();
    void Centrar();
    QWidget* fondo_;
    QLabel* labelEspera_;
    TPanelBarra* panel1_;
    QTimer* timer_;
    TAnimacionBarra* animacion_ = nullptr;
    QColor colores_[5];
};
