/*
 * Turns the program's SQLite-spelt statements and field types into the server's. translate copies
 * the statement in one pass: quoted literals whole, bracketed names and the bare word rowid as
 * double-quoted identifiers (rowid becoming kRowIdColumn), and IS before a placeholder as IS NOT
 * DISTINCT FROM. On SQLite both functions give back the statement or sqlType unchanged.
 */
#include "store/dialect.h"

namespace dialect {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

QString serverIdentifier(const QString &name)
{
    // Any case matches here, so [ROWID] maps too; a bare word maps only when it is spelt rowid
    // exactly.
    if (name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
        return QLatin1Char('"') + kRowIdColumn + QLatin1Char('"');
    QString spelt = name;
    // A quote inside a name is doubled, so a"b becomes "a""b".
    spelt.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + spelt + QLatin1Char('"');
}

} // namespace

QString translate(const QString &sql, Engine engine)
{
    if (engine == Engine::Sqlite)
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            // A literal goes over untouched ('' stands for one quote inside it).
            int j = i + 1;
            // In 'it''s' the doubled quote is stepped over and j stops at the last quote; an
            // unclosed literal runs j to n and copies the rest.
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\''))
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('[')) {
            const int end = static_cast<int>(sql.indexOf(QLatin1Char(']'), i + 1));
            // An unclosed bracket is copied as it stands, together with the rest of the statement.
            if (end < 0) {
                out += sql.mid(i);
                break;
            }
            out += serverIdentifier(sql.mid(i + 1, end - i - 1));
            i = end;
        } else if (isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            int j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            if (word == QLatin1String("rowid")) {
                out += serverIdentifier(word);
            } else if (word == QLatin1String("IS")) {
                // "x IS ?" matches Null with Null on the file; the server spells it out.
                int k = j;
                // Only spaces are skipped: x IS ? becomes x IS NOT DISTINCT FROM ?, while IS NULL
                // stays as it is.
                while (k < n && sql[k] == QLatin1Char(' '))
                    ++k;
                out += (k < n && sql[k] == QLatin1Char('?')) ? QStringLiteral("IS NOT DISTINCT FROM") : word;
            } else {
                out += word;
            }
            // Set to j - 1 because the loop's ++i then moves past the word's last character.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

QString columnType(const FieldDef &f, Engine engine)
{
    if (engine == Engine::Sqlite)
        return sqlType(f);
    switch (f.type) {
    case FieldType::Text: return QStringLiteral("varchar(%1) COLLATE \"C\"").arg(f.size);
    case FieldType::Integer:
    case FieldType::Boolean: return QStringLiteral("smallint");
    case FieldType::Byte:
        return QStringLiteral("smallint CHECK (%1 BETWEEN 0 AND 255)").arg(translate(quoted(f.name), engine));
    case FieldType::Long: return QStringLiteral("integer");
    case FieldType::Single: return QStringLiteral("real");
    case FieldType::Memo: return QStringLiteral("text COLLATE \"C\"");
    }
    return QStringLiteral("text");
}

} // namespace dialect
