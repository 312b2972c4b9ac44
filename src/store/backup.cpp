#include "store/backup.h"

#include "store/database.h"
#include "store/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace backup {

namespace {

const QString kTempSuffix = QStringLiteral(".tmp");
// How long a copy waits for another connection's write to end before it gives up.
constexpr int kBusyWaitMs = 10000;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

void fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
}

// The engine's connection under the program's own (the same file, the same locks).
sqlite3 *engineHandle(Database &db)
{
    if (db.engine() != Engine::Sqlite || !db.isOpen())
        return nullptr;
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Written to the disk before it is renamed over anything, and the rename itself made lasting.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames over an existing file in one step (QFile::rename refuses to replace one).
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        syncFolder(QFileInfo(to).absolutePath());
        return true;
    }
    fail(error, QStringLiteral("Nie można zmienić nazwy pliku „%1” na „%2” (%3).")
                    .arg(shown(from), shown(to), QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

void removeTemp(const QString &temp)
{
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
}

// Whether the two files hold the same bytes.
bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk);
        if (x.isEmpty() || x != fb.read(kChunk))
            return false;
    }
    return true;
}

// A plain copy of a closed file that verify() has just passed, under a temporary name; compared with it
// byte for byte (as good as checking it again, at a fraction of the time), then renamed over `target`.
bool placeCopyOf(const QString &source, const QString &target, QString *error)
{
    const QString temp = target + kTempSuffix;
    removeTemp(temp);
    QFile src(source);
    if (!src.copy(temp)) {
        fail(error, QStringLiteral("Nie można zapisać pliku „%1” (%2).").arg(shown(temp), src.errorString()));
        removeTemp(temp);
        return false;
    }
    // A copy keeps the source's permissions; the file put in place must be writable by its owner.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!syncFile(temp) || !sameBytes(source, temp)) {
        fail(error, QStringLiteral("Nie można zapisać pliku „%1” na dysku.").arg(shown(temp)));
        removeTemp(temp);
        return false;
    }
    if (!replaceFile(temp, target, error)) {
        removeTemp(temp);
        return false;
    }
    return true;
}

// A name in Kopie not yet taken for a copy made at `now`.
QString freshCopyPath(const QString &folder, const QDateTime &now)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString path = dir.filePath(copyName(now, n));
        if (!QFileInfo::exists(path))
            return path;
    }
}

// Whether the file holds the same bytes as one of the dated copies (other than `except`): then it is
// a KopiaMerolin.MDB the program wrote.
bool isOneOfTheCopies(const QString &file, const QString &databaseFolder, const QString &except)
{
    const qint64 size = QFileInfo(file).size();
    for (const Copy &c : copies(databaseFolder))
        if (c.size == size && QFileInfo(c.path) != QFileInfo(except) && sameBytes(c.path, file))
            return true;
    return false;
}

QString databaseFolderOf(const Database &db) { return QFileInfo(db.filePath()).absolutePath(); }

bool fileDatabaseOpen(Database &db, QString *error)
{
    if (db.engine() != Engine::Sqlite) {
        fail(error, QStringLiteral("Baza danych jest na serwerze; jej kopie wykonuje serwer."));
        return false;
    }
    if (!db.isOpen()) {
        fail(error, QStringLiteral("Baza danych nie jest otwarta."));
        return false;
    }
    return true;
}

} // namespace

QString copiesFolder(const QString &databaseFolder)
{
    return QDir(databaseFolder).filePath(QLatin1String(kFolderName));
}

QString copyName(const QDateTime &made, int sequence)
{
    const QString stamp = made.toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    return sequence > 1 ? QStringLiteral("Merolin-%1-%2.mdb").arg(stamp).arg(sequence)
                        : QStringLiteral("Merolin-%1.mdb").arg(stamp);
}

