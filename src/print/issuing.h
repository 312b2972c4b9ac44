#pragma once
// Issuing a printout: every certificate or test report that is printed or saved as PDF is recorded
// as an issue of its check (store/issued.h). Whether it is a new issue is decided by a fingerprint
// of what the pages show apart from the print date and the issue line: unchanged since the check's
// last issue of that kind, the output is that issue again (the stored bytes into a file; on paper
// the same pages with the issue's own print date); changed, it is a new issue, numbered on, whose
// certificate says which issue it replaces.
#include "store/files.h"
#include "store/issued.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

class Database;
class Printout;
class Surface;

namespace issuing {

// A printout as a document that is issued: what and whose it is, and the two parts of its data that
// the issue sets (the print date, and the issue line of a document that carries one).
struct Document {
    Printout &printout;
    issued::Kind kind;
    qint64 IDid;
    QString &printDate;             // the data's PrintDate, set by apply()
    QString *issueLine = nullptr;   // the data's issue line; null for a document without one
    QImage logo;                    // drawn on every page, so it is part of what the document shows
    QString chosenPrintDate;        // the print date a new issue carries
};

// "Wydanie 2 – zastępuje wydanie z dnia 2026-12-01"; empty for the first issue.
QString issueLineText(int number, const QString &replacedDate);

// SHA-256 (hex) over every page as drawn, with the print date and the issue line left empty, and
// over the logo's pixels.
QString fingerprint(Document &doc);

// What printing the document now amounts to.
struct Plan {
    bool isNew = true;
    int number = 1;
    QString printDate;                   // the date the document carries
    QString issueLine;
    std::optional<issued::Issue> last;   // the check's last issue of the kind
    QString fingerprint;
};
std::optional<Plan> plan(Database &db, Document &doc, QString *error = nullptr);
// Sets the document's print date and issue line as the plan says.
void apply(Document &doc, const Plan &plan);

// The pages of the printout as a PDF document in memory; empty with the reason on failure.
QByteArray pdfBytes(Printout &printout, QString *error = nullptr);
// Writes bytes into a file that appears complete or not at all; a path that outputRefusal() refuses
// is left as it was (*refused set).
bool writeFile(const QString &path, const QByteArray &bytes, const OwnFiles &own, QString *error = nullptr,
               bool *refused = nullptr);

struct Outcome {
    bool ok = false;
    bool refused = false;   // the target is one of the laboratory's files: nothing written, nothing recorded
    bool newIssue = false;
    int number = 0;         // the issue the output is
    QString error;          // why not, for the user
};
// The document into a PDF file: a new issue is recorded (before the file appears, and not at all
// when the file cannot be written); an unchanged one is written as stored, byte for byte.
Outcome toPdf(Database &db, Document &doc, const QString &path, const OwnFiles &own);
// The document on a printed document surface (the printer): a new issue is recorded first, with the
// same pages as PDF; an unchanged one prints as it was issued.
Outcome toSurface(Database &db, Document &doc, Surface &document);

} // namespace issuing
