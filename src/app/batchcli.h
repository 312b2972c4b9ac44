#pragma once
// Outputs of the command line beyond one PDF: one check's certificate as a DCC document (--dcc), the
// list of checks (--list), and certificates, reports and DCC documents of many checks written into
// a folder (--pdf-dir, --dcc-dir). All of them only read the database, beside a program that may be
// working on it.
#include "store/checklist.h"

#include <QSet>
#include <QString>
#include <QStringList>

class AppState;
class Database;
class Messenger;
class QTextStream;

namespace batchcli {

struct Options {
    QString databaseFolder;   // empty: the remembered folder, else the default one
    QString databaseServer;   // a server's address (wins over the folder)
    QString dcc;              // --dcc FILE
    bool list = false;        // --list
    QString pdfDir;           // --pdf-dir DIR (with certificate or report)
    QString dccDir;           // --dcc-dir DIR
    bool certificate = false;
    bool report = false;
    QStringList checks;       // --check, repeated
    QString number;           // --number NumerS
    QString from, to;         // --from, --to: yyyy-mm-dd
    QString gauge;            // --gauge: the gauge's NumerF or Numer
    QString series;           // --series (report only)
    QString printDate;        // --print-date
};

// True when the options ask for one of these outputs.
bool wanted(const Options &o);

// Exit codes as for --pdf: 0 everything written (or listed); 1 wrong options; 2 no usable database;
// 3 no such check, nothing to print, or no check chosen; 4 a file could not be written or was
// refused. In the batch forms every chosen check is tried; the code is that of the worst failure,
// and a summary ends the output. A file is written complete or not at all, and an existing one is
// never replaced by the batch forms.
int run(const Options &o, QTextStream &out, QTextStream &err);

// What is written of each check, and where.
struct Outputs {
    QString certificateDir;   // certificate as PDF, "<number>.pdf"; empty: none
    QString reportDir;        // test report as PDF, "<number>.pdf" ("<number>_raport.pdf" beside certificates)
    int reportSeries = 1;
    QString dccDir;           // certificate as DCC, "<number>.xml"
    QString printDate;        // empty: today
};

// One file of a check: written (code 0) or why not (the exit code of the failure and its text).
struct FileOutcome {
    QString path;
    int code = 0;
    QString text;
};

// Writes the outputs of one check of the list, never replacing an existing file; `used` keeps the
// names given so far in the run (a certificate number met twice gets "_<IDid>"). The state must be
// open for reading (printcli::openForReading); its shown check becomes this one. Each certificate and
// report written is an issue of the check, recorded in `issues` (the database the program writes to).
QVector<FileOutcome> writeCheck(AppState &state, Messenger &messenger, const checklist::Entry &e, const Outputs &o,
                                QSet<QString> &used, Database &issues);

// The file name (without folder) for a check's output in the batch forms: its certificate number
// with the characters a file name cannot hold replaced, "sprawdzenie-<IDid>" without a number.
QString batchFileName(const QString &certificateNumber, qint64 idid, const QString &extension);

} // namespace batchcli
