#include "store/extrameasurements.h"

#include <QStringList>

namespace {

const QString kTable = QStringLiteral("InnePomiary");
// The alias under which a snapshot keeps a row's place in the table (SQLite's rowid), so that a
// restored table reads back in the same order as before.
const QString kPlace = QStringLiteral("MerolinRowPlace");

bool failed(Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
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
    for (int kat : kats) {
        if (!db.exec(QStringLiteral("DELETE FROM [InnePomiary] WHERE [ID] = ? AND [IDid] = ? AND [Kat] = ?"),
                     {keys.gaugeId, keys.checkId, kat}, error))
            return false;
    }
    for (const Record &values : rows) {
        Record row;
        row.set(QStringLiteral("ID"), keys.gaugeId)
            .set(QStringLiteral("IDid"), keys.checkId)
            .set(QStringLiteral("Kat"), values.value(QStringLiteral("Kat")));
        for (const QString &f : values.fields())
            if (f.compare(QLatin1String("Kat"), Qt::CaseInsensitive) != 0)
                row.set(f, values.value(f));
        if (!db.insert(kTable, row, error))
            return false;
    }
    return t.commit(error);
}

std::optional<ExtraSnapshot> snapshotExtraRows(Database &db, qint64 checkId, QString *error)
{
    QString err;
    ExtraSnapshot s;
    s.checkId = checkId;
    s.rows = db.select(QStringLiteral("SELECT rowid AS [%1], * FROM [InnePomiary] WHERE [IDid] = ? ORDER BY rowid")
                           .arg(kPlace),
                       {checkId}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    return s;
}

bool restoreExtraRows(Database &db, const ExtraSnapshot &snapshot, QString *error)
{
    Transaction t(db);
    if (!t.active())
        return failed(db, error);
    if (!db.UsunRekordy(kTable, QStringLiteral("IDid"), snapshot.checkId, error))
        return false;
    for (const Record &r : snapshot.rows) {
        // The values go back exactly as they were read: every column of the row, including any the
        // program does not know, and its place.
        QStringList cols, marks;
        QVariantList binds;
        for (const QString &f : r.fields()) {
            cols << (f == kPlace ? QStringLiteral("rowid") : quoted(f));
            marks << QStringLiteral("?");
            binds << r.value(f);
        }
        if (!db.exec(QStringLiteral("INSERT INTO [InnePomiary] (%1) VALUES (%2)")
                         .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     binds, error))
            return false;
    }
    return t.commit(error);
}
