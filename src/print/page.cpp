/*
 * Lays out and draws printed pages on a Surface in page units, converting every coordinate, font
 * size and pen width by the zoom through sx and sy. Painter tracks which sheet of a page is being
 * laid out and draws only when that sheet is the target, so one layout run covers every sheet and
 * counts them. Captions announced with noteCaption are matched against later DrP texts to record
 * where they appear. Line breaks are decided with layoutWidth, which is measured independently of
 * the surface. printPages joins page drawings into one document.
 */
#include "print/page.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace page {

QColor consoleColor(int n)
{
    static const QRgb colors[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // Brings any integer into 0..15, negatives included: n = -1 gives (-1 + 16) % 16 = 15, and n =
    // 17 gives 1.
    return QColor(colors[(n % 16 + 16) % 16]);
}

QStringList wrappedLines(const QString &text, double maxWidth, const std::function<double(const QString &)> &width)
{
    QString t = text;
    // CR LF is replaced before a lone CR; in the other order each CR LF would become two breaks
    // and add an empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList out;
    for (const QString &line : t.split(QLatin1Char('\n'))) {
        // A line that already fits is kept exactly, blanks included; only wider lines are rebuilt
        // from words joined by single blanks.
        if (width(line) <= maxWidth) {
            out << line;
            continue;
        }
        // Break at blanks: as many words as fit, a word too wide alone on its line.
        QString current;
        qsizetype pos = 0;
        while (pos < line.size()) {
            qsizetype next = line.indexOf(QLatin1Char(' '), pos);
            if (next < 0)
                next = line.size();
            const QString word = line.mid(pos, next - pos);
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            // While current is empty the word is taken without a width check, so no output line is
            // empty and pos always moves forward.
            if (!current.isEmpty() && width(candidate) > maxWidth) {
                out << current;
                current = word;
            } else {
                current = candidate;
            }
            // Skips the blank; after the last word next equals the line's size, so pos passes the
            // end and the loop stops.
            pos = next + 1;
        }
        out << current;
    }
    return out;
}

void Painter::font(double points, bool bold)
{
    m_points = points;
    m_bold = bold;
    QFont f(QStringLiteral("Arial"));
    // The unzoomed size stays in m_points for layoutWidth; the 0.1 floor keeps a very small zoom
    // from giving a zero size.
    f.setPointSizeF(std::max(0.1, points * m_zoom));
    f.setBold(bold);
    m_s.setFont(f);
}

void Painter::bold(bool on) { font(m_points, on); }

void Painter::pen(int width, int color, PenStyle style)
{
    // Rounded to whole pixels with a minimum of 1, so a line never vanishes: width 1 at zoom 0.3
    // rounds to 0 and becomes 1.
    m_s.setPen(consoleColor(color), std::max(1, int(std::lround(width * m_zoom))), style);
}

void Painter::newSheet()
{
    ++m_sheet;
    // Keeps the highest sheet reached, so going back to an earlier sheet with toSheet never lowers
    // the count.
    m_sheets = std::max(m_sheets, m_sheet + 1);
}

void Painter::noteCaption(int n, const QString &text)
{
    // Nothing is queued unless hits are collected; text and rest both start as the trimmed
    // caption, and rest shrinks as pieces are drawn.
    if (m_hits && !text.trimmed().isEmpty())
        m_pending.append({n, text.trimmed(), text.trimmed()});
}

void Painter::DrP(double x, double y, const QString &text, TextAlign align)
{
    if (m_hits && !text.trimmed().isEmpty()) {
        const QString t = text.trimmed();
        // A text belongs to the first pending caption whose remaining part contains it (a whole
        // caption or a wrapped piece), or whose full text it starts with (the caption followed by
        // data). Example: caption "Total:" drawn as "Total: 12" is not inside "Total:" but starts
        // with it, so it is a hit and the caption is finished.
        for (int i = 0; i < m_pending.size(); ++i) {
            Pending &c = m_pending[i];
            const qsizetype at = c.rest.indexOf(t);
            if (at < 0 && !t.startsWith(c.text))
                continue;
            // Matching also happens on sheets that are not drawn, so a caption is used up on its
            // own sheet even when only another sheet's boxes are recorded.
            if (drawing()) {
                const double w = m_s.textWidth(text);
                // The box moves left by the full or half width for right-aligned or centred text,
                // as drawText places it.
                const double left = sx(x) - (align == TextAlign::Center ? w / 2 : align == TextAlign::Right ? w : 0);
                m_hits->append({QRectF(left, sy(y), w, m_s.textHeight(text)), c.caption});
            }
            // Cutting off the matched part lets a wrapped caption match piece by piece: "Gauge
            // number" leaves "number" after "Gauge" is drawn, then nothing, and the entry is
            // removed.
            c.rest = at < 0 ? QString() : c.rest.mid(at + t.size()).trimmed();
            if (c.rest.isEmpty())
                m_pending.removeAt(i);
            break;
        }
    }
    if (drawing())
        m_s.drawText(sx(x), sy(y), text, align);
}

void Painter::line(double x1, double y1, double x2, double y2)
{
    if (drawing())
        m_s.drawLine(sx(x1), sy(y1), sx(x2), sy(y2));
}

void Painter::box(double x1, double y1, double x2, double y2)
{
    // The upper-left corner is taken, so the two corners may come in any order.
    const double l = std::min(x1, x2), t = std::min(y1, y2);
    if (drawing())
        m_s.drawRect(sx(l), sy(t), std::fabs(x2 - x1) * m_zoom, std::fabs(y2 - y1) * m_zoom);
}

QSizeF fitted(const QSize &picture, double width, double height)
{
    // An empty picture or a non-positive box gives an empty size, which logo treats as no logo.
    if (picture.isEmpty() || width <= 0 || height <= 0)
        return QSizeF();
    // The smaller ratio keeps the proportions: a 300 by 100 picture fitted into 10000 by 1500
    // scales by min(33.3, 15) = 15, giving 4500 by 1500.
    const double scale = std::min(width / picture.width(), height / picture.height());
    return QSizeF(picture.width() * scale, picture.height() * scale);
}

double Painter::logo(const QImage &picture, double width)
{
    const QSizeF size = fitted(picture.size(), width, 1500);
    if (size.isEmpty())
        return 0;
    if (drawing())
        m_s.drawPicture(m_zoom * kOrigin, m_zoom * kOrigin, m_zoom * size.width(), m_zoom * size.height(), picture);
    return size.height();
}

double Painter::textWidth(const QString &text) const { return m_s.textWidth(text) / m_zoom; }

double Painter::textHeight(const QString &text) const { return m_s.textHeight(text) / m_zoom; }

double Painter::layoutWidth(const QString &text) const
{
    // A fixed 96-dpi device; a twip is 1/15 of its pixel.
    static const QImage device = [] {
        // Built once on first use and shared by every later call.
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(std::max(0.1, m_points));
    f.setBold(m_bold);
    // The font comes from m_points and m_bold without the zoom, so the result is the same at every
    // zoom.
    return QFontMetricsF(f, &device).horizontalAdvance(text) * 15.0;
}

QStringList Painter::wrapped(const QString &text, double width) const
{
    return wrappedLines(text, width, [this](const QString &t) { return layoutWidth(t); });
}

QStringList Painter::lines(double x, const QString &text) const { return wrapped(text, kRight - x); }

bool printPages(Surface &s, int count, const std::function<void(int index)> &drawPage)
{
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        // newPage is called before ok is tested, so an earlier failure does not stop later pages
        // from being started; drawing continues and the document is still ended, and any failure
        // makes the result false.
        if (i > 0)
            ok = s.newPage() && ok;
        drawPage(i);
    }
    return s.endDocument() && ok;
}

} // namespace page
