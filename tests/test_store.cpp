// The database file: schema on a new file, upgrade of an older one, the data defaults, restoring the
// user's copy, refusing files that are not this program's database, identities and conversions.
#include "store/database.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <unistd.h>

namespace {

QString columnsText(Database &db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("PRAGMA table_info([%1])").arg(table));
    while (q.next())
        out << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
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
    return db.OpenBaza(folder).ok() && db.SprawdzenieTablic() && db.SprawdzeniePol() && db.SprawdzStart();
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

    void newDatabaseHasTheExactSchema()
    {
        const QString dir = freshTempDir();
        Database db;
        QCOMPARE(db.OpenBaza(dir).status, Database::OpenStatus::Created);
        QVERIFY(db.SprawdzenieTablic());
        QVERIFY(db.SprawdzeniePol());
        QVERIFY(db.SprawdzStart());
        QVERIFY(QFile::exists(dir + "/Merolin.mdb"));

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
        const auto rows = db.select("SELECT * FROM Glowica");
        QCOMPARE(rows.size(), 1);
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
    void upgradeOfAnOlderDatabase()
    {
        const QString dir = freshTempDir();
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "old");
            raw.setDatabaseName(dir + "/MEROLIN.MDB");
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec("CREATE TABLE baza (ID INTEGER, numerf VARCHAR(15), Numer VARCHAR(15), Zakres REAL, "
                           "Skok INTEGER, Extra TEXT, IDTemp INTEGER)"));
            QVERIFY(q.exec("INSERT INTO baza (ID, numerf, Zakres, Skok, Extra) VALUES (7, 'A1', 10, 100, 'x')"));
            QVERIFY(q.exec("CREATE TABLE Pomiary (ID INTEGER, IDP INTEGER, NrSpr SMALLINT, IDid INTEGER, IDTemp INTEGER)"));
            QVERIFY(q.exec("INSERT INTO Pomiary (ID, IDP, NrSpr, IDid) VALUES (7, 1, NULL, 1), (7, 2, 2, 1)"));
            QVERIFY(q.exec("CREATE TABLE Glowica (ID INTEGER, Predkosc SMALLINT, IDTemp INTEGER)"));
            QVERIFY(q.exec("INSERT INTO Glowica (Predkosc) VALUES (1200)"));
            QVERIFY(q.exec("CREATE TABLE Notatki (Tekst TEXT)"));
            q = QSqlQuery();
            raw.close();
        }
        QSqlDatabase::removeDatabase("old");

        Database db;
        QCOMPARE(db.OpenBaza(dir).status, Database::OpenStatus::Opened);
        QVERIFY(db.SprawdzenieTablic());
        QVERIFY(db.SprawdzeniePol());
        QVERIFY(db.SprawdzStart());

        // The existing columns stay where they are; the missing ones follow at the end in upgrade order.
        const QStringList cols = db.columns("Baza");
        QCOMPARE(cols.mid(0, 7), (QStringList{"ID", "numerf", "Numer", "Zakres", "Skok", "Extra", "IDTemp"}));
        QCOMPARE(cols.mid(7, 2), (QStringList{"DzialkaE", "Producent"}));
        QCOMPARE(cols.last(), QStringLiteral("CzyO"));
        QCOMPARE(cols.at(cols.size() - 2), QStringLiteral("SnaO"));
        QCOMPARE(cols.filter(QRegularExpression("^numerf$", QRegularExpression::CaseInsensitiveOption)).size(), 1);
        QVERIFY(db.JestTabela("Notatki"));
        QVERIFY(!db.JestTabela("baza2"));

        const Record gauge = *db.selectOne("SELECT * FROM Baza");
        QCOMPARE(gauge.integer("SnaO"), 100);
        QCOMPARE(gauge.integer("CzyO"), 0);
        QCOMPARE(gauge.text("Extra"), QStringLiteral("x"));
        const auto series = db.select("SELECT NrSpr FROM Pomiary ORDER BY IDP");
        QCOMPARE(series.at(0).integer("NrSpr"), 1);
        QCOMPARE(series.at(1).integer("NrSpr"), 2);
        const auto settings = db.select("SELECT * FROM Glowica");
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings.first().integer("Predkosc"), 1200);
        QVERIFY(settings.first().isNull("Sygnal"));
        QVERIFY(db.JestPole("Glowica", "czyznak"));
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

    void noweIdAndDeletion()
    {
        Database db;
        QVERIFY(startFresh(db, freshTempDir()));
        QCOMPARE(*db.NoweID("ID", "Baza"), 1);
        QVERIFY(db.exec("INSERT INTO Baza (ID) VALUES (3), (41), (NULL), (17)"));
        QCOMPARE(*db.NoweID("ID", "Baza"), 42);
        QVERIFY(db.exec("INSERT INTO Pomiary (ID, IDid) VALUES (41, 1), (41, 2), (3, 3)"));
        QVERIFY(db.UsunRekordy("Pomiary", "ID", 41));
        QCOMPARE(db.select("SELECT * FROM Pomiary").size(), 1);
        // An identity of the wrong kind never widens the deletion.
        QVERIFY(db.UsunRekordy("Pomiary", "ID", QStringLiteral("3 OR 1=1")));
        QCOMPARE(db.select("SELECT * FROM Pomiary").size(), 1);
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

    void transactionRollsBackEverything()
    {
        Database db;
        QVERIFY(startFresh(db, freshTempDir()));
        {
            Transaction t(db);
            QVERIFY(t.active());
            QVERIFY(db.insert("Sprawdzenia", Record().set("ID", 1).set("IDid", 1)));
            QVERIFY(!db.insert("Pomiary", Record().set("ID", 1).set("NrSpr", 70000)));
        }
        QCOMPARE(db.select("SELECT * FROM Sprawdzenia").size(), 0);
    }
};

QTEST_MAIN(TestStore)
#include "test_store.moc"
