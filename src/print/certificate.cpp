#include "print/certificate.h"

#include "core/numbers.h"
#include "core/units.h"
#include "print/certtexts.h"
#include "print/page.h"
#include "print/surface.h"

#include <algorithm>

namespace certificate {

QString creditText() { return QStringLiteral("Wydruk programu Merolin – sprawdzanie czujników zegarowych"); }

namespace {

struct Row {
    int caption;
    const char *field;
    const char *format;   // nullptr: the gauge's format
    const char *unit;
};

// Forces keep the two decimals they are stored with (a spread of 0,02 N would print as 0,0).
const Row kRows[] = {
    {31, "Nacisk", kForceFormat, " [N]"}, {32, "ZakresRN", kForceFormat, " [N]"},
    {33, "HisterezaN", kForceFormat, " [N]"},
    {34, "RozrzutW", "0.0", " [µm]"},  {35, "ZmianaW", "0.0", " [µm]"},  {36, "Histereza", nullptr, " [µm]"},
    {37, "BladP", nullptr, " [µm]"},   {38, "Blad2", nullptr, " [µm]"},  {39, "Blad1", nullptr, " [µm]"},
    {40, "Blad05", nullptr, " [µm]"},  {41, "Blad01", nullptr, " [µm]"},
};


// Where page 2 starts on its sheets: lower when the issue line stands under the header.
double pageTwoTop(const CertificateData &d) { return d.issueLine.isEmpty() ? 500 : 800; }

// Room for text between the top of the content and the footer, in the shifted system.
double bottomOf(double shift) { return 14400 - shift; }

struct Layout {
    page::Painter &p;
    const CertificateData &d;
    double shift;
    QString cap(int n) const
    {
        const QString text = d.captionNumbers ? QString::number(n) : d.captions.caption(n, d.languageIndex);
        p.noteCaption(n, text);
        return text;
    }
};

// Captions of a column: each wrapped within the width, one below the other; empty lines at the end
// take no room.
QStringList captionLines(const Layout &l, std::initializer_list<int> numbers, double width)
{
    QStringList out;
    for (int n : numbers)
        out << l.p.wrapped(l.cap(n), width);
    while (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

// A paragraph: bold captions in the column left of x 2000, the text beside them, rows 250 apart,
// at least `minRows` rows. A row that would reach the footer goes on the next sheet. Returns the y
// below its last row.
double paragraph(Layout &l, double y, std::initializer_list<int> captions, const QString &text, int minRows,
                 double topOfSheet)
{
    page::Painter &p = l.p;
    p.font(10, true);
    const QStringList caps = captionLines(l, captions, 1900);
    p.bold(false);
    const QStringList lines = text.isEmpty() ? QStringList() : p.lines(2000, text);
    const int rows = std::max<int>({minRows, int(caps.size()), int(lines.size())});
    const double bottom = bottomOf(l.shift);
    // A paragraph that fits a sheet is kept whole.
    if (y + 250.0 * rows > bottom && y > topOfSheet && topOfSheet + 250.0 * rows <= bottom) {
        p.newSheet();
        y = topOfSheet;
    }
    for (int r = 0; r < rows; ++r) {
        if (y + 250 > bottom) {
            p.newSheet();
            y = topOfSheet;
        }
        if (r < caps.size()) {
            p.bold(true);
            p.DrP(0, y, caps[r]);
        }
        if (r < lines.size()) {
            p.bold(false);
            p.DrP(2000, y, lines[r]);
        }
        y += 250;
    }
    p.font(10, true);
    return y;
}

// The head every sheet carries: logo, date, number, page, the rule and the credit line.
void sheetHead(Layout &l, int number, int total)
{
    page::Painter &p = l.p;
    p.setShift(0);
    p.font(10, false);
    p.logo(l.d.logo);
    p.setShift(l.shift);
    p.font(10, true);
    const QString date = l.cap(1) + l.d.PrintDate;
    const QString pageNo = l.cap(3) + QString::number(number) + QLatin1Char('/') + QString::number(total);
    const QString title = l.cap(2) + l.d.check.text(QStringLiteral("NumerS"));
    p.DrP(0, 0, date, TextAlign::Left);
    p.DrP(10000, 0, pageNo, TextAlign::Right);
    // The number stays clear of the date and the page: centred, or moved aside, or smaller.
    const double from = p.layoutWidth(date) + 300, to = 10000 - p.layoutWidth(pageNo) - 300;
    double points = 10;
    while (points > 6 && p.layoutWidth(title) > to - from) {
        points -= 0.5;
        p.font(points, true);
    }
    const double w = p.layoutWidth(title);
    const double centre = std::clamp(5000.0, from + w / 2, std::max(from + w / 2, to - w / 2));
    p.DrP(centre, 0, title, TextAlign::Center);
    p.font(10, true);
    p.pen(1);
    p.line(0, 300, 10000, 300);
    p.font(4, false);
    p.DrP(10000, 350, creditText(), TextAlign::Right);
    if (!l.d.issueLine.isEmpty()) {
        // Between the rule and the first paragraph (which starts 900 on page 1, pageTwoTop() on page 2).
        p.font(9, true);
        p.DrP(0, 470, l.d.issueLine, TextAlign::Left);
    }
    p.setShift(0);
    p.font(10, false);
    p.DrP(5000, 14500, l.cap(44), TextAlign::Center);
}

void pageOne(Layout &l)
{
    struct Paragraph {
        int caption;
        QString text;
    };
    const CertificateData &d = l.d;
    const Paragraph paragraphs[] = {
        {4, d.check.text(QStringLiteral("Op1"))},
        {7, d.check.text(QStringLiteral("Op8"))},
        {10, d.check.text(QStringLiteral("Op3"))},
        {13, d.check.text(QStringLiteral("Op4"))},
        {16, certtexts::certificateDate(d.check.text(QStringLiteral("Data")))},
        {19, d.check.text(QStringLiteral("Op5"))},
        {22, d.check.text(QStringLiteral("Op2"))},
        {25, d.check.text(QStringLiteral("Op6"))},
    };
    double y = 900;
    for (const Paragraph &par : paragraphs)
        y = paragraph(l, y, {par.caption, par.caption + 1, par.caption + 2}, par.text, 3, 900) + 250;
}

void pageTwo(Layout &l)
{
    page::Painter &p = l.p;
    const CertificateData &d = l.d;
    const double bottom = bottomOf(l.shift);
    // The remarks, with captions of their own; a long text pushes the table down.
    const double first = pageTwoTop(d);
    double y = paragraph(l, first, {45, 46, 47}, d.check.text(QStringLiteral("Op9")), 3, first);
    double top = std::max(2000.0, y + 250);

    const bool autoEval = d.gauge.flag(QStringLiteral("CzySprawdzAuto"));
    struct Column {
        double x, left, right;
        int caption;
    };
    const QVector<Column> heads = autoEval ? QVector<Column>{{3000, 0, 6000, 28}, {7000, 6000, 8000, 29}, {9000, 8000, 10000, 30}}
                                           : QVector<Column>{{4000, 0, 8000, 28}, {9000, 8000, 10000, 29}};
    p.font(10, true);
    QVector<QStringList> headLines;
    int headRows = 1;
    for (const Column &c : heads) {
        headLines << p.wrapped(l.cap(c.caption), c.right - c.left - 100);
        headRows = std::max(headRows, int(headLines.last().size()));
    }
    p.font(10, false);
    const double rowWidth = (autoEval ? 6000 : 8000) - 200;
    struct Printed {
        const Row *row;
        QStringList caption;
    };
    QVector<Printed> printed;
    double height = 400 + 250.0 * (headRows - 1);
    for (const Row &r : kRows) {
        if (d.check.isNull(QLatin1String(r.field)))
            continue;
        printed.append({&r, p.wrapped(l.cap(r.caption), rowWidth)});
        height += 400 + 250.0 * (std::max<qsizetype>(1, printed.last().caption.size()) - 1);
    }
    const double after = (d.check.isNull(QStringLiteral("NiepPom")) ? 0 : 800) + 800 + 250;
    // The table with what follows it stays on one sheet when it can.
    if (top + height + after > bottom && top > first) {
        p.newSheet();
        top = first;
    }

    p.pen(2);
    p.line(0, top, 10000, top);
    p.pen(1);
    p.bold(true);
    for (int k = 0; k < heads.size(); ++k)
        for (int i = 0; i < headLines[k].size(); ++i)
            p.DrP(heads[k].x, top + 100 + 250 * i, headLines[k][i], TextAlign::Center);
    p.bold(false);

    const double firstRow = top + 400 + 250.0 * (headRows - 1);
    y = firstRow - 400;
    double next = firstRow;
    for (const Printed &pr : printed) {
        const Row &r = *pr.row;
        const QString field = QLatin1String(r.field);
        const QString format = r.format ? QLatin1String(r.format) : d.ValueFormat;
        const QString unit = QString::fromUtf8(r.unit);
        y = next;
        next = y + 400 + 250.0 * (std::max<qsizetype>(1, pr.caption.size()) - 1);
        p.line(0, y, 10000, y);
        for (int i = 0; i < pr.caption.size(); ++i)
            p.DrP(100, y + 100 + 250 * i, pr.caption[i]);
        const QString value = formatNumber(d.check.value(field), format) + unit;
        if (autoEval) {
            p.DrP(7000, y + 100, value, TextAlign::Center);
            QString permitted;
            if (r.caption == 31) {
                const QVariant lo = d.gauge.value(QStringLiteral("NaciskMin"));
                const QVariant hi = d.gauge.value(QStringLiteral("NaciskMax"));
                permitted = (lo.isNull() && hi.isNull())
                                ? unit
                                : formatNumber(lo, format) + QStringLiteral(" - ") + formatNumber(hi, format) + unit;
            } else {
                permitted = formatNumber(d.gauge.value(field), format) + unit;
            }
            p.DrP(9000, y + 100, permitted, TextAlign::Center);
        } else {
            p.DrP(9000, y + 100, value, TextAlign::Center);
        }
    }

    p.pen(2);
    y = next;
    p.line(0, y, 10000, y);
    p.line(0, firstRow, 10000, firstRow);
    p.line(0, top, 0, y);
    p.line(10000, top, 10000, y);
    if (autoEval)
        p.line(6000, top, 6000, y);
    p.line(8000, top, 8000, y);
    p.pen(1);

    if (!d.check.isNull(QStringLiteral("NiepPom"))) {
        y += 800;
        // The uncertainty is typed in micrometres.
        p.DrP(0, y, l.cap(42) + defaultText(d.check.value(QStringLiteral("NiepPom"))) + QStringLiteral(" [µm]"));
    }
    y += 800;
    p.DrP(10000, y, l.cap(43) + d.check.text(QStringLiteral("Nazwisko")), TextAlign::Right);
}

// Lays out page 1 or 2 on its sheets, drawing the target one; returns the sheets it takes.
int layOut(Surface &s, double zoom, int pageNo, const CertificateData &d, int sheet, int firstNumber, int total)
{
    page::Painter p(s, zoom);
    p.setTargetSheet(sheet);
    p.collectCaptions(d.captionHits);
    const double shift = d.Wysokosc.isNull() || !d.Wysokosc.isValid() ? 0 : 1000.0 * d.Wysokosc.toDouble();
    Layout l{p, d, shift};
    p.setShift(shift);
    if (pageNo == 1)
        pageOne(l);
    else
        pageTwo(l);
    const int sheets = p.sheetCount();
    for (int k = 0; k < sheets; ++k) {
        p.toSheet(k);
        sheetHead(l, firstNumber + k, total);
    }
    return sheets;
}

} // namespace

int sheetCount(const CertificateData &d, int pageNo)
{
    RecordingSurface none;
    return layOut(none, 1, pageNo, d, -1, 1, 1);
}

int documentPageCount(const CertificateData &d) { return sheetCount(d, 1) + sheetCount(d, 2); }

void drawDocumentPage(Surface &s, double zoom, int index, const CertificateData &d, bool picture)
{
    const int first = sheetCount(d, 1), total = first + sheetCount(d, 2);
    const int pageNo = index < first ? 1 : 2;
    if (picture)
        s.clear(Qt::white);
    s.setTextColor(Qt::black);
    layOut(s, zoom, pageNo, d, pageNo == 1 ? index : index - first, pageNo == 1 ? 1 : first + 1, total);
}

void PDT(Surface &s, double zoom, int pageNo, const CertificateData &d, bool picture)
{
    drawDocumentPage(s, zoom, pageNo == 1 ? 0 : sheetCount(d, 1), d, picture);
}

} // namespace certificate
