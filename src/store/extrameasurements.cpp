/*
 * Reads, replaces and drafts the additional measurements of a check, the rows of table InnePomiary
 * keyed by gauge ID, check IDid and kind Kat. loadExtraRows is the single reader: the draft, the
 * staleness check and the history snapshot all go through it, so they see rows in the same order.
 * replaceRows deletes the rows of the given kinds and inserts the new ones inside a transaction
 * the caller already holds, optionally recording history first. ExtraDraft keeps a window's saved
 * rows in memory, plus the rows as first read. extraDraftStillCurrent compares those first-read
 * rows with the database before writeExtraDraft stores the saved rows.
 */
#include "store/extrameasurements.h"

#include "store/history.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kTable = QStringLiteral("InnePomiary");

// Copies the database's last error into *error when asked and returns false, so a caller can write
// `return failed(db, error);`.
bool failed(Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
}

// The rows of a kind as they will be read back: those with a row per point or line in ascending P1.
QVector<Record> inStoredOrder(int kat, QVector<Record> rows)
{
    // Only these three kinds are sorted, matching the ORDER BY [P1], rowid in loadExtraRows; the
    // sort is stable, so rows of equal P1 keep their given order.
    if (kat == KatForce || kat == KatRepeatability || kat == KatBalance)
        std::stable_sort(rows.begin(), rows.end(), [](const Record &a, const Record &b) {
            // A row without P1 first, as the file reads it (and never a NaN in the comparison).
            auto key = [](const Record &r) {
                const double v = r.num(QStringLiteral("P1"));
                // Mapping a P1 that num() gives as NaN to minus infinity keeps the comparison a
                // strict weak order, and puts such rows first: P1 values 2, NaN, 1 come out as
                // NaN, 1, 2.
                return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
            };
            return key(a) < key(b);
        });
    return rows;
}

// The history entries of replacing the stored rows of the kinds (`before`, by kind) with `rows`:
// row by row in stored order, each changed value; rows that went or came as a whole.
void recordReplacement(Database &db, const ExtraKeys &keys, const QMap<int, QVector<Record>> &before,
                       const QVector<Record> &rows, QVector<history::Entry> &out)
{
    // Identifies the check by its stored row when it exists, else by the keys alone, so entries
    // can still be made for a check whose row is missing.
    Record check;
    const auto stored = db.selectOne(QStringLiteral("SELECT [ID], [IDid], [NumerS] FROM [Sprawdzenia] WHERE [IDid] = ?"),
                                     {keys.checkId});
    if (stored && !stored->isEmpty())
        check = *stored;
    else
        check.set(QStringLiteral("ID"), keys.gaugeId).set(QStringLiteral("IDid"), keys.checkId);
    history::Entry identity = history::checkIdentity(db, check);
    identity.table = kTable;
    QStringList values;
    for (int i = 1; i <= 7; ++i)
        values << QStringLiteral("P%1").arg(i);
    // Only kinds present in `before` (those being replaced) are compared; new rows of any other
    // kind leave no entry.
    for (auto it = before.begin(); it != before.end(); ++it) {
        const int kat = it.key();
        QVector<Record> after;
        for (const Record &r : rows)
            if (r.integer(QStringLiteral("Kat"), -1) == kat)
                after << r;
        after = inStoredOrder(kat, after);
        const QVector<Record> &old = it.value();
        // Old and new rows are paired by position in stored order; with 3 old rows and 2 new, rows
        // 1 and 2 give field changes, row 3 a deletion, labelled "Kat=1, wiersz 3" for kind 1.
        for (int i = 0; i < qMax(old.size(), after.size()); ++i) {
            history::Entry e = identity;
            e.row = QStringLiteral("Kat=%1, wiersz %2").arg(kat).arg(i + 1);
            if (i < old.size() && i < after.size()) {
                Record changes;
                // Only P1..P7 are compared; ID, IDid and Kat are the same for every row of the
                // kind.
                for (const QString &f : values)
                    changes.set(f, after[i].value(f));
                history::addFieldChanges(out, e, old[i], changes);
            } else if (i < old.size()) {
                out << history::deletion(e, old[i], values);
            } else {
                // An added row takes its value text from a deletion entry built on it, moved from
                // oldValue into newValue.
                const history::Entry added = history::deletion(e, after[i], values);
                e.newValue = added.oldValue;
                out << e;
            }
        }
    }
}

