#pragma once
// Printing from the command line: a printout of one check written as a PDF file without showing any
// window, for scripts and batch work.
#include <QString>

class QTextStream;

namespace printcli {

struct Options {
    QString databaseFolder;   // empty: the remembered folder, else the default one
    QString databaseServer;   // a server's address (wins over the folder); empty: as remembered
    QString pdf;              // the file to write
    bool certificate = false;
    bool report = false;
    QString check;            // IDid
    QString series;           // "1" or "2" (report only); empty = 1
    QString printDate;        // yyyy-mm-dd; empty = today
};

// Exit codes: 0 written; 1 wrong options; 2 no usable database; 3 no such check or nothing to
// print; 4 the file could not be written. Every failure is explained on `err` and leaves no file.
int run(const Options &o, QTextStream &err);

} // namespace printcli
