#pragma once
// The vertical progress bar of the measuring windows: a surface that keeps its drawing (the bar is
// drawn once per step, not on every repaint), filled from the bottom up to the fraction of the
// series done and shaded like a cylinder.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;

// Green of the upward series and red of the downward one.
QColor barColourUp();
QColor barColourDown();

// A picture surface that keeps what was drawn on it.
class BarSurface : public QWidget {
    Q_OBJECT
public:
    explicit BarSurface(QWidget *parent = nullptr);
    // The kept drawing, the size of the surface.
    QImage &image();
    const QImage &image() const { return m_image; }
    // Fills the drawing with the surface's background colour.
    void clear();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QImage m_image;
};

// The two halves of the bar for a surface of width x height pixels and the fraction f (0..1):
// left from (0, top) to (middle, height), right from (middle, top) to (width, height), with
// top = height - height·f and middle = width/2, both rounded to the nearest pixel (ties to even).
struct BarGeometry {
    QRect left;
    QRect right;
};
BarGeometry barGeometry(int width, int height, double f);

// Fills the rectangle (x1, y1)-(x2, y2) (x2, y2 excluded) with a gradient from colour1 at the first
// corner to colour2 at the second: across the width, or down the height when vertical. False when
// nothing could be filled (no painter, an empty rectangle).
bool FillGradient(QPainter *p, int x1, int y1, int x2, int y2, const QColor &colour1, const QColor &colour2,
                  bool vertical);

// Draws the bar at fraction f: clears the surface, then fills the left half from black to the
// colour and the right half from the colour to black. A fraction that is not a number (the 0/0 of
// a series with a single point) leaves the surface as it was.
void RysBar(BarSurface &surface, double f, const QColor &colour);
