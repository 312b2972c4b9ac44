#include "store/database.h"

#include "store/issued.h"

#include "store/files.h"
#include "store/history.h"
#include "core/numbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>
#include <cfloat>
#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <cmath>

namespace {

QString describe(const QVariant &v)
{
    const QString s = v.toString();
    return s.size() > 40 ? s.left(40) + QStringLiteral("…") : s;
}

// Prepares the statement, binds the values and runs it; false with the reason in q.lastError().
bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    // A statement without values runs as it is: the server then answers in one exchange instead of
    // three (prepare, execute, release), and takes statements it cannot prepare (SET).
    if (binds.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &b : binds)
        q.addBindValue(b);
    return q.exec();
}

// The engine's result code of a failed statement (primary code, without the extended part).
int engineCode(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

constexpr int kEngineBusy = 5;      // another connection holds a lock the statement needs
constexpr int kEngineLocked = 6;    // the same, within one connection's shared cache
constexpr int kEngineCorrupt = 11;  // the file's content is damaged
constexpr int kEngineNotADb = 26;   // the file is not (any longer) a database

// How long a statement waits for a lock before it is refused. This program holds its file alone,
// so a wait only ever meets another program, and the answer must come quickly.
const char *kBusyTimeoutOption = "QSQLITE_BUSY_TIMEOUT=300";

QString damageText()
{
    return QStringLiteral("Plik bazy danych jest uszkodzony; program przestał z niego korzystać.");
}

// The record's values converted to the types of the table's fields, in the record's field order;
// false at the first field the table does not have or value it cannot hold.
bool storedValues(const QString &table, const Record &r, QVariantList *values, QString *error)
{
    for (const QString &n : r.fields()) {
        const FieldDef *f = fieldDef(table, n);
        if (!f) {
            if (error)
                *error = QStringLiteral("Nieznane pole %1 w tablicy %2.").arg(n, table);
            return false;
        }
        auto v = Database::coerce(*f, r.value(n), error);
        if (!v)
            return false;
        *values << *v;
    }
    return true;
}

// The SET list of an UPDATE ("[A] = ?, [B] = ?") and its values; false as storedValues.
bool setList(const QString &table, const Record &r, QString *sets, QVariantList *values, QString *error)
{
    if (!storedValues(table, r, values, error))
        return false;
    QStringList parts;
    for (const QString &n : r.fields())
        parts << quoted(n) + QStringLiteral(" = ?");
    *sets = parts.join(QStringLiteral(", "));
    return true;
}

} // namespace

Database::Database()
    : m_connection(QStringLiteral("merolin-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Database::~Database() { close(); }

void Database::close()
{
    // The check's own reader must be gone before the file is let go (it reads without locks).
    if (m_checkThread.joinable())
        m_checkThread.join();
    m_checkPending = false;
    m_checkListener.reset();
    m_launchCheck = nullptr;
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    releaseHold();
    m_path.clear();
    m_damaged = false;
    m_lost = false;
    m_inTransaction = false;
    m_engine = Engine::Sqlite;
    m_sequences.clear();
}

bool Database::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

QString Database::lastError() const
{
    if (m_damaged)
        return damageText();
    return m_db.isValid() ? m_db.lastError().text() : QString();
}

bool Database::isDamage(const QSqlError &e)
{
    const int code = engineCode(e);
    return code == kEngineCorrupt || code == kEngineNotADb;
}

bool Database::isInUse(const QSqlError &e)
{
    const int code = engineCode(e);
    return code == kEngineBusy || code == kEngineLocked;
}

bool Database::failed(const QSqlError &e, QString *error) const
{
    if (m_engine == Engine::Postgres && !m_lost && m_db.isValid() && serverGone(e)) {
        // The server rolls back what the lost session had not committed; nothing more is sent.
        m_lost = true;
        m_db.close();
        if (m_onLost)
            m_onLost();
    }
    if (m_lost) {
        if (error)
            *error = QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane. (") + e.text().trimmed()
                     + QLatin1Char(')');
        return false;
    }
    if (m_engine == Engine::Sqlite && !m_damaged && m_db.isValid() && m_db.isOpen() && isDamage(e)) {
        // Nothing more goes to a damaged file: closing drops what an open transaction had written.
        m_damaged = true;
        m_db.close();
        if (m_onDamage)
            m_onDamage();
    }
    if (error)
        *error = m_damaged ? damageText() + QStringLiteral(" (") + e.text() + QLatin1Char(')') : e.text();
    return false;
}

namespace {
// The byte of the file the writer's hold locks: past the engine's own lock bytes (which begin at
// 1 GiB and take 512 bytes), so readers, who take only the engine's shared lock, never meet it.
constexpr off_t kHoldByte = off_t(0x40000000) + 0x400;
} // namespace

bool Database::holdExclusively(QSqlError *why, bool *inUse)
{
    // The hold is a lock of the open file itself (not of the process): a second program, or a second
    // opening in this one, is refused, and the operating system drops it with the process, so a
    // program that was killed leaves nothing behind that blocks the next start. Readers of the
    // command line do not take it and read beside the program.
    *inUse = false;
    releaseHold();
    // False only when another open file holds the byte.
    auto take = [this] {
        m_holdFd = ::open(QFile::encodeName(m_db.databaseName()).constData(), O_RDWR | O_CLOEXEC);
        if (m_holdFd < 0)
            return true;   // not there yet: taken once the engine has made the file
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = kHoldByte;
        fl.l_len = 1;
        if (::fcntl(m_holdFd, F_OFD_SETLK, &fl) == 0)
            return true;
        const int e = errno;
        releaseHold();
        return e != EAGAIN && e != EACCES;
    };
    if (!take()) {
        *inUse = true;
        return false;
    }
    // The engine's own write lock, taken and given back at once: a damaged header fails here, and a
    // reader that holds its shared lock for long makes this wait, then fail.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
        *why = q.lastError();
        *inUse = isInUse(*why);
        releaseHold();
        return false;
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        *why = q.lastError();
        releaseHold();
        return false;
    }
    if (m_holdFd < 0 && !take()) {
        *inUse = true;
        return false;
    }
    return true;
}

void Database::releaseHold()
{
    if (m_holdFd >= 0)
        ::close(m_holdFd);
    m_holdFd = -1;
}

bool Database::isIntact(QString *detail)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
        *detail = q.lastError().text();
        return false;
    }
    const QString verdict = q.next() ? q.value(0).toString() : q.lastError().text();
    if (verdict == QLatin1String("ok"))
        return true;
    *detail = verdict;
    return false;
}

