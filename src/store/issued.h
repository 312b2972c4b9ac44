#pragma once
// Issued documents: every certificate and test report that left the program (printed or saved as
// PDF) is kept in the table Wydania as issued, with its number among the check's issues of its
// kind, when, by whom, where, its digest and a fingerprint of what it was made from. Rows are only
// ever added.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

class Database;

namespace issued {

inline const QString kTable = QStringLiteral("Wydania");

enum class Kind { Certificate = 1, Report = 2 };

// "świadectwo" / "raport z badań".
QString kindText(Kind kind);

struct Issue {
    qint64 id = 0;          // IDw, the row's own identity
    qint64 IDid = 0;        // the check
    Kind kind = Kind::Certificate;
    int number = 0;         // 1, 2, … per check and kind
    QDateTime time;         // UTC
    QString user;           // the operating-system user
    QString station;        // the host name
    QString digest;         // SHA-256 of the PDF bytes, hex
    QString fingerprint;    // of what the document was made from (see print/issuing.h), hex
    QString printDate;      // the print date the document carries
};

// Creates the table when the database lacks it (both engines); false with the engine's words.
bool ensureTable(Database &db, QString *error = nullptr);

// The check's issues of both kinds, certificates first, each kind by number; without the documents.
std::optional<QVector<Issue>> issuesOf(Database &db, qint64 IDid, QString *error = nullptr);
// The check's issue of the kind with the highest number; nullopt when there is none, or on a
// failure (then *error is set).
std::optional<Issue> lastIssue(Database &db, qint64 IDid, Kind kind, QString *error = nullptr);
// The stored document of an issue (its PDF bytes); nullopt when it cannot be read.
std::optional<QByteArray> document(Database &db, qint64 issueId, QString *error = nullptr);

// What a new issue consists of; time, user, station and digest are added when it is recorded.
struct NewIssue {
    qint64 IDid = 0;
    Kind kind = Kind::Certificate;
    int number = 1;           // the number the document carries
    QByteArray pdf;
    QString fingerprint;
    QString printDate;
};

// The one place where an issue is recorded, in one transaction: refused when the check's last issue
// of the kind is no longer number - 1 (another station issued in between; the document would carry
// a wrong number). Whatever else belongs to recording an issue joins this transaction.
std::optional<Issue> recordIssue(Database &db, const NewIssue &issue, QString *error = nullptr);

// Every issue of `from` added to `to` (inside the caller's transaction, e.g. a copy of the whole
// database), in their order, documents and all; the number copied, or nullopt with the reason. A
// source without the table has none.
std::optional<qint64> copyIssues(Database &from, Database &to, QString *error = nullptr);

// SHA-256 as lower-case hex.
QString sha256Hex(const QByteArray &bytes);
// Who and where, as recorded with an issue.
QString osUser();
QString station();

} // namespace issued

// Whether a certificate of the check has been issued (false also when that cannot be read).
bool hasIssuedCertificate(Database &db, qint64 IDid);
