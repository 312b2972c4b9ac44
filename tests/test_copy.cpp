// Moving a laboratory to the server: the file's database copied into an empty server database with
// every row and value, in one transaction; a server that holds data, a value the server refuses, a
// wrong address and a missing file refused with nothing written; the command line as a user runs it.
#include "app/copycli.h"
#include "fixture.h"
#include "pgcluster.h"
#include "store/checks.h"
#include "store/copy.h"
#include "store/issued.h"
#include "store/server.h"
#include "testenv.h"

#include <QProcess>
#include <QTextStream>
#include <QtTest>

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome copy(const QString &folder, const QString &address)
{
    Outcome o;
    QTextStream out(&o.out), err(&o.err);
    o.code = copycli::run(folder, address, out, err);
    return o;
}

// Every table's rows in their order, each row's values as text (32-bit values at their precision),
// so that the file and the server can be compared as a whole.
QStringList contents(Database &db)
{
    QStringList out;
    for (const TableDef &t : schemaTables()) {
        for (const Record &r : db.select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(t.name)))) {
            QStringList values;
            for (const QString &f : r.fields()) {
                const FieldDef *def = fieldDef(t.name, f);
                if (!def)
                    continue;
                values << (r.isNull(f) ? QStringLiteral("<null>")
                           : def->type == FieldType::Single ? QString::number(float(r.num(f)), 'g', 9)
                                                            : r.text(f));
            }
            out << t.name + QStringLiteral(": ") + values.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace

class TestCopy : public QObject {
    Q_OBJECT

    PgCluster *cluster = nullptr;

private slots:
    void initTestCase()
    {
        pinTestEnvironment();
        if (PgCluster::unavailable())
            QSKIP(PgCluster::skipMessage());
        QString why;
        cluster = PgCluster::get(&why);
        QVERIFY2(cluster, qPrintable(why));
    }

    void copiesEverythingOnce()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        f.addRequirementSet(0.001, Record().set("BladP", 4.5));
        const qint64 g1 = f.addGauge(Record().set("Producent", "Łódź ZPM").set("Zakres", 0.8));
        const qint64 g2 = f.addGauge(Record().set("NumerF", "O'Brien \\ 7").set("SnaO", QVariant()));
        std::vector<double> up, down;
        for (int i = 0; i <= 25; ++i) {
            up.push_back(0.1 * i - 1);
            down.push_back(i % 4 ? -0.3 * i : kNull);
        }
        const qint64 c1 = f.addCheck(g1, up, down, Record().set("Op9", QString(3000, QChar(0x017C))).set("BladP", 1.7));
        f.addCheck(g2, {0, 1, 2}, {0, -1, -2}, Record().set("2BladPg", -0.25).set("IleSpr", 2));
        QVERIFY(f.db().insert("InnePomiary", Record().set("ID", g1).set("IDid", c1).set("Kat", 1).set("P1", 0.85)));
        QVERIFY(f.db().insert("Odchylki", Record().set("Wymiar", 5).set("Odchylka", -0.4)));
        QVERIFY(f.db().exec("CREATE TABLE [Notatki] ([Tekst] TEXT)"));
        QVERIFY(f.db().exec("ALTER TABLE [Baza] ADD COLUMN [Uwagi] TEXT"));
        const QStringList before = contents(f.db());
        // An issued document, its bytes as stored.
        const QByteArray pdf("%PDF-1.4\n\0\xff\x80 wydanie\n", 19);
        const std::optional<issued::Issue> issue =
            issued::recordIssue(f.db(), {c1, issued::Kind::Certificate, 1, pdf, QStringLiteral("odcisk"), "2027-01-15"});
        QVERIFY(issue);
        f.db().close();

        const QString server = cluster->newDatabase();
        const Outcome o = copy(f.folder, server);
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY(o.err.isEmpty());
        QVERIFY2(o.out.contains(QRegularExpression("Pomiary +wierszy: 8\\n")), qPrintable(o.out));
        QVERIFY(o.out.contains(QRegularExpression("Baza +wierszy: 2\\n")));
        QVERIFY(o.out.contains("zgodne"));
        QVERIFY(o.out.contains("Notatki") && o.out.contains("Baza.Uwagi"));

        Database db;
        QVERIFY(db.OpenServer(server).ok());
        QCOMPARE(contents(db), before);
        // The issues go along, documents byte for byte; they are no table left out.
        QVERIFY(!o.out.contains("Wydania"));
        const QVector<issued::Issue> copied = issued::issuesOf(db, c1).value_or(QVector<issued::Issue>());
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied[0].digest, issue->digest);
        QCOMPARE(copied[0].time, issue->time);
        QCOMPARE(copied[0].user, issue->user);
        QCOMPARE(copied[0].printDate, QStringLiteral("2027-01-15"));
        QCOMPARE(issued::document(db, copied[0].id).value_or(QByteArray()), pdf);
        // The copy goes on where the file left off.
        QCOMPARE(*db.NoweID("IDid", "Sprawdzenia"), c1 + 2);
        QCOMPARE(*db.NoweID("ID", "Baza"), g2 + 1);

        // A second copy into the same database is refused, and nothing is written.
        const Outcome again = copy(f.folder, server);
        QCOMPARE(again.code, 4);
        QVERIFY2(again.err.contains("nie jest pusta"), qPrintable(again.err));
        QVERIFY(again.out.isEmpty());
        QCOMPARE(contents(db), before);
    }

    // A value the server's field cannot hold (the file engine keeps anything anywhere): the whole
    // copy goes back, not even the tables stay.
    void aRefusedValueLeavesNothing()
    {
        Fixture f;
        f.addGauge();
        f.addGauge();
        QVERIFY(f.db().exec("UPDATE [Baza] SET [Zakres] = 'dziesięć' WHERE [ID] = 2"));
        f.db().close();
        const QString server = cluster->newDatabase();
        const Outcome o = copy(f.folder, server);
        QCOMPARE(o.code, 5);
        QVERIFY2(o.err.contains("Baza"), qPrintable(o.err));
        Database db;
        QVERIFY(db.OpenServer(server).ok());
        QCOMPARE(db.tables(), QStringList());
    }

    // The program names the table, the field and the row of a value the server cannot hold, and
    // says nothing else: no words of the database driver.
    void aRefusedValueIsNamed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("named");
        QTest::newRow("a word in a number field") << "UPDATE [Baza] SET [Zakres] = 'dziesięć' WHERE [ID] = 2"
                                                  << "Tablica Baza, wiersz 2 (ID 2): pole Zakres";
        QTest::newRow("a text longer than its field") << "UPDATE [Baza] SET [Producent] = 'Fabryka Przyrządów Pomiarowych' "
                                                         "WHERE [ID] = 1"
                                                      << "Tablica Baza, wiersz 1 (ID 1): pole Producent";
        QTest::newRow("a whole number out of range")
            << "UPDATE [Sprawdzenia] SET [IleSpr] = 70000" << "Tablica Sprawdzenia, wiersz 1 (ID 1, IDid 1): pole IleSpr";
        QTest::newRow("a word in a whole-number field")
            << "UPDATE [Pomiary] SET [NrSpr] = 'pierwsza' WHERE [IDP] = 2"
            << "Tablica Pomiary, wiersz 2 (ID 1, IDid 1, IDP 2): pole NrSpr";
    }
    void aRefusedValueIsNamed()
    {
        QFETCH(QString, change);
        QFETCH(QString, named);
        const QString program = qEnvironmentVariable("MEROLIN_PROGRAM");
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        Fixture f;
        const qint64 gauge = f.addGauge();
        f.addGauge();
        f.addCheck(gauge, std::vector<double>(101, 1.0), std::vector<double>(101, 2.0));
        QVERIFY(f.db().exec(change));
        f.db().close();
        const QString server = cluster->newDatabase();
        QProcess p;
        // A session's runtime folder, as a user's login has one (Qt's notice of its absence is not ours).
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", freshTempDir());
        p.setProcessEnvironment(env);
        p.start(program, {"--database-folder", f.folder, "--copy-to", server});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 5);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QStringList lines = err.trimmed().split('\n');
        QVERIFY2(lines.size() == 2, qPrintable(err));
        QVERIFY2(lines[0].startsWith("Nie skopiowano bazy danych"), qPrintable(err));
        QVERIFY2(lines[1].startsWith(named) && lines[1].endsWith("Niczego nie skopiowano."), qPrintable(err));
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        Database db;
        QVERIFY(db.OpenServer(server).ok());
        QCOMPARE(db.tables(), QStringList());
    }

    // One row in any one table is data: the copy is refused and the server left as it was, and the
    // program's "Baza danych" offers no copy there (it asks the same question).
    void oneRowIsNotEmpty_data()
    {
        QTest::addColumn<QString>("table");
        for (const TableDef &t : schemaTables())
            QTest::newRow(qPrintable(t.name)) << t.name;
    }
    void oneRowIsNotEmpty()
    {
        QFETCH(QString, table);
        Fixture f;
        f.addGauge();
        f.db().close();
        const QString server = cluster->newDatabase();
        {
            Database to;
            QVERIFY(to.OpenServer(server).ok());
            QVERIFY(to.SprawdzenieTablic() && to.SprawdzeniePol());
            QVERIFY(to.insert(table, Record().set(tableDef(table)->create.front().name, 1)));
            for (const TableDef &t : schemaTables())
                QCOMPARE(to.select(QStringLiteral("SELECT * FROM %1").arg(quoted(t.name))).size(), t.name == table ? 1 : 0);
            QCOMPARE(copying::holdsData(to), std::optional<bool>(true));
        }
        const Outcome o = copy(f.folder, server);
        QCOMPARE(o.code, 4);
        QVERIFY2(o.err.contains("nie jest pusta") && o.err.contains(QStringLiteral("tablica %1 ma wierszy: 1").arg(table)),
                 qPrintable(o.err));
        Database to;
        QVERIFY(to.OpenServer(server).ok());
        for (const TableDef &t : schemaTables())
            QCOMPARE(to.select(QStringLiteral("SELECT * FROM %1").arg(quoted(t.name))).size(), t.name == table ? 1 : 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("password in the address") << "postgresql://merolin:tajne@localhost/baza" << true << 1 << "PGPASSWORD";
        QTest::newRow("not an address") << "serwer/baza" << true << 1 << "postgresql://";
        QTest::newRow("no database file") << "" << false << 2 << "Brak bazy danych";
        QTest::newRow("server unreachable") << "postgresql://merolin@%2Fnonexistent/baza" << true << 3
                                            << "Nie można połączyć się z serwerem";
    }
    void refusals()
    {
        QFETCH(QString, address);
        QFETCH(bool, withFile);
        QFETCH(int, code);
        QFETCH(QString, said);
        QString folder = freshTempDir();
        if (withFile) {
            Fixture f;
            f.db().close();
            folder = f.folder;
        }
        const Outcome o = copy(folder, address.isEmpty() ? cluster->newDatabase() : address);
        QCOMPARE(o.code, code);
        QVERIFY2(o.err.contains(said), qPrintable(o.err));
        QVERIFY(!o.err.contains("tajne"));
        QVERIFY(o.out.isEmpty());
        if (!withFile)
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }

    // The program itself, as a laboratory runs it.
    void commandLine()
    {
        const QString program = qEnvironmentVariable("MEROLIN_PROGRAM");
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        Fixture f;
        f.addGauge();
        f.db().close();
        QProcess p;
        p.start(program, {"--database-folder", f.folder, "--copy-to", cluster->newDatabase()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.startsWith("Skopiowano bazę danych"), qPrintable(out));
        QVERIFY(out.contains(QRegularExpression("Baza +wierszy: 1\\n")));
    }
};

QTEST_MAIN(TestCopy)
#include "test_copy.moc"