bool Database::looksWhole(QString *detail)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    auto value = [&](const QString &statement, qint64 *v) {
        if (!q.exec(statement) || !q.next()) {
            *detail = q.lastError().text();
            return false;
        }
        *v = q.value(0).toLongLong();
        return true;
    };
    qint64 pages = 0, pageSize = 0, tables = 0;
    if (!value(QStringLiteral("PRAGMA page_count"), &pages) || !value(QStringLiteral("PRAGMA page_size"), &pageSize))
        return false;
    const qint64 size = QFileInfo(m_db.databaseName()).size();
    if (pages * pageSize > size) {
        *detail = QStringLiteral("Plik jest krótszy (%1 B), niż podaje jego nagłówek (%2 B).").arg(size).arg(pages * pageSize);
        return false;
    }
    // Reading the schema reads its pages: a damaged one fails here.
    return value(QStringLiteral("SELECT count(*) FROM sqlite_master"), &tables);
}

namespace {
// The check's reader could not even start: the check is then made on the program's own connection.
const QString kNotChecked = QStringLiteral("\x01");
} // namespace

void Database::startIntegrityCheck()
{
    QSqlQuery(m_db).exec(QStringLiteral("PRAGMA query_only = 1"));   // the engine refuses any write meanwhile
    m_checkPending = true;
    m_checkListener = std::make_unique<QObject>();
    std::promise<QString> promise;
    m_checkFinding = promise.get_future();
    // The program holds the file alone and writes nothing until the check has passed, so a reader that
    // takes no locks sees it whole and unchanging.
    const QString uri = QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro&nolock=1");
    const QString name = m_connection + QStringLiteral("-check");
    QObject *listener = m_checkListener.get();
    m_launchCheck = [this, uri, name, listener, promise = std::make_shared<std::promise<QString>>(std::move(promise))] {
        m_checkThread = std::thread([this, uri, name, listener, promise] { runCheck(uri, name, listener, *promise); });
    };
    // Begun once the program's thread is back in its event loop: after the first window is shown, not
    // competing with it.
    QTimer::singleShot(0, listener, [this] {
        if (m_checkPending && !m_checkThread.joinable())
            m_launchCheck();
    });
}