std::optional<Copy> parseCopyName(const QString &fileName)
{
    static const QRegularExpression re(
        QStringLiteral("^Merolin-(\\d{4})-(\\d{2})-(\\d{2})-(\\d{2})(\\d{2})(?:-(\\d+))?\\.mdb$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    Copy c;
    c.made = QDateTime(date, time);
    c.sequence = m.captured(6).isEmpty() ? 1 : m.captured(6).toInt();
    if (c.sequence < 1)
        return std::nullopt;
    return c;
}

QVector<Copy> copies(const QString &databaseFolder)
{
    QVector<Copy> out;
    const QDir dir(copiesFolder(databaseFolder));
    const QFileInfoList files = dir.entryInfoList(QDir::Files);
    for (const QFileInfo &fi : files) {
        std::optional<Copy> c = parseCopyName(fi.fileName());
        if (!c)
            continue;
        c->path = fi.absoluteFilePath();
        c->size = fi.size();
        out.append(*c);
    }
    std::sort(out.begin(), out.end(), [](const Copy &a, const Copy &b) {
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    return out;
}

bool verify(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("Nie można odczytać pliku „%1” (%2).").arg(shown(path), f.errorString()));
        return false;
    }
    const QByteArray head = f.read(16);
    f.close();
    if (head != QByteArray("SQLite format 3\0", 16)) {
        fail(error, QStringLiteral("Plik „%1” nie jest bazą danych.").arg(shown(path)));
        return false;
    }
    sqlite3 *conn = nullptr;
    QString finding;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &conn, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        finding = QString::fromUtf8(sqlite3_errmsg(conn));
    } else {
        // One value of a statement; empty with the engine's words in `finding` when it fails.
        auto value = [&](const char *statement) {
            sqlite3_stmt *st = nullptr;
            QString out;
            if (sqlite3_prepare_v2(conn, statement, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            else
                finding = QString::fromUtf8(sqlite3_errmsg(conn));
            sqlite3_finalize(st);
            return out;
        };
        const QString verdict = value("PRAGMA integrity_check(1)");
        if (finding.isEmpty() && verdict != QLatin1String("ok"))
            finding = verdict;
        if (finding.isEmpty()) {
            const QString tables =
                value("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = 'baza'");
            if (finding.isEmpty() && tables != QLatin1String("1"))
                finding = QStringLiteral("brak rejestru czujników (tablicy Baza)");
        }
    }
    sqlite3_close(conn);
    if (finding.isEmpty())
        return true;
    fail(error, QStringLiteral("Plik „%1” nie jest całą bazą danych programu (%2).").arg(shown(path), finding));
    return false;
}

namespace {
// The engine's online backup of the open database into `temp` (made anew) and written to the disk; not
// checked yet. `target` names the copy in a message.
bool onlineCopy(Database &db, const QString &temp, const QString &target, QString *error)
{
    sqlite3 *source = engineHandle(db);
    if (!source) {
        fail(error, QStringLiteral("Sterownik bazy danych nie udostępnia kopiowania."));
        return false;
    }
    removeTemp(temp);
    sqlite3 *dest = nullptr;
    QString why;
    if (sqlite3_open_v2(QFile::encodeName(temp).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(dest));
    } else if (sqlite3_backup *b = sqlite3_backup_init(dest, "main", source, "main"); !b) {
        why = QString::fromUtf8(sqlite3_errmsg(dest));
    } else {
        // The whole file in one step, which sees it as one moment; another connection's write in
        // progress makes it wait and try again.
        QElapsedTimer waited;
        waited.start();
        int rc;
        for (;;) {
            rc = sqlite3_backup_step(b, -1);
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < kBusyWaitMs) {
                sqlite3_sleep(50);
                continue;
            }
            if (rc == SQLITE_OK)
                continue;
            break;
        }
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            why = rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                      ? QStringLiteral("baza danych była zajęta przez inny program")
                      : QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (why.isEmpty() && sqlite3_close(dest) != SQLITE_OK)
        why = QString::fromUtf8(sqlite3_errmsg(dest));
    else if (!why.isEmpty())
        sqlite3_close(dest);
    if (!why.isEmpty()) {
        removeTemp(temp);
        fail(error, QStringLiteral("Nie można skopiować bazy danych do pliku „%1” (%2).").arg(shown(target), why));
        return false;
    }
    if (!syncFile(temp)) {
        removeTemp(temp);
        fail(error, QStringLiteral("Nie można zapisać pliku „%1” na dysku.").arg(shown(temp)));
        return false;
    }
    return true;
}
} // namespace

bool copyTo(Database &db, const QString &target, QString *error)
{
    if (!fileDatabaseOpen(db, error))
        return false;
    const QString temp = target + kTempSuffix;
    if (!onlineCopy(db, temp, target, error))
        return false;
    if (!verify(temp, error) || !replaceFile(temp, target, error)) {
        removeTemp(temp);
        return false;
    }
    return true;
}

bool makeCopy(Database &db, Made *made, QString *error, const QDateTime &now)
{
    if (!fileDatabaseOpen(db, error))
        return false;
    const QString folder = databaseFolderOf(db);
    const QString kopie = copiesFolder(folder);
    if (!QDir().mkpath(kopie)) {
        fail(error, QStringLiteral("Nie można utworzyć folderu „%1”.").arg(shown(kopie)));
        return false;
    }
    Made out;
    out.path = freshCopyPath(kopie, now);
    if (!copyTo(db, out.path, error))
        return false;

    out.usersCopy = findFileNoCase(folder, QLatin1String(Database::kCopyName));
    if (out.usersCopy.isEmpty())
        out.usersCopy = QDir(folder).filePath(QLatin1String(Database::kCopyName));
    QString why;
    if (QFileInfo::exists(out.usersCopy) && !isOneOfTheCopies(out.usersCopy, folder, out.path)) {
        const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd-HHmm"));
        QString aside = QDir(kopie).filePath(QStringLiteral("KopiaMerolin-wlasna-%1.MDB").arg(stamp));
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = QDir(kopie).filePath(QStringLiteral("KopiaMerolin-wlasna-%1-%2.MDB").arg(stamp).arg(n));
        if (!QFile::rename(out.usersCopy, aside)) {
            fail(error, QStringLiteral("Utworzono kopię „%1”, lecz nie zapisano %2: nie można przenieść dotychczasowego "
                                       "pliku „%3” do folderu „%4”.")
                            .arg(shown(out.path), QLatin1String(Database::kCopyName), shown(out.usersCopy), shown(kopie)));
            if (made)
                *made = out;
            return false;
        }
        syncFolder(folder);
        syncFolder(kopie);
        out.ownCopyKept = aside;
    }
    if (!placeCopyOf(out.path, out.usersCopy, &why)) {
        fail(error, QStringLiteral("Utworzono kopię „%1”, lecz nie zapisano %2: %3")
                        .arg(shown(out.path), QLatin1String(Database::kCopyName), why));
        if (made)
            *made = out;
        return false;
    }

    // The newest ten stay; the one just made stays whatever the dates of the others say.
    const QVector<Copy> all = copies(folder);
    for (int i = kKept; i < all.size(); ++i) {
        if (QFileInfo(all[i].path) == QFileInfo(out.path))
            continue;
        QFile old(all[i].path);
        if (old.remove())
            out.removed << all[i].path;
        else
            out.notRemoved << QStringLiteral("%1 (%2)").arg(shown(all[i].path), old.errorString());
    }
    if (made)
        *made = out;
    return true;
}

bool dueAtExit(const QString &databaseFolder, const QDate &today)
{
    const QVector<Copy> all = copies(databaseFolder);
    return all.isEmpty() || all.first().made.date() != today;
}

bool restore(Database &db, const QString &copy, Kept *kept, QString *error, const QDateTime &now)
{
    if (!fileDatabaseOpen(db, error))
        return false;
    QString why;
    if (!verify(copy, &why)) {
        fail(error, why + QStringLiteral(" Niczego nie zmieniono."));
        return false;
    }
    const QString file = db.filePath();
    const QString folder = databaseFolderOf(db);
    const QString kopie = copiesFolder(folder);
    if (!QDir().mkpath(kopie)) {
        fail(error, QStringLiteral("Nie można utworzyć folderu „%1”. Niczego nie zmieniono.").arg(shown(kopie)));
        return false;
    }
    // The data in use now are kept first, as a copy like the others; a file found damaged (the reason to
    // restore, perhaps) is kept beside the database under the name a damaged file gets, not among the copies.
    Kept keptNow{freshCopyPath(kopie, now), false};
    const QString temp = keptNow.path + kTempSuffix;
    if (!onlineCopy(db, temp, keptNow.path, &why)) {
        fail(error, QStringLiteral("Nie zachowano bieżącej bazy danych: ") + why + QStringLiteral(" Niczego nie zmieniono."));
        return false;
    }
    if (!verify(temp)) {
        const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        keptNow = {QDir(folder).filePath(QStringLiteral("Merolin-uszkodzona-%1.mdb").arg(stamp)), true};
        for (int n = 2; QFileInfo::exists(keptNow.path); ++n)
            keptNow.path = QDir(folder).filePath(QStringLiteral("Merolin-uszkodzona-%1-%2.mdb").arg(stamp).arg(n));
    }
    if (!replaceFile(temp, keptNow.path, &why)) {
        removeTemp(temp);
        fail(error, QStringLiteral("Nie zachowano bieżącej bazy danych: ") + why + QStringLiteral(" Niczego nie zmieniono."));
        return false;
    }
    if (kept)
        *kept = keptNow;
    // Staged beside the database, so that the last step is one rename on the same file system.
    const QString staged = file + kTempSuffix;
    removeTemp(staged);
    QFile src(copy);
    if (!src.copy(staged)) {
        fail(error, QStringLiteral("Nie można zapisać pliku „%1” (%2). Niczego nie zmieniono.")
                        .arg(shown(staged), src.errorString()));
        removeTemp(staged);
        return false;
    }
    QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!syncFile(staged) || !sameBytes(copy, staged)) {
        fail(error, QStringLiteral("Nie można zapisać pliku „%1” na dysku. Niczego nie zmieniono.").arg(shown(staged)));
        removeTemp(staged);
        return false;
    }

    db.close();
    // After the program's own clean close no journal is left; one that is would be played into the copy.
    QFile::remove(file + QStringLiteral("-journal"));
    const bool placed = replaceFile(staged, file, &why);
    if (!placed)
        removeTemp(staged);
    const Database::OpenResult reopened = db.OpenBaza(folder);
    if (!placed) {
        fail(error, why + QStringLiteral(" Baza danych pozostała bez zmian."));
        return false;
    }
    if (!reopened.ok()) {
        fail(error, QStringLiteral("Kopię umieszczono w miejscu bazy danych, lecz nie można jej otworzyć (%1).")
                        .arg(reopened.detail));
        return false;
    }
    return true;
}

} // namespace backup
