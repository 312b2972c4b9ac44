// The store on both engines (the database file and the PostgreSQL server): schema of a new
// database, upgrade of an older one, the data defaults, identities, conversions and transactions;
// and, for the file, restoring the user's copy, refusing files that are not its database, and its dated backups.
#include "backends.h"
#include "store/backup.h"
#include "store/checks.h"
#include "store/database.h"
#include "store/deviations.h"
#include "store/gauges.h"
#include "store/requirementsets.h"
#include "store/results.h"
#include "store/server.h"
#include "store/settings.h"
#include "core/resulttypes.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <future>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace {

// The columns of the table with their types, written as the file declares them; the server's
// types are read back from its catalogue and written the same way.
QString columnsText(Database &db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db.connection());
    if (db.engine() == Engine::Sqlite) {
        q.exec(QStringLiteral("PRAGMA table_info([%1])").arg(table));
        while (q.next())
            out << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
        return out.join(QStringLiteral(", "));
    }
    q.prepare("SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
              "WHERE table_schema = current_schema() AND table_name = ? AND column_name <> 'merolin_rowid' "
              "ORDER BY ordinal_position");
    q.addBindValue(table);
    q.exec();
    const QHash<QString, QString> types{{"integer", "INTEGER"}, {"smallint", "SMALLINT"}, {"real", "REAL"},
                                        {"text", "TEXT"}, {"character varying", "VARCHAR"}};
    while (q.next()) {
        QString type = types.value(q.value(1).toString(), q.value(1).toString());
        if (!q.value(2).isNull())
            type += QStringLiteral("(%1)").arg(q.value(2).toInt());
        out << q.value(0).toString() + QLatin1Char(' ') + type;
    }
    return out.join(QStringLiteral(", "));
}

QString expand(const QString &prefix, int from, int to, const QString &type)
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QStringLiteral("%1%2 %3").arg(prefix).arg(i).arg(type);
    return l.join(QStringLiteral(", "));
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool startFresh(Database &db, const QString &folder)
{
    return openWithSchema(db, folder);
}

// A database of a few hundred gauges, spread over many pages of the file.
void fillRegister(const QString &folder)
{
    Database db;
    QVERIFY(startFresh(db, folder));
    QVERIFY(db.transaction());
    for (int i = 1; i <= 400; ++i)
        QVERIFY(db.exec("INSERT INTO Baza (ID, NumerF, Numer, Producent) VALUES (?, ?, ?, ?)",
                        {i, QStringLiteral("F%1").arg(i, 10, 10, QLatin1Char('0')), QStringLiteral("E%1").arg(i),
                         QStringLiteral("Producent %1").arg(i)}));
    QVERIFY(db.commit());
}

// Zeroes pages of the file's middle (one, or the middle part), as a failing disk or an interrupted
// copy leaves them.
void zeroMiddlePages(const QString &path, bool many = false)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 page = 4096, pages = f.size() / page;
    QVERIFY(pages >= 6);
    const qint64 from = many ? pages / 10 : pages / 2, to = many ? pages * 9 / 10 : from + 1;
    f.seek(page * from);
    f.write(QByteArray(int(page * (to - from)), '\0'));
}