void Database::runCheck(const QString &uri, const QString &name, QObject *listener, std::promise<QString> &promise)
{
#ifdef Q_OS_LINUX
    // A background task: the program's own thread goes first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    pthread_setname_np(pthread_self(), "merolin-check");
#endif
    {
        QString finding;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(uri);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
            if (!db.open()) {
                finding = kNotChecked;
            } else {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")))
                    finding = isDamage(q.lastError()) ? q.lastError().text() : kNotChecked;
                else if (!q.next())
                    finding = kNotChecked;
                else if (q.value(0).toString() != QLatin1String("ok"))
                    finding = q.value(0).toString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        promise.set_value(finding);
    }
    // Heard on the program's thread; dropped when the database was closed meanwhile.
    QMetaObject::invokeMethod(listener, [this] { waitForIntegrityCheck(); }, Qt::QueuedConnection);
}

bool Database::waitForIntegrityCheck()
{
    if (!m_checkPending)
        return isOpen() && !m_damaged;
    if (!m_checkThread.joinable())
        m_launchCheck();
    m_checkPending = false;
    QString finding = m_checkFinding.get();
    if (m_checkThread.joinable())
        m_checkThread.join();
    if (finding == kNotChecked && isIntact(&finding))
        finding.clear();
    if (finding.isEmpty()) {
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA query_only = 0"));
        return true;
    }
    // As damage found while working: closed at once, nothing was written, the handler tells the user.
    m_damaged = true;
    m_db.close();
    if (m_onDamage)
        m_onDamage();
    return false;
}

bool Database::mayWrite(QString *error)
{
    if (m_checkPending)
        waitForIntegrityCheck();
    if (m_damaged) {
        if (error)
            *error = damageText();
        return false;
    }
    return true;
}

QString Database::usersCopy(const QString &folder)
{
    return findFileNoCase(folder, QLatin1String(kCopyName));
}

bool Database::restoreUsersCopy(const QString &folder, QString *asidePath, QString *error)
{
    const QString copy = usersCopy(folder);
    if (copy.isEmpty()) {
        if (error)
            *error = QStringLiteral("Brak kopii %1.").arg(QLatin1String(kCopyName));
        return false;
    }
    const QDir dir(folder);
    QString file = findFileNoCase(folder, QLatin1String(kFileName));
    if (file.isEmpty())
        file = dir.filePath(QLatin1String(kFileName));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = dir.filePath(QStringLiteral("Merolin-uszkodzona-%1.mdb").arg(stamp));
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = dir.filePath(QStringLiteral("Merolin-uszkodzona-%1-%2.mdb").arg(stamp).arg(n));
    // The engine's journal belongs to the damaged file: beside a fresh copy it would be played into it.
    const QString journal = file + QStringLiteral("-journal");
    if (QFileInfo::exists(file) && !QFile::rename(file, aside)) {
        if (error)
            *error = QStringLiteral("Nie można zmienić nazwy pliku „%1”.").arg(QDir::toNativeSeparators(file));
        return false;
    }
    if (QFileInfo::exists(journal))
        QFile::rename(journal, aside + QStringLiteral("-journal"));
    if (asidePath)
        *asidePath = aside;
    QFile src(copy);
    if (!src.copy(dir.filePath(QLatin1String(kFileName)))) {
        if (error)
            *error = src.errorString();
        return false;
    }
    QFile::setPermissions(dir.filePath(QLatin1String(kFileName)),
                          QFile::permissions(dir.filePath(QLatin1String(kFileName))) | QFileDevice::WriteOwner);
    return true;
}

Database::OpenResult Database::OpenBaza(const QString &folder, IntegrityCheck check)
{
    close();
    OpenResult r;
    QDir dir(folder);
    r.path = dir.filePath(QLatin1String(kFileName));
    if (folder.isEmpty() || !dir.exists()) {
        r.status = OpenStatus::FolderMissing;
        return r;
    }

    QString file = findFileNoCase(folder, QLatin1String(kFileName));
    if (file.isEmpty()) {
        const QString copy = findFileNoCase(folder, QLatin1String(kCopyName));
        if (!copy.isEmpty()) {
            QFile src(copy);
            if (!src.copy(r.path)) {
                r.status = OpenStatus::CopyFailed;
                r.detail = src.errorString();
                return r;
            }
            // The copy keeps the user's read-only flag; the working file must be writable.
            QFile::setPermissions(r.path, QFile::permissions(r.path) | QFileDevice::WriteOwner);
            r.restored = true;
            file = r.path;
        }
    }

    const bool exists = !file.isEmpty();
    if (exists) {
        r.path = file;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            r.status = OpenStatus::OpenFailed;
            r.detail = f.errorString();
            return r;
        }
        const QByteArray head = f.read(100);
        f.close();
        // An empty file holds nothing to lose: it becomes a new database.
        if (!head.isEmpty() && !head.startsWith(QByteArray("SQLite format 3\0", 16))) {
            r.status = (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
                           ? OpenStatus::OldFormat
                           : OpenStatus::NotSqlite;
            return r;
        }
        if (!QFileInfo(file).isWritable() || !QFileInfo(folder).isWritable()) {
            r.status = OpenStatus::NotWritable;
            return r;
        }
    } else if (!QFileInfo(folder).isWritable()) {
        r.status = OpenStatus::FolderNotWritable;
        return r;
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(r.path);
    m_db.setConnectOptions(QLatin1String(kBusyTimeoutOption));
    if (!m_db.open()) {
        r.status = OpenStatus::OpenFailed;
        r.detail = m_db.lastError().text();
        close();
        return r;
    }
    auto refuse = [&](OpenStatus status, const QString &detail) {
        r.status = status;
        r.detail = detail;
        close();
        return r;
    };
    // A damaged header fails here already; a program holding the file makes this wait, then fail.
    QSqlError why;
    bool inUse = false;
    if (!holdExclusively(&why, &inUse))
        return refuse(inUse ? OpenStatus::InUse : isDamage(why) ? OpenStatus::Damaged : OpenStatus::OpenFailed,
                      inUse ? QString() : why.text());
    QString finding;
    const bool deferred = check == IntegrityCheck::Deferred;
    if (exists && !(deferred ? looksWhole(&finding) : isIntact(&finding)))
        return refuse(OpenStatus::Damaged, finding);
    m_path = r.path;
    r.status = exists ? OpenStatus::Opened : OpenStatus::Created;
    if (exists && deferred)
        startIntegrityCheck();
    return r;
}

Database::OpenResult Database::OpenBazaReadOnly(const QString &folder)
{
    close();
    OpenResult r;
    const QDir dir(folder);
    r.path = dir.filePath(QLatin1String(kFileName));
    if (folder.isEmpty() || !dir.exists()) {
        r.status = OpenStatus::FolderMissing;
        return r;
    }
    const QString file = findFileNoCase(folder, QLatin1String(kFileName));
    if (file.isEmpty()) {
        r.status = OpenStatus::OpenFailed;
        r.detail = QStringLiteral("brak pliku");
        return r;
    }
    r.path = file;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = OpenStatus::OpenFailed;
        r.detail = f.errorString();
        return r;
    }
    const QByteArray head = f.read(100);
    f.close();
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16))) {
        r.status = (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB") ? OpenStatus::OldFormat
                                                                                                 : OpenStatus::NotSqlite;
        return r;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(file);
    m_db.setConnectOptions(QLatin1String(kBusyTimeoutOption) + QStringLiteral(";QSQLITE_OPEN_READONLY"));
    if (!m_db.open()) {
        r.status = OpenStatus::OpenFailed;
        r.detail = m_db.lastError().text();
        close();
        return r;
    }
    // The first read shows whether the engine can read the file at all.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError why = q.lastError();
        r.status = isInUse(why) ? OpenStatus::InUse : isDamage(why) ? OpenStatus::Damaged : OpenStatus::OpenFailed;
        r.detail = why.text();
        q.finish();
        close();
        return r;
    }
    q.finish();
    m_path = file;
    r.status = OpenStatus::Opened;
    return r;
}

