#include "store/extrameasurements.h"

#include <QStringList>

namespace {

const QString kTable = QStringLiteral("InnePomiary");

bool failed(Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
}

// Deletes the rows of the kinds and adds the new ones, inside the caller's transaction.
bool replaceRows(Database &db, const ExtraKeys &keys, const QVector<int> &kats, const QVector<Record> &rows,
                 QString *error)
{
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
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an && bn;
    const bool anum = a.typeId() != QMetaType::QString, bnum = b.typeId() != QMetaType::QString;
    if (anum && bnum)
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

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
    if (!replaceRows(db, keys, kats, rows, error))
        return false;
    return t.commit(error);
}

std::optional<QVector<Record>> ExtraDraft::rows(Database &db, int kat, QString *error)
{
    if (m_saved.contains(kat))
        return m_saved.value(kat);
    if (m_newCheck)
        return QVector<Record>();
    auto stored = loadExtraRows(db, m_keys, kat, error);
    if (stored && !m_seen.contains(kat))
        m_seen.insert(kat, *stored);
    return stored;
}

void ExtraDraft::replace(const QVector<int> &kats, const QVector<Record> &rows)
{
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
    if (!m_seen.contains(kat))
        return std::nullopt;
    return m_seen.value(kat);
}

std::optional<bool> extraDraftStillCurrent(Database &db, qint64 gaugeId, qint64 checkId, const ExtraDraft &draft,
                                           QString *error)
{
    const ExtraKeys keys{gaugeId, checkId};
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
                     bool replace)
{
    QVector<Record> rows;
    const QVector<int> kats = draft.savedKats();
    for (int kat : kats)
        rows += draft.saved(kat);
    return replaceRows(db, ExtraKeys{gaugeId, checkId}, replace ? kats : QVector<int>(), rows, error);
}
