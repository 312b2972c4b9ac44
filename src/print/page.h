#pragma once
// Drawing in page points. A page point (x, y) lies Zoom·(x + 1000) twips right of and
// Zoom·(y + 1000 + shift) twips below the top-left corner of the surface's drawable area; fonts and
// pens are scaled by the zoom too, so a page looks the same at every zoom. The font is always Arial.
#include "print/surface.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace page {

constexpr double kOrigin = 1000;        // page units between the drawable area's corner and point (0, 0)
constexpr double kRight = 10000;        // the layouts' right edge
// A4 portrait in twips: the preview picture and the PDF sheet.
constexpr double kSheetWidth = 11906;
constexpr double kSheetHeight = 16838;

// The 16 classic console colours by number (0 black, 8 dark grey, 9 light blue, 10 light green, 12 light red).
QColor consoleColor(int n);

// The lines of a text (split at CR LF, a lone LF or CR too), each wrapped at word boundaries so that
// it fits `maxWidth` as `width` measures it; a single word wider than that stays whole on its line.
QStringList wrappedLines(const QString &text, double maxWidth, const std::function<double(const QString &)> &width);

class Painter {
public:
    Painter(Surface &surface, double zoom) : m_s(surface), m_zoom(zoom) {}

    Surface &surface() const { return m_s; }
    double zoom() const { return m_zoom; }
    // Moves the origin down by `units` page units (0 = the plain origin).
    void setShift(double units) { m_shift = units; }
    double shift() const { return m_shift; }

    // Arial of that point size (times the zoom).
    void font(double points, bool bold);
    void bold(bool on);
    // Width in pixels (times the zoom), colour by console number.
    void pen(int width, int color = 0, PenStyle style = PenStyle::Solid);

    double sx(double x) const { return m_zoom * (x + kOrigin); }
    double sy(double y) const { return m_zoom * (y + kOrigin + m_shift); }

    // DrP: one line of text at a page point, its left edge, centre or right edge at x.
    void DrP(double x, double y, const QString &text, TextAlign align = TextAlign::Left);
    void line(double x1, double y1, double x2, double y2);
    // The outline of the rectangle with these two corners.
    void box(double x1, double y1, double x2, double y2);
    // The logo: top-left corner at page point (0, 0) of the plain origin, 12000 x 1500 twips on the
    // surface whatever the zoom.
    void logo(const QImage &picture);
    // Width and height of a text in page units.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text = QStringLiteral("1")) const;

    // The lines of a multi-line text printed from x: split at its line breaks and wrapped to end by
    // x 10000 in the current font.
    QStringList lines(double x, const QString &text) const;

private:
    Surface &m_s;
    double m_zoom;
    double m_shift = 0;
    double m_points = 10;
    bool m_bold = false;
};

// The report's DrM: lines 200 apart; a line whose y would pass 4150 and every line after it are left
// out. Returns the y below the last line printed (also when lines were left out).
double DrMReport(Painter &p, double x, double y, const QString &text);
// The certificate's DrM: lines 250 apart, bold off while printing and on afterwards; returns the y
// below the last line.
double DrMCertificate(Painter &p, double x, double y, const QString &text);

// Draws `count` pages one after the other on a document surface: a new page between two pages, the
// end of the document after the last. False when the surface reported a failure.
bool printPages(Surface &s, int count, const std::function<void(int index)> &drawPage);

} // namespace page
