/*
 * Draws a level bar into an off-screen image that BarSurface paints as it is. RysBar clears the
 * image and fills the bottom fraction f of its height as two halves, shaded from black to the
 * colour and back. It then asks for a repaint.
 */
#include "measure/progressbar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

QColor barColourUp() { return QColor(0, 255, 0); }
QColor barColourDown() { return QColor(255, 0, 0); }

BarSurface::BarSurface(QWidget *parent) : QWidget(parent)
{
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage &BarSurface::image() { return m_image; }

void BarSurface::clear()
{
    if (m_image.size() != size())
        m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(palette().color(QPalette::Window));
    update();
}

void BarSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull())
        p.fillRect(rect(), palette().color(QPalette::Window));
    else
        p.drawImage(0, 0, m_image);
}

void BarSurface::resizeEvent(QResizeEvent *)
{
    // A resize drops the drawn bar, leaving the window colour until the next RysBar.
    clear();
}

BarGeometry barGeometry(int width, int height, double f)
{
    // Height 100 and f 0.25 give top 75. Width 41 gives middle 20 (nearbyint rounds 20.5 to even
    // under the default rounding mode), so the halves are columns 0..19 and 20..40.
    const int top = static_cast<int>(std::nearbyint(height - height * f));
    const int middle = static_cast<int>(std::nearbyint(width / 2.0));
    BarGeometry g;
    g.left = QRect(QPoint(0, top), QPoint(middle - 1, height - 1));
    g.right = QRect(QPoint(middle, top), QPoint(width - 1, height - 1));
    return g;
}

bool FillGradient(QPainter *p, int x1, int y1, int x2, int y2, const QColor &colour1, const QColor &colour2,
                  bool vertical)
{
    // With f 0, top equals height and the bar is empty; this check then draws nothing.
    if (!p || !p->isActive() || x2 <= x1 || y2 <= y1)
        return false;
    QLinearGradient g = vertical ? QLinearGradient(0, y1, 0, y2) : QLinearGradient(x1, 0, x2, 0);
    g.setColorAt(0, colour1);
    g.setColorAt(1, colour2);
    p->fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), g);
    return true;
}

void RysBar(BarSurface &surface, double f, const QColor &colour)
{
    if (std::isnan(f))
        return;
    f = std::clamp(f, 0.0, 1.0);
    surface.clear();
    QImage &img = surface.image();
    QPainter p(&img);
    const BarGeometry g = barGeometry(img.width(), img.height(), f);
    FillGradient(&p, g.left.left(), g.left.top(), g.left.right() + 1, g.left.bottom() + 1, Qt::black, colour, false);
    FillGradient(&p, g.right.left(), g.right.top(), g.right.right() + 1, g.right.bottom() + 1, colour, Qt::black,
                 false);
    p.end();
    surface.update();
}
