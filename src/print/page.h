#pragma once
// Drawing in page points. A page point (x, y) lies Zoom·(x + 1000) twips right of and
// Zoom·(y + 1000 + shift) twips below the top-left corner of the surface's drawable area; fonts and
// pens are scaled by the zoom too, so a page looks the same at every zoom. The font is always Arial.
#include "print/surface.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QVector>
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

    // A page that does not fit one sheet continues on further sheets. The page procedure lays out
    // every sheet of the page in one run; only what falls on the target sheet is drawn.
    void setTargetSheet(int sheet) { m_target = sheet; }
    int targetSheet() const { return m_target; }
    // What follows goes on the next sheet.
    void newSheet();
    int sheet() const { return m_sheet; }
    // Draws on the given sheet of the run again (for what every sheet carries, drawn at the end).
    void toSheet(int sheet) { m_sheet = sheet; }
    // Sheets the page has taken so far.
    int sheetCount() const { return m_sheets; }
    bool drawing() const { return m_sheet == m_target; }

    // Collects where the captions are drawn into `hits` (null: nothing is collected).
    void collectCaptions(QVector<CaptionHit> *hits) { m_hits = hits; }
    // The page procedure took caption n with this text: the texts drawn next that carry it (whole,
    // a wrapped piece, or followed by data) are that caption's.
    void noteCaption(int n, const QString &text);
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
    // The logo: top-left corner at page point (0, 0) of the plain origin, scaled with its proportions
    // into `width` x 1500 page units, like everything else times the zoom. Returns its height in
    // page units (0 without a logo).
    double logo(const QImage &picture, double width = kRight);
    // Width and height of a text in page units, as the surface measures it.
    double textWidth(const QString &text) const;
    // Width of a text in the current font at a fixed 96 dpi, in page units: what the layout is
    // decided on, so that preview, printer and PDF break lines and pages in the same places.
    double layoutWidth(const QString &text) const;
    // The text's lines within `width` (split at line breaks, wrapped at blanks).
    QStringList wrapped(const QString &text, double width) const;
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
    struct Pending {
        int caption;
        QString text, rest;
    };
    QVector<CaptionHit> *m_hits = nullptr;
    QVector<Pending> m_pending;
    int m_sheet = 0;
    int m_target = 0;
    int m_sheets = 1;
};

// The logo's size in page units when scaled with its proportions into width x height.
QSizeF fitted(const QSize &picture, double width, double height);

// Draws `count` pages one after the other on a document surface: a new page between two pages, the
// end of the document after the last. False when the surface reported a failure.
bool printPages(Surface &s, int count, const std::function<void(int index)> &drawPage);

} // namespace page
