#pragma once
// The history of changes: every change of stored data after it was first stored, one entry per
// changed field, kept in a table of its own (Historia) that is only ever added to. An entry is
// written in the same transaction as the change it records. Each entry carries a SHA-256 digest over
// the previous entry's digest and its own content, so an entry altered or removed behind the
// program's back breaks the chain from there on; triggers on both engines refuse UPDATE and DELETE.
#include "store/database.h"
#include "store/record.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace history {

inline const QString kTable = QStringLiteral("Historia");

// One entry. Before it is appended only the identity, field and values need be set; the number,
// time, users, station, reason and digest are filled in by append().
struct Entry {
    qint64 nr = 0;               // 1, 2, 3 … in the order of the chain
    QString time;                // UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ"
    QString osUser;              // the operating-system user
    QString station;             // the computer's host name
    QString dbUser;              // on the server its user (current_user); empty on the file
    QString table;               // the table changed
    QVariant gaugeId;            // Baza.ID of the gauge concerned (Null when none)
    QVariant numerF, numer;      // the gauge's numbers
    QVariant numerS;             // the check's document number
    QVariant checkId;            // IDid of the check concerned
    QString row;                 // which row of the table, where the identity does not say it
    QString field;               // the field; empty for a record deleted or added as a whole
    QVariant oldValue, newValue; // the values as text; Null for none
    QString reason;
    QString digest;              // SHA-256, hex

    // The time in the local time zone, "yyyy-MM-dd HH:mm:ss".
    QString localTime() const;
    // "user@station", with the server's user in brackets when it differs from the system user.
    QString who() const;
    // "table.field" (the table alone for a whole record), with the row in brackets when given.
    QString where() const;
};

// A reason for the changes written while it lives (windows that ask the user set one); without one
// the reason is left empty. Nested reasons restore the outer one.
class ChangeReason {
public:
    ChangeReason(Database &db, const QString &reason);
    ~ChangeReason();
    ChangeReason(const ChangeReason &) = delete;
    ChangeReason &operator=(const ChangeReason &) = delete;

private:
    Database &m_db;
    QString m_previous;
};

// Begins a transaction unless one is open already (then the outer one commits); commit() commits
// only its own.
class WriteScope {
public:
    explicit WriteScope(Database &db);
    ~WriteScope();
    bool active() const { return m_joined || m_own; }
    bool commit(QString *error = nullptr);

private:
    Database &m_db;
    bool m_joined = false;
    bool m_own = false;
};

// Creates the table and its triggers where they are missing (part of the schema steps).
bool ensureTable(Database &db, QString *error = nullptr);

// Appends the entries, in order, inside the caller's transaction (one of its own when none is open):
// numbers, time, users, station, the database's current reason and the digests are set here.
// Appends at several stations at once are taken one after the other, so the chain never forks.
bool append(Database &db, const QVector<Entry> &entries, QString *error = nullptr);

// The stored value as the history writes it: texts as they are, numbers as the program shows them
// (32-bit values in their shortest form, a decimal comma), Boolean fields tak/nie; Null for Null.
QVariant valueText(const QString &table, const QString &field, const QVariant &stored);

// The identity of a check (its gauge's numbers read from Baza) and of a gauge, table set.
Entry checkIdentity(Database &db, const Record &check);
Entry gaugeIdentity(const Record &gauge);

// Adds to `out` one entry (from `identity`) for each field of `changes` whose value, as the field
// stores it, differs from `before`.
void addFieldChanges(QVector<Entry> &out, const Entry &identity, const Record &before, const Record &changes);
// An entry for a record that went as a whole: the old value lists the given fields of `before`.
Entry deletion(const Entry &identity, const Record &before, const QStringList &fields);

// The entries of a check (IDid), of a gauge (ID, its checks' entries included), or all, in order.
std::optional<QVector<Entry>> ofCheck(Database &db, qint64 checkId, QString *error = nullptr);
std::optional<QVector<Entry>> ofGauge(Database &db, qint64 gaugeId, QString *error = nullptr);
std::optional<QVector<Entry>> all(Database &db, QString *error = nullptr);

// Copies every entry of `from` into `to` as it is (numbers, times and digests kept, so the chain
// verifies there as here), inside the caller's transaction; refused when `to` holds entries already.
// The number copied in *count.
bool copyEntries(Database &from, Database &to, qint64 *count, QString *error = nullptr);

// The digest of an entry after the previous one's (empty for the first).
QString digestOf(const Entry &e, const QString &previous);

struct Verdict {
    bool intact = true;
    qint64 count = 0;             // entries walked
    std::optional<Entry> first;   // the first entry that does not match
};
// Walks the chain from its first entry; nullopt when it cannot be read.
std::optional<Verdict> verify(Database &db, QString *error = nullptr);

// A value as the history shows it: "(brak)" for Null.
QString shown(const QVariant &value);

} // namespace history
