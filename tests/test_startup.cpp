// Start-up, the database folder, the data-source menu and the three ways of leaving the program.
#include "app/appstate.h"
#include "app/merolin.h"
#include "app/startup.h"
#include "fixture.h"
#include "scriptedmessenger.h"
#include "testenv.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {

struct Run {
    ScriptedMessenger msg;
    AppState state{&msg};
    Merolin window{state};
    int ended = 0;
    QList<int> portsTested;
    bool portWorks = true;
    Run()
    {
        window.endProgram = [this] { ++ended; };
        state.portTester = [this](int n, QString *) {
            portsTested << n;
            return portWorks && n >= 1 && n <= 255;
        };
    }
};

Record settingsOf(const QString &folder)
{
    Database db;
    db.OpenBaza(folder);
    return *db.selectOne("SELECT * FROM Glowica");
}

void setSettings(const QString &folder, const Record &r)
{
    Database db;
    QVERIFY(db.OpenBaza(folder).ok());
    QVERIFY(db.update("Glowica", r, QString(), QVariant()));
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    void init() { startup::storeDatabaseFolder(QString()); }

    void newFolderGetsANewDatabase()
    {
        const QString dir = freshTempDir();
        Run r;
        QVERIFY(r.window.load(dir));
        QVERIFY(QFile::exists(dir + "/Merolin.mdb"));
        QVERIFY(r.msg.messages.isEmpty());
        QCOMPARE(r.state.DataSource, 2);
        QVERIFY(r.portsTested.isEmpty());
        QVERIFY(r.window.actKlawiatura->isChecked());
        QVERIFY(!r.window.actElektronika->isChecked());
        QCOMPARE(r.state.ReadSignal, QByteArray("#D\n"));
        QCOMPARE(r.state.PortSettings, QStringLiteral("9600,E,8,1"));
        QCOMPARE(r.state.PortNumber, 2);
        QCOMPARE(r.state.GaugeOrder, QStringLiteral("ID"));
        QCOMPARE(r.state.CheckOrder, QStringLiteral("ID, IDid"));
        QCOMPARE(r.window.windowTitle(), QStringLiteral("Sprawdzanie czujników zegarowych"));
    }

    void deviceAsDataSource_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("works");
        QTest::addColumn<int>("notices");
        QTest::newRow("port opens") << 3 << true << 0;
        QTest::newRow("port missing") << 3 << false << 1;
        QTest::newRow("number rejected") << 0 << true << 2;
    }
    void deviceAsDataSource()
    {
        QFETCH(int, port);
        QFETCH(bool, works);
        QFETCH(int, notices);
        const QString dir = freshTempDir();
        {
            Run first;
            QVERIFY(first.window.load(dir));
        }
        setSettings(dir, Record().set("Input", 1).set("NumerCom", port).set("CzyCR", true).set("CzyLF", false));
        Run r;
        r.portWorks = works;
        QVERIFY(r.window.load(dir));
        QCOMPARE(r.portsTested, QList<int>{port});
        QCOMPARE(r.msg.messages.size(), notices);
        for (const Message &m : r.msg.messages) {
            QCOMPARE(m.text, QStringLiteral("Port numer %1 niedostępny. Ustawiam wprowadzanie danych przez klawiaturę.")
                                 .arg(port));
            QCOMPARE(m.title, QStringLiteral("UWAGA !!!"));
            QCOMPARE(m.iconKind, 16);
        }
        QCOMPARE(r.state.ReadSignal, QByteArray("#D\r"));
        QCOMPARE(r.state.DataSource, notices ? 2 : 1);
        QCOMPARE(r.window.actElektronika->isEnabled(), notices == 0);
        QCOMPARE(r.window.actElektronika->isChecked(), notices == 0);
        r.window.close();
        QCOMPARE(settingsOf(dir).integer("Input"), notices ? 2 : 1);
    }

    // Esc asks; TAK closes and stores the four settings; "Koniec" ends without storing.
    void waysOfLeaving()
    {
        const QString dir = freshTempDir();
        {
            Run r;
            QVERIFY(r.window.load(dir));
            r.window.show();
            r.window.actElektronika->trigger();
            QCOMPARE(r.state.DataSource, 1);
            r.state.CompanyName = QStringLiteral("Laboratorium Pomiarowe Sp. z o.o.");
            r.state.ApplyDeviceDeviations = true;

            r.msg.answer({Messenger::NIE});
            QTest::keyClick(&r.window, Qt::Key_Escape);
            QCOMPARE(r.msg.lastText(), QStringLiteral("Czy zakończyć program ?"));
            QCOMPARE(r.msg.messages.last().title, QStringLiteral("Uwaga !"));
            QVERIFY(r.window.isVisible());
            QVERIFY(settingsOf(dir).isNull("Firma"));

            r.msg.answer({Messenger::TAK});
            QTest::keyClick(&r.window, Qt::Key_Escape);
            QVERIFY(!r.window.isVisible());
        }
        Record s = settingsOf(dir);
        QCOMPARE(s.integer("Input"), 1);
        QCOMPARE(s.text("Firma"), QStringLiteral("Laboratorium Pomiarowe Sp. z o.o."));
        QCOMPARE(s.text("Fonty"), QStringLiteral("Arial"));
        QCOMPARE(s.integer("CzyOdch"), 1);

        {
            Run r;
            QVERIFY(r.window.load(dir));
            QCOMPARE(r.state.DataSource, 1);
            QVERIFY(r.state.ApplyDeviceDeviations);
            r.window.actKlawiatura->trigger();
            r.window.actKoniec->trigger();
            QCOMPARE(r.ended, 1);
        }
        QCOMPARE(settingsOf(dir).integer("Input"), 1);
    }

    void foreignFileIsReportedAndLeftAlone()
    {
        const QString dir = freshTempDir();
        const QByteArray content("Arkusz kalkulacyjny, nie baza.");
        {
            QFile f(dir + "/Merolin.mdb");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Run r;
        r.msg.fileAnswers << QString();   // the user gives up choosing another folder
        QVERIFY(!r.window.load(dir));
        QVERIFY(r.msg.messages.first().text.contains(dir + "/Merolin.mdb"));
        QVERIFY(r.msg.messages.first().text.contains("nie jest bazą danych"));
        QVERIFY(r.msg.lastText().startsWith("Rezygnacja z utworzenia pliku bazy danych"));
        QFile f(dir + "/Merolin.mdb");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    void missingFolderLetsTheUserChooseAnother()
    {
        const QString good = freshTempDir();
        Run r;
        r.msg.fileAnswers << good + "/Merolin.MDB";
        r.msg.answer({Messenger::TAK});   // create the database there
        QVERIFY(r.window.load(good + "/nie-ma"));
        QVERIFY(r.msg.messages.first().text.contains("nie istnieje"));
        QCOMPARE(r.state.DatabaseFolder, good);
        QVERIFY(QFile::exists(good + "/Merolin.mdb"));
    }

    void databaseFolderCommand()
    {
        const QString first = freshTempDir();
        const QString other = freshTempDir();
        {
            Run r;
            QVERIFY(r.window.load(other));
        }
        Run r;
        QVERIFY(r.window.load(first));

        // A folder that holds a database: switched to and remembered.
        r.msg.fileAnswers << other + "/cokolwiek.txt";
        r.window.bazaDanych();
        QCOMPARE(r.state.DatabaseFolder, other);
        QCOMPARE(startup::storedDatabaseFolder(), other);
        QCOMPARE(r.state.db().filePath(), other + "/Merolin.mdb");

        // Cancelling the dialog changes nothing.
        r.msg.fileAnswers << QString();
        r.window.bazaDanych();
        QCOMPARE(r.state.DatabaseFolder, other);
        QCOMPARE(r.ended, 0);

        // A folder without a database and NIE: the program ends; the setting stays.
        const QString empty = freshTempDir();
        r.msg.clear();
        r.msg.fileAnswers << empty + "/Merolin.MDB";
        r.msg.answer({Messenger::NIE});
        r.window.bazaDanych();
        QCOMPARE(r.msg.messages.at(1).text,
                 QStringLiteral("Wskazany folder nie zawiera pliku bazy danych MEROLIN.MDB.\r"
                                "Czy utworzyć bazę we wskazanym folderze ?"));
        QCOMPARE(r.msg.messages.at(2).text,
                 QStringLiteral("Rezygnacja z utworzenia pliku bazy danych równoznacz jest z zakończeniem programu.\r"
                                "(program nie może pracować bez aktywnej bazy danych).\rKończe działanie program !"));
        QCOMPARE(r.ended, 1);
        QCOMPARE(startup::storedDatabaseFolder(), other);
        QVERIFY(!QFile::exists(empty + "/Merolin.mdb"));

        // The same with TAK creates it.
        r.msg.fileAnswers << empty + "/Merolin.MDB";
        r.msg.answer({Messenger::TAK});
        r.window.bazaDanych();
        QVERIFY(QFile::exists(empty + "/Merolin.mdb"));
        QCOMPARE(startup::storedDatabaseFolder(), empty);

        // The next launch starts there.
        Run next;
        QVERIFY(next.window.load());
        QCOMPARE(next.state.DatabaseFolder, empty);
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
