#include "print/certificate.h"

#include "core/numbers.h"
#include "core/units.h"
#include "print/certtexts.h"
#include "print/page.h"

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

} // namespace

void PDT(Surface &s, double zoom, int pageNo, const CertificateData &d, bool picture)
{
    page::Painter p(s, zoom);
    auto cap = [&](int n) { return d.captions.caption(n, d.languageIndex); };
    if (picture)
        s.clear(Qt::white);
    s.setTextColor(Qt::black);
    p.font(10, false);
    p.logo(d.logo);

    const double shift = d.Wysokosc.isNull() || !d.Wysokosc.isValid() ? 0 : 1000.0 * d.Wysokosc.toDouble();
    p.setShift(shift);

    p.font(10, true);
    p.DrP(0, 0, cap(1) + d.PrintDate, TextAlign::Left);
    p.DrP(5000, 0, cap(2) + d.check.text(QStringLiteral("NumerS")), TextAlign::Center);
    p.DrP(10000, 0, cap(3) + QString::number(pageNo) + QStringLiteral("/2"), TextAlign::Right);
    p.pen(1);
    p.line(0, 300, 10000, 300);
    p.font(4, false);
    p.DrP(10000, 350, creditText(), TextAlign::Right);
    p.font(10, true);

    if (pageNo == 1) {
        struct Paragraph {
            int caption;
            QString text;
        };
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
        for (const Paragraph &par : paragraphs) {
            for (int k = 0; k < 3; ++k)
                p.DrP(0, y + 250 * k, cap(par.caption + k));
            const double below = page::DrMCertificate(p, 2000, y, par.text);
            y = std::max(y + 750, below) + 250;
        }
    } else {
        for (int k = 0; k < 3; ++k)
            p.DrP(0, 500 + 250 * k, cap(22 + k));
        page::DrMCertificate(p, 2000, 500, d.check.text(QStringLiteral("Op9")));

        const bool autoEval = d.gauge.flag(QStringLiteral("CzySprawdzAuto"));
        p.pen(2);
        p.line(0, 2000, 10000, 2000);
        p.pen(1);
        p.bold(true);
        if (autoEval) {
            p.DrP(3000, 2100, cap(28), TextAlign::Center);
            p.DrP(7000, 2100, cap(29), TextAlign::Center);
            p.DrP(9000, 2100, cap(30), TextAlign::Center);
        } else {
            p.DrP(4000, 2100, cap(28), TextAlign::Center);
            p.DrP(9000, 2100, cap(29), TextAlign::Center);
        }
        p.bold(false);

        double y = 2000;
        for (const Row &r : kRows) {
            const QString field = QLatin1String(r.field);
            if (d.check.isNull(field))
                continue;
            const QString format = r.format ? QLatin1String(r.format) : d.ValueFormat;
            const QString unit = QString::fromUtf8(r.unit);
            y += 400;
            p.line(0, y, 10000, y);
            p.DrP(100, y + 100, cap(r.caption));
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
        y += 400;
        p.line(0, y, 10000, y);
        p.line(0, 2400, 10000, 2400);
        p.line(0, 2000, 0, y);
        p.line(10000, 2000, 10000, y);
        if (autoEval)
            p.line(6000, 2000, 6000, y);
        p.line(8000, 2000, 8000, y);
        p.pen(1);

        if (!d.check.isNull(QStringLiteral("NiepPom"))) {
            y += 800;
            // The uncertainty is typed in micrometres.
            p.DrP(0, y, cap(42) + defaultText(d.check.value(QStringLiteral("NiepPom"))) + QStringLiteral(" [µm]"));
        }
        y += 800;
        p.DrP(10000, y, cap(43) + d.check.text(QStringLiteral("Nazwisko")), TextAlign::Right);
    }

    p.setShift(0);
    p.font(10, false);
    p.DrP(5000, 14500, cap(44), TextAlign::Center);
}

} // namespace certificate
