#pragma once
// The one place that speaks SQL. Every value reaches a statement as a bound parameter; identifiers
// come from the schema only. Writes that belong together run in one transaction.
#include "store/dialect.h"
#include "store/record.h"
#include "store/schema.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

class QObject;
class QSqlError;

// How a write that depends on what the user saw ended.
enum class WriteOutcome {
    Written,
    ChangedElsewhere,   // another station changed the record since it was read: nothing written
    Deleted,            // another station deleted it: nothing written
    Failed              // the database refused (the reason goes with it)
};

// The notice for a correction refused because another station changed or deleted the record
// first; `whose` names the record in the genitive ("czujnika", "sprawdzenia", "pomiaru").
QString correctionRefusedText(WriteOutcome outcome, const QString &whose);

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class OpenStatus {
        Opened,            // an existing database
        Created,           // a new, empty database file
        FolderMissing,     // the folder does not exist
        FolderNotWritable, // no database there and the folder cannot take one
        NotSqlite,         // Merolin.mdb is not a database of this program; left untouched
        OldFormat,         // Merolin.mdb is a database of the old (Jet) format; left untouched
        NotWritable,       // the file or its folder is read-only
        OpenFailed,        // the engine refused it
        CopyFailed,        // the user's copy could not be restored
        InUse,             // another program works on this file; left untouched
        Damaged,           // the engine finds the file damaged; left untouched
        BadAddress,        // the server address cannot be read (or names a password)
        NoServerDriver,    // the program's PostgreSQL driver is not installed
        ServerFailed       // the server cannot be reached or refused the login
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::OpenFailed;
        QString path;       // the database file concerned
        QString detail;     // the engine's or the file system's words
        bool restored = false;
        bool ok() const { return status == OpenStatus::Opened || status == OpenStatus::Created; }
    };

    static constexpr const char *kFileName = "Merolin.mdb";
    static constexpr const char *kCopyName = "KopiaMerolin.MDB";

    // When the engine's check of the whole file runs.
    enum class IntegrityCheck {
        Now,        // before OpenBaza returns: a damaged file is refused (status Damaged)
        Deferred    // OpenBaza checks the file's header, size and schema only; the whole file is checked
                    // beside the program (its own read-only reader on another thread) while it reads on.
                    // Until that check has passed nothing is written: the first write waits for it, and a
                    // file found damaged is closed and reported as damage found while working (the
                    // damage handler), with nothing ever written to it.
    };

    // Opens Merolin.mdb in the folder, restoring the user's copy when the file is missing, or
    // creates a new one. A file that is not an SQLite database, a damaged one, or one that another
    // program works on is never written. The file is then held for this program alone until it is
    // closed (or the program ends, however it ends).
    OpenResult OpenBaza(const QString &folder, IntegrityCheck check = IntegrityCheck::Now);
    // True while the deferred check of the file has not passed yet.
    bool integrityCheckPending() const { return m_checkPending; }
    // Waits for the deferred check and acts on its finding (see IntegrityCheck::Deferred); at once
    // when none is pending. True when the file is open and has passed.
    bool waitForIntegrityCheck();
    // Called before anything is written (the store's own writes call it): true once the deferred
    // check has passed, waiting for it while it runs; false with the reason when the file is damaged.
    bool mayWrite(QString *error = nullptr);
    // Opens Merolin.mdb of the folder for reading only, beside a program that may be working on it:
    // the writer's hold is neither needed nor taken, nothing is restored, created or upgraded, and
    // the engine refuses every write. A missing file is FolderMissing / OpenFailed as for OpenBaza.
    OpenResult OpenBazaReadOnly(const QString &folder);
    // Opens the database on a PostgreSQL server, address "postgresql://USER@HOST[:PORT]/DBNAME"
    // (see ServerAddress). The password comes from PGPASSWORD or ~/.pgpass, never from the program.
    OpenResult OpenServer(const QString &address);
    bool isOpen() const;
    void close();
    Engine engine() const { return m_engine; }
    // The database file, or the server address.
    QString filePath() const { return m_path; }

    // True once the engine has reported the open file damaged while working on it. The file is
    // closed at that moment: nothing more is read from it or written to it.
    bool damaged() const { return m_damaged; }
    // Called once, when damage is first reported while working (not by OpenBaza's own check).
    void setDamageHandler(std::function<void()> handler) { m_onDamage = std::move(handler); }
    // True once the connection to the server was lost while working: the server has rolled back
    // what was not committed, and nothing more is sent until the database is opened again.
    bool connectionLost() const { return m_lost; }
    // Called once, when the loss is first noticed.
    void setConnectionLostHandler(std::function<void()> handler) { m_onLost = std::move(handler); }
    // The user's copy of the database in the folder; empty when there is none.
    static QString usersCopy(const QString &folder);
    // Puts the user's copy in place of a damaged database file: the damaged file (with what the
    // engine keeps beside it) is kept under a dated name, never deleted. *asidePath names it.
    static bool restoreUsersCopy(const QString &folder, QString *asidePath, QString *error);

    // The three schema steps, run in this order at every start. Each returns false (with the
    // engine's words in *error) when it had to stop.
    bool SprawdzenieTablic(QString *error = nullptr);
    bool SprawdzeniePol(QString *error = nullptr);
    bool SprawdzStart(QString *error = nullptr);
    // Indexes that keep the lookups of a large register fast (they add no fields). Missing ones
    // are created; a failure only costs speed.
    void ensureIndexes();
    // After a bulk load: the server's statistics and visibility brought up to date, so that its
    // plans (reading a list from an index alone) hold from the first query. The file needs none.
    void refreshStatistics();
    bool JestTabela(const QString &name) const;
    // The tables of the database as it spells them (on the server without the program's own table of
    // identities).
    QStringList tables() const;
    bool JestPole(const QString &table, const QString &field) const;
    QStringList columns(const QString &table) const;
    // Creates a table of the given kind (0 Baza ... 6 InnePomiary; other kinds: ID and IDTemp only).
    bool MkTableDefs(const QString &table, int kind, QString *error = nullptr);

    // Rows of a query; Null values come back as invalid QVariants.
    QVector<Record> select(const QString &sql, const QVariantList &binds = {}, QString *error = nullptr) const;
    std::optional<Record> selectOne(const QString &sql, const QVariantList &binds = {},
                                    QString *error = nullptr) const;
    bool exec(const QString &sql, const QVariantList &binds = {}, QString *error = nullptr);

    // Inserts the record's fields (converted to the field types first; see coerce()); the new row's
    // rowid in *rowid when asked for.
    bool insert(const QString &table, const Record &r, QString *error = nullptr, qint64 *rowid = nullptr);
    // Inserts the records in their order in as few statements as the engines take (one exchange with
    // the server instead of one per row); a field that some records leave out is Null in them (as
    // insert() leaves it); converted as insert() does.
    bool insertMany(const QString &table, const QVector<Record> &rows, QString *error = nullptr);
    // Sets the record's fields in the rows where whereField = whereValue.
    bool update(const QString &table, const Record &values, const QString &whereField, const QVariant &whereValue,
                QString *error = nullptr);
    // Sets the record's fields in exactly one row, named by its place in the table (as the lists
    // of the store give it). When no row changed (it is gone), false with `gone` in *error.
    bool updateRow(const QString &table, const Record &values, qint64 rowId, const QString &gone,
                   QString *error = nullptr);

    // A correction of a record that the user saw as `asRead`: `changes` are set in the rows where
    // keyField = keyValue only when every field of those rows still holds what `asRead` holds, all in
    // one transaction with the rows locked. Another station's change in between is never overwritten.
    // `alsoInside`, when given, runs in the same transaction after the update (with the rows still
    // locked); anything but Written from it undoes the whole correction. `before`, when given, holds
    // the rows as they were before the update (set before `alsoInside` runs).
    WriteOutcome updateIfUnchanged(const QString &table, const QString &keyField, const QVariant &keyValue,
                                   const Record &asRead, const Record &changes, QString *error = nullptr,
                                   const std::function<WriteOutcome()> &alsoInside = {},
                                   QVector<Record> *before = nullptr);
    // Inside a transaction: the rows where field = value, locked against other stations' writes until
    // the transaction ends (on the file, which one program holds alone, only read). `shared`: held
    // only against their deletion, so that stations that keep the same rows do not wait for one
    // another. Nothing on error.
    std::optional<QVector<Record>> lockRows(const QString &table, const QString &field, const QVariant &value,
                                            QString *error = nullptr, bool shared = false);

    // The next identity of the field. On the file (which one program holds alone): the largest stored
    // value plus one (1 for an empty table or only Nulls). On the server: the next value of the
    // field's sequence, taken for this station at once, so another station never gets the same, even
    // before the rows that carry it are stored; nothing is held until the transaction ends, and a
    // value once taken is not handed out again.
    std::optional<qint64> NoweID(const QString &field, const QString &table, QString *error = nullptr);
    // `count` new identities of the field, increasing (on the file one after the other).
    std::optional<QVector<qint64>> NoweIDs(const QString &field, const QString &table, int count,
                                           QString *error = nullptr);
    // After rows were added with identities of their own (a copied database): the server's sequences
    // moved on past the largest stored values. Nothing to do on the file.
    bool alignServerSequences(QString *error = nullptr);
    // Deletes the rows of the table whose field equals the value.
    bool UsunRekordy(const QString &table, const QString &field, const QVariant &value, QString *error = nullptr);

    bool transaction();
    bool commit(QString *error = nullptr);
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // The reason recorded with the changes written now (see history::ChangeReason); empty when none.
    QString changeReason() const { return m_changeReason; }
    void setChangeReason(const QString &reason) { m_changeReason = reason; }

    // Converts a value to what the field can hold: texts trimmed of nothing, an empty text -> Null,
    // a text longer than the field refused; numbers from text (comma or full stop); whole-number
    // fields refuse fractions and values out of range; Single values are rounded to 32 bits;
    // Boolean -> -1/0. Refusals return nullopt and a Polish explanation in *error.
    static std::optional<QVariant> coerce(const FieldDef &f, const QVariant &value, QString *error = nullptr);
    // Why the field of the table cannot hold the value: coerce()'s explanation without the value and
    // the field's name (as "liczba jest za duża"). Empty when it can, or when the table has no such field.
    static QString refusalReason(const QString &table, const QString &field, const QVariant &value);

    // The statement in this database's own SQL (see dialect.h); for the store's own QSqlQuery use.
    QString sql(const QString &statement) const { return dialect::translate(statement, m_engine); }
    // A value read by a QSqlQuery of the store, in the form the file gives it (a 32-bit field reads as
    // the same double on both engines).
    QVariant stored(const QSqlQuery &q, int column) const;

    QSqlDatabase connection() const { return m_db; }
    QString lastError() const;
    // Reports a failed statement of this database: the engine's words in *error (or what damage
    // means for the user), and the damage check above. Always false, for `return db.failed(...)`.
    bool failed(const QSqlError &e, QString *error) const;