QStringList Database::tables() const
{
    if (m_engine == Engine::Postgres)
        return serverTables();
    QStringList out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool Database::JestTabela(const QString &name) const
{
    for (const QString &t : tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList Database::columns(const QString &table) const
{
    if (m_engine == Engine::Postgres)
        return serverColumns(table);
    QStringList out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
        return out;
    while (q.next())
        out << q.value(1).toString();
    return out;
}

bool Database::JestPole(const QString &table, const QString &field) const
{
    const QString wanted = field.toUpper();
    for (const QString &c : columns(table))
        if (c.toUpper() == wanted)
            return true;
    return false;
}

bool Database::MkTableDefs(const QString &table, int kind, QString *error)
{
    std::vector<FieldDef> fields;
    const auto &tables = schemaTables();
    if (kind >= 0 && kind < static_cast<int>(tables.size()))
        fields = tables[kind].create;
    else
        fields = {{QStringLiteral("ID"), FieldType::Long, 0}, {QStringLiteral("IDTemp"), FieldType::Long, 0}};
    QStringList cols;
    for (const auto &f : fields)
        cols << quoted(f.name) + QLatin1Char(' ') + dialect::columnType(f, m_engine);
    if (m_engine == Engine::Postgres)
        cols << QStringLiteral("rowid bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    return exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), cols.join(QStringLiteral(", "))), {},
                error);
}

bool Database::SprawdzenieTablic(QString *error)
{
    // One transaction for the whole step keeps start-up fast; what was created before an error stays.
    const bool tx = transaction();
    bool ok = m_engine == Engine::Sqlite || alignServerNames(error);
    for (const auto &t : schemaTables())
        ok = ok && (JestTabela(t.name) || MkTableDefs(t.name, t.kind, error));
    if (ok && m_engine == Engine::Postgres)
        ok = addServerExtras(error);
    // The program's own tables beside the laboratory's.
    ok = ok && issued::ensureTable(*this, error);
    ok = ok && history::ensureTable(*this, error);
    if (tx)
        commit();
    return ok;
}

bool Database::SprawdzeniePol(QString *error)
{
    const bool tx = transaction();
    const bool ok = upgradeFields(error);
    if (tx)
        commit();
    return ok;
}

bool Database::upgradeFields(QString *error)
{
    for (const auto &t : schemaTables()) {
        if (t.upgrade.empty() || !JestTabela(t.name))
            continue;
        QStringList present;
        for (const QString &c : columns(t.name))
            present << c.toUpper();
        for (const auto &f : t.upgrade) {
            if (present.contains(f.name.toUpper()))
                continue;
            if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                          .arg(quoted(t.name), quoted(f.name), dialect::columnType(f, m_engine)),
                      {}, error))
                return false;
            present << f.name.toUpper();
        }
    }
    return true;
}

bool Database::SprawdzStart(QString *error)
{
    bool ok = true;
    QString err;
    auto count = selectOne(QStringLiteral("SELECT count(*) AS n FROM [Glowica]"), {}, &err);
    if (!count) {
        ok = false;
    } else if (count->integer(QStringLiteral("n")) == 0) {
        Record r;
        r.set(QStringLiteral("Predkosc"), 9600)
            .set(QStringLiteral("Parzystosc"), QStringLiteral("E"))
            .set(QStringLiteral("BitDanych"), 8)
            .set(QStringLiteral("BitStopu"), 1)
            .set(QStringLiteral("StanRTS"), 0)
            .set(QStringLiteral("NumerCom"), 2)
            .set(QStringLiteral("Sygnal"), QStringLiteral("#D"))
            .set(QStringLiteral("Fonty"), QStringLiteral("Arial"))
            .set(QStringLiteral("Input"), 2)
            .set(QStringLiteral("CzyOdch"), 0)
            .set(QStringLiteral("CzyBitowo"), true)
            .set(QStringLiteral("CzyCR"), false)
            .set(QStringLiteral("CzyLF"), true);
        if (!insert(QStringLiteral("Glowica"), r, &err))
            ok = false;
    }
    // Each fill-in stands alone: one failing does not stop the others. Written only where a value is
    // missing: a start that finds nothing to fill writes nothing (so it need not wait for the file's check).
    const char *updates[][2] = {
        {"SELECT 1 FROM [Pomiary] WHERE [NrSpr] IS NULL LIMIT 1", "UPDATE [Pomiary] SET [NrSpr] = 1 WHERE [NrSpr] IS NULL"},
        {"SELECT 1 FROM [Baza] WHERE [SnaO] IS NULL LIMIT 1", "UPDATE [Baza] SET [SnaO] = 100 WHERE [SnaO] IS NULL"},
        {"SELECT 1 FROM [Baza] WHERE [CzyO] IS NULL LIMIT 1", "UPDATE [Baza] SET [CzyO] = 0 WHERE [CzyO] IS NULL"}};
    for (const auto &u : updates) {
        QString e;
        const auto missing = selectOne(QString::fromLatin1(u[0]), {}, &e);
        if (missing && missing->isEmpty())
            continue;
        if (!missing || !exec(QString::fromLatin1(u[1]), {}, &e)) {
            ok = false;
            if (err.isEmpty())
                err = e;
        }
    }
    if (!ok && error)
        *error = err;
    return ok;
}

void Database::ensureIndexes()
{
    struct Index {
        const char *name, *table, *columns;
        const char *where = nullptr;   // a partial index: only the rows that match
    };
    static const Index indexes[] = {
        {"ixBazaID", "Baza", "[ID]"},
        {"ixSprawdzeniaID", "Sprawdzenia", "[ID]"},
        {"ixSprawdzeniaIDid", "Sprawdzenia", "[IDid]"},
        {"ixPomiaryIDid", "Pomiary", "[IDid], [NrSpr], [IDP]"},
        {"ixPomiaryIDP", "Pomiary", "[IDP]"},
        {"ixPomiaryID", "Pomiary", "[ID]"},
        {"ixInnePomiaryIDid", "InnePomiary", "[IDid]"},
        {"ixInnePomiaryID", "InnePomiary", "[ID]"},
        // Empty in a file of this program: the start's test for readings without a series number
        // (filled in with 1) then reads no row, however many readings the file holds.
        {"ixPomiaryBezSerii", "Pomiary", "[NrSpr]", "[NrSpr] IS NULL"},
    };
    // Every index of the file ends with the row's identity without saying so; on the server it is
    // named, so that lists in order of a field and then of the rows are read from the index alone.
    const bool server = m_engine == Engine::Postgres;
    const QString rowTail = server ? QStringLiteral(", rowid") : QString();
    // The indexes present are read from the catalog and only missing ones are made: on the server a
    // CREATE INDEX, even one that finds its index there, locks the table against every writer.
    QString err;
    const QVector<Record> present =
        server ? select(QStringLiteral("SELECT indexname AS n FROM pg_indexes WHERE schemaname = current_schema()"), {},
                        &err)
               : select(QStringLiteral("SELECT name AS n FROM sqlite_master WHERE type = 'index'"), {}, &err);
    if (!err.isEmpty())
        return;
    QSet<QString> have;
    for (const Record &r : present)
        have << r.text(QStringLiteral("n")).toLower();
    // On the file one transaction for all is fastest; on the server each index stands alone, so that
    // no lock outlives the making of its own index.
    const bool tx = !server && transaction();
    for (const Index &ix : indexes) {
        if (have.contains(QString::fromLatin1(ix.name).toLower()))
            continue;
        exec(QStringLiteral("CREATE INDEX IF NOT EXISTS [%1] ON [%2] (%3%4)%5")
                 .arg(QLatin1String(ix.name), QLatin1String(ix.table), QLatin1String(ix.columns),
                      ix.where ? QString() : rowTail,
                      ix.where ? QStringLiteral(" WHERE ") + QLatin1String(ix.where) : QString()));
    }
    if (tx)
        commit();
}

void Database::refreshStatistics()
{
    if (m_engine != Engine::Postgres || m_inTransaction)
        return;
    for (const auto &t : schemaTables())
        exec(QStringLiteral("VACUUM ANALYZE %1").arg(quoted(t.name)));
}

QVector<Record> Database::select(const QString &sql, const QVariantList &binds, QString *error) const
{
    QVector<Record> out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(q, this->sql(sql), binds)) {
        failed(q.lastError(), error);
        return out;
    }
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QStringList names;
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) {
        names << rec.fieldName(i);
        // The server's own row identity is no field of the table.
        if (m_engine == Engine::Sqlite || names.last() != dialect::kRowIdColumn)
            shown.push_back(i);
    }
    while (q.next()) {
        Record r;
        for (int i : shown) {
            const QVariant v = stored(q, i);
            r.set(names[i], v.isNull() ? QVariant() : v);
        }
        out.append(r);
    }
    // A read that stops early (a damaged page) is a failure, not a shorter list.
    if (q.lastError().isValid()) {
        failed(q.lastError(), error);
        out.clear();
    }
    return out;
}

