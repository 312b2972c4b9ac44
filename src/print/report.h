#pragma once
// The test report: page 1 (the readings table, once per hundred points), page 2 (the additional
// measurements, only when the check has any) and page 3 (the chart of the indication errors), each
// with the head, the results block and the footer.
#include "print/captions.h"
#include "store/record.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <array>
#include <vector>

class Database;
class Surface;
struct CaptionHit;

struct ReportData {
    Record check;               // texts, first- and second-series results
    Record gauge;               // Zakres, Skok, CzySprawdzAuto and the requirements
    QString CompanyName;
    QString PrintDate;
    // "Wydanie 2 – zastępuje wydanie z dnia …" under the print date of every sheet; empty for a first issue.
    QString issueLine;
    QString ValueFormat;
    int N = 0;                  // LastPointIndex
    int ShownSeries = 1;
    // The shown series (WypTablica): points 0..N, Null as kNull.
    std::vector<double> up, down, pointDeviations;
    double MaxAbsError = 0;
    bool applyDeviations = false;            // "uwzględnij odchyłki wskazań głowicy"
    std::array<QVector<Record>, 5> extra;    // InnePomiary rows by Kat, in order of P1
    CaptionTable captions;                   // DrukR.TXT
    int languageIndex = 0;
    QImage logo;
    bool captionNumbers = false;   // each caption printed as its number (the preview's switch)
    QVector<CaptionHit> *captionHits = nullptr;   // where the captions are drawn, when set

    bool hasExtra() const;
    int mainPageCount() const { return hasExtra() ? 3 : 2; }
    int extraPageCount() const;
};

// The report's page sequence: page 1 for each hundred points (ExtraPageIndex 0..ExtraPageCount),
// then page 2 (left out when MainPageCount is 2: page 3 is drawn in its place), then page 3.
struct ReportPager {
    int MainPageCount = 2;
    int ExtraPageCount = 0;
    int PageNo = 1;
    int ExtraPageIndex = 0;

    void next();       // ">>"
    void previous();   // "<<"
    QString label() const;   // "n/total"
    int total() const { return ExtraPageCount + MainPageCount; }

    // The number a page carries: page 3 drawn in place of a missing page 2 counts as the second.
    static int pageNumber(int pageNo, int extraPageIndex, int mainPageCount);
};

namespace report {

// Continuation pages of the readings table: Int(N / 100) when N > 100, otherwise 0.
int extraPageCountFor(int N);

// WypTablica: the readings of one series of the check, corrected by the device deviations when
// `apply` is set, and their largest absolute value. False with the reason when they cannot be read.
bool WypTablica(Database &db, ReportData &d, int series, bool apply, QString *error = nullptr);
// The check's additional measurements by kind.
void loadExtra(Database &db, ReportData &d);

// One printed sheet: a page of the sequence continues on further sheets when its texts do not fit.
struct Sheet {
    int pageNo = 1;
    int extraPageIndex = 0;
    int sheet = 0;   // 0 for the page's first sheet
};
// Every sheet of the report in printing order; the footers number them "k/n" over all of them.
QVector<Sheet> sheets(const ReportData &d);
// The index of a sheet in the list (0 when it is not there).
int indexOf(const QVector<Sheet> &all, int pageNo, int extraPageIndex, int sheet);
// Draws sheet `index` of the list; `picture` clears the surface first.
void drawSheet(Surface &s, double zoom, const QVector<Sheet> &all, int index, const ReportData &d, bool picture);

// Draws the first sheet of a page; `pageNo` 2 becomes 3 when the check has no additional
// measurements. `picture` clears the surface first.
void PDT(Surface &s, double zoom, int &pageNo, int extraPageIndex, const ReportData &d, bool picture);

// Grid step of the chart's value lines (µm) for the height of one µm in page units.
int chartGridStep(double ys);

} // namespace report
