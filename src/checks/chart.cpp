#include "checks/chart.h"

#include "core/numbers.h"

#include <cmath>

namespace chart {

namespace {
constexpr double kScaleLeft = 8370;   // the scale values' left edge
constexpr double kScaleMargin = 30;   // their least distance from the picture's right edge
} // namespace

QColor gridColor() { return QColor(127, 157, 185); }
QColor upColor() { return QColor(0, 0, 255); }
QColor downColor() { return QColor(255, 0, 0); }
QColor deviationColor() { return QColor(0, 255, 0); }

QFont chartFont()
{
    // Narrow and small: at N = 1000 the millimetre labels stand 16 pixels apart.
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(7);
    return f;
}

Geometry geometry(int N, double M, double Zakres)
{
    Geometry g;
    g.dx = N > 0 ? kWidth / N : 0;
    g.ky = M > 0 ? kHeight / (2 * M) : 0;
    g.h = g.ky * (M > 0 ? M : 0);
    g.mmStep = Zakres > 0 ? kWidth / Zakres : 0;
    g.gridStep = g.ky < 100 ? 4 : g.ky < 200 ? 3 : 1;
    g.labelEvery = g.dx < 5 ? 40 : g.dx < 15 ? 30 : g.dx < 30 ? 20 : 10;
    return g;
}

namespace {

double at(const std::vector<double> *a, int i)
{
    return a && i >= 0 && std::size_t(i) < a->size() ? (*a)[std::size_t(i)] : kNull;
}

// One curve, a segment per point interval; a segment with a Null end is left out.
void curve(Surface &s, const Geometry &g, int N, const std::vector<double> *values)
{
    for (int i = 1; i <= N; ++i) {
        const double a = at(values, i - 1), b = at(values, i);
        if (isNull(a) || isNull(b))
            continue;
        s.drawLine(g.x(i - 1), g.y(a), g.x(i), g.y(b));
    }
}

} // namespace

void Wykres(Surface &s, const Data &d)
{
    const Geometry g = geometry(d.N, d.M, d.Zakres);
    const double M = d.M > 0 ? d.M : 0;
    s.clear(Qt::white);
    s.setFont(chartFont());
    s.setTextColor(Qt::black);

    // Vertical grid, one line per whole millimetre inside the range.
    s.setPen(gridColor(), 1, PenStyle::Dot);
    const int wholeMm = std::isfinite(d.Zakres) ? int(std::floor(d.Zakres)) : 0;
    for (int m = 1; m <= wholeMm - 1; ++m) {
        const double x = kLeft + m * g.mmStep;
        s.drawLine(x, kZeroY - g.h, x, kZeroY + g.h);
    }

    // Horizontal grid every gridStep µm; a line within half a step of the top is left out with its labels.
    const double labelHalf = s.textHeight(QStringLiteral("1")) / 2;
    // (A reading typed millions of µm off would ask for millions of lines; past a thousand they
    // merge into one dark band anyway, so the count is bounded.)
    int drawn = 0;
    for (double e = 0; e <= M && drawn < 1000; e += g.gridStep) {
        if (!(kZeroY - e * g.ky > kTop + g.ky / 2))
            break; // every further line lies higher still
        ++drawn;
        const double yDown = kZeroY + e * g.ky, yUp = kZeroY - e * g.ky;
        s.drawLine(kLeft, yDown, kZeroLineEnd, yDown);
        s.drawLine(kLeft, yUp, kZeroLineEnd, yUp);
        if (e > 0) {
            s.drawText(kLeft - 50, yDown - labelHalf, defaultText(-e), TextAlign::Right);
            s.drawText(kLeft - 50, yUp - labelHalf, defaultText(e), TextAlign::Right);
        }
    }

    s.setPen(gridColor(), 1, PenStyle::Solid);
    s.drawRect(kLeft, kTop, kWidth, kHeight);

    s.setPen(upColor(), 2);
    curve(s, g, d.N, d.up);
    s.setPen(downColor(), 2);
    curve(s, g, d.N, d.down);
    if (d.applyDeviations) {
        s.setPen(deviationColor(), 1);
        curve(s, g, d.N, d.deviations);
    }

    // Nominal values under the plot every labelEvery points.
    for (int i = 0; i <= d.N; i += g.labelEvery)
        s.drawText(g.x(i), kZeroY + g.h + 50, defaultText(i * d.Skok / 1000.0), TextAlign::Center);
}

bool moveBand(Band &band, int gridRow, int N)
{
    if (N <= 0 || gridRow < 1)
        return false;
    const double width = 10.0 * kWidth / N;
    const double left = kLeft + ((gridRow - 1) / 2) * width;
    if (!(left < kBandLimit))
        return false;
    band.width = width;
    band.left = left;
    return true;
}

void drawOverlay(Surface &s, const Overlay &o)
{
    s.setFont(chartFont());
    s.setTextColor(Qt::black);

    // The band first, multiplied into the picture so that the curves under it stay visible.
    s.setBlend(Blend::Multiply);
    s.fillRect(o.band.left, kBandTop, o.band.width, kBandHeight, QColor(255, 255, 192));
    s.setPen(QColor(255, 255, 0), 1);
    s.drawRect(o.band.left, kBandTop, o.band.width, kBandHeight);
    s.setBlend(Blend::Normal);

    s.setPen(Qt::black, 1, PenStyle::Dot);
    s.drawLine(kLeft, kZeroY, kZeroLineEnd, kZeroY);

    const double M = o.M > 0 ? o.M : 0;
    s.drawText(240, 1650, QStringLiteral("0"), TextAlign::Right);
    // A scale value too long for the room right of the plot ends at the picture's edge instead.
    auto scaleValue = [&s](double y, const QString &text) {
        if (kScaleLeft + s.textWidth(text) <= kPictureWidth - kScaleMargin)
            s.drawText(kScaleLeft, y, text);
        else
            s.drawText(kPictureWidth - kScaleMargin, y, text, TextAlign::Right);
    };
    scaleValue(60, defaultText(M));
    scaleValue(3300, defaultText(-M));

    // Legend: a short line and a bordered caption with a black shadow for each curve.
    struct Item {
        QColor color;
        int width;
        QString caption;
    };
    const Item items[] = {
        {upColor(), 2, QStringLiteral("Pomiar w górę ")},
        {downColor(), 2, QStringLiteral("Pomiar w dół ")},
        {deviationColor(), 2, QStringLiteral("Odchyłki wskazań wzorca ")},
    };
    const double top = 3780, height = 255, lineY = top + height / 2;
    double x = 450;
    for (const Item &it : items) {
        s.setPen(it.color, it.width);
        s.drawLine(x, lineY, x + 450, lineY);
        const double boxLeft = x + 570;
        const double boxWidth = s.textWidth(it.caption) + 120;
        s.fillRect(boxLeft + 30, top + 30, boxWidth, height, Qt::black);
        s.fillRect(boxLeft, top, boxWidth, height, Qt::white);
        s.setPen(Qt::black, 1);
        s.drawRect(boxLeft, top, boxWidth, height);
        s.drawText(boxLeft + 60, top + (height - s.textHeight()) / 2, it.caption);
        x = boxLeft + boxWidth + 600;
    }
}

} // namespace chart