std::optional<Record> Database::selectOne(const QString &sql, const QVariantList &binds, QString *error) const
{
    QString err;
    const QVector<Record> rows = select(sql, binds, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    if (rows.isEmpty())
        return Record();
    return rows.first();
}

bool Database::exec(const QString &sql, const QVariantList &binds, QString *error)
{
    if (!mayWrite(error))
        return false;
    QSqlQuery q(m_db);
    if (!run(q, this->sql(sql), binds))
        return failed(q.lastError(), error);
    return true;
}

QVariant Database::stored(const QSqlQuery &q, int column) const
{
    const QVariant v = q.value(column);
    // The server sends a 32-bit value as its shortest text ("0.01"), the file keeps the double the
    // 32-bit value stands for; rounded to 32 bits, both read alike. Every floating field of the
    // schema is a 32-bit one.
    if (m_engine == Engine::Postgres && v.typeId() == QMetaType::Double && !v.isNull())
        return QVariant(static_cast<double>(static_cast<float>(v.toDouble())));
    return v;
}

std::optional<QVariant> Database::coerce(const FieldDef &f, const QVariant &value, QString *error)
{
    auto refuse = [&](const QString &why) -> std::optional<QVariant> {
        if (error)
            *error = QStringLiteral("Nie można zapisać wartości „%1” w polu %2: %3.").arg(describe(value), f.name, why);
        return std::nullopt;
    };
    if (!value.isValid() || value.isNull())
        return QVariant();

    // The number a value denotes: a text (comma or full stop) or a number; Null for an empty text
    // or NaN. exact = whole-number fields, read in double; the others read as 32-bit values.
    enum class Read { Number, Null, Refused };
    double d = 0;
    auto readNumber = [&](bool exact) {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return Read::Null;
            const std::optional<double> v = numberValue(t);
            if (!v)
                return Read::Refused;
            d = exact ? *v : static_cast<double>(static_cast<float>(*v));
        } else {
            bool ok = false;
            d = value.toDouble(&ok);
            if (!ok)
                return Read::Refused;
        }
        return std::isnan(d) ? Read::Null : Read::Number;
    };

    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = value.toString();
        if (s.isEmpty())
            return QVariant();
        if (f.type == FieldType::Text && s.size() > f.size)
            return refuse(QStringLiteral("tekst jest dłuższy niż %1 znaków").arg(f.size));
        return QVariant(s);
    }
    case FieldType::Boolean:
        switch (readNumber(false)) {
        case Read::Null: return QVariant();
        case Read::Refused: return refuse(QStringLiteral("oczekiwano wartości tak/nie"));
        case Read::Number: break;
        }
        return QVariant(d != 0 ? -1 : 0);
    case FieldType::Single:
        switch (readNumber(false)) {
        case Read::Null: return QVariant();
        case Read::Refused: return refuse(QStringLiteral("to nie jest liczba"));
        case Read::Number: break;
        }
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            return refuse(QStringLiteral("liczba jest za duża"));
        return QVariant(static_cast<double>(static_cast<float>(d)));
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Byte: {
        const Read r = readNumber(true);
        if (r == Read::Null)
            return QVariant();
        if (r == Read::Refused || d != std::floor(d))
            return refuse(QStringLiteral("to nie jest liczba całkowita"));
        const double lo = f.type == FieldType::Byte ? 0 : f.type == FieldType::Integer ? -32768 : -2147483648.0;
        const double hi = f.type == FieldType::Byte ? 255 : f.type == FieldType::Integer ? 32767 : 2147483647.0;
        if (d < lo || d > hi)
            return refuse(QStringLiteral("dozwolone są liczby od %1 do %2").arg(qint64(lo)).arg(qint64(hi)));
        return QVariant(static_cast<qint64>(d));
    }
    }
    return QVariant();
}