// Deletes the rows of the kinds and adds the new ones, inside the caller's transaction; with
// `recorded`, what changed in the stored rows is added to it.
bool replaceRows(Database &db, const ExtraKeys &keys, const QVector<int> &kats, const QVector<Record> &rows,
                 QString *error, QVector<history::Entry> *recorded = nullptr)
{
    // The snapshot of the stored rows must be taken before the DELETE below, or the history would
    // see nothing to compare.
    if (recorded) {
        QMap<int, QVector<Record>> before;
        for (int kat : kats) {
            const auto stored = loadExtraRows(db, keys, kat, error);
            if (!stored)
                return false;
            before.insert(kat, *stored);
        }
        recordReplacement(db, keys, before, rows, *recorded);
    }
    // An empty kind list skips the DELETE, which would otherwise end in an empty IN (); for kinds
    // {1, 3} the statement gets "IN (?, ?)" and binds gaugeId, checkId, 1, 3.
    if (!kats.isEmpty()) {
        QStringList marks;
        QVariantList binds{keys.gaugeId, keys.checkId};
        for (int kat : kats) {
            marks << QStringLiteral("?");
            binds << kat;
        }
        if (!db.exec(QStringLiteral("DELETE FROM [InnePomiary] WHERE [ID] = ? AND [IDid] = ? AND [Kat] IN (%1)")
                         .arg(marks.join(QStringLiteral(", "))),
                     binds, error))
            return false;
    }
    QVector<Record> stored;
    for (const Record &values : rows) {
        Record row;
        row.set(QStringLiteral("ID"), keys.gaugeId)
            .set(QStringLiteral("IDid"), keys.checkId)
            .set(QStringLiteral("Kat"), values.value(QStringLiteral("Kat")));
        // Every other field of the given row is copied, except any spelling of Kat, which was
        // already set above and would otherwise be set twice.
        for (const QString &f : values.fields())
            if (f.compare(QLatin1String("Kat"), Qt::CaseInsensitive) != 0)
                row.set(f, values.value(f));
        stored << row;
    }
    return db.insertMany(kTable, stored, error);
}

// The same stored value (both Null, the same number or the same text).
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null and an invalid QVariant count as the same; Null never equals a value.
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an && bn;
    // Two non-text values compare as numbers, so an integer 5 equals 5.0; if either is text both
    // compare as text, so "5" equals an integer 5 but "5.0" does not.
    const bool anum = a.typeId() != QMetaType::QString, bnum = b.typeId() != QMetaType::QString;
    if (anum && bnum)
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

// Rows compare position by position with the same number of fields, each field of `a` looked up by
// name in `b`; a reordering of the rows counts as a change.
bool sameRows(const QVector<Record> &a, const QVector<Record> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (const QString &f : a[i].fields())
            if (!sameValue(a[i].value(f), b[i].value(f)))
                return false;
    }
    return true;
}

} // namespace

std::optional<QVector<Record>> loadExtraRows(Database &db, const ExtraKeys &keys, int kat, QString *error)
{
    QString err;
    // The kinds of one row per check are read in stored order, as the report takes their first row.
    const bool byPoint = kat == KatForce || kat == KatRepeatability || kat == KatBalance;
    const QVector<Record> rows = db.select(QStringLiteral("SELECT * FROM [InnePomiary] WHERE [ID] = ? AND [IDid] = ? "
                                                          "AND [Kat] = ? ORDER BY %1")
                                               .arg(byPoint ? QStringLiteral("[P1], rowid") : QStringLiteral("rowid")),
                                           {keys.gaugeId, keys.checkId, kat}, &err);
    // A failed read is recognised by a non-empty error text; an empty result with no error is a
    // valid empty kind.
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    return rows;
}

