/*
 * Draws the report's shapes and texts in two ways, each behind the Surface interface.
 * PainterSurface turns twip coordinates into device pixels through one scale and paints with a
 * QPainter. It keeps the pen only as state and applies it at each line or rectangle.
 * RecordingSurface paints nothing. It appends each call to `ops` as an Op stamped with the current
 * pen, blend and font, and measures text on a fixed 96-dpi image. The queries at its end filter
 * that list in call order.
 */
#include "print/surface.h"

#include "ui/twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>

Surface::~Surface() = default;

namespace {

// Solid, and any value not listed, becomes Qt::SolidLine.
Qt::PenStyle qtStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Dot:
        return Qt::DotLine;
    case PenStyle::Dash:
        return Qt::DashLine;
    case PenStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

// A fixed 96-dpi device for the recording surface's text sizes, so recorded layouts do not depend
// on the screen the tests run on.
const QImage &metricsDevice()
{
    // The lambda runs once, on the first call; later calls return the same image.
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780);   // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return img;
}

} // namespace

// --- PainterSurface ---

PainterSurface::PainterSurface(QPainter &painter, double pixelsPerTwip)
    : m_p(painter), m_scale(pixelsPerTwip), m_font(painter.isActive() ? painter.font() : QFont())
{
}

int PainterSurface::px(double twips) const
{
    // With no positive scale the conversion is left to tw().
    if (m_scale <= 0)
        return tw(twips);
    // For example, 1440 twips at 1/15 pixel per twip gives 96 pixels.
    return static_cast<int>(std::lround(twips * m_scale));
}

double PainterSurface::pxToTw(double pixels) const
{
    // This is the inverse of px(). With no scale it assumes twipsDpi()/1440 pixels per twip, so
    // measured pixels still come back as twips.
    const double scale = m_scale > 0 ? m_scale : twipsDpi() / 1440.0;
    return pixels / scale;
}

QRect PainterSurface::pxRect(double x, double y, double width, double height) const
{
    // Each edge is rounded on its own rather than the width, so rectangles that share an edge in
    // twips also share it in pixels. For example, x 10, width 20 at scale 0.5 gives left 5, right
    // 15, width 10.
    const int l = px(x), t = px(y), r = px(x + width), b = px(y + height);
    return QRect(l, t, r - l, b - t);
}

double PainterSurface::penWidthPx() const
{
    // The width counts pixels at 15 twips per pixel and never drops below 1. For example, width 1
    // at scale 0.1 gives 1.5, rounded to 2.
    const double widthScale = m_scale > 0 ? m_scale * 15.0 : 1.0;
    return std::max(1.0, std::round(m_penWidth * widthScale));
}

void PainterSurface::setFont(const QFont &font)
{
    m_font = font;
    m_p.setFont(font);
}

void PainterSurface::setPen(const QColor &color, int width, PenStyle style)
{
    // Only stored: drawText sets the painter's pen to the text colour, so drawLine and drawRect
    // build their own pen each time.
    m_penColor = color;
    m_penWidth = width;
    m_penStyle = style;
}

void PainterSurface::setBlend(Blend blend)
{
    m_p.setCompositionMode(blend == Blend::Multiply ? QPainter::CompositionMode_Multiply
                                                     : QPainter::CompositionMode_SourceOver);
}

void PainterSurface::drawText(double x, double y, const QString &text, TextAlign align)
{
    // Measured on the painter's device, so alignment matches that device's resolution.
    const QFontMetricsF fm(m_font, m_p.device());
    const double w = fm.horizontalAdvance(text);
    // The alignment offset is taken in pixels. For example, a 40-pixel text centred moves left by
    // 20.
    double left = px(x);
    if (align == TextAlign::Center)
        left -= w / 2;
    else if (align == TextAlign::Right)
        left -= w;
    m_p.setPen(m_textColor);
    // y is the text's top; adding the ascent gives the baseline QPainter expects.
    m_p.drawText(QPointF(std::round(left), px(y) + fm.ascent()), text);
}

void PainterSurface::drawLine(double x1, double y1, double x2, double y2)
{
    m_p.setPen(QPen(m_penColor, penWidthPx(), qtStyle(m_penStyle), Qt::FlatCap));
    m_p.drawLine(QPoint(px(x1), px(y1)), QPoint(px(x2), px(y2)));
}

void PainterSurface::drawRect(double x, double y, double width, double height)
{
    m_p.setPen(QPen(m_penColor, penWidthPx(), qtStyle(m_penStyle), Qt::SquareCap, Qt::MiterJoin));
    m_p.setBrush(Qt::NoBrush);
    // The outline lies inside the rectangle, as a window's shapes are drawn.
    const QRect r = pxRect(x, y, width, height);
    // For example, a 10×10-pixel rectangle is drawn as 9×9, and its outline then covers pixels 0
    // to 9.
    m_p.drawRect(QRect(r.topLeft(), QSize(std::max(0, r.width() - 1), std::max(0, r.height() - 1))));
}