// Checks with long texts: a file larger than what the engine keeps in memory, so that it has to
// read the file again while working.
void fillChecks(Database &db)
{
    QVERIFY(db.transaction());
    for (int i = 1; i <= 2500; ++i)
        QVERIFY(db.exec("INSERT INTO Sprawdzenia (ID, IDid, Op1) VALUES (1, ?, ?)", {i, QString(1500, QChar('a' + i % 26))}));
    QVERIFY(db.commit());
}

} // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }

    void newDatabaseHasTheExactSchema_data() { addBackendRows(); }
    void newDatabaseHasTheExactSchema()
    {
        FRESH_LOCATION(where);
        Database db;
        const auto opened = openLocation(db, where);
        QVERIFY2(opened.ok(), qPrintable(opened.detail));
        QCOMPARE(opened.status, Database::OpenStatus::Created);
        QVERIFY(db.SprawdzenieTablic());
        QVERIFY(db.SprawdzeniePol());
        QVERIFY(db.SprawdzStart());
        if (db.engine() == Engine::Sqlite)
            QVERIFY(QFile::exists(where + "/Merolin.mdb"));

        const QString S = QStringLiteral("REAL");
        QCOMPARE(columnsText(db, "Baza"),
                 QStringLiteral("ID INTEGER, NumerF VARCHAR(15), Numer VARCHAR(15), Zakres REAL, DzialkaE REAL, "
                                "Producent VARCHAR(15), NaciskMax REAL, NaciskMin REAL, HisterezaN REAL, ZakresRN REAL, "
                                "ZmianaW REAL, RozrzutW REAL, NiepPom REAL, Histereza REAL, BladP REAL, Blad2 REAL, "
                                "Blad1 REAL, Blad05 REAL, Blad01 REAL, Skok INTEGER, SkokNa INTEGER, GranO SMALLINT, "
                                "CzySprawdzAuto SMALLINT, FormatDanych SMALLINT, IDTemp INTEGER, SnaO SMALLINT, "
                                "CzyO SMALLINT"));
        QCOMPARE(columnsText(db, "Glowica"),
                 QStringLiteral("ID INTEGER, NumerF VARCHAR(20), NumerW VARCHAR(20), DataW VARCHAR(10), "
                                "NazwaP VARCHAR(20), Firma VARCHAR(50), Predkosc SMALLINT, Parzystosc VARCHAR(1), "
                                "BitDanych SMALLINT, BitStopu SMALLINT, StanRTS SMALLINT, NumerCom SMALLINT, "
                                "Sygnal VARCHAR(10), Fonty VARCHAR(50), Input SMALLINT, CzyOdch SMALLINT, "
                                "CzyBitowo SMALLINT, CzyCR SMALLINT, CzyLF SMALLINT, OdZnak SMALLINT, DoZnak SMALLINT, "
                                "CzyPrzez2 SMALLINT, Wysokosc SMALLINT, ")
                     + expand("Op", 1, 6, "TEXT")
                     + QStringLiteral(", CzyPotwierdzaj SMALLINT, CzyZnak SMALLINT, CzySprawdzAuto SMALLINT, "
                                      "IDTemp INTEGER"));
        QCOMPARE(columnsText(db, "Odchylki"), QStringLiteral("ID INTEGER, Wymiar REAL, Odchylka REAL, IDTemp INTEGER"));
        QCOMPARE(columnsText(db, "Pomiary"),
                 QStringLiteral("ID INTEGER, IDP INTEGER, NrSpr SMALLINT, IDid INTEGER, ") + expand("P", 0, 9, S)
                     + QStringLiteral(", ") + expand("D", 0, 9, S) + QStringLiteral(", IDTemp INTEGER"));
        QStringList singles;
        for (const char *n : {"Nacisk", "HisterezaN", "ZakresRN", "ZmianaW", "RozrzutW", "NiepPom", "Histereza",
                              "SilaK", "BladPg", "Blad2g", "Blad1g", "Blad05g", "Blad01g", "BladPd", "Blad2d", "Blad1d",
                              "Blad05d", "Blad01d", "BladP", "Blad2", "Blad1", "Blad05", "Blad01", "2Histereza",
                              "2BladPg", "2Blad2g", "2Blad1g", "2Blad05g", "2Blad01g", "2BladPd", "2Blad2d", "2Blad1d",
                              "2Blad05d", "2Blad01d", "2BladP", "2Blad2", "2Blad1", "2Blad05", "2Blad01"})
            singles << QString::fromLatin1(n) + QStringLiteral(" REAL");
        QCOMPARE(columnsText(db, "Sprawdzenia"),
                 QStringLiteral("ID INTEGER, IDid INTEGER, NumerS VARCHAR(20), Data VARCHAR(10), Nazwisko VARCHAR(20), ")
                     + singles.join(QStringLiteral(", ")) + QStringLiteral(", ") + expand("Op", 0, 9, "TEXT")
                     + QStringLiteral(", NumerF VARCHAR(20), NumerW VARCHAR(20), DataW VARCHAR(10), "
                                      "NazwaP VARCHAR(20), IleSpr SMALLINT, IDTemp INTEGER"));
        QCOMPARE(columnsText(db, "Wymagania"),
                 QStringLiteral("ID INTEGER, Zakres REAL, NaciskMax REAL, NaciskMin REAL, HisterezaN REAL, "
                                "ZakresRN REAL, ZmianaW REAL, RozrzutW REAL, NiepPom REAL, Histereza REAL, BladP REAL, "
                                "Blad2 REAL, Blad1 REAL, Blad05 REAL, Blad01 REAL, GranO SMALLINT, ")
                     + expand("Op", 0, 9, "TEXT") + QStringLiteral(", CzySprawdzAuto SMALLINT, IDTemp INTEGER"));
        QCOMPARE(columnsText(db, "InnePomiary"),
                 QStringLiteral("ID INTEGER, IDid INTEGER, Kat SMALLINT, ") + expand("P", 1, 7, S)
                     + QStringLiteral(", IDTemp INTEGER"));

        // One settings record with the defaults, the rest empty.
        const auto rows = db.select("SELECT * FROM [Glowica]");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().size(), 33);
        const Record &g = rows.first();
        QCOMPARE(g.integer("Predkosc"), 9600);
        QCOMPARE(g.text("Parzystosc"), QStringLiteral("E"));
        QCOMPARE(g.integer("BitDanych"), 8);
        QCOMPARE(g.integer("BitStopu"), 1);
        QCOMPARE(g.integer("StanRTS"), 0);
        QCOMPARE(g.integer("NumerCom"), 2);
        QCOMPARE(g.text("Sygnal"), QStringLiteral("#D"));
        QCOMPARE(g.text("Fonty"), QStringLiteral("Arial"));
        QCOMPARE(g.integer("Input"), 2);
        QCOMPARE(g.integer("CzyOdch"), 0);
        QCOMPARE(g.integer("CzyBitowo"), -1);
        QCOMPARE(g.integer("CzyCR"), 0);
        QCOMPARE(g.integer("CzyLF"), -1);
        for (const char *f : {"ID", "NumerF", "Firma", "OdZnak", "DoZnak", "CzyPrzez2", "Op1", "CzyZnak", "IDTemp"})
            QVERIFY2(g.isNull(f), f);
    }

    // An older database: Baza without SnaO/CzyO, readings without series, a settings record already
    // there, tables and fields in other letter case, an extra table and field.
    void upgradeOfAnOlderDatabase_data() { addBackendRows(); }
    void upgradeOfAnOlderDatabase()
    {
        FRESH_LOCATION(where);
        const char *older[] = {
            "CREATE TABLE [baza] ([ID] INTEGER, [numerf] VARCHAR(15), [Numer] VARCHAR(15), [Zakres] REAL, "
            "[Skok] INTEGER, [Extra] TEXT, [IDTemp] INTEGER)",
            "INSERT INTO [baza] ([ID], [numerf], [Zakres], [Skok], [Extra]) VALUES (7, 'A1', 10, 100, 'x')",
            "CREATE TABLE [Pomiary] ([ID] INTEGER, [IDP] INTEGER, [NrSpr] SMALLINT, [IDid] INTEGER, [IDTemp] INTEGER)",
            "INSERT INTO [Pomiary] ([ID], [IDP], [NrSpr], [IDid]) VALUES (7, 1, NULL, 1), (7, 2, 2, 1)",
            "CREATE TABLE [Glowica] ([ID] INTEGER, [Predkosc] SMALLINT, [IDTemp] INTEGER)",
            "INSERT INTO [Glowica] ([Predkosc]) VALUES (1200)",
            "CREATE TABLE [Notatki] ([Tekst] TEXT)",
        };
        Database db;
        const bool file = !ServerAddress::isServerAddress(where);
        if (file) {
            // Made by an earlier version, under the name in capitals.
            {
                QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "old");
                raw.setDatabaseName(where + "/MEROLIN.MDB");
                QVERIFY(raw.open());
                QSqlQuery q(raw);
                for (const char *statement : older)
                    QVERIFY2(q.exec(statement), statement);
                q = QSqlQuery();
                raw.close();
            }
            QSqlDatabase::removeDatabase("old");
            QCOMPARE(db.OpenBaza(where).status, Database::OpenStatus::Opened);
        } else {
            QCOMPARE(db.OpenServer(where).status, Database::OpenStatus::Created);
            for (const char *statement : older)
                QVERIFY2(db.exec(statement), statement);
        }
        QString err;
        QVERIFY2(db.SprawdzenieTablic(&err), qPrintable(err));
        QVERIFY2(db.SprawdzeniePol(&err), qPrintable(err));
        QVERIFY2(db.SprawdzStart(&err), qPrintable(err));

        // The existing columns stay where they are; the missing ones follow at the end in upgrade order.
        // The server, which finds names only in their exact letter case, spells them as the schema does.
        const QStringList cols = db.columns("Baza");
        QCOMPARE(cols.mid(0, 7), (QStringList{"ID", file ? "numerf" : "NumerF", "Numer", "Zakres", "Skok", "Extra",
                                              "IDTemp"}));
        QCOMPARE(cols.mid(7, 2), (QStringList{"DzialkaE", "Producent"}));
        QCOMPARE(cols.last(), QStringLiteral("CzyO"));
        QCOMPARE(cols.at(cols.size() - 2), QStringLiteral("SnaO"));
        QCOMPARE(cols.filter(QRegularExpression("^numerf$", QRegularExpression::CaseInsensitiveOption)).size(), 1);
        QVERIFY(db.JestTabela("Notatki"));
        QVERIFY(db.JestTabela("BAZA"));
        QVERIFY(!db.JestTabela("baza2"));

        const Record gauge = *db.selectOne("SELECT * FROM [Baza]");
        QCOMPARE(gauge.integer("SnaO"), 100);
        QCOMPARE(gauge.integer("CzyO"), 0);
        QCOMPARE(gauge.text("NumerF"), QStringLiteral("A1"));
        QCOMPARE(gauge.text("Extra"), QStringLiteral("x"));
        const auto series = db.select("SELECT [NrSpr] FROM [Pomiary] ORDER BY [IDP]");
        QCOMPARE(series.at(0).integer("NrSpr"), 1);
        QCOMPARE(series.at(1).integer("NrSpr"), 2);
        const auto settings = db.select("SELECT * FROM [Glowica]");
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings.first().integer("Predkosc"), 1200);
        QVERIFY(settings.first().isNull("Sygnal"));
        QVERIFY(db.JestPole("Glowica", "czyznak"));
        // The next start finds nothing more to do.
        const QStringList before = db.columns("Baza");
        QVERIFY(db.SprawdzenieTablic());
        QVERIFY(db.SprawdzeniePol());
        QCOMPARE(db.columns("Baza"), before);
    }

    void restoresTheUsersCopy()
    {
        const QString dir = freshTempDir();
        {
            Database db;
            QVERIFY(startFresh(db, dir));
            QVERIFY(db.exec("INSERT INTO Baza (ID, NumerF) VALUES (1, 'KOPIA')"));
        }
        QVERIFY(QFile::rename(dir + "/Merolin.mdb", dir + "/KopiaMerolin.MDB"));
        const QByteArray before = fileHash(dir + "/KopiaMerolin.MDB");
        Database db;
        const auto r = db.OpenBaza(dir);
        QCOMPARE(r.status, Database::OpenStatus::Opened);
        QVERIFY(r.restored);
        QCOMPARE(db.selectOne("SELECT NumerF FROM Baza")->text("NumerF"), QStringLiteral("KOPIA"));
        QVERIFY(QFile::exists(dir + "/KopiaMerolin.MDB"));
        QCOMPARE(fileHash(dir + "/KopiaMerolin.MDB"), before);
    }

    void refusesFilesThatAreNotItsDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::newRow("text file") << QByteArray("To nie jest baza danych.\n") << int(Database::OpenStatus::NotSqlite);
        QByteArray jet(2048, '\0');
        jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
        QTest::newRow("old format") << jet << int(Database::OpenStatus::OldFormat);
        QByteArray damaged("SQLite format 3\0", 16);
        damaged += QByteArray(4080, '\xff');
        QTest::newRow("damaged") << damaged << int(Database::OpenStatus::Damaged);
    }
    void refusesFilesThatAreNotItsDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        const QString dir = freshTempDir();
        const QString path = dir + "/Merolin.mdb";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Database db;
        const auto r = db.OpenBaza(dir);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.path, path);
        QVERIFY(!db.isOpen());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"Merolin.mdb"});
    }

    // A file with a damaged page is never worked on: not at opening, and not once damage shows
    // while working (then the file is closed at once; nothing more is written).
    void damagedFileIsNeverWorkedOn()
    {
        const QString dir = freshTempDir();
        const QString path = dir + "/Merolin.mdb";
        fillRegister(dir);
        zeroMiddlePages(path);
        const QByteArray before = fileHash(path);
        Database db;
        const auto r = db.OpenBaza(dir);
        QCOMPARE(r.status, Database::OpenStatus::Damaged);
        QVERIFY(!r.detail.isEmpty());
        QVERIFY(!db.isOpen());
        QCOMPARE(fileHash(path), before);
    }
    void damageWhileWorkingClosesTheFile()
    {
        const QString dir = freshTempDir();
        const QString path = dir + "/Merolin.mdb";
        {
            Database db;
            QVERIFY(startFresh(db, dir));
            fillChecks(db);
        }
        Database db;
        QCOMPARE(db.OpenBaza(dir).status, Database::OpenStatus::Opened);
        int handled = 0;
        db.setDamageHandler([&] { ++handled; });
        zeroMiddlePages(path, true);
        const QByteArray before = fileHash(path);
        QString err;
        QVERIFY(db.select("SELECT IDid, Op1 FROM Sprawdzenia ORDER BY Op1 DESC", {}, &err).isEmpty());
        QVERIFY(db.damaged());
        QVERIFY(!db.isOpen());
        QCOMPARE(handled, 1);
        QVERIFY2(err.startsWith("Plik bazy danych jest uszkodzony"), qPrintable(err));
        QVERIFY(!db.exec("INSERT INTO Baza (ID) VALUES (999)", {}, &err));
        QVERIFY(!db.transaction());
        QCOMPARE(handled, 1);
        QCOMPARE(fileHash(path), before);
    }

    // The user's copy takes the damaged file's place; the damaged file is kept under another name.
    void usersCopyReplacesADamagedFile()
    {
        const QString dir = freshTempDir();
        fillRegister(dir);
        QVERIFY(QFile::copy(dir + "/Merolin.mdb", dir + "/KopiaMerolin.MDB"));
        zeroMiddlePages(dir + "/Merolin.mdb");
        const QByteArray damaged = fileHash(dir + "/Merolin.mdb");
        QString aside, err;
        QVERIFY2(Database::restoreUsersCopy(dir, &aside, &err), qPrintable(err));
        QVERIFY(QFileInfo(aside).fileName().startsWith("Merolin-uszkodzona-"));
        QCOMPARE(fileHash(aside), damaged);
        QCOMPARE(fileHash(dir + "/Merolin.mdb"), fileHash(dir + "/KopiaMerolin.MDB"));
        Database db;
        QCOMPARE(db.OpenBaza(dir).status, Database::OpenStatus::Opened);
        QCOMPARE(db.selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 400);
    }

    // A copy is made while the program holds the file and another connection is in the middle of a
    // large write (part of it already in the file): the copy waits for the commit and is a whole
    // database with the data, never half of the write.
    void backupWhileHeldAndWritten()
    {
        const QString dir = freshTempDir();
        fillRegister(dir);
        Database db;
        QCOMPARE(db.OpenBaza(dir).status, Database::OpenStatus::Opened);
        const QByteArray path = QFile::encodeName(dir + "/Merolin.mdb");
        std::promise<void> midWrite;
        std::thread writer([&] {
            sqlite3 *w = nullptr;
            sqlite3_open_v2(path.constData(), &w, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(w, 5000);
            // A small cache makes the engine write pages of the transaction into the file before the commit.
            sqlite3_exec(w, "PRAGMA cache_size = 10; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 1; i <= 2000; ++i)
                sqlite3_exec(w, QStringLiteral("INSERT INTO Baza (ID, NumerF, Producent) VALUES (%1, 'W', '%2')")
                                    .arg(1000 + i).arg(QString(200, QLatin1Char('x'))).toUtf8().constData(),
                             nullptr, nullptr, nullptr);
            midWrite.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            sqlite3_exec(w, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(w);
        });
        midWrite.get_future().wait();
        // The write holds the file: a plain reader is refused meanwhile.
        sqlite3 *look = nullptr;
        sqlite3_open_v2(path.constData(), &look, SQLITE_OPEN_READONLY, nullptr);
        const int lookRc = sqlite3_exec(look, "SELECT count(*) FROM Baza", nullptr, nullptr, nullptr);
        sqlite3_close(look);

        backup::Made made;
        QString err;
        const bool ok = backup::makeCopy(db, &made, &err);
        writer.join();
        QCOMPARE(lookRc, SQLITE_BUSY);
        QVERIFY2(ok, qPrintable(err));
        QVERIFY2(backup::verify(made.path, &err), qPrintable(err));
        QCOMPARE(QFileInfo(made.path).absolutePath(), dir + "/Kopie");
        QCOMPARE(made.usersCopy, dir + "/KopiaMerolin.MDB");
        QCOMPARE(fileHash(made.usersCopy), fileHash(made.path));
        {
            QSqlDatabase r = QSqlDatabase::addDatabase("QSQLITE", "backup-reader");
            r.setDatabaseName(made.path);
            QVERIFY(r.open());
            QSqlQuery q(r);
            QVERIFY(q.exec("SELECT count(*) FROM Baza") && q.next());
            QCOMPARE(q.value(0).toInt(), 2400);
        }
        QSqlDatabase::removeDatabase("backup-reader");
        // No journal or temporary file is left beside the copies, and the program kept the file for itself.
        QCOMPARE(QDir(dir + "/Kopie").entryList(QDir::Files), QStringList{QFileInfo(made.path).fileName()});
        QVERIFY(!QFile::exists(made.usersCopy + ".tmp"));
        Database second;
        QCOMPARE(second.OpenBaza(dir).status, Database::OpenStatus::InUse);
    }

    // Ten copies are kept, newest first (copies of one minute numbered); KopiaMerolin.MDB is the newest
    // (the user's own file of that name moved aside first); other files in the folder are left alone. A copy is due at the end of a run once a day.
    void copiesRotateAndFeedTheUsersCopy()
    {
        const QString dir = freshTempDir();
        Database db;
        QVERIFY(startFresh(db, dir));
        QVERIFY(backup::dueAtExit(dir, QDate(2026, 12, 13)));   // no copy yet
        QVERIFY(QDir().mkpath(dir + "/Kopie"));
        QFile note(dir + "/Kopie/notatki.txt");
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        // The user's own KopiaMerolin.MDB is moved aside once, never written over.
        QFile own(dir + "/kopiamerolin.mdb");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("kopia zrobiona przez użytkownika");
        own.close();
        const QByteArray ownHash = fileHash(own.fileName());
        const QDateTime start(QDate(2026, 12, 1), QTime(14, 5));
        QStringList made;
        for (int i = 0; i < 12; ++i) {
            QVERIFY(db.exec("INSERT INTO Baza (ID, NumerF) VALUES (?, ?)", {i + 1, QStringLiteral("F%1").arg(i + 1)}));
            // Two copies within one minute at the end.
            const QDateTime at = i < 11 ? start.addDays(i) : start.addDays(10).addSecs(30);
            backup::Made m;
            QString err;
            QVERIFY2(backup::makeCopy(db, &m, &err, at), qPrintable(err));
            QVERIFY(m.notRemoved.isEmpty());
            QCOMPARE(m.usersCopy, dir + "/kopiamerolin.mdb");
            QCOMPARE(m.ownCopyKept, i == 0 ? dir + "/Kopie/KopiaMerolin-wlasna-2026-12-01-1405.MDB" : QString());
            made << m.path;
            if (i == 10)
                QCOMPARE(m.removed, QStringList{made.first()});
        }
        QCOMPARE(QFileInfo(made.last()).fileName(), QStringLiteral("Merolin-2026-12-11-1405-2.mdb"));
        const QVector<backup::Copy> all = backup::copies(dir);
        QCOMPARE(all.size(), 10);
        QCOMPARE(all.first().path, made.last());
        QCOMPARE(all.first().sequence, 2);
        QCOMPARE(all.last().path, made.at(2));
        QCOMPARE(all.last().made, QDateTime(QDate(2026, 12, 3), QTime(14, 5)));
        QVERIFY(all.first().size > 0);
        QVERIFY(!QFile::exists(made.at(0)) && !QFile::exists(made.at(1)));
        QVERIFY(QFile::exists(dir + "/Kopie/notatki.txt"));
        QCOMPARE(fileHash(dir + "/Kopie/KopiaMerolin-wlasna-2026-12-01-1405.MDB"), ownHash);
        QCOMPARE(fileHash(dir + "/kopiamerolin.mdb"), fileHash(made.last()));
        QVERIFY(!QFile::exists(dir + "/KopiaMerolin.MDB"));   // written in place of the one there, whatever its case

        // The day of the newest copy decides.
        struct Case {
            QDate today;
            bool due;
        };
        for (const Case &c : {Case{QDate(2026, 12, 11), false}, Case{QDate(2026, 12, 12), true},
                              Case{QDate(2026, 12, 10), true}})
            QCOMPARE(backup::dueAtExit(dir, c.today), c.due);
        // Names that are not the program's copies are not copies.
        for (const char *name : {"Merolin-2026-12-13.mdb", "Merolin-2026-13-01-1200.mdb", "Kopia-2026-12-13-1405.mdb",
                                 "Merolin-2026-12-13-1405.mdb.tmp"})
            QVERIFY2(!backup::parseCopyName(name), name);
    }

    // A copy that is not whole never replaces KopiaMerolin.MDB, is not kept, and nothing older is removed.
    void damagedDatabaseGivesNoCopy()
    {
        const QString dir = freshTempDir();
        const QString path = dir + "/Merolin.mdb";
        {
            Database db;
            QVERIFY(startFresh(db, dir));
            fillChecks(db);
            backup::Made m;
            QVERIFY(backup::makeCopy(db, &m, nullptr, QDateTime(QDate(2026, 12, 1), QTime(8, 0))));
        }
        const QByteArray usersCopy = fileHash(dir + "/KopiaMerolin.MDB");
        Database db;
        QCOMPARE(db.OpenBaza(dir).status, Database::OpenStatus::Opened);
        zeroMiddlePages(path, true);
        backup::Made m;
        QString err;
        QVERIFY(!backup::makeCopy(db, &m, &err));
        QVERIFY2(err.contains("nie jest całą bazą danych programu"), qPrintable(err));
        QCOMPARE(fileHash(dir + "/KopiaMerolin.MDB"), usersCopy);
        QCOMPARE(QDir(dir + "/Kopie").entryList(QDir::Files), QStringList{"Merolin-2026-12-01-0800.mdb"});
    }

    // Restoring keeps the current data as a dated copy, puts the chosen one in place and opens it
    // again (held for this program); a copy that is not whole changes nothing.
    void restoreKeepsTheCurrentFile()
    {
        const QString dir = freshTempDir();
        Database db;
        QVERIFY(startFresh(db, dir));
        QVERIFY(db.exec("INSERT INTO Baza (ID, NumerF) VALUES (1, 'STARY')"));
        backup::Made m;
        QVERIFY(backup::makeCopy(db, &m, nullptr, QDateTime(QDate(2026, 12, 1), QTime(8, 0))));
        QVERIFY(db.exec("UPDATE Baza SET NumerF = 'NOWY'"));

        const QString broken = dir + "/Kopie/Merolin-2026-12-02-0800.mdb";
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff'));
        }
        const QByteArray current = fileHash(dir + "/Merolin.mdb");
        backup::Kept kept;
        QString err;
        QVERIFY(!backup::restore(db, broken, &kept, &err));
        QVERIFY2(err.endsWith("Niczego nie zmieniono."), qPrintable(err));
        QVERIFY(db.isOpen());
        QCOMPARE(fileHash(dir + "/Merolin.mdb"), current);
        QCOMPARE(backup::copies(dir).size(), 2);

        const QDateTime at(QDate(2026, 12, 3), QTime(9, 30));
        QVERIFY2(backup::restore(db, m.path, &kept, &err, at), qPrintable(err));
        QCOMPARE(kept.path, dir + "/Kopie/Merolin-2026-12-03-0930.mdb");
        QVERIFY(!kept.damaged);
        QVERIFY(db.isOpen());
        QCOMPARE(db.selectOne("SELECT NumerF FROM Baza")->text("NumerF"), QStringLiteral("STARY"));
        QVERIFY(db.exec("INSERT INTO Baza (ID, NumerF) VALUES (2, 'PO')"));
        Database second;
        QCOMPARE(second.OpenBaza(dir).status, Database::OpenStatus::InUse);
        QVERIFY(!QFile::exists(dir + "/Merolin.mdb.tmp"));
        QVERIFY(QFile::exists(m.path));

        // The data the restore replaced are in the kept copy.
        QVERIFY2(backup::restore(db, kept.path, nullptr, &err, at), qPrintable(err));
        QCOMPARE(db.selectOne("SELECT NumerF FROM Baza")->text("NumerF"), QStringLiteral("NOWY"));
        QCOMPARE(backup::copies(dir).first().path, dir + "/Kopie/Merolin-2026-12-03-0930-2.mdb");

        // A damaged file in use (the reason to restore) is kept beside the database, not among the copies.
        fillChecks(db);
        db.close();
        QCOMPARE(db.OpenBaza(dir).status, Database::OpenStatus::Opened);
        zeroMiddlePages(dir + "/Merolin.mdb", true);
        QVERIFY2(backup::restore(db, m.path, &kept, &err, at), qPrintable(err));
        QVERIFY(kept.damaged);
        QCOMPARE(kept.path, dir + "/Merolin-uszkodzona-20261203-093000.mdb");
        QVERIFY(!backup::verify(kept.path));
        QCOMPARE(backup::copies(dir).size(), 4);
        QCOMPARE(db.selectOne("SELECT NumerF FROM Baza")->text("NumerF"), QStringLiteral("STARY"));
    }

    // One program at a time on a file: a second one is refused (and changes nothing) until the
    // first lets go.
    void oneProgramAtATime()
    {
        const QString dir = freshTempDir();
        Database first;
        QVERIFY(startFresh(first, dir));
        Database second;
        const auto r = second.OpenBaza(dir);
        QCOMPARE(r.status, Database::OpenStatus::InUse);
        QCOMPARE(r.path, dir + "/Merolin.mdb");
        QVERIFY(!second.isOpen());
        QVERIFY(first.exec("INSERT INTO Baza (ID) VALUES (1)"));
        first.close();
        QCOMPARE(second.OpenBaza(dir).status, Database::OpenStatus::Opened);
        QCOMPARE(second.selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 1);
    }

    // A program that is killed leaves nothing that blocks the next start.
    void killedProgramDoesNotBlock()
    {
        const QString program = qEnvironmentVariable("MEROLIN_PROGRAM");
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        const QString dir = freshTempDir();
        Database db;
        QVERIFY(startFresh(db, dir));
        db.close();
        QProcess p;
        p.start(program, {"--database-folder", dir});
        QVERIFY(p.waitForStarted());
        // Each look lets go at once, so that it never keeps the program out itself.
        auto look = [&] {
            Database other;
            return other.OpenBaza(dir).status;
        };
        QTRY_COMPARE_WITH_TIMEOUT(look(), Database::OpenStatus::InUse, 20000);
        p.kill();
        QVERIFY(p.waitForFinished());
        QCOMPARE(db.OpenBaza(dir).status, Database::OpenStatus::Opened);
    }

    void folderProblems()
    {
        Database db;
        QCOMPARE(db.OpenBaza(freshTempDir() + "/brak").status, Database::OpenStatus::FolderMissing);
        if (geteuid() != 0) {
            const QString ro = freshTempDir();
            QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
            QCOMPARE(db.OpenBaza(ro).status, Database::OpenStatus::FolderNotWritable);
            QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    void noweIdAndDeletion_data() { addBackendRows(); }
    void noweIdAndDeletion()
    {
        FRESH_LOCATION(where);
        Database db;
        QVERIFY(startFresh(db, where));
        QCOMPARE(*db.NoweID("ID", "Baza"), 1);
        QVERIFY(db.exec("INSERT INTO [Baza] ([ID]) VALUES (3), (41), (NULL), (17)"));
        // Rows stored by another way: the next start goes on after them (the file at once).
        if (db.engine() == Engine::Postgres) {
            db.close();
            QVERIFY(startFresh(db, where));
        }
        QCOMPARE(*db.NoweID("ID", "Baza"), 42);
        const auto block = db.NoweIDs("IDP", "Pomiary", 3);
        QVERIFY(block);
        QCOMPARE(*block, (QVector<qint64>{1, 2, 3}));
        QVERIFY(db.exec("INSERT INTO [Pomiary] ([ID], [IDid]) VALUES (41, 1), (41, 2), (3, 3)"));
        QVERIFY(db.UsunRekordy("Pomiary", "ID", 41));
        QCOMPARE(db.select("SELECT * FROM [Pomiary]").size(), 1);
        // An identity of the wrong kind never widens the deletion (the server refuses it outright).
        db.UsunRekordy("Pomiary", "ID", QStringLiteral("3 OR 1=1"));
        QCOMPARE(db.select("SELECT * FROM [Pomiary]").size(), 1);
        QVERIFY(!db.NoweID("[ID]) FROM x; --", "Baza"));
    }

    // On the server an identity belongs to the station that took it from that moment on: a check's
    // identity is taken when its measurement begins, long before its rows are stored. The server's
    // sequences hand them out without holding anything until the transaction ends, so a station
    // taking identities inside a long transaction never makes another wait; an identity taken in a
    // transaction that was given up is not handed out again.
    void serverIdentitiesAreTakenAtOnce()
    {
        SERVER_DATABASE(where);
        Database a, b;
        QVERIFY(startFresh(a, where));
        QVERIFY(a.exec("INSERT INTO [Sprawdzenia] ([IDid]) VALUES (7)"));
        a.close();
        QVERIFY(startFresh(a, where));   // a start goes on after the stored values
        QVERIFY(b.OpenServer(where).ok());
        QCOMPARE(*a.NoweID("IDid", "Sprawdzenia"), 8);
        QCOMPARE(*b.NoweID("IDid", "Sprawdzenia"), 9);
        // A block for the rows of a series, inside the transaction that stores them, while the other
        // station takes its own (it does not wait for the transaction to end).
        {
            Transaction t(a);
            const auto block = a.NoweIDs("IDP", "Pomiary", 22);
            QVERIFY(block);
            QCOMPARE(block->size(), 22);
            QCOMPARE(block->first(), 1);
            QVERIFY(std::is_sorted(block->begin(), block->end()));
            QElapsedTimer waited;
            waited.start();
            QCOMPARE(*b.NoweID("IDP", "Pomiary"), 23);
            // Far below the server's lock wait (20 s): a waiting station would take all of it.
            QVERIFY(waited.elapsed() < 10000);
            QVERIFY(t.commit());
        }
        // Taken in a transaction that was given up: not handed out again.
        {
            Transaction t(b);
            QCOMPARE(*b.NoweIDs("ID", "Baza", 3), (QVector<qint64>{1, 2, 3}));
        }
        QCOMPARE(*a.NoweID("ID", "Baza"), 4);
        // A start finds the sequences there and makes nothing (the catalog is only read).
        Database c;
        QVERIFY(startFresh(c, where));
        QCOMPARE(*c.NoweID("ID", "Baza"), 5);
    }

    // A start (or reconnection) while other stations work: the catalog is read and only what is
    // missing is made, so it never waits for another station's transaction (a CREATE INDEX, even one
    // that finds its index, would wait for every writer of the table, and every writer for it).
    void serverStartTakesNoLocks()
    {
        SERVER_DATABASE(where);
        Database a;
        QVERIFY(startFresh(a, where));
        Transaction t(a);
        for (const char *table : {"Baza", "Sprawdzenia", "Pomiary", "InnePomiary"})
            QVERIFY(a.exec(QStringLiteral("INSERT INTO [%1] ([ID]) VALUES (1)").arg(QLatin1String(table))));
        QElapsedTimer started;
        started.start();
        Database b;
        QVERIFY(startFresh(b, where));
        // Far below the server's lock wait (20 s), which a start that waits would take whole.
        QVERIFY2(started.elapsed() < 10000, qPrintable(QString::number(started.elapsed())));
        QVERIFY(t.commit());

        // An index gone missing is made again at the next start.
        QVERIFY(a.exec("DROP INDEX [ixPomiaryIDid]"));
        Database c;
        QVERIFY(startFresh(c, where));
        QCOMPARE(c.select("SELECT indexname FROM pg_indexes WHERE indexname = 'ixPomiaryIDid'").size(), 1);
    }

    void valuesAreConvertedOrRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");   // invalid = refused
        QTest::newRow("empty text is Null") << "Baza" << "NumerF" << QVariant(QString("")) << QVariant(QString("<null>"));
        QTest::newRow("text fits") << "Baza" << "NumerF" << QVariant(QString(15, 'x')) << QVariant(QString(15, 'x'));
        QTest::newRow("text too long") << "Baza" << "NumerF" << QVariant(QString(16, 'x')) << QVariant();
        QTest::newRow("apostrophe kept") << "Baza" << "Producent" << QVariant(QString("O'Brien")) << QVariant(QString("O'Brien"));
        QTest::newRow("comma decimal") << "Baza" << "Zakres" << QVariant(QString("2,5")) << QVariant(2.5);
        QTest::newRow("single rounding") << "Baza" << "DzialkaE" << QVariant(0.01) << QVariant(double(0.01f));
        QTest::newRow("fraction in whole field") << "Baza" << "Skok" << QVariant(QString("12,5")) << QVariant();
        QTest::newRow("letters in whole field") << "Baza" << "Skok" << QVariant(QString("10a")) << QVariant();
        QTest::newRow("whole from text") << "Baza" << "Skok" << QVariant(QString(" 20 ")) << QVariant(qint64(20));
        QTest::newRow("smallint overflow") << "Baza" << "GranO" << QVariant(40000) << QVariant();
        QTest::newRow("byte range") << "Glowica" << "Input" << QVariant(256) << QVariant();
        QTest::newRow("smallint upper end") << "Baza" << "GranO" << QVariant(QString("32767")) << QVariant(qint64(32767));
        QTest::newRow("smallint lower end") << "Baza" << "GranO" << QVariant(-32768) << QVariant(qint64(-32768));
        QTest::newRow("smallint below") << "Baza" << "GranO" << QVariant(QString("-32769")) << QVariant();
        QTest::newRow("byte upper end") << "Glowica" << "Input" << QVariant(255) << QVariant(qint64(255));
        QTest::newRow("byte lower end") << "Glowica" << "Input" << QVariant(QString("0")) << QVariant(qint64(0));
        QTest::newRow("byte below") << "Glowica" << "Input" << QVariant(-1) << QVariant();
        QTest::newRow("single beyond 32 bits") << "Baza" << "Zakres" << QVariant(QString("1e39")) << QVariant();
        QTest::newRow("number after no-break space")
            << "Baza" << "Zakres" << QVariant(QString(QChar(0x00A0)) + "2,5") << QVariant(2.5);
        QTest::newRow("boolean true") << "Baza" << "CzySprawdzAuto" << QVariant(true) << QVariant(qint64(-1));
        QTest::newRow("boolean from box") << "Baza" << "CzySprawdzAuto" << QVariant(1) << QVariant(qint64(-1));
        QTest::newRow("memo long") << "Sprawdzenia" << "Op9" << QVariant(QString(5000, 'a')) << QVariant(QString(5000, 'a'));
    }
    void valuesAreConvertedOrRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QString err;
        const auto v = Database::coerce(*fieldDef(table, field), input, &err);
        if (!stored.isValid()) {
            QVERIFY(!v.has_value());
            QVERIFY(err.contains(field));
            return;
        }
        QVERIFY2(v.has_value(), qPrintable(err));
        if (stored == QVariant(QString("<null>")))
            QVERIFY(v->isNull());
        else
            QCOMPARE(*v, stored);
    }

    void transactionRollsBackEverything_data() { addBackendRows(); }
    void transactionRollsBackEverything()
    {
        FRESH_LOCATION(where);
        Database db;
        QVERIFY(startFresh(db, where));
        {
            Transaction t(db);
            QVERIFY(t.active());
            QVERIFY(db.insert("Sprawdzenia", Record().set("ID", 1).set("IDid", 1)));
            QVERIFY(!db.insert("Pomiary", Record().set("ID", 1).set("NrSpr", 70000)));
        }
        QCOMPARE(db.select("SELECT * FROM [Sprawdzenia]").size(), 0);
        // The engine's own refusal ends the transaction the same way.
        {
            Transaction t(db);
            QVERIFY(db.insert("Sprawdzenia", Record().set("ID", 1).set("IDid", 2)));
            QVERIFY(!db.exec("INSERT INTO [Brak] ([ID]) VALUES (1)"));
        }
        QCOMPARE(db.select("SELECT * FROM [Sprawdzenia]").size(), 0);
    }

    // What is stored reads back the same on both engines: texts with quotes, backslashes and Polish
    // letters, 32-bit values as 32-bit values, whole numbers at the ends of their ranges, long memos.
    void valuesReadBackAsStored_data() { addBackendRows(); }
    void valuesReadBackAsStored()
    {
        FRESH_LOCATION(where);
        Database db;
        QVERIFY(startFresh(db, where));
        Record g;
        g.set("ID", 2147483647).set("NumerF", "O'Brien \\ ąę").set("Numer", "ŁÓDŹ-żółć")
            .set("Zakres", 0.01).set("DzialkaE", -3.4e38).set("NiepPom", 1e-30).set("Skok", -2147483647 - 1)
            .set("GranO", -32768).set("FormatDanych", 32767).set("CzySprawdzAuto", true).set("SnaO", QVariant());
        QVERIFY(db.insert("Baza", g));
        Record c;
        c.set("ID", 1).set("IDid", 1).set("Op1", QString(20000, QChar(0x0105))).set("2BladPg", 1.0 / 3);
        QVERIFY(db.insert("Sprawdzenia", c));
        QVERIFY(db.insert("Glowica", Record().set("Input", 255)));

        const Record back = *db.selectOne("SELECT * FROM [Baza]");
        QCOMPARE(back.integer("ID"), 2147483647);
        QCOMPARE(back.text("NumerF"), QStringLiteral("O'Brien \\ ąę"));
        QCOMPARE(back.text("Numer"), QStringLiteral("ŁÓDŹ-żółć"));
        QCOMPARE(back.num("Zakres"), double(0.01f));
        QCOMPARE(back.num("DzialkaE"), double(-3.4e38f));
        QCOMPARE(back.num("NiepPom"), double(1e-30f));
        QCOMPARE(back.integer("Skok"), -2147483648LL);
        QCOMPARE(back.integer("GranO"), -32768);
        QCOMPARE(back.integer("FormatDanych"), 32767);
        QCOMPARE(back.integer("CzySprawdzAuto"), -1);
        QVERIFY(back.isNull("SnaO"));
        QVERIFY(back.isNull("Producent"));
        const Record check = *db.selectOne("SELECT [Op1], [2BladPg] FROM [Sprawdzenia] WHERE [IDid] = ?", {1});
        QCOMPARE(check.text("Op1"), QString(20000, QChar(0x0105)));
        QCOMPARE(check.num("2BladPg"), double(float(1.0 / 3)));
        QCOMPARE(db.selectOne("SELECT max([Input]) AS m FROM [Glowica]")->integer("m"), 255);
    }

    // The server holds every field to its range by itself, as the file's program does before writing.
    void serverKeepsTheFieldsRanges()
    {
        SERVER_DATABASE(where);
        Database db;
        QVERIFY(startFresh(db, where));
        const char *refused[] = {
            "INSERT INTO [Glowica] ([Input]) VALUES (256)",
            "INSERT INTO [Glowica] ([Input]) VALUES (-1)",
            "INSERT INTO [Baza] ([GranO]) VALUES (32768)",
            "INSERT INTO [Baza] ([ID]) VALUES (2147483648)",
            "INSERT INTO [Baza] ([NumerF]) VALUES ('1234567890123456')",
            "INSERT INTO [Baza] ([Zakres]) VALUES (1e39)",
        };
        for (const char *statement : refused)
            QVERIFY2(!db.exec(statement), statement);
        QVERIFY(db.exec("INSERT INTO [Baza] ([Zakres]) VALUES (0.1)"));
        QCOMPARE(db.selectOne("SELECT pg_typeof([Zakres])::text AS t FROM [Baza]")->text("t"), QStringLiteral("real"));
    }

    // The register's statements: the list in order and filtered, the shown values and the full
    // record of a row, a correction and the deletion of a gauge with everything that belongs to it.
    void gaugeStatements_data() { addBackendRows(); }
    void gaugeStatements()
    {
        FRESH_LOCATION(where);
        Database db;
        QVERIFY(startFresh(db, where));
        const char *numbers[] = {"b-12", "Ą-7", "a-3"};
        for (int i = 0; i < 3; ++i)
            QVERIFY(gauges::insert(db, Record().set("ID", 3 - i).set("NumerF", numbers[i]).set("Zakres", 0.8)));
        std::vector<qint64> byId, byNumber, filtered;
        QVERIFY(gauges::list(db, QString(), QString(), "ID", byId));
        QVERIFY(gauges::list(db, QString(), QString(), "NumerF", byNumber));
        QVERIFY(gauges::list(db, "NumerF", "ą", "ID", filtered));
        QCOMPARE(byId.size(), size_t(3));
        auto numberOf = [&](qint64 rowid) { return gauges::byRowId(db, rowid)->text("NumerF"); };
        QCOMPARE(numberOf(byId[0]), QStringLiteral("a-3"));
        QCOMPARE(numberOf(byNumber[1]), QStringLiteral("Ą-7"));
        QCOMPARE(numberOf(byNumber[2]), QStringLiteral("b-12"));
        QCOMPARE(filtered.size(), size_t(1));
        QCOMPARE(numberOf(filtered[0]), QStringLiteral("Ą-7"));
        std::vector<GaugeListRow> shown;
        QVERIFY(gauges::shownValues(db, byId, shown));
        QCOMPARE(shown.size(), size_t(3));
        QCOMPARE(shown[0].Zakres, double(0.8f));
        std::vector<QString> texts;
        QVERIFY(gauges::textColumn(db, "NumerF", byId, texts));
        QCOMPARE(texts, (std::vector<QString>{"a-3", "Ą-7", "b-12"}));

        QVERIFY(gauges::updateRow(db, filtered[0], Record().set("Producent", "Tesa")));
        QCOMPARE(gauges::byRowId(db, filtered[0])->text("Producent"), QStringLiteral("Tesa"));
        QCOMPARE(gauges::byRowId(db, byId[0])->text("Producent"), QString());
        QVERIFY(db.insert("Sprawdzenia", Record().set("ID", 2).set("IDid", 1)));
        QVERIFY(db.insert("Pomiary", Record().set("ID", 2).set("IDid", 1).set("IDP", 1)));
        QVERIFY(gauges::removeRow(db, filtered[0]));
        QCOMPARE(db.select("SELECT * FROM [Sprawdzenia]").size(), 0);
        QCOMPARE(db.select("SELECT * FROM [Pomiary]").size(), 0);
        QVERIFY(!gauges::byRowId(db, filtered[0]));
        // A row that is gone is no success.
        QString err;
        QVERIFY(!gauges::updateRow(db, filtered[0], Record().set("Producent", "Tesa"), &err));
        QCOMPARE(err, QStringLiteral("Czujnik nie istnieje już w bazie danych."));
        QVERIFY(!gauges::removeRow(db, filtered[0], &err));
        QCOMPARE(db.select("SELECT * FROM [Baza]").size(), 2);
    }

    // Tables without an identity of their own are addressed by their rows: requirement sets, the
    // device deviations and the settings record.
    void rowStatements_data() { addBackendRows(); }
    void rowStatements()
    {
        FRESH_LOCATION(where);
        Database db;
        QVERIFY(startFresh(db, where));
        qint64 first = 0, second = 0;
        QVERIFY(requirementsets::insert(db, Record().set("Zakres", 0.01).set("BladP", 12), &first));
        QVERIFY(requirementsets::insert(db, Record().set("Zakres", 0.001).set("BladP", 5), &second));
        QVERIFY(first != second);
        QCOMPARE(requirementsets::byRowId(db, second)->values.num("BladP"), 5.0);
        QCOMPARE(requirementsets::findByGraduation(db, 0.01)->rowid, first);
        QVERIFY(requirementsets::update(db, first, Record().set("BladP", 13)));
        QCOMPARE(requirementsets::byRowId(db, first)->values.num("BladP"), 13.0);
        QVERIFY(requirementsets::remove(db, first));
        QVector<RequirementSet> sets;
        QVERIFY(requirementsets::list(db, sets));
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.first().rowid, second);
        QVERIFY(!sets.first().values.contains("_rowid"));

        const auto far = deviations::add(db, 50, 2.5);
        const auto near = deviations::add(db, 10, -1);
        QVERIFY(far && near);
        auto rows = deviations::load(db);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].rowId, *near);
        QVERIFY(deviations::change(db, *far, 5, 0.5));
        rows = deviations::load(db);
        QCOMPARE(rows[0].rowId, *far);
        QCOMPARE(rows[0].Odchylka, 0.5);
        QVERIFY(deviations::remove(db, *near));
        QString err;
        QVERIFY(!deviations::change(db, *near, 1, 1, &err));
        QVERIFY(!err.isEmpty());

        QVERIFY(settingsrecord::write(db, Record().set("Firma", "Laboratorium Pomiarowe")));
        QCOMPARE(settingsrecord::read(db)->text("Firma"), QStringLiteral("Laboratorium Pomiarowe"));
        QCOMPARE(settingsrecord::read(db)->integer("Predkosc"), 9600);
    }

    // A check from its storing to its deletion: the record and its rows, the list of a gauge's
    // checks (ordered and filtered), a series read back, its results, a corrected reading, a
    // second series.
    void checkStatements_data() { addBackendRows(); }
    void checkStatements()
    {
        FRESH_LOCATION(where);
        Database db;
        QVERIFY(startFresh(db, where));
        const int N = 12;
        std::vector<double> up(N + 1), down(N + 1), dev(N + 1, 0.0);
        for (int i = 0; i <= N; ++i) {
            up[size_t(i)] = 0.1 * i;
            down[size_t(i)] = -0.1 * i;
        }
        QVERIFY(gauges::insert(db, Record().set("ID", 5)));
        for (int k = 1; k <= 2; ++k) {
            Record check;
            check.set("ID", 5).set("IDid", k).set("NumerS", k == 1 ? "Zb/ąę" : "AB").set("IleSpr", 1);
            QVERIFY(storeNewCheck(db, check, seriesRows(5, k, 1, up, down, dev, N)));
        }
        QCOMPARE(db.select("SELECT [IDP] FROM [Pomiary] ORDER BY [IDP]").size(), 4 * 2);
        QCOMPARE(db.selectOne("SELECT max([IDP]) AS m FROM [Pomiary]")->integer("m"), 8);

        const QVector<Record> all = results::checksOfGauge(db, 5, QString(), QString(), "NumerS");
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].text("NumerS"), QStringLiteral("AB"));
        const QVector<Record> found = results::checksOfGauge(db, 5, "NumerS", "ĄĘ", "ID, IDid");
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].integer("IDid"), 1);
        QCOMPARE(results::checksOfGauge(db, 5, "NumerS", "%", "ID").size(), 0);

        results::StoredSeries series;
        QVERIFY(results::loadSeries(db, 5, 1, 1, series));
        QCOMPARE(series.rows.size(), size_t(4));
        QCOMPARE(series.rows[0].P[3], double(0.3f));
        QCOMPARE(series.rows[1].P[3], double(-0.3f));
        QVERIFY(isNull(series.rows[2].P[3]));
        QVERIFY(results::storeReading(db, series.rowIds[2], 1, 7.25));
        QVERIFY(results::loadSeries(db, 5, 1, 1, series));
        QCOMPARE(series.rows[2].P[1], 7.25);

        Record check = *readCheck(db, 1);
        ErrorResults r;
        r.v[ErrorResults::BladP] = 1.2;
        QCOMPARE(results::storeResults(db, check, 1, r), results::StoreOutcome::Written);
        QCOMPARE(results::storeResults(db, check, 1, r), results::StoreOutcome::Unchanged);
        QCOMPARE(readCheck(db, 1)->num("BladP"), double(1.2f));

        QVERIFY(storeSecondSeries(db, 1, Record().set("IleSpr", 2), seriesRows(5, 1, 2, up, down, dev, N)));
        QVERIFY(results::loadSeries(db, 5, 1, 2, series));
        QCOMPARE(series.rows.size(), size_t(4));
        QVERIFY(storeCheckCorrection(db, 1, Record().set("Nazwisko", "Nowak")));
        QCOMPARE(readCheck(db, 1)->text("Nazwisko"), QStringLiteral("Nowak"));

        QCOMPARE(deleteCheck(db, 1), WriteOutcome::Written);
        QVERIFY(!readCheck(db, 1));
        QCOMPARE(deleteCheck(db, 1), WriteOutcome::Deleted);
        QCOMPARE(db.select("SELECT * FROM [Pomiary] WHERE [IDid] = ?", {1}).size(), 0);
        QCOMPARE(db.select("SELECT * FROM [Pomiary]").size(), 4);
    }

    // Two stations correcting one record: the write of the one that saw an older state is refused and
    // changes nothing, whatever the engine.
    void correctionsOfWhatChangedMeanwhile_data() { addBackendRows(); }
    void correctionsOfWhatChangedMeanwhile()
    {
        FRESH_LOCATION(where);
        Database db;
        QVERIFY(startFresh(db, where));
        QVERIFY(gauges::insert(db, Record().set("ID", 1).set("NumerF", "A").set("Zakres", 0.8)));
        const std::vector<double> zero(11, 0.0);
        QVERIFY(storeNewCheck(db, Record().set("ID", 1).set("IDid", 1).set("NumerS", "S/1").set("IleSpr", 1),
                              seriesRows(1, 1, 1, zero, zero, zero, 10)));

        // The gauge: seen, changed by another station, then corrected here.
        const qint64 row = db.selectOne("SELECT rowid AS r FROM [Baza]")->integer("r");
        const Record gaugeSeen = *gauges::byRowId(db, row);
        QCOMPARE(gauges::correctRow(db, row, gaugeSeen, Record().set("Producent", "Tesa")), WriteOutcome::Written);
        QCOMPARE(gauges::correctRow(db, row, gaugeSeen, Record().set("Producent", "Mahr")),
                 WriteOutcome::ChangedElsewhere);
        QCOMPARE(db.selectOne("SELECT [Producent] FROM [Baza]")->text("Producent"), QStringLiteral("Tesa"));
        const Record gaugeNow = *gauges::byRowId(db, row);
        QCOMPARE(gauges::correctRow(db, row, gaugeNow, Record().set("Producent", "Mahr")), WriteOutcome::Written);

        // The check, the same way; a value refused by its field is a failure, not a conflict.
        const Record checkSeen = *readCheck(db, 1);
        QCOMPARE(correctCheck(db, checkSeen, Record().set("Nazwisko", "Nowak")), WriteOutcome::Written);
        QCOMPARE(correctCheck(db, checkSeen, Record().set("Nazwisko", "Kowal")), WriteOutcome::ChangedElsewhere);
        QString err;
        QCOMPARE(correctCheck(db, *readCheck(db, 1), Record().set("Nazwisko", QString(21, 'x')), &err),
                 WriteOutcome::Failed);
        QVERIFY(!err.isEmpty());
        QCOMPARE(readCheck(db, 1)->text("Nazwisko"), QStringLiteral("Nowak"));

        // One reading of the check.
        results::StoredSeries series;
        QVERIFY(results::loadSeries(db, 1, 1, 1, series));
        QCOMPARE(results::correctReading(db, series.rowIds[0], 2, 0.0, 1.5), WriteOutcome::Written);
        QCOMPARE(results::correctReading(db, series.rowIds[0], 2, 0.0, 2.5), WriteOutcome::ChangedElsewhere);
        QCOMPARE(results::correctReading(db, series.rowIds[0], 2, 1.5, 2.5), WriteOutcome::Written);
        QCOMPARE(results::correctReading(db, series.rowIds[0], 9, 0.0, 1.0), WriteOutcome::Written);
        QCOMPARE(results::correctReading(db, series.rowIds[1], 1, kNull, 1.0), WriteOutcome::ChangedElsewhere);

        // A second series stored meanwhile at another station is not stored twice.
        QVERIFY(storeSecondSeries(db, 1, Record().set("IleSpr", 2), seriesRows(1, 1, 2, zero, zero, zero, 10)));
        QVERIFY(!storeSecondSeries(db, 1, Record().set("IleSpr", 2), seriesRows(1, 1, 2, zero, zero, zero, 10), &err));
        QVERIFY(err.contains("innym stanowisku"));
        QCOMPARE(db.select("SELECT * FROM [Pomiary] WHERE [NrSpr] = ?", {2}).size(), 4);

        // Deleted meanwhile: every correction is refused, and no check is stored for a gauge that is gone.
        const Record last = *readCheck(db, 1);
        QCOMPARE(deleteCheck(db, 1), WriteOutcome::Written);
        QCOMPARE(correctCheck(db, last, Record().set("Nazwisko", "X")), WriteOutcome::Deleted);
        QCOMPARE(results::correctReading(db, series.rowIds[0], 2, 2.5, 3.5), WriteOutcome::Deleted);
        QVERIFY(!storeSecondSeries(db, 1, Record().set("IleSpr", 2), {}, &err));
        QVERIFY(gauges::removeRow(db, row));
        QCOMPARE(gauges::correctRow(db, row, gaugeNow, Record().set("Producent", "X")), WriteOutcome::Deleted);
        QVERIFY(!storeNewCheck(db, Record().set("ID", 1).set("IDid", 2), seriesRows(1, 2, 1, zero, zero, zero, 10), &err));
        QVERIFY(err.contains("usunięty"));
        QCOMPARE(db.select("SELECT * FROM [Sprawdzenia]").size(), 0);
        QCOMPARE(db.select("SELECT * FROM [Pomiary]").size(), 0);
        QVERIFY(!correctionRefusedText(WriteOutcome::ChangedElsewhere, "sprawdzenia").isEmpty());
    }

    // The server's address as a laboratory writes it; a password is never taken from it.
    void serverAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parts");   // user|host|port|database, or empty when refused
        QTest::addColumn<QString>("written");
        QTest::newRow("name and port") << "postgresql://merolin@serwer.lab:5433/merolin" << "merolin|serwer.lab|5433|merolin"
                                       << "postgresql://merolin@serwer.lab:5433/merolin";
        QTest::newRow("short scheme, default port") << " postgres://ala@10.0.0.5/lab " << "ala|10.0.0.5|0|lab"
                                                    << "postgresql://ala@10.0.0.5/lab";
        QTest::newRow("socket folder") << "postgresql://m@%2Fvar%2Frun%2Fpostgresql/baza"
                                       << "m|/var/run/postgresql|0|baza" << "postgresql://m@%2Fvar%2Frun%2Fpostgresql/baza";
        QTest::newRow("IPv6") << "postgresql://m@[::1]:5432/b" << "m|::1|5432|b" << "postgresql://m@[::1]:5432/b";
        QTest::newRow("no user") << "postgresql://serwer/b" << "|serwer|0|b" << "postgresql://serwer/b";
        QTest::newRow("socket folder and port") << "postgresql://m@%2Ftmp%2Fs:5433/baza" << "m|/tmp/s|5433|baza"
                                                << "postgresql://m@%2Ftmp%2Fs:5433/baza";
        // Refused: shown no further than the user's name, since anything after it may be a password.
        QTest::newRow("password") << "postgresql://m:tajne@serwer/b" << "" << "postgresql://m@…";
        QTest::newRow("password with a slash") << "postgresql://m:taj/ne@serwer/b" << "" << "postgresql://m@…";
        QTest::newRow("password with an at sign") << "postgresql://m:taj@ne@serwer/b" << "" << "postgresql://m@…";
        QTest::newRow("empty password") << "postgresql://m:@serwer/b" << "" << "postgresql://m@…";
        QTest::newRow("password encoded in the user") << "postgresql://m%3Atajne@serwer/b" << "" << "postgresql://…";
        QTest::newRow("password as a parameter") << "postgresql://m@serwer/b?password=tajne" << "" << "postgresql://m@…";
        QTest::newRow("after a hash") << "postgresql://m@serwer/b#tajne" << "" << "postgresql://m@…";
        QTest::newRow("no database") << "postgresql://m@serwer/" << "" << "postgresql://m@…";
        QTest::newRow("parameters") << "postgresql://m@serwer/b?sslmode=disable" << "" << "postgresql://m@…";
        QTest::newRow("bad port") << "postgresql://m@serwer:99999/b" << "" << "postgresql://m@…";
        QTest::newRow("a folder in the database") << "postgresql://m@serwer/a%2Fb" << "" << "postgresql://m@…";
        QTest::newRow("a folder") << "/home/lab/dane" << "" << "";
        QTest::newRow("no scheme") << "m:tajne@serwer/b" << "" << "";
    }
    void serverAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, parts);
        QFETCH(QString, written);
        QString why;
        const auto a = ServerAddress::parse(text, &why);
        QCOMPARE(a.has_value(), !parts.isEmpty());
        if (a) {
            QCOMPARE(QStringList({a->user, a->host, QString::number(a->port), a->database}).join('|'), parts);
            QCOMPARE(a->text(), written);
        } else {
            QVERIFY(!why.isEmpty());
            for (const char *secret : {"tajne", "taj", "ne@"})
                QVERIFY2(!why.contains(secret) && !ServerAddress::shown(text).contains(secret), qPrintable(why));
            QCOMPARE(ServerAddress::shown(text), written);
        }
    }
};

QTEST_MAIN(TestStore)
#include "test_store.moc"
