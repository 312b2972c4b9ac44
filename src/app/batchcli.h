#pragma once
// Outputs of the command line beyond one PDF: one check's certificate as a DCC document (--dcc), the
// list of checks (--list), and certificates, reports and DCC documents of many checks written into
// a folder (--pdf-dir, --dcc-dir). All of them only read the database, beside a program that may be
// working on it.
#include <QString>
#include <QStringList>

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

// The file name (without folder) for a check's output in the batch forms: its certificate number
// with the characters a file name cannot hold replaced, "sprawdzenie-<IDid>" without a number.
QString batchFileName(const QString &certificateNumber, qint64 idid, const QString &extension);

} // namespace batchcli