QString Database::refusalReason(const QString &table, const QString &field, const QVariant &value)
{
    const FieldDef *f = fieldDef(table, field);
    QString why;
    if (!f || coerce(*f, value, &why))
        return QString();
    // coerce() explains "...: <reason>.".
    QString reason = why.mid(why.lastIndexOf(QStringLiteral(": ")) + 2);
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

bool Database::insert(const QString &table, const Record &r, QString *error, qint64 *rowid)
{
    if (!mayWrite(error))
        return false;
    QVariantList binds;
    if (!storedValues(table, r, &binds, error))
        return false;
    QStringList cols, marks;
    for (const QString &n : r.fields()) {
        cols << quoted(n);
        marks << QStringLiteral("?");
    }
    QString statement = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(quoted(table), cols.join(QStringLiteral(", ")),
                                                  marks.join(QStringLiteral(", ")));
    const bool server = m_engine == Engine::Postgres;
    if (rowid && server)
        statement += QStringLiteral(" RETURNING rowid");
    QSqlQuery q(m_db);
    if (!run(q, sql(statement), binds))
        return failed(q.lastError(), error);
    if (rowid)
        *rowid = server ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
    return true;
}

bool Database::insertMany(const QString &table, const QVector<Record> &rows, QString *error)
{
    QStringList fields;
    for (const Record &r : rows)
        for (const QString &f : r.fields())
            if (!fields.contains(f, Qt::CaseInsensitive))
                fields << f;
    if (fields.isEmpty()) {
        for (const Record &r : rows)
            if (!insert(table, r, error))
                return false;
        return true;
    }
    QStringList cols, marks;
    for (const QString &f : fields) {
        cols << quoted(f);
        marks << QStringLiteral("?");
    }
    const QString tuple = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Bound values per statement stay well below what either engine takes.
    const int perStatement = qMax(1, 2000 / int(fields.size()));
    for (int i = 0; i < rows.size();) {
        QStringList tuples;
        QVariantList binds;
        for (int n = 0; n < perStatement && i < rows.size(); ++n, ++i) {
            Record full;
            for (const QString &f : fields)
                full.set(f, rows[i].value(f));
            if (!storedValues(table, full, &binds, error))
                return false;
            tuples << tuple;
        }
        if (!exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                      .arg(quoted(table), cols.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", "))),
                  binds, error))
            return false;
    }
    return true;
}

