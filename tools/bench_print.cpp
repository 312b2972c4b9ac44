// Times the printouts: one certificate page drawn on the preview picture at zoom 1.2 (budget 50 ms),
// and the whole certificate written as PDF (budget 300 ms). Medians of several runs; each result is a
// line with "ratio" = time / budget (goal: at most 1).
#include "print/captions.h"
#include "print/certificate.h"
#include "print/page.h"
#include "print/preview.h"
#include "print/printout.h"
#include "print/surface.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

template <typename F>
double medianMs(int runs, F f)
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void report(const char *what, double ms, double budget)
{
    std::printf("%-52s median %8.2f ms, budget %6.0f ms, ratio %.3f\n", what, ms, budget, ms / budget);
}

// The page picture of the preview at the zoom, drawn as the preview draws it.
void drawOnPicture(const std::function<void(Surface &, double)> &draw, double zoom)
{
    QImage img(tw(zoom * page::kSheetWidth), tw(zoom * page::kSheetHeight), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PainterSurface s(painter);
    draw(s, zoom);
}

CertificateData sampleCertificate()
{
    CertificateData d;
    const QString nl = QStringLiteral("\r\n");
    d.check.set("NumerS", "S/2026/117").set("Data", "2026-12-01").set("Nazwisko", "Kowalski");
    for (int op : {1, 2, 3, 4, 5, 6, 8, 9})
        d.check.set(QStringLiteral("Op%1").arg(op), QStringLiteral("Akapit %1, pierwszy wiersz tekstu świadectwa").arg(op)
                                                        + nl + QStringLiteral("drugi wiersz") + nl
                                                        + QStringLiteral("trzeci wiersz z liczbą 0,01 mm"));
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;

    CertificateData cert = sampleCertificate();
    report("certificate page 1 on the preview picture, zoom 1.2",
           medianMs(runs, [&] { drawOnPicture([&](Surface &s, double z) { certificate::PDT(s, z, 1, cert, true); }, 1.2); }),
           50);
    CertificatePrintout certDoc(cert);
    report("certificate as PDF (2 pages)", medianMs(runs, [&] {
               if (!printout::writePdf(certDoc, dir.filePath("c.pdf")))
                   std::exit(1);
           }),
           300);
    return 0;
}
