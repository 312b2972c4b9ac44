#pragma once
// The certificate's two pages: page 1 with the descriptive paragraphs and the date of calibration,
// page 2 with the remarks, the table of first-series results (with the permitted values when the
// gauge is evaluated against its requirements), the uncertainty and the person who checked.
#include "print/captions.h"
#include "store/record.h"

#include <QImage>
#include <QString>

class Surface;
struct CaptionHit;

struct CertificateData {
    Record check;          // the check with its texts Op1..Op9 and its first-series results
    Record gauge;          // CzySprawdzAuto and the permitted values
    QVariant Wysokosc;     // header height of the settings record, thousands of page units
    QString PrintDate;
    // "Wydanie 2 – zastępuje wydanie z dnia …" under the header of every sheet; empty for a first issue.
    QString issueLine;
    QString ValueFormat;
    CaptionTable captions; // DrukS.TXT
    int languageIndex = 0;
    QImage logo;           // Logo.jpg of the database folder; null when there is none
    bool captionNumbers = false;   // each caption printed as its number (the preview's switch)
    QVector<CaptionHit> *captionHits = nullptr;   // where the captions are drawn, when set
};

namespace certificate {

constexpr int kPages = 2;

// Page 1 or 2 continues on further sheets when its texts do not fit one: the sheets it takes.
int sheetCount(const CertificateData &d, int pageNo);
// Sheets of the whole certificate; every sheet is numbered "k/n" over all of them.
int documentPageCount(const CertificateData &d);
// Draws sheet `index` (0-based) of the certificate at the zoom (1 on paper); `picture` clears the
// surface first.
void drawDocumentPage(Surface &s, double zoom, int index, const CertificateData &d, bool picture);
// Draws the first sheet of page 1 or 2.
void PDT(Surface &s, double zoom, int pageNo, const CertificateData &d, bool picture);

// The credit line at the foot of the printouts.
QString creditText();

} // namespace certificate