bool Database::update(const QString &table, const Record &values, const QString &whereField,
                      const QVariant &whereValue, QString *error)
{
    QVariantList binds;
    QString sets;
    if (!setList(table, values, &sets, &binds, error))
        return false;
    if (sets.isEmpty())
        return true;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(quoted(table), sets);
    if (!whereField.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(quoted(whereField));
        binds << whereValue;
    }
    return exec(sql, binds, error);
}

bool Database::updateRow(const QString &table, const Record &values, qint64 rowId, const QString &gone,
                         QString *error)
{
    QVariantList binds;
    QString sets;
    if (!setList(table, values, &sets, &binds, error))
        return false;
    binds << rowId;
    if (!sets.isEmpty() && !mayWrite(error))
        return false;
    QSqlQuery q(m_db);
    // Setting nothing still has to find the row.
    const QString statement = sets.isEmpty()
                                  ? QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(quoted(table))
                                  : QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(table), sets);
    if (!run(q, sql(statement), binds))
        return failed(q.lastError(), error);
    if (sets.isEmpty() ? !q.next() : q.numRowsAffected() != 1) {
        if (error)
            *error = gone;
        return false;
    }
    return true;
}

namespace {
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
} // namespace

QString correctionRefusedText(WriteOutcome outcome, const QString &whose)
{
    const QString what = outcome == WriteOutcome::Deleted
                             ? QStringLiteral("Dane %1 zostały w międzyczasie usunięte na innym stanowisku.")
                             : QStringLiteral("Dane %1 zostały w międzyczasie zmienione na innym stanowisku.");
    return what.arg(whose) + QLatin1Char('\r')
           + QStringLiteral("Wprowadzone poprawki nie zostały zapisane. Wyświetlono aktualne dane.");
}

