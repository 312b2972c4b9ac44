#pragma once
// Moving a laboratory to the server: every row of the seven tables of a database (the file) copied
// into an empty database (the server), in one transaction, then counted and compared value by
// value before it is committed.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

namespace copying {

struct CopiedTable {
    QString table;
    qint64 rows = 0;
};

struct Report {
    std::vector<CopiedTable> tables;   // the seven tables in schema order
    QStringList leftOut;               // tables and fields of the source outside the schema (not copied)
};

// Whether any of the seven tables of the database holds a row (the first such table and its count in
// *which); nullopt when that cannot be read (the reason in *error).
std::optional<bool> holdsData(Database &db, QString *which = nullptr, QString *error = nullptr);

// Copies `from` into `to`, which must hold no row in any of the seven tables (`refusedNotEmpty`
// is then set and nothing is written). The target's tables are created or completed as the
// schema steps do; rows keep their order. Anything that fails, a count or a value that differs
// after the copy included, rolls the whole copy back; false with the reason in *error.
bool copyDatabase(Database &from, Database &to, Report *report, QString *error, bool *refusedNotEmpty = nullptr);

} // namespace copying
