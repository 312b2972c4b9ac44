// The error chart, checked on a recording of what was drawn (twips inside the chart picture) and, for
// the translucent band, on the pixels of a drawn picture.
#include "checks/chart.h"
#include "print/surface.h"
#include "testenv.h"
#include "core/numbers.h"
#include "ui/twips.h"

#include <QPainter>
#include <QtTest>
#include <cmath>

namespace {

using Op = RecordingSurface::Op;

struct Series {
    std::vector<double> up, down, dev;
};

// A chart of N points whose largest absolute error is M (reached by the upward curve at point 1).
Series series(int N, double M)
{
    Series s;
    s.up.assign(std::size_t(N) + 1, 0.0);
    s.down.assign(std::size_t(N) + 1, 0.0);
    s.dev.assign(std::size_t(N) + 1, 0.5);
    if (N >= 1)
        s.up[1] = M;
    return s;
}

chart::Data data(const Series &s, int N, double M, double Zakres, double Skok, bool apply = false)
{
    chart::Data d;
    d.N = N;
    d.M = M;
    d.Zakres = Zakres;
    d.Skok = Skok;
    d.up = &s.up;
    d.down = &s.down;
    d.deviations = &s.dev;
    d.applyDeviations = apply;
    return d;
}

bool horizontal(const Op &o) { return o.y1 == o.y2; }
bool vertical(const Op &o) { return o.x1 == o.x2; }

// y of the horizontal dotted grid lines, ascending, duplicates kept.
QList<double> gridYs(const RecordingSurface &r)
{
    QList<double> ys;
    for (const Op &o : r.lines(chart::gridColor()))
        if (o.style == PenStyle::Dot && horizontal(o) && !vertical(o)) {
            if (o.x1 != 300 || o.x2 != 8340)
                return {-1};
            ys << o.y1;
        }
    std::sort(ys.begin(), ys.end());
    return ys;
}

QList<double> expectedYs(const QList<int> &es, double ky)
{
    QList<double> ys;
    for (int e : es) {
        ys << 1770 - e * ky << 1770 + e * ky;
    }
    std::sort(ys.begin(), ys.end());
    return ys;
}

// Texts drawn right-aligned at x 250: the scale numbers beside the grid lines.
QStringList scaleLabels(const RecordingSurface &r)
{
    QStringList out;
    for (const Op &o : r.of(Op::Text))
        if (o.align == TextAlign::Right && o.x1 == 250)
            out << o.text;
    return out;
}

bool fuzzy(double a, double b) { return std::fabs(a - b) < 1e-6; }

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }

    void geometryQuantities()
    {
        const chart::Geometry g = chart::geometry(100, 5, 10);
        QCOMPARE(g.dx, 80.55);
        QCOMPARE(g.ky, 340.5);
        QCOMPARE(g.h, 1702.5);
        QCOMPARE(g.mmStep, 805.5);
        const chart::Geometry z = chart::geometry(0, 0, 10);
        QCOMPARE(z.dx, 0.0);
        QCOMPARE(z.ky, 0.0);
        QCOMPARE(z.h, 0.0);
    }

    // The horizontal grid step follows ky; a line within half a step of the top is left out with its labels.
    void errorScale_data()
    {
        QTest::addColumn<double>("M");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("M 5: every 1 µm, ±5 skipped")
            << 5.0 << QList<int>{0, 1, 2, 3, 4}
            << QStringList{"-1", "1", "-2", "2", "-3", "3", "-4", "4"};
        QTest::newRow("M 10: every 3 µm") << 10.0 << QList<int>{0, 3, 6, 9}
                                          << QStringList{"-3", "3", "-6", "6", "-9", "9"};
        QTest::newRow("M 20: every 4 µm, ±20 skipped")
            << 20.0 << QList<int>{0, 4, 8, 12, 16}
            << QStringList{"-4", "4", "-8", "8", "-12", "12", "-16", "16"};
        QTest::newRow("M 2,5: every 1 µm") << 2.5 << QList<int>{0, 1, 2}
                                           << QStringList{"-1", "1", "-2", "2"};
    }
    void errorScale()
    {
        QFETCH(double, M);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, labels);
        const Series s = series(100, M);
        RecordingSurface r;
        chart::Wykres(r, data(s, 100, M, 10, 100));
        const double ky = 3405 / (2 * M);
        const QList<double> got = gridYs(r), want = expectedYs(lines, ky);
        QCOMPARE(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(fuzzy(got[i], want[i]), qPrintable(QString("%1 vs %2").arg(got[i]).arg(want[i])));
        QCOMPARE(scaleLabels(r), labels);

        // Each label is centred on its line: its top lies half the height of "1" above it.
        const double half = r.textHeight("1") / 2;
        for (const Op &o : r.of(Op::Text)) {
            if (o.align != TextAlign::Right || o.x1 != 250)
                continue;
            const double e = o.text.toDouble();
            QVERIFY(fuzzy(o.y1 + half, 1770 - e * ky));
        }
    }

    // x labels every 10, 20 or 30 points by the point step; the nominal value in mm, centred on its point.
    void pointLabels_data()
    {
        QTest::addColumn<int>("N");
        QTest::addColumn<double>("Skok");
        QTest::addColumn<int>("every");
        QTest::addColumn<QString>("second");
        QTest::newRow("N 100") << 100 << 100.0 << 10 << QString("1");
        QTest::newRow("N 500") << 500 << 20.0 << 20 << QString("0,4");
        QTest::newRow("N 1000") << 1000 << 10.0 << 30 << QString("0,3");
        QTest::newRow("N 2000") << 2000 << 5.0 << 40 << QString("0,2");
    }
    void pointLabels()
    {
        QFETCH(int, N);
        QFETCH(double, Skok);
        QFETCH(int, every);
        QFETCH(QString, second);
        const Series s = series(N, 5);
        RecordingSurface r;
        chart::Wykres(r, data(s, N, 5, 10, Skok));
        QVector<Op> labels;
        for (const Op &o : r.of(Op::Text))
            if (o.align == TextAlign::Center)
                labels << o;
        QCOMPARE(labels.size(), N / every + 1);
        QCOMPARE(labels[0].text, QString("0"));
        QCOMPARE(labels[1].text, second);
        const double dx = 8055.0 / N;
        for (int k = 0; k < labels.size(); ++k) {
            QVERIFY(fuzzy(labels[k].x1, 300 + k * every * dx));
            QVERIFY(fuzzy(labels[k].y1, 1770 + 1702.5 + 50));
        }
    }

    void millimetreGridAndFrame()
    {
        const Series s = series(100, 5);
        RecordingSurface r;
        chart::Wykres(r, data(s, 100, 5, 10, 100));
        QList<double> xs;
        for (const Op &o : r.lines(chart::gridColor()))
            if (vertical(o)) {
                QCOMPARE(o.style, PenStyle::Dot);
                QVERIFY(fuzzy(o.y1, 1770 - 1702.5));
                QVERIFY(fuzzy(o.y2, 1770 + 1702.5));
                xs << o.x1;
            }
        QCOMPARE(xs.size(), 9);
        for (int m = 1; m <= 9; ++m)
            QVERIFY(fuzzy(xs[m - 1], 300 + m * 805.5));

        const QVector<Op> rects = r.of(Op::Rect);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects[0].style, PenStyle::Solid);
        QCOMPARE(rects[0].color, chart::gridColor());
        QCOMPARE(QList<double>({rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}),
                 QList<double>({300, 60, 8055, 3405}));
        QCOMPARE(r.ops.first().kind, Op::Clear);
    }

    // One segment per point interval and curve, positive errors upward; green only with the correction.
    void curves()
    {
        Series s = series(10, 4);
        s.down[3] = -2;
        s.dev[5] = kNull;
        for (bool apply : {false, true}) {
            RecordingSurface r;
            chart::Wykres(r, data(s, 10, 4, 1, 100, apply));
            const QVector<Op> blue = r.lines(chart::upColor()), red = r.lines(chart::downColor()),
                              green = r.lines(chart::deviationColor());
            QCOMPARE(blue.size(), 10);
            QCOMPARE(red.size(), 10);
            QCOMPARE(blue[0].width, 2);
            QCOMPARE(red[0].width, 2);
            const double ky = 3405.0 / 8;
            QVERIFY(fuzzy(blue[0].x1, 300) && fuzzy(blue[0].y1, 1770) && fuzzy(blue[0].x2, 1105.5)
                    && fuzzy(blue[0].y2, 1770 - 4 * ky));
            QVERIFY(fuzzy(red[2].x2, 300 + 3 * 805.5) && fuzzy(red[2].y2, 1770 + 2 * ky));
            // The Null deviation at point 5 leaves out both of its segments.
            QCOMPARE(green.size(), apply ? 8 : 0);
            if (apply)
                QCOMPARE(green[0].width, 1);
        }
    }

    // With every error 0 and with no point interval the chart is still drawn.
    void degenerateCharts()
    {
        {
            const Series s = series(100, 0);
            RecordingSurface r;
            chart::Wykres(r, data(s, 100, 0, 10, 100));
            QCOMPARE(gridYs(r), (QList<double>{1770, 1770}));
            // The millimetre lines shrink to points on the zero line.
            int points = 0;
            for (const Op &o : r.lines(chart::gridColor()))
                points += vertical(o) && o.y1 == 1770 && o.y2 == 1770;
            QCOMPARE(points, 9);
            QVERIFY(scaleLabels(r).isEmpty());
            for (const Op &o : r.lines(chart::upColor()))
                QCOMPARE(o.y1, 1770.0);
            for (const Op &o : r.of(Op::Text))
                if (o.align == TextAlign::Center)
                    QCOMPARE(o.y1, 1820.0);
        }
        {
            std::vector<double> one{0.0};
            chart::Data d;
            d.N = 0;
            d.M = 0;
            d.Zakres = 0;
            d.Skok = 0;
            d.up = d.down = d.deviations = &one;
            d.applyDeviations = true;
            RecordingSurface r;
            chart::Wykres(r, d);
            QVERIFY(r.lines(chart::upColor()).isEmpty());
            QVERIFY(r.lines(chart::deviationColor()).isEmpty());
            QCOMPARE(r.texts(), QStringList{"0"});
        }
    }

    void bandMoves()
    {
        chart::Band b;
        QVERIFY(chart::moveBand(b, 7, 100));
        QCOMPARE(b.left, 300 + 3 * 805.5);
        QCOMPARE(b.width, 805.5);
        QVERIFY(chart::moveBand(b, 8, 100));
        QCOMPARE(b.left, 300 + 3 * 805.5);
        QVERIFY(chart::moveBand(b, 1, 100));
        QCOMPARE(b.left, 300.0);
        // Decade 9 starts at 7549.5; decade 10 (point 100) would start at 8355, past 8255: the band stays.
        QVERIFY(chart::moveBand(b, 19, 100));
        QCOMPARE(b.left, 7549.5);
        QVERIFY(!chart::moveBand(b, 21, 100));
        QCOMPARE(b.left, 7549.5);
        QVERIFY(!chart::moveBand(b, 1, 0));
    }

    void overlayElements()
    {
        chart::Overlay o;
        o.M = 12.5;
        chart::moveBand(o.band, 7, 100);
        RecordingSurface r;
        chart::drawOverlay(r, o);

        const QVector<Op> fills = r.of(Op::FillRect);
        QVERIFY(!fills.isEmpty());
        const Op band = fills[0];
        QCOMPARE(band.color, QColor(255, 255, 192));
        QCOMPARE(band.blend, Blend::Multiply);
        QVERIFY(fuzzy(band.x1, 2716.5) && band.y1 == 90 && fuzzy(band.x2, 805.5) && band.y2 == 3375);

        const QVector<Op> zero = r.lines(Qt::black);
        QVERIFY(!zero.isEmpty());
        QCOMPARE(zero[0].style, PenStyle::Dot);
        QVERIFY(zero[0].x1 == 300 && zero[0].y1 == 1770 && zero[0].x2 == 8340 && zero[0].y2 == 1770);

        QStringList texts = r.texts();
        QCOMPARE(texts.mid(0, 3), (QStringList{"0", "12,5", "-12,5"}));
        QCOMPARE(texts.mid(3), (QStringList{"Pomiar w górę ", "Pomiar w dół ", "Odchyłki wskazań wzorca "}));
        const QVector<Op> t = r.of(Op::Text);
        QVERIFY(t[0].x1 == 240 && t[0].y1 == 1650 && t[0].align == TextAlign::Right);
        // The scale values stand from x 8370 at y 60 and 3300; one too long for the room there
        // ends inside the picture instead.
        QVERIFY(t[1].x1 == 8370 && t[1].y1 == 60);
        for (double M : {12.5, 13.14, 888.88}) {
            chart::Overlay wide;
            wide.M = M;
            RecordingSurface w;
            chart::drawOverlay(w, wide);
            const QVector<Op> wt = w.of(Op::Text);
            for (int i : {1, 2}) {
                const double width = w.textWidth(wt[i].text);
                const double left = wt[i].align == TextAlign::Right ? wt[i].x1 - width : wt[i].x1;
                QVERIFY2(left + width <= chart::kPictureWidth - 30 && left > 8055, qPrintable(wt[i].text));
                if (wt[i].align == TextAlign::Left)
                    QCOMPARE(wt[i].x1, 8370.0);
                QCOMPARE(wt[i].y1, i == 1 ? 60.0 : 3300.0);
            }
        }
        // Each legend caption has a black shadow 30 twips to the right and below its box.
        for (int i = 0; i < 3; ++i) {
            const Op shadow = fills[1 + 2 * i], box = fills[2 + 2 * i];
            QCOMPARE(shadow.color, QColor(Qt::black));
            QCOMPARE(box.color, QColor(Qt::white));
            QVERIFY(shadow.x1 == box.x1 + 30 && shadow.y1 == box.y1 + 30);
            QVERIFY(box.y1 >= 3780 && box.y1 + box.y2 <= 4035 + 1e-9);
        }
    }

    // The band is multiplied into the picture: the curve under it keeps its colour, white turns light yellow.
    void bandLeavesCurvesVisible()
    {
        Series s;
        s.up.assign(101, 2.0);
        s.up[0] = 0;
        s.down.assign(101, 0.0);
        s.dev.assign(101, 0.0);
        const double M = 4;
        QImage img(tw(chart::kPictureWidth), tw(chart::kPictureHeight), QImage::Format_RGB32);
        {
            QPainter p(&img);
            PainterSurface surface(p);
            chart::Wykres(surface, data(s, 100, M, 10, 100));
            chart::Overlay o;
            o.M = M;
            chart::moveBand(o.band, 7, 100);
            chart::drawOverlay(surface, o);
        }
        // Inside the band (decade 3: 2716.5 to 3522 twips) the upward curve at 2 µm is still blue.
        const int x = tw(3116);
        const int yCurve = tw(1770 - 2 * 3405.0 / (2 * M));
        bool blue = false;
        for (int y = yCurve - 2; y <= yCurve + 2; ++y) {
            const QColor c = img.pixelColor(x, y);
            blue = blue || (c.blue() > 150 && c.red() < 60 && c.green() < 60);
        }
        QVERIFY(blue);
        QCOMPARE(img.pixelColor(x, tw(2400)), QColor(255, 255, 192));
        QCOMPARE(img.pixelColor(tw(1500), tw(2400)), QColor(Qt::white));
    }
};

QTEST_MAIN(TestChart)
#include "test_chart.moc"