std::optional<QVector<Record>> Database::lockRows(const QString &table, const QString &field, const QVariant &value,
                                                  QString *error, bool shared)
{
    QString err;
    const QString lock = m_engine != Engine::Postgres ? QString()
                         : shared                     ? QStringLiteral(" FOR KEY SHARE")
                                                      : QStringLiteral(" FOR UPDATE");
    QVector<Record> rows =
        select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
                   .arg(quoted(table), quoted(field), lock),
               {value}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    return rows;
}

WriteOutcome Database::updateIfUnchanged(const QString &table, const QString &keyField, const QVariant &keyValue,
                                         const Record &asRead, const Record &changes, QString *error,
                                         const std::function<WriteOutcome()> &alsoInside, QVector<Record> *before)
{
    Transaction t(*this);
    if (!t.active()) {
        if (error)
            *error = lastError();
        return WriteOutcome::Failed;
    }
    const auto rows = lockRows(table, keyField, keyValue, error);
    if (!rows)
        return WriteOutcome::Failed;
    if (rows->isEmpty())
        return WriteOutcome::Deleted;
    for (const Record &now : *rows)
        for (const QString &f : asRead.fields())
            if (!sameValue(now.value(f), asRead.value(f)))
                return WriteOutcome::ChangedElsewhere;
    if (before)
        *before = *rows;
    if (!update(table, changes, keyField, keyValue, error))
        return WriteOutcome::Failed;
    if (alsoInside) {
        const WriteOutcome also = alsoInside();
        if (also != WriteOutcome::Written)
            return also;
    }
    if (!t.commit(error))
        return WriteOutcome::Failed;
    return WriteOutcome::Written;
}

std::optional<qint64> Database::NoweID(const QString &field, const QString &table, QString *error)
{
    const auto ids = NoweIDs(field, table, 1, error);
    if (!ids)
        return std::nullopt;
    return ids->first();
}

std::optional<QVector<qint64>> Database::NoweIDs(const QString &field, const QString &table, int count,
                                                 QString *error)
{
    count = qMax(1, count);
    if (m_engine == Engine::Postgres)
        return takeServerIds(field, table, count, error);
    auto r = selectOne(QStringLiteral("SELECT max(%1) AS m FROM %2").arg(quoted(field), quoted(table)), {}, error);
    if (!r)
        return std::nullopt;
    const qint64 first = r->isNull(QStringLiteral("m")) ? 1 : r->integer(QStringLiteral("m")) + 1;
    QVector<qint64> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << first + i;
    return out;
}

bool Database::UsunRekordy(const QString &table, const QString &field, const QVariant &value, QString *error)
{
    return exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(table), quoted(field)), {value}, error);
}

bool Database::transaction()
{
    // One transaction at a time, on both engines: a step that would begin its own inside another
    // (the schema steps inside a copy) then leaves committing to the outer one. (The server would
    // only warn, and the inner commit would end the outer transaction.)
    if (!m_db.isValid() || !m_db.isOpen() || m_inTransaction)
        return false;
    if (m_db.transaction()) {
        m_inTransaction = true;
        return true;
    }
    failed(m_db.lastError(), nullptr);
    return false;
}

bool Database::commit(QString *error)
{
    m_inTransaction = false;
    if (m_db.commit())
        return true;
    const QSqlError e = m_db.lastError();
    if (m_db.isOpen())
        m_db.rollback();
    return failed(e, error);
}

void Database::rollback()
{
    m_inTransaction = false;
    if (m_db.isValid() && m_db.isOpen())
        m_db.rollback();
}
