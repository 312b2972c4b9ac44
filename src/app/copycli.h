#pragma once
// Moving a laboratory to a database server from the command line:
//     merolin [--database-folder DIR] --copy-to postgresql://USER@HOST[:PORT]/DBNAME
// copies the folder's Merolin.mdb (else the remembered folder's) into an empty database on the
// server, all in one transaction, checks the row counts and every value, and says what it copied.
#include <QString>

class QTextStream;

namespace copycli {

// Exit codes: 0 copied; 1 the address cannot be read; 2 no usable database file; 3 the server
// cannot be reached or refuses the login; 4 the server's database already holds data; 5 the copy
// failed. On every failure nothing is written to the server, and `err` says why.
int run(const QString &folder, const QString &address, QTextStream &out, QTextStream &err);

} // namespace copycli
