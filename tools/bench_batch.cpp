// Times output in bulk as the command line does it (--pdf-dir --certificate and --dcc-dir): 100
// checks of a database (101 points each) read beside the program that holds the file, each written
// as a certificate PDF and as a DCC document. Prints the time per document and a line with
// "ratio" = time per document / the budget of 300 ms per certificate (goal: at most 1).
#include "app/batchcli.h"
#include "fixture.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pinTestEnvironment();
    constexpr int kChecks = 100;
    constexpr double kBudgetMs = 300;

    Fixture f;
    const qint64 gauge = f.addGauge();
    std::vector<double> up(101), down(101);
    for (int i = 0; i <= 100; ++i) {
        up[std::size_t(i)] = 0.1 * (i % 7);
        down[std::size_t(i)] = -0.1 * (i % 5);
    }
    for (int k = 0; k < kChecks; ++k)
        f.addCheck(gauge, up, down, Record().set("NiepPom", 1.5).set("Nacisk", 1.18).set("Histereza", 2.0));

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    auto timed = [&](const char *what, batchcli::Options o) {
        o.databaseFolder = f.folder;
        o.from = QStringLiteral("2000-01-01");
        o.printDate = QStringLiteral("2027-01-15");
        const auto t0 = std::chrono::steady_clock::now();
        const int code = batchcli::run(o, out, err);
        const auto t1 = std::chrono::steady_clock::now();
        if (code != 0) {
            std::fprintf(stderr, "%s failed (%d): %s\n", what, code, qPrintable(errText));
            return false;
        }
        const double per = std::chrono::duration<double, std::milli>(t1 - t0).count() / kChecks;
        std::printf("%-44s %d documents, %8.2f ms per document, budget %4.0f ms, ratio %.3f\n", what, kChecks, per,
                    kBudgetMs, per / kBudgetMs);
        return true;
    };
    batchcli::Options pdf;
    pdf.pdfDir = freshTempDir();
    pdf.certificate = true;
    batchcli::Options dcc;
    dcc.dccDir = freshTempDir();
    const bool ok = timed("certificates as PDF (--pdf-dir --certificate)", pdf) && timed("certificates as DCC (--dcc-dir)", dcc);
    return ok ? 0 : 1;
}
