#pragma once
// Bringing the previous program's database across from the command line:
//     merolin --import OLD.mdb [--database-folder DIR]
//     merolin --import OLD.mdb --database postgresql://USER@HOST[:PORT]/DBNAME
// creates DIR/Merolin.mdb (without a folder: in the remembered one) or fills an empty server database
// from the Jet file, and says what it brought, what it left out and how long it took. Into a folder, the
// printouts' files beside the Jet file come along where the folder lacks them.
#include <QString>

class QTextStream;

namespace importcli {

// Exit codes: 0 imported; 1 the server address cannot be read; 2 no such file, or it is not a Jet
// database; 3 the folder cannot take the database, or the server cannot be reached or refuses the
// login; 4 the folder already holds a Merolin.mdb, or the server database holds data; 5 the import
// failed; 6 the Jet database is encrypted; 7 it is a Jet database of another program. On every
// failure nothing is created (on the server nothing is written) and the Jet file stays as it was.
int run(const QString &jetFile, const QString &folder, const QString &address, QTextStream &out, QTextStream &err);

} // namespace importcli
