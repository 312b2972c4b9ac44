/*
 * Reads and writes the rows of Wymagania, addressing each by its rowid, and names the fields that
 * count as limits and those a new gauge copies. Readers select rowid under the alias _rowid, and
 * fromRow splits it off from the table's own fields. update and remove run inside a history write
 * scope: they lock and read the old row, change it, append history entries named by the set's
 * graduation, and commit only when that append succeeds.
 */
#include "store/requirementsets.h"

#include "store/history.h"

namespace requirementsets {

const QStringList &limitFields()
{
    static const QStringList f{QStringLiteral("NaciskMin"), QStringLiteral("NaciskMax"), QStringLiteral("ZakresRN"),
                               QStringLiteral("HisterezaN"), QStringLiteral("RozrzutW"), QStringLiteral("ZmianaW"),
                               QStringLiteral("Histereza"), QStringLiteral("BladP"), QStringLiteral("Blad2"),
                               QStringLiteral("Blad1"), QStringLiteral("Blad05"), QStringLiteral("Blad01"),
                               QStringLiteral("GranO")};
    return f;
}

const QStringList &copiedFields()
{
    // Holds every name of limitFields, in a different order, plus CzySprawdzAuto.
    static const QStringList f{QStringLiteral("RozrzutW"), QStringLiteral("ZmianaW"), QStringLiteral("NaciskMax"),
                               QStringLiteral("NaciskMin"), QStringLiteral("HisterezaN"), QStringLiteral("ZakresRN"),
                               QStringLiteral("Histereza"), QStringLiteral("BladP"), QStringLiteral("Blad2"),
                               QStringLiteral("Blad1"), QStringLiteral("Blad05"), QStringLiteral("Blad01"),
                               QStringLiteral("GranO"), QStringLiteral("CzySprawdzAuto")};
    return f;
}

namespace {
RequirementSet fromRow(const Record &r)
{
    RequirementSet s;
    // _rowid comes from the query alias; integer() gives 0 if the row lacks it.
    s.rowid = r.integer(QStringLiteral("_rowid"));
    // The alias is dropped, so values holds only the table's own fields.
    for (const QString &f : r.fields())
        if (f != QLatin1String("_rowid"))
            s.values.set(f, r.value(f));
    return s;
}
} // namespace

bool list(Database &db, QVector<RequirementSet> &out, QString *error)
{
    QString err;
    const QVector<Record> rows =
        db.select(QStringLiteral("SELECT rowid AS _rowid, * FROM [Wymagania] ORDER BY rowid"), {}, &err);
    // Failure is told by the error text rather than by an empty result, because an empty table
    // also returns no rows.
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    // out is cleared only after a successful query, so on failure it keeps what it held before.
    out.clear();
    for (const Record &r : rows)
        out.append(fromRow(r));
    return true;
}

std::optional<RequirementSet> findByGraduation(Database &db, double graduation, QString *error)
{
    QVector<RequirementSet> sets;
    if (!list(db, sets, error))
        return std::nullopt;
    // The graduation is stored as a 32-bit number; the typed one is compared at the same precision.
    const float wanted = static_cast<float>(graduation);
    // Example: a typed 0.01 and a stored 0.01 read back as the double nearest its float both round
    // to the same float and match, where comparing doubles would not.
    for (const RequirementSet &s : sets)
        if (!s.values.isNull(QStringLiteral("Zakres"))
            && static_cast<float>(s.values.num(QStringLiteral("Zakres"))) == wanted)
            return s;
    return std::nullopt;
}

std::optional<RequirementSet> byRowId(Database &db, qint64 rowid, QString *error)
{
    const QVector<Record> rows =
        db.select(QStringLiteral("SELECT rowid AS _rowid, * FROM [Wymagania] WHERE rowid = ?"), {rowid}, error);
    // A failed query also yields no rows, so failure and a vanished set both give nullopt.
    if (rows.isEmpty())
        return std::nullopt;
    return fromRow(rows.first());
}

bool insert(Database &db, const Record &values, qint64 *rowid, QString *error)
{
    return db.insert(QStringLiteral("Wymagania"), values, error, rowid);
}

namespace {
// The history's identity of a set: its graduation names it.
history::Entry setIdentity(const Record &set)
{
    history::Entry e;
    e.table = QStringLiteral("Wymagania");
    // The row is named only by its graduation, so two sets with the same graduation get the same
    // name in the history.
    e.row = QStringLiteral("Zakres=%1").arg(
        history::shown(history::valueText(e.table, QStringLiteral("Zakres"), set.value(QStringLiteral("Zakres")))));
    return e;
}
} // namespace

bool update(Database &db, qint64 rowid, const Record &values, QString *error)
{
    // If the scope did not become active, nothing has been written, and the database's last error
    // is reported.
    history::WriteScope scope(db);
    if (!scope.active()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // The old rows are read before the update so the history can compare old with new; an unset
    // result stops before any write, leaving the scope uncommitted.
    const auto before = db.lockRows(QStringLiteral("Wymagania"), QStringLiteral("rowid"), rowid, error);
    if (!before || !db.update(QStringLiteral("Wymagania"), values, QStringLiteral("rowid"), rowid, error))
        return false;
    QVector<history::Entry> entries;
    // values is compared with each old row in turn; a rowid that matched no row gives no entries.
    for (const Record &r : *before)
        history::addFieldChanges(entries, setIdentity(r), r, values);
    // The write is committed only after its history is appended, so a failed append leaves the
    // change uncommitted.
    return history::append(db, entries, error) && scope.commit(error);
}

bool remove(Database &db, qint64 rowid, QString *error)
{
    history::WriteScope scope(db);
    if (!scope.active()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const auto before = db.lockRows(QStringLiteral("Wymagania"), QStringLiteral("rowid"), rowid, error);
    if (!before || !db.exec(QStringLiteral("DELETE FROM [Wymagania] WHERE rowid = ?"), {rowid}, error))
        return false;
    QVector<history::Entry> entries;
    // The deletion entry is given Zakres and the thirteen limits of the old row as its fields.
    for (const Record &r : *before)
        entries << history::deletion(setIdentity(r), r, QStringList{QStringLiteral("Zakres")} + limitFields());
    return history::append(db, entries, error) && scope.commit(error);
}

} // namespace requirementsets