bool replaceExtraRows(Database &db, const ExtraKeys &keys, const QVector<int> &kats, const QVector<Record> &rows,
                      QString *error)
{
    Transaction t(db);
    if (!t.active())
        return failed(db, error);
    QVector<history::Entry> recorded;
    // The history is appended inside the same transaction as the rows, so the commit stores both
    // or neither.
    if (!replaceRows(db, keys, kats, rows, error, &recorded) || !history::append(db, recorded, error))
        return false;
    return t.commit(error);
}

std::optional<QVector<Record>> ExtraDraft::rows(Database &db, int kat, QString *error)
{
    // Rows saved in this run win over the database, so reopening a window shows what it last
    // saved.
    if (m_saved.contains(kat))
        return m_saved.value(kat);
    // A new check has nothing stored yet, so no query is made and nothing is remembered as seen.
    if (m_newCheck)
        return QVector<Record>();
    auto stored = loadExtraRows(db, m_keys, kat, error);
    // Only the first successful read of a kind is kept, so seen() keeps the rows as they were when
    // a window first showed them, even after later reads.
    if (stored && !m_seen.contains(kat))
        m_seen.insert(kat, *stored);
    return stored;
}

void ExtraDraft::replace(const QVector<int> &kats, const QVector<Record> &rows)
{
    // A kind listed in `kats` with no rows among `rows` is stored as empty, which means all its
    // stored rows get deleted; rows whose Kat is not listed are dropped.
    for (int kat : kats) {
        QVector<Record> ofKind;
        for (const Record &r : rows)
            if (r.integer(QStringLiteral("Kat"), -1) == kat)
                ofKind.append(r);
        m_saved.insert(kat, ofKind);
    }
}

void ExtraDraft::clear()
{
    m_saved.clear();
    m_seen.clear();
}

std::optional<QVector<Record>> ExtraDraft::seen(int kat) const
{
    // Nullopt when no window of this run read the kind, as for a new check or a kind saved without
    // being shown.
    if (!m_seen.contains(kat))
        return std::nullopt;
    return m_seen.value(kat);
}

std::optional<bool> extraDraftStillCurrent(Database &db, qint64 gaugeId, qint64 checkId, const ExtraDraft &draft,
                                           QString *error)
{
    const ExtraKeys keys{gaugeId, checkId};
    // Only saved kinds are checked; a kind that was only viewed does not make the draft stale.
    for (int kat : draft.savedKats()) {
        const auto seen = draft.seen(kat);
        const auto now = loadExtraRows(db, keys, kat, error);
        if (!now)
            return std::nullopt;
        // A kind saved without having been read (a new check) had none.
        if (!sameRows(seen ? *seen : QVector<Record>(), *now))
            return false;
    }
    return true;
}

bool writeExtraDraft(Database &db, qint64 gaugeId, qint64 checkId, const ExtraDraft &draft, QString *error,
                     bool replace, QVector<history::Entry> *recorded)
{
    QVector<Record> rows;
    const QVector<int> kats = draft.savedKats();
    for (int kat : kats)
        rows += draft.saved(kat);
    // Without `replace` no kind is deleted and no history is made: the saved rows are only added,
    // for a check that has none yet.
    if (!replace)
        return replaceRows(db, ExtraKeys{gaugeId, checkId}, QVector<int>(), rows, error);
    QVector<history::Entry> own;
    if (!replaceRows(db, ExtraKeys{gaugeId, checkId}, kats, rows, error, recorded ? recorded : &own))
        return false;
    // When the caller supplied `recorded`, the entries are left for it to append and success is
    // reported without appending here.
    return recorded || history::append(db, own, error);
}
