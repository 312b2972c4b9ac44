#pragma once
// The additional measurements of a check (table InnePomiary): the rows of one kind, read for a
// window; a window's save, which replaces the rows of its kinds as one unit; and a snapshot of all
// rows of a check that the correction window puts back when it is cancelled.
#include "store/database.h"
#include "store/record.h"

#include <QVector>
#include <optional>

// Kinds of additional measurement (InnePomiary.Kat).
enum ExtraKat : int {
    KatSideForce = 0,        // P1 Wmin, P2 Wmax [µm]
    KatForce = 1,            // one row per point: P1 the point [mm], P2..P7 six readings [g / 100]
    KatRepeatability = 2,    // one row per line: P1 its number, P2..P4 three readings [µm]
    KatBalance = 3,          // P1..P3 the balance at the start of lifting, as typed [g]
    KatAngularForce = 4      // P1..P3 F1..F3, P4 Fmax [N]
};

// The rows a check keeps for one gauge (ID) and check (IDid).
struct ExtraKeys {
    qint64 gaugeId = 0;
    qint64 checkId = 0;
};

// The rows of one kind: of the kinds with a row per point or line in ascending P1 (rows of equal P1
// in the order they were stored), of the others in the order they were stored;
// nullopt with the reason in *error when they cannot be read.
std::optional<QVector<Record>> loadExtraRows(Database &db, const ExtraKeys &keys, int kat, QString *error = nullptr);

// Deletes every row of the keys whose Kat is one of `kats` and adds `rows` (each given P1.. only;
// ID, IDid and its Kat are set here from `kat` of the row record), all in one transaction: on any
// failure nothing has changed.
bool replaceExtraRows(Database &db, const ExtraKeys &keys, const QVector<int> &kats, const QVector<Record> &rows,
                      QString *error = nullptr);

// Every row of a check (IDid), as stored, with its place in the table.
struct ExtraSnapshot {
    qint64 checkId = 0;
    QVector<Record> rows;
};
std::optional<ExtraSnapshot> snapshotExtraRows(Database &db, qint64 checkId, QString *error = nullptr);
// Puts the check's rows back as the snapshot holds them (the rows written since go), in one transaction.
bool restoreExtraRows(Database &db, const ExtraSnapshot &snapshot, QString *error = nullptr);
