#pragma once
// Bringing the previous program's database across: its Jet file (Access 97 or 2000 format) read with
// libmdb into a new database file or an empty server database. The Jet file is only ever opened for
// reading. Every table and field of the program's schema is taken by name (letter case ignored);
// tables and fields the schema does not know are left out and named in the summary. Nothing half
// made is left behind: the rows are written in one transaction (into a file under a temporary name),
// read back and compared value by value with the source, and only then committed (and the file put
// in place).
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Database;

namespace jetimport {

enum class Result {
    Imported,
    TargetExists,     // the folder already holds a Merolin.mdb
    TargetNotEmpty,   // the server database already holds data
    TargetFailed,     // the folder cannot take the new database
    NotFound,         // no such file, or it cannot be read
    NotJet,           // the file is not a Jet database
    Encrypted,        // the Jet database is encrypted
    OtherProgram,     // a Jet database without the tables Baza, Sprawdzenia and Pomiary
    Failed            // reading, writing or comparing failed; nothing was kept
};

struct ImportedTable {
    QString table;
    qint64 rows = 0;
};

struct Summary {
    QString target;                      // the new database file, or the server address
    std::vector<ImportedTable> tables;   // the program's tables the file holds, in the schema's order
    QStringList leftOut;                 // tables and fields of the file outside the schema
    QStringList absent;                  // the program's tables the file lacks (made empty, as at a start)
    qint64 milliseconds = 0;
};

// Called now and then with the rows done so far and the rows of the whole file.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Whether the file is a Jet database of the previous program that the import can read, without
// writing anything anywhere (the reason in *error otherwise).
Result examine(const QString &jetFile, QString *error);

// Creates folder/Merolin.mdb from the Jet file. The folder must exist and hold no Merolin.mdb.
Result importToFolder(const QString &jetFile, const QString &folder, Summary *summary, QString *error,
                      const Progress &progress = {});

// Fills the open server database, which must hold no row in any of the program's tables.
Result importToServer(const QString &jetFile, Database &server, Summary *summary, QString *error,
                      const Progress &progress = {});

// The printouts' files of the previous program's folder (DrukS.TXT, DrukR.TXT, Logo.jpg and the folder
// Obrazy, letter case ignored) copied into the database folder where it lacks them; an existing one is
// never replaced. The names of those copied; what could not be copied in *failed.
QStringList copyPrintoutFiles(const QString &fromFolder, const QString &toFolder, QStringList *failed = nullptr);

} // namespace jetimport
