#pragma once
// Dated copies of the database file, made with the engine's online backup while the program works on
// the file (never a plain copy of an open database), and putting one of them back in its place.
//
// The copies live in the folder Kopie beside the database, named after the local time they were made
// ("Merolin-2026-12-13-1405.mdb"; a second copy within the same minute "Merolin-2026-12-13-1405-2.mdb").
// The ten newest are kept; the newest is also KopiaMerolin.MDB beside the database, the copy start-up
// puts in place when the database file is missing. Every file is written under a temporary name,
// checked whole, and only then renamed over its final name, so a crash never leaves half a file.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Database;

namespace backup {

constexpr const char *kFolderName = "Kopie";
constexpr int kKept = 10;

// One dated copy in Kopie.
struct Copy {
    QString path;
    QDateTime made;    // local time, to the minute, as its name gives it
    int sequence = 1;  // 2, 3, … for further copies within the same minute
    qint64 size = 0;   // bytes
};

// The folder of the copies of the database in `databaseFolder`.
QString copiesFolder(const QString &databaseFolder);
// The name of the copy made at `made` (the sequence number when above 1).
QString copyName(const QDateTime &made, int sequence = 1);
// The time (and sequence) a copy's name gives; nothing for any other name.
std::optional<Copy> parseCopyName(const QString &fileName);
// The copies in Kopie beside the database, newest first.
QVector<Copy> copies(const QString &databaseFolder);

// Whether the file is a whole database of this program: the engine's own check of every page finds
// nothing wrong, and it holds the program's register. False with the reason (Polish) in *error.
bool verify(const QString &path, QString *error = nullptr);

// Copies the open database file to `target` with the engine's online backup: written under a
// temporary name beside it, checked with verify(), then renamed over `target`.
bool copyTo(Database &db, const QString &target, QString *error = nullptr);

// What makeCopy() did.
struct Made {
    QString path;              // the new dated copy
    QString usersCopy;         // KopiaMerolin.MDB, written from it
    QString ownCopyKept;       // a KopiaMerolin.MDB that none of the copies is (the user's own), moved into Kopie
    QStringList removed;       // older copies removed (beyond the ten newest)
    QStringList notRemoved;    // older copies that could not be removed, with the reason
};

// A dated copy of the open database file in Kopie (made when missing), then KopiaMerolin.MDB from it,
// then the copies beyond the ten newest removed. A KopiaMerolin.MDB found there that is none of the
// copies (one the user made) is not written over: it is moved into Kopie as
// "KopiaMerolin-wlasna-<date>-<time>.MDB", which no rotation removes. False with the reason when the dated copy or
// KopiaMerolin.MDB could not be written (then nothing older is removed). Not for a server database.
bool makeCopy(Database &db, Made *made, QString *error = nullptr,
              const QDateTime &now = QDateTime::currentDateTime());

// Whether a copy is due at the end of a run: at most one a day, so none when the newest copy was made
// on `today`.
bool dueAtExit(const QString &databaseFolder, const QDate &today = QDate::currentDate());

// Where restore() kept the data it replaced.
struct Kept {
    QString path;
    bool damaged = false;   // the file in use was damaged: kept as Merolin-uszkodzona-<date>-<time>.mdb
                            // beside the database, not among the copies
};

// Puts the copy in place of the open database file. The copy is checked first (verify) and nothing is
// changed when it is not whole; the current file is then kept as a dated copy in Kopie (*kept; a
// damaged one beside the database instead), the program's connection closed, the copy put in place
// under a temporary name and renamed over the database, and the database opened again. False with the
// reason when it could not be done: the database is then the file as it was, open again when that was
// possible (db.isOpen() tells).
bool restore(Database &db, const QString &copy, Kept *kept, QString *error = nullptr,
             const QDateTime &now = QDateTime::currentDateTime());

} // namespace backup
