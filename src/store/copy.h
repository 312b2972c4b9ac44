#pragma once
// Moving a laboratory to the server: every row of the seven tables of a database (the file) copied
// into an empty database (the server), in one transaction, then counted and compared value by
// value before it is committed. The history of changes goes along as it is (see history.h).
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QSqlQuery>
#include <memory>
#include <optional>
#include <vector>

class Database;
struct FieldDef;
struct sqlite3_stmt;

namespace copying {

struct CopiedTable {
    QString table;
    qint64 rows = 0;
};

struct Report {
    std::vector<CopiedTable> tables;   // the seven tables in schema order
    QStringList leftOut;               // tables and fields of the source outside the schema (not copied)
    qint64 historyEntries = 0;         // entries of the history of changes copied with them
};

// The same value as the source's, for the field's type: 32-bit numbers compared as 32-bit numbers,
// Null only as Null.
bool sameValue(const FieldDef &f, const QVariant &a, const QVariant &b);

// Writes rows into a table of `to`, several rows to a statement (inside the caller's transaction).
class RowInserter {
public:
    RowInserter(Database &to, const QString &table, std::vector<const FieldDef *> fields);
    ~RowInserter();
    RowInserter(const RowInserter &) = delete;
    RowInserter &operator=(const RowInserter &) = delete;
    // One row, its values in the order of the fields.
    bool add(const QVariantList &row, QString *error);
    // Writes what is still pending.
    bool flush(QString *error);
    qint64 written() const { return m_written; }

private:
    QString statement(int rows) const;
    bool write(int rows, QString *error);

    Database &m_to;
    QString m_table;
    std::vector<const FieldDef *> m_fields;
    int m_perStatement;
    QVariantList m_pending;
    int m_rows = 0;
    qint64 m_written = 0;
    std::unique_ptr<QSqlQuery> m_full;   // the statement of a full batch, prepared once
    // Into a file: one prepared row statement of the engine itself, which binds a value for a small
    // fraction of what a bound value costs through the driver (a bulk import binds millions).
    sqlite3_stmt *m_direct = nullptr;
    bool m_directTried = false;
    bool addDirect(const QVariantList &row, QString *error);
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