void PainterSurface::fillRect(double x, double y, double width, double height, const QColor &color)
{
    m_p.fillRect(pxRect(x, y, width, height), color);
}

void PainterSurface::drawPicture(double x, double y, double width, double height, const QImage &picture)
{
    m_p.drawImage(pxRect(x, y, width, height), picture);
}

void PainterSurface::clear(const QColor &color)
{
    const QPainter::CompositionMode mode = m_p.compositionMode();
    // Source mode replaces the pixels, alpha included, whatever blend is set; the previous mode is
    // restored afterwards.
    m_p.setCompositionMode(QPainter::CompositionMode_Source);
    if (QPaintDevice *d = m_p.device())
        m_p.fillRect(QRect(0, 0, d->width(), d->height()), color);
    m_p.setCompositionMode(mode);
}

double PainterSurface::textWidth(const QString &text) const
{
    // Returned in twips, like every coordinate the callers pass.
    return pxToTw(QFontMetricsF(m_font, m_p.device()).horizontalAdvance(text));
}

double PainterSurface::textHeight(const QString &) const
{
    // The font's line height; the text itself is not used.
    return pxToTw(QFontMetricsF(m_font, m_p.device()).height());
}

// --- RecordingSurface ---

RecordingSurface::Op RecordingSurface::stamped(Op::Kind kind) const
{
    // Each op carries the whole state at the moment of the call, so a check can read an op alone.
    Op op;
    op.kind = kind;
    op.color = m_penColor;
    op.width = m_penWidth;
    op.style = m_penStyle;
    op.blend = m_blend;
    op.font = m_font;
    return op;
}

RecordingSurface::Op RecordingSurface::stamped(Op::Kind kind, double x1, double y1, double x2, double y2) const
{
    Op op = stamped(kind);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    return op;
}

void RecordingSurface::setFont(const QFont &font)
{
    m_font = font;
    ops.append(stamped(Op::Font));
}

void RecordingSurface::setTextColor(const QColor &color)
{
    m_textColor = color;
    Op op = stamped(Op::TextColor);
    // For this kind, `color` holds the text colour, not the pen colour.
    op.color = color;
    ops.append(op);
}

void RecordingSurface::setPen(const QColor &color, int width, PenStyle style)
{
    m_penColor = color;
    m_penWidth = width;
    m_penStyle = style;
    ops.append(stamped(Op::Pen));
}

void RecordingSurface::setBlend(Blend blend)
{
    m_blend = blend;
    ops.append(stamped(Op::SetBlend));
}

void RecordingSurface::drawText(double x, double y, const QString &text, TextAlign align)
{
    Op op = stamped(Op::Text);
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.align = align;
    // A text op's `color` is the text colour in effect, while its width and style still record the
    // pen.
    op.color = m_textColor;
    ops.append(op);
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2)
{
    ops.append(stamped(Op::Line, x1, y1, x2, y2));
}

void RecordingSurface::drawRect(double x, double y, double width, double height)
{
    ops.append(stamped(Op::Rect, x, y, width, height));
}

void RecordingSurface::fillRect(double x, double y, double width, double height, const QColor &color)
{
    Op op = stamped(Op::FillRect, x, y, width, height);
    op.color = color;
    ops.append(op);
}

void RecordingSurface::drawPicture(double x, double y, double width, double height, const QImage &picture)
{
    Op op = stamped(Op::Picture, x, y, width, height);
    // Only the picture's size is kept, not its pixels.
    op.pictureSize = picture.size();
    ops.append(op);
}

void RecordingSurface::clear(const QColor &color)
{
    Op op = stamped(Op::Clear);
    op.color = color;
    ops.append(op);
}

double RecordingSurface::textWidth(const QString &text) const
{
    // Pixels at 96 dpi times 15 give twips (1440 / 96).
    return QFontMetricsF(m_font, &metricsDevice()).horizontalAdvance(text) * 15.0;
}

double RecordingSurface::textHeight(const QString &) const
{
    return QFontMetricsF(m_font, &metricsDevice()).height() * 15.0;
}

bool RecordingSurface::newPage()
{
    ops.append(stamped(Op::NewPage));
    // Recording cannot fail, so a new page and the document's end always report success.
    return true;
}

bool RecordingSurface::endDocument()
{
    ops.append(stamped(Op::EndDocument));
    return true;
}

QVector<RecordingSurface::Op> RecordingSurface::of(Op::Kind kind) const
{
    QVector<Op> out;
    for (const Op &op : ops)
        if (op.kind == kind)
            out.append(op);
    return out;
}

QVector<RecordingSurface::Op> RecordingSurface::lines(const QColor &color) const
{
    QVector<Op> out;
    for (const Op &op : ops)
        if (op.kind == Op::Line && op.color == color)
            out.append(op);
    return out;
}

QStringList RecordingSurface::texts() const
{
    QStringList out;
    for (const Op &op : ops)
        if (op.kind == Op::Text)
            out << op.text;
    return out;
}
