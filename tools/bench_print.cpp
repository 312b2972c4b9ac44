// Times the printouts: one certificate page drawn on the preview picture at zoom 1.2 (budget 50 ms),
// the whole certificate written as PDF (budget 300 ms), one readings page of the test report on the
// preview picture (50 ms), and the whole report of a check with N = 1000 (11 readings pages, page 2
// with every section, page 3) as PDF (1 s). Medians of several runs; each result is a line with
// "ratio" = time / budget (goal: at most 1).
#include "print/captions.h"
#include "print/certificate.h"
#include "print/page.h"
#include "print/preview.h"
#include "print/printout.h"
#include "print/report.h"
#include "print/surface.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include "benchtiming.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Prints one aligned line per measurement; the ratio is the median over the budget, so 40 ms
// against a 50 ms budget prints ratio 0.800.
void result(const char *what, double ms, double budget)
{
    std::printf("%-52s median %8.2f ms, budget %6.0f ms, ratio %.3f\n", what, ms, budget, ms / budget);
}

// The page picture of the preview at the zoom, drawn as the preview draws it.
void drawOnPicture(const std::function<void(Surface &, double)> &draw, double zoom)
{
    // The picture is sized from the sheet dimensions scaled by the zoom, so zoom 1.2 times a
    // larger area than zoom 1.
    QImage img(tw(zoom * page::kSheetWidth), tw(zoom * page::kSheetHeight), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    // Text antialiasing is turned on to match the preview's drawing, so the timing includes that
    // cost.
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PainterSurface s(painter);
    // Only the time of this call matters; the image is dropped when the function returns.
    draw(s, zoom);
}

CertificateData sampleCertificate()
{
    CertificateData d;
    const QString nl = QStringLiteral("\r\n");
    d.check.set("NumerS", "S/2026/117").set("Data", "2026-12-01").set("Nazwisko", "Kowalski");
    // Op7 is skipped. Each of the other paragraphs is three lines joined by CRLF, so the
    // certificate's text layout has to split lines.
    for (int op : {1, 2, 3, 4, 5, 6, 8, 9})
        d.check.set(QStringLiteral("Op%1").arg(op), QStringLiteral("Akapit %1, pierwszy wiersz tekstu świadectwa").arg(op)
                                                        + nl + QStringLiteral("drugi wiersz") + nl
                                                        + QStringLiteral("trzeci wiersz z liczbą 0,01 mm"));
    // Every result field of the check gets a number, and the gauge gets limits below, so each row
    // of the results table is filled.
    for (const char *f : {"Nacisk", "ZakresRN", "HisterezaN", "RozrzutW", "ZmianaW", "Histereza", "BladP", "Blad2",
                          "Blad1", "Blad05", "Blad01", "NiepPom"})
        d.check.set(QLatin1String(f), 1.25);
    d.gauge.set("CzySprawdzAuto", -1);
    for (const char *f : {"NaciskMin", "NaciskMax", "ZakresRN", "HisterezaN", "RozrzutW", "ZmianaW", "Histereza",
                          "BladP", "Blad2", "Blad1", "Blad05", "Blad01"})
        d.gauge.set(QLatin1String(f), 5.0);
    d.PrintDate = "2027-01-15";
    d.ValueFormat = "0.0";
    captions::fillNumbered(d.captions);
    return d;
}

// Numbers the values P1, P2 and so on in order, then adds Kat. For example, extra(3, {50, 52, 54})
// gives P1=50, P2=52, P3=54, Kat=3.
Record extra(int kat, std::initializer_list<double> values)
{
    Record r;
    int i = 1;
    for (double v : values)
        r.set(QStringLiteral("P%1").arg(i++), v);
    r.set("Kat", kat);
    return r;
}

ReportData sampleReport()
{
    ReportData d;
    // N = 1000 means 1001 points, 0 to 1000 inclusive, which is why the series below are sized
    // 1001.
    d.N = 1000;
    d.ValueFormat = "0.0";
    d.CompanyName = "Laboratorium Pomiarowe";
    d.PrintDate = "2027-01-15";
    d.gauge.set("Zakres", 10).set("Skok", 10).set("CzySprawdzAuto", -1);
    for (const char *f : {"NaciskMin", "NaciskMax", "ZakresRN", "HisterezaN", "RozrzutW", "ZmianaW", "Histereza",
                          "BladP", "Blad2", "Blad1", "Blad05", "Blad01"})
        d.gauge.set(QLatin1String(f), 5.0);
    d.check.set("NumerS", "R/2026/117").set("Op1", "Czujnik zegarowy\r\nnumer 12").set("Op4", "Warunki")
        .set("Op5", "Spójność").set("Op9", "Uwagi").set("ZmianaW", 3).set("SilaK", 1.5).set("NiepPom", 1.5);
    for (const char *f : {"Nacisk", "ZakresRN", "HisterezaN", "RozrzutW", "ZmianaW", "Histereza"})
        d.check.set(QLatin1String(f), 1.25);
    // Each error field is set three times: with suffix g, with d and with none. For example
    // BladPg, BladPd and BladP are all 2.5.
    for (const char *f : {"BladP", "Blad2", "Blad1", "Blad05", "Blad01"})
        for (const char *suffix : {"g", "d", ""})
            d.check.set(QLatin1String(f) + QLatin1String(suffix), 2.5);
    d.up.resize(1001);
    d.down.resize(1001);
    d.pointDeviations.assign(1001, 0.2);
    for (int p = 0; p <= 1000; ++p) {
        // A sine curve rounded to one decimal. At p = 40: 30·sin(0.5) ≈ 14.38, which rounds to 14
        // and divides to 1.4; the down value is then 1.9.
        d.up[std::size_t(p)] = std::round(30 * std::sin(p / 80.0)) / 10;
        d.down[std::size_t(p)] = d.up[std::size_t(p)] + 0.5;
    }
    d.MaxAbsError = 3.5;
    d.applyDeviations = true;
    // Each extra list is indexed by the Kat it carries, so every extra section of the report has
    // rows to print.
    d.extra[0] << extra(0, {1, 4});
    for (int i = 0; i < 6; ++i)
        d.extra[1] << extra(1, {double(i), 1.2, 1.18, 1.21, 1.17, 1.19, 1.18});
    d.extra[3] << extra(3, {50, 52, 54});
    for (int i = 1; i <= 10; ++i)
        d.extra[2] << extra(2, {double(i), -1, 0, 2});
    d.extra[4] << extra(4, {1, 2, 3});
    captions::fillNumbered(d.captions);
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    // An existing platform setting is kept; otherwise offscreen lets the benchmark run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument sets the number of runs, with a minimum of 1 because atoi returns 0 for
    // non-numbers; the default is 9.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;

    CertificateData cert = sampleCertificate();
    result("certificate page 1 on the preview picture, zoom 1.2",
           medianMs(runs, [&] { drawOnPicture([&](Surface &s, double z) { certificate::PDT(s, z, 1, cert, true); }, 1.2); }),
           50);
    CertificatePrintout certDoc(cert);
    result("certificate as PDF (2 pages)", medianMs(runs, [&] {
               // A failed write ends the program with status 1, so no timing is printed for a PDF
               // that was not written.
               if (!printout::writePdf(certDoc, dir.filePath("c.pdf"), OwnFiles{dir.path(), QString()}))
                   std::exit(1);
           }),
           300);

    ReportData rep = sampleReport();
    result("report readings page on the preview picture, zoom 1.2", medianMs(runs, [&] {
               drawOnPicture([&](Surface &s, double z) {
                   int pageNo = 1;
                   report::PDT(s, z, pageNo, 0, rep, true);
               }, 1.2);
           }),
           50);
    ReportPrintout repDoc(rep);
    // The page count is printed so the expected 11 readings pages plus pages 2 and 3 can be
    // checked against the timing.
    std::printf("report pages: %d\n", repDoc.documentPageCount());
    result("report of N = 1000 as PDF", medianMs(runs, [&] {
               if (!printout::writePdf(repDoc, dir.filePath("r.pdf"), OwnFiles{dir.path(), QString()}))
                   std::exit(1);
           }),
           1000);
    return 0;
}
