#pragma once
// The history of changes from the command line: its entries for a check or a gauge, one line per
// change, and the check of its chain of digests. The database is opened for reading only, as by the
// other outputs of the command line.
#include <QString>

class QTextStream;

namespace historycli {

struct Options {
    QString databaseFolder;   // empty: the remembered folder, else the default one
    QString databaseServer;   // a server's address (wins over the folder); empty: as remembered
    bool verify = false;      // --verify-history
    bool list = false;        // --history
    QString check;            // IDid: the entries of this check
    QString gauge;            // ID: the entries of this gauge (its checks' included)
};

// Exit codes: 0 listed, or the chain is intact; 1 wrong options; 2 no usable database; 3 the history
// cannot be read; 4 the chain does not match (the first entry that does not is named on `err`).
int run(const Options &o, QTextStream &out, QTextStream &err);

} // namespace historycli