private:
    bool upgradeFields(QString *error);
    // Takes the writer's hold on the file (one program writes to a file at a time) and checks that
    // the engine can take its write lock; false when another program holds it (*inUse) or the
    // engine refuses the file (*why).
    bool holdExclusively(QSqlError *why, bool *inUse);
    void releaseHold();
    // The engine's own check of the whole file; false with its first finding in *detail.
    bool isIntact(QString *detail);
    // What OpenBaza checks of a file whose whole check is deferred: the size its header gives against
    // the file's own, and the schema read. False with the finding in *detail.
    bool looksWhole(QString *detail);
    // Starts the deferred check of the open file (see IntegrityCheck::Deferred).
    void startIntegrityCheck();
    // The check's own thread: the engine's check of the whole file through a reader of its own; the
    // finding (empty when the file passed) goes to `promise`, then the program's thread hears of it.
    void runCheck(const QString &uri, const QString &name, QObject *listener, std::promise<QString> &promise);
    static bool isDamage(const QSqlError &e);
    static bool isInUse(const QSqlError &e);
    // Server side of the schema steps: the names, the hidden row identity and the table of identities.
    QStringList serverTables() const;
    QStringList serverColumns(const QString &table) const;
    bool alignServerNames(QString *error);
    bool addServerExtras(QString *error);
    // The sequences of the identity fields that are missing, made; the present ones remembered.
    bool ensureServerSequences(QString *error);
    std::optional<QVector<qint64>> takeServerIds(const QString &field, const QString &table, int count,
                                                 QString *error);
    // After a failed statement on the server: whether the connection itself is gone.
    bool serverGone(const QSqlError &e) const;

    QString m_connection;
    // A damaged file is closed from inside a const read, hence mutable.
    mutable QSqlDatabase m_db;
    QString m_path;
    int m_holdFd = -1;   // the writer's hold (see holdExclusively)
    mutable bool m_damaged = false;
    std::function<void()> m_onDamage;
    mutable bool m_lost = false;
    bool m_inTransaction = false;
    std::function<void()> m_onLost;
    Engine m_engine = Engine::Sqlite;
    // The deferred check: its thread, its finding (empty when the file passed), and the object on the
    // program's thread that hears it has ended.
    bool m_checkPending = false;
    std::thread m_checkThread;
    std::future<QString> m_checkFinding;
    std::unique_ptr<QObject> m_checkListener;
    std::function<void()> m_launchCheck;   // starts m_checkThread
    QSet<QString> m_sequences;   // the server's identity sequences known to exist
    QString m_changeReason;
};

// RAII transaction: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database &db) : m_db(db), m_active(db.transaction()) {}
    ~Transaction() { if (m_active) m_db.rollback(); }
    bool active() const { return m_active; }
    bool commit(QString *error = nullptr)
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.commit(error);
    }
private:
    Database &m_db;
    bool m_active;
};
