#include "store/checks.h"

#include "core/resulttypes.h"
#include "store/history.h"

namespace {

const QString kSprawdzenia = QStringLiteral("Sprawdzenia");
const QString kPomiary = QStringLiteral("Pomiary");
const QString kInnePomiary = QStringLiteral("InnePomiary");
const QString kIDid = QStringLiteral("IDid");

double at(const std::vector<double> &a, int i)
{
    return i >= 0 && std::size_t(i) < a.size() ? a[std::size_t(i)] : kNull;
}

// Adds the rows in order, each with the next IDP.
bool insertRows(Database &db, const std::vector<Record> &rows, QString *error)
{
    if (rows.empty())
        return true;
    const auto ids = db.NoweIDs(QStringLiteral("IDP"), kPomiary, static_cast<int>(rows.size()), error);
    if (!ids)
        return false;
    QVector<Record> numbered;
    numbered.reserve(static_cast<int>(rows.size()));
    int next = 0;
    for (Record row : rows)
        numbered << row.set(QStringLiteral("IDP"), (*ids)[next++]);
    return db.insertMany(kPomiary, numbered, error);
}

bool beginOrFail(const Transaction &t, Database &db, QString *error)
{
    if (t.active())
        return true;
    if (error)
        *error = db.lastError();
    return false;
}

bool refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

const QStringList &checkDeletionFields()
{
    static const QStringList f{QStringLiteral("NumerS"), QStringLiteral("Data"), QStringLiteral("Nazwisko"),
                               QStringLiteral("IleSpr")};
    return f;
}

std::vector<Record> seriesRows(qint64 gaugeId, qint64 checkId, int series, const std::vector<double> &up,
                               const std::vector<double> &down, const std::vector<double> &deviations, int N)
{
    std::vector<Record> rows;
    if (N < 0)
        return rows;
    for (int k = 0; 10 * k <= N; ++k) {
        for (const std::vector<double> *values : {&up, &down}) {
            Record row;
            row.set(QStringLiteral("ID"), gaugeId)
                .set(QStringLiteral("NrSpr"), series)
                .set(kIDid, checkId);
            for (int j = 0; j < 10 && 10 * k + j <= N; ++j) {
                row.set(QStringLiteral("P%1").arg(j), at(*values, 10 * k + j));
                row.set(QStringLiteral("D%1").arg(j), at(deviations, 10 * k + j));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

void putResults(Record &r, const ErrorResults &results, const QString &prefix)
{
    for (int i = 0; i < ErrorResults::Count; ++i)
        r.set(prefix + QLatin1String(ErrorResults::name(i)), results[i]);
}

std::optional<Record> readCheck(Database &db, qint64 checkId, QString *error)
{
    auto r = db.selectOne(QStringLiteral("SELECT * FROM [Sprawdzenia] WHERE [IDid] = ?"), {checkId}, error);
    if (!r || r->isEmpty())
        return std::nullopt;
    return r;
}

bool storeNewCheck(Database &db, const Record &check, const std::vector<Record> &rows, QString *error,
                   const ExtraDraft *extra)
{
    Transaction t(db);
    if (!beginOrFail(t, db, error))
        return false;
    // The gauge stays while its check is stored: a deletion at another station waits, or comes first.
    // Checks of the same gauge stored at other stations at the same time do not wait.
    const auto gauge =
        db.lockRows(QStringLiteral("Baza"), QStringLiteral("ID"), check.value(QStringLiteral("ID")), error, true);
    if (!gauge)
        return false;
    if (gauge->isEmpty())
        return refuse(error, QStringLiteral("Czujnik został w międzyczasie usunięty na innym stanowisku."));
    if (!db.insert(kSprawdzenia, check, error) || !insertRows(db, rows, error))
        return false;
    // Additional measurements under this IDid can only be left over from a run that an older version
    // of the program lost halfway; the new check must not inherit them.
    const qint64 checkId = check.integer(kIDid);
    if (!db.UsunRekordy(kInnePomiary, kIDid, checkId, error))
        return false;
    if (extra && !writeExtraDraft(db, check.integer(QStringLiteral("ID")), checkId, *extra, error, false))
        return false;
    return t.commit(error);
}

bool storeSecondSeries(Database &db, qint64 checkId, const Record &changes, const std::vector<Record> &rows,
                       QString *error)
{
    Transaction t(db);
    if (!beginOrFail(t, db, error))
        return false;
    const auto check = db.lockRows(kSprawdzenia, kIDid, checkId, error);
    if (!check)
        return false;
    if (check->isEmpty())
        return refuse(error, QStringLiteral("Sprawdzenie zostało w międzyczasie usunięte na innym stanowisku."));
    if (check->first().integer(QStringLiteral("IleSpr"), 1) >= 2)
        return refuse(error, QStringLiteral("Druga seria pomiarów tego sprawdzenia została w międzyczasie zapisana "
                                            "na innym stanowisku."));
    if (!db.update(kSprawdzenia, changes, kIDid, checkId, error) || !insertRows(db, rows, error))
        return false;
    // The second series is an addition to a stored check: its rows as one entry, then the fields it set.
    const history::Entry identity = history::checkIdentity(db, check->first());
    history::Entry added = identity;
    added.table = kPomiary;
    added.field = QStringLiteral("NrSpr");
    added.row = QStringLiteral("dodano serię 2, wierszy: %1").arg(rows.size());
    added.newValue = QStringLiteral("2");
    QVector<history::Entry> entries{added};
    history::addFieldChanges(entries, identity, check->first(), changes);
    if (!history::append(db, entries, error))
        return false;
    return t.commit(error);
}

bool storeCheckCorrection(Database &db, qint64 checkId, const Record &changes, QString *error)
{
    history::WriteScope t(db);
    if (!t.active())
        return refuse(error, db.lastError());
    const auto before = db.lockRows(kSprawdzenia, kIDid, checkId, error);
    if (!before || !db.update(kSprawdzenia, changes, kIDid, checkId, error))
        return false;
    QVector<history::Entry> entries;
    for (const Record &r : *before)
        history::addFieldChanges(entries, history::checkIdentity(db, r), r, changes);
    return history::append(db, entries, error) && t.commit(error);
}

WriteOutcome correctCheck(Database &db, const Record &asRead, const Record &changes, QString *error,
                          const ExtraDraft *extra)
{
    // The measurements go under the same lock of the check as its fields: a deletion or another
    // correction at another station comes wholly before or wholly after. The history of both is
    // written last, in the same transaction.
    const qint64 gaugeId = asRead.integer(QStringLiteral("ID")), checkId = asRead.integer(kIDid);
    QVector<Record> before;
    return db.updateIfUnchanged(kSprawdzenia, kIDid, asRead.value(kIDid), asRead, changes, error, [&] {
        QVector<history::Entry> entries;
        for (const Record &r : before)
            history::addFieldChanges(entries, history::checkIdentity(db, r), r, changes);
        if (extra && extra->changed()) {
            const std::optional<bool> current = extraDraftStillCurrent(db, gaugeId, checkId, *extra, error);
            if (!current)
                return WriteOutcome::Failed;
            if (!*current)
                return WriteOutcome::ChangedElsewhere;
            if (!writeExtraDraft(db, gaugeId, checkId, *extra, error, true, &entries))
                return WriteOutcome::Failed;
        }
        return history::append(db, entries, error) ? WriteOutcome::Written : WriteOutcome::Failed;
    }, &before);
}

WriteOutcome deleteCheck(Database &db, qint64 checkId, QString *error)
{
    Transaction t(db);
    if (!beginOrFail(t, db, error))
        return WriteOutcome::Failed;
    // The check is locked first, so that a second series or a correction stored at another station at
    // the same time either comes before the deletion or finds the check gone: it never leaves rows
    // without a check.
    const auto check = db.lockRows(kSprawdzenia, kIDid, checkId, error);
    if (!check)
        return WriteOutcome::Failed;
    // What went is named before it goes (its gauge's numbers are read from the register).
    QVector<history::Entry> entries;
    for (const Record &r : *check)
        entries << history::deletion(history::checkIdentity(db, r), r, checkDeletionFields());
    // Rows left without their check (by an older version of the program) go all the same.
    for (const QString &table : {kPomiary, kSprawdzenia, kInnePomiary}) {
        if (!db.UsunRekordy(table, kIDid, checkId, error))
            return WriteOutcome::Failed;
    }
    if (!history::append(db, entries, error))
        return WriteOutcome::Failed;
    if (!t.commit(error))
        return WriteOutcome::Failed;
    return check->isEmpty() ? WriteOutcome::Deleted : WriteOutcome::Written;
}
