#pragma once
// The additional measurements of a check (table InnePomiary): the rows of one kind, read for a
// window or a printout; a replacement of the rows of some kinds as one unit; and the measurements a
// run's ">>" windows have saved, kept with the window that opened them until the check (new or
// corrected) is stored with them in one transaction.
#include "store/database.h"
#include "store/record.h"

#include <QMap>
namespace history { struct Entry; }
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

// What the ">>" windows of one run (a new check, or the correction of a stored one) have saved: for
// each kind saved, the rows that replace the stored ones. Nothing reaches the database until the
// check is stored with them; forgetting them (cancelling the run) needs nothing put back.
class ExtraDraft {
public:
    ExtraDraft() = default;
    // newCheck: the check is not stored yet, so it has no measurements to show.
    ExtraDraft(const ExtraKeys &keys, bool newCheck) : m_keys(keys), m_newCheck(newCheck) {}

    const ExtraKeys &keys() const { return m_keys; }
    bool newCheck() const { return m_newCheck; }

    // The rows of a kind as a window shows them: those saved in this run, else (for a stored check)
    // those in the database, which are remembered as the user saw them; nullopt as loadExtraRows.
    std::optional<QVector<Record>> rows(Database &db, int kat, QString *error = nullptr);
    // A window's "&Zapisz": its rows (each with its Kat) replace those of the kinds.
    void replace(const QVector<int> &kats, const QVector<Record> &rows);
    // Forgets everything saved (and seen).
    void clear();

    bool changed() const { return !m_saved.isEmpty(); }
    QVector<int> savedKats() const { return m_saved.keys().toVector(); }
    QVector<Record> saved(int kat) const { return m_saved.value(kat); }
    // The rows of the kind as the database held them when a window of this run first showed them.
    std::optional<QVector<Record>> seen(int kat) const;

private:
    ExtraKeys m_keys;
    bool m_newCheck = false;
    QMap<int, QVector<Record>> m_saved;
    QMap<int, QVector<Record>> m_seen;
};

// Inside the transaction that stores the check `checkId` of the gauge `gaugeId`: whether the stored
// rows of every kind the draft replaces are still those its windows showed (another station may
// have stored its own meanwhile); nullopt on a database error (in *error).
std::optional<bool> extraDraftStillCurrent(Database &db, qint64 gaugeId, qint64 checkId, const ExtraDraft &draft,
                                           QString *error = nullptr);
// Inside that transaction: the saved kinds of the draft replace the stored rows of the check (or,
// `replace` false, for a check that has none yet, are added). A replacement is recorded in the
// history of changes: appended here, or, when `recorded` is given, added to it for the caller to append.
bool writeExtraDraft(Database &db, qint64 gaugeId, qint64 checkId, const ExtraDraft &draft, QString *error = nullptr,
                     bool replace = true, QVector<history::Entry> *recorded = nullptr);
