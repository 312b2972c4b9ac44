#pragma once
// The two engines behind the store and what differs between their SQL. The store writes every
// statement once, in one form: identifiers in brackets ([2BladPg]), `rowid` for the identity of a
// row, `x IS ?` for a comparison that matches Null with Null. On the embedded file that form runs
// as written; for the server translate() turns it into the server's own.
#include "store/schema.h"

#include <QString>

enum class Engine { Sqlite, Postgres };

namespace dialect {

// The server keeps the identity of a row, which the file engine has built in, in a column of its
// own at the end of every table. Nothing but the store ever sees it.
inline const QString kRowIdColumn = QStringLiteral("merolin_rowid");
// The table in which earlier versions of the program kept the identities they handed out (table,
// field, last value); read once, when the sequences that took its place are made.
inline const QString kIdentityTable = QStringLiteral("merolin_identities");
// The server's sequence that hands out the identities of a field ("merolin_seq_sprawdzenia_idid").
inline QString identitySequence(const QString &table, const QString &field)
{
    return QStringLiteral("merolin_seq_%1_%2").arg(table.toLower(), field.toLower());
}

// The statement in the engine's SQL.
QString translate(const QString &sql, Engine engine);

// The column type of the field on the engine: on the file VARCHAR(n), SMALLINT, INTEGER, REAL or
// TEXT; on the server the same sizes, texts compared byte by byte as the file does, and a Byte field
// held to 0 .. 255.
QString columnType(const FieldDef &f, Engine engine);

} // namespace dialect
