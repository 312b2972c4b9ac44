// Start-up, the database folder, the data-source menu, the three ways of leaving the program and the
// backups of the database file.
#include "app/appstate.h"
#include "app/merolin.h"
#include "app/gaugelistmodel.h"
#include "app/registerview.h"
#include "app/startup.h"
#include "fixture.h"
#include "measure/portmapping.h"
#include "modaldriver.h"
#include "scriptedmessenger.h"
#include "testenv.h"
#include "backends.h"
#include "ui/kopie.h"

#include <QAction>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

namespace {

// "Baza danych" first asks where the database is: a file in a folder (the folder chosen next) is
// the choice of a program that works on a file.
void chooseFileInAFolder()
{
    onModal([](QWidget *w) { clickChild(w, "Command1"); }, "WyborBazy");
}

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
        state.settings.portTester = [this](int n, QString *) {
            portsTested << n;
            return portWorks && n >= 1 && n <= 255;
        };
    }
};

// The settings record as stored; read through the running program's connection while one holds
// the file, which it keeps for itself.
Record settingsOf(Database &db)
{
    return db.selectOne("SELECT * FROM Glowica").value_or(Record());
}

Record settingsOf(const QString &folder)
{
    Database db;
    [&] { QVERIFY(db.OpenBaza(folder).ok()); }();
    return settingsOf(db);
}

// The program itself as a script runs it: no display and no platform chosen, settings of its own.
struct ProgramRun {
    int code = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out, err;
};

bool programBuilt()
{
    const QString program = qEnvironmentVariable("MEROLIN_PROGRAM");
    return !program.isEmpty() && QFileInfo(program).isExecutable();
}

ProgramRun runProgram(const QStringList &args)
{
    ProgramRun r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_CONFIG_HOME", freshTempDir());
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("MEROLIN_PROGRAM"), args);
    if (!p.waitForFinished(60000))
        p.kill();
    r.code = p.exitCode();
    r.status = p.exitStatus();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void setSettings(const QString &folder, const Record &r)
{
    Database db;
    QVERIFY(db.OpenBaza(folder).ok());
    QVERIFY(db.update("Glowica", r, QString(), QVariant()));
}

// The menu entry of the main window with this text.
QAction *menuEntry(Merolin &w, const QString &text)
{
    for (QAction *a : w.findChildren<QAction *>())
        if (a->text() == text)
            return a;
    qFatal("no menu entry %s", qPrintable(text));
    return nullptr;
}

// The factory numbers the register shows, top to bottom.
QStringList registerTexts(Merolin &w)
{
    QStringList out;
    const GaugeListModel *m = w.registerView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->cellText(r, 1);
    return out;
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
        QCOMPARE(r.state.settings.DataSource, 2);
        QVERIFY(r.portsTested.isEmpty());
        QVERIFY(r.window.actKlawiatura->isChecked());
        QVERIFY(!r.window.actElektronika->isChecked());
        QCOMPARE(r.state.settings.ReadSignal, QByteArray("#D\n"));
        QCOMPARE(r.state.settings.PortSettings, QStringLiteral("9600,E,8,1"));
        QCOMPARE(r.state.settings.PortNumber, 2);
        QCOMPARE(r.state.reg.GaugeOrder, QStringLiteral("ID"));
        QCOMPARE(r.state.reg.CheckOrder, QStringLiteral("ID, IDid"));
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
            // The notice names the port, the device file tried (when the number has one) and what to do.
            const QStringList lines = m.text.split('\r');
            QCOMPARE(lines.size(), 5);
            QCOMPARE(lines[0], QStringLiteral("Port numer %1 niedostępny. Ustawiam wprowadzanie danych przez klawiaturę.")
                                   .arg(port));
            if (port == 3)
                QCOMPARE(lines[1], QStringLiteral("Sprawdzono urządzenie %1.").arg(portmapping::pathForPort(3)));
            else
                QVERIFY2(lines[1].contains("1") && lines[1].contains("255"), qPrintable(lines[1]));
            QVERIFY(lines[2].startsWith("Sprawdź, czy urządzenie pomiarowe jest podłączone"));
            QVERIFY(lines[4].contains("„Ustawienia / Konfiguracja urządzenia pomiarowego”"));
            QCOMPARE(m.title, QStringLiteral("UWAGA !!!"));
            QCOMPARE(m.iconKind, 16);
        }
        QCOMPARE(r.state.settings.ReadSignal, QByteArray("#D\r"));
        QCOMPARE(r.state.settings.DataSource, notices ? 2 : 1);
        QCOMPARE(r.window.actElektronika->isEnabled(), notices == 0);
        QCOMPARE(r.window.actElektronika->isChecked(), notices == 0);
        r.window.close();
        QCOMPARE(settingsOf(r.state.db()).integer("Input"), notices ? 2 : 1);
    }

    // Esc asks; TAK closes and stores the four settings; "Koniec" ends without storing (the data source
    // is stored whenever it is chosen).
    void waysOfLeaving()
    {
        const QString dir = freshTempDir();
        {
            Run r;
            QVERIFY(r.window.load(dir));
            r.window.show();
            r.window.actElektronika->trigger();
            QCOMPARE(r.state.settings.DataSource, 1);
            r.state.settings.CompanyName = QStringLiteral("Laboratorium Pomiarowe Sp. z o.o.");
            r.state.settings.ApplyDeviceDeviations = true;

            r.msg.answer({Messenger::NIE});
            QTest::keyClick(&r.window, Qt::Key_Escape);
            QCOMPARE(r.msg.lastText(), QStringLiteral("Czy zakończyć program ?"));
            QCOMPARE(r.msg.messages.last().title, QStringLiteral("Uwaga !"));
            QVERIFY(r.window.isVisible());
            QVERIFY(settingsOf(r.state.db()).isNull("Firma"));
            QCOMPARE(settingsOf(r.state.db()).integer("Input"), 1);   // the data source is stored when chosen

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
            QCOMPARE(r.state.settings.DataSource, 1);
            QVERIFY(r.state.settings.ApplyDeviceDeviations);
            r.window.actKlawiatura->trigger();
            r.window.actKoniec->trigger();
            QCOMPARE(r.ended, 1);
        }
        // "Koniec" stores nothing, but the data source was stored when it was chosen (as for a killed program).
        QCOMPARE(settingsOf(dir).integer("Input"), 2);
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

    // A second program on a folder that another one works on is told so, with the file's name,
    // and chooses another folder or ends; the first one's file is not touched.
    void secondProgramOnTheSameFile()
    {
        const QString dir = freshTempDir();
        const QString other = freshTempDir();
        Run first;
        QVERIFY(first.window.load(dir));
        QVERIFY(first.state.db().exec("INSERT INTO Baza (ID, NumerF) VALUES (1, 'PIERWSZY')"));

        Run second;
        second.msg.fileAnswers << QString();   // gives up: the program ends
        QVERIFY(!second.window.load(dir));
        QCOMPARE(second.msg.messages.first().text,
                 QStringLiteral("Z bazy danych „%1/Merolin.mdb” korzysta już inny program (Merolin uruchomiony drugi "
                                "raz, na tym albo na innym stanowisku).\rZ jednego pliku bazy danych może naraz "
                                "korzystać tylko jeden program.\rWskaż inny folder bazy danych albo zakończ program "
                                "i zamknij tamten.")
                     .arg(dir));
        QVERIFY(second.msg.lastText().startsWith("Rezygnacja z utworzenia pliku bazy danych"));

        Run third;
        third.msg.fileAnswers << other + "/Merolin.MDB";
        third.msg.answer({Messenger::TAK});   // create the database there
        QVERIFY(third.window.load(dir));
        QCOMPARE(third.state.db().filePath(), other + "/Merolin.mdb");
        QCOMPARE(first.state.db().selectOne("SELECT NumerF FROM Baza")->text("NumerF"), QStringLiteral("PIERWSZY"));
    }

    // Damage found at start: the user's copy is offered, and the damaged file kept aside.
    void damagedAtStartOffersTheUsersCopy()
    {
        const QString dir = freshTempDir();
        {
            Run r;
            QVERIFY(r.window.load(dir));
            QVERIFY(r.state.db().exec("INSERT INTO Baza (ID, NumerF) VALUES (1, 'KOPIA')"));
        }
        QVERIFY(QFile::copy(dir + "/Merolin.mdb", dir + "/KopiaMerolin.MDB"));
        {
            QFile f(dir + "/Merolin.mdb");
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(4096 * 2);
            f.write(QByteArray(4096, '\0'));
        }
        Run r;
        r.msg.answer({Messenger::TAK});
        QVERIFY(r.window.load(dir));
        QVERIFY(r.msg.messages.at(0).text.startsWith(
            QStringLiteral("Plik bazy danych „%1/Merolin.mdb” jest uszkodzony; program z niego nie korzysta").arg(dir)));
        QVERIFY(r.msg.messages.at(0).text.endsWith(
            QStringLiteral("Można odtworzyć bazę z kopii „%1/KopiaMerolin.MDB” albo wskazać inny folder bazy danych.")
                .arg(dir)));
        QCOMPARE(r.msg.messages.at(1).text,
                 QStringLiteral("Czy odtworzyć bazę danych z kopii „%1/KopiaMerolin.MDB” ?\rUszkodzony plik zostanie "
                                "zachowany pod zmienioną nazwą.")
                     .arg(dir));
        QVERIFY(r.msg.messages.at(2).text.startsWith("Bazę danych odtworzono z kopii"));
        QCOMPARE(r.state.db().selectOne("SELECT NumerF FROM Baza")->text("NumerF"), QStringLiteral("KOPIA"));
        QCOMPARE(QDir(dir).entryList({"Merolin-uszkodzona-*.mdb"}).size(), 1);
    }

    // Damage found while working: the file is closed at once, the user is told, and chooses the copy.
    void damageWhileWorkingIsNeverWorkedOn()
    {
        const QString dir = freshTempDir();
        {
            Run r;
            QVERIFY(r.window.load(dir));
            Database &db = r.state.db();
            QVERIFY(db.exec("INSERT INTO Baza (ID, NumerF, Numer, Producent, Zakres, Skok) "
                            "VALUES (1, 'F1', 'E1', 'P', 1, 100)"));
            // More checks than the engine keeps in memory, so that showing them reads the file again.
            QVERIFY(db.transaction());
            for (int i = 1; i <= 2500; ++i)
                QVERIFY(db.exec("INSERT INTO Sprawdzenia (ID, IDid, Data, Op1) VALUES (1, ?, '2026-01-01', ?)",
                                {i, QString(1500, QChar('a' + i % 26))}));
            QVERIFY(db.commit());
        }
        QVERIFY(QFile::copy(dir + "/Merolin.mdb", dir + "/KopiaMerolin.MDB"));
        Run r;
        QVERIFY(r.window.load(dir));
        QVERIFY(r.msg.messages.isEmpty());
        {
            QFile f(dir + "/Merolin.mdb");
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 pages = f.size() / 4096;
            f.seek(4096 * (pages / 10));
            f.write(QByteArray(int(4096 * (pages * 8 / 10)), '\0'));
        }
        const QByteArray damaged = [&] {
            QFile f(dir + "/Merolin.mdb");
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        r.msg.answer({Messenger::TAK});
        r.window.activationStep();
        QTRY_VERIFY(r.msg.messages.size() >= 3);
        QCOMPARE(r.msg.messages.at(0).text,
                 QStringLiteral("Plik bazy danych „%1/Merolin.mdb” okazał się uszkodzony. Program przestał z niego "
                                "korzystać: od tej chwili nic w nim nie zapisano.\rMożna odtworzyć bazę z kopii "
                                "„%1/KopiaMerolin.MDB” albo wskazać inny folder bazy danych.")
                     .arg(dir));
        QVERIFY(r.msg.messages.at(1).text.startsWith("Czy odtworzyć bazę danych z kopii"));
        QVERIFY(r.state.db().isOpen());
        QVERIFY(!r.state.db().damaged());
        const QStringList aside = QDir(dir).entryList({"Merolin-uszkodzona-*.mdb"});
        QCOMPARE(aside.size(), 1);
        QFile kept(dir + "/" + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == damaged);
        QCOMPARE(r.state.db().selectOne("SELECT count(*) AS n FROM Sprawdzenia")->integer("n"), 2500);
    }

    // The whole file is checked beside the first window, not before it. A healthy file passes and is
    // written as usual; damage only that check finds is told as damage found while working, and the
    // file is never written: a write made meanwhile waits for the check and is refused.
    void wholeFileCheckedBesideTheWindow()
    {
        const QString dir = freshTempDir();
        {
            Run r;
            QVERIFY(r.window.load(dir));
            Database &db = r.state.db();
            // (Complete, as the program stores a gauge: a start that finds nothing to fill in writes nothing.)
            QVERIFY(db.exec("INSERT INTO Baza (ID, NumerF, Numer, Producent, Zakres, Skok, SnaO, CzyO) "
                            "VALUES (1, 'F1', 'E1', 'P', 1, 100, 100, 0)"));
            // Measurements of a check that is never shown at start: their pages are read by the check only.
            QVERIFY(db.transaction());
            for (int i = 1; i <= 3000; ++i)
                QVERIFY(db.exec("INSERT INTO InnePomiary (ID, IDid, Kat, P1, P2, P3, P4, P5, P6, P7) "
                                "VALUES (7, 999, 1, ?, 1, 2, 3, 4, 5, 6)", {i}));
            QVERIFY(db.commit());
        }
        {
            Run r;
            QVERIFY(r.window.load(dir));
            QVERIFY(r.state.db().integrityCheckPending());
            QTRY_VERIFY(!r.state.db().integrityCheckPending());
            QVERIFY(r.state.db().exec("INSERT INTO Baza (ID, NumerF, SnaO, CzyO) VALUES (2, 'F2', 100, 0)"));
            QVERIFY(r.msg.messages.isEmpty());
        }
        // Zeroes leaf pages in the middle of InnePomiary.
        QList<qint64> leaves;
        {
            Database db;
            QVERIFY(db.OpenBaza(dir).ok());
            for (const Record &p : db.select("SELECT pageno FROM dbstat WHERE name = 'InnePomiary' AND pagetype = 'leaf' "
                                             "ORDER BY pageno"))
                leaves << p.integer("pageno");
        }
        QVERIFY(leaves.size() > 10);
        {
            QFile f(dir + "/Merolin.mdb");
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (int k = leaves.size() / 3; k < 2 * leaves.size() / 3; ++k) {
                f.seek((leaves[k] - 1) * 4096);
                f.write(QByteArray(4096, '\0'));
            }
        }
        const QByteArray damaged = [&] {
            QFile f(dir + "/Merolin.mdb");
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        Run r;
        r.msg.fileAnswers << QString();   // no other folder: the program ends
        QVERIFY(r.window.load(dir));       // the quick checks at opening pass
        QVERIFY(r.msg.messages.isEmpty());
        QVERIFY(r.state.db().integrityCheckPending());
        QString err;
        QVERIFY(!r.state.db().exec("INSERT INTO Baza (ID, NumerF) VALUES (3, 'F3')", {}, &err));
        QVERIFY2(err.startsWith("Plik bazy danych jest uszkodzony"), qPrintable(err));
        QVERIFY(r.state.db().damaged());
        QTRY_VERIFY(r.ended == 1);
        QCOMPARE(r.msg.messages.at(0).text,
                 QStringLiteral("Plik bazy danych „%1/Merolin.mdb” okazał się uszkodzony. Program przestał z niego "
                                "korzystać: od tej chwili nic w nim nie zapisano.\rWskaż inny folder bazy danych.")
                     .arg(dir));
        QFile f(dir + "/Merolin.mdb");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == damaged);
    }

    void missingFolderLetsTheUserChooseAnother()
    {
        const QString good = freshTempDir();
        Run r;
        r.msg.fileAnswers << good + "/Merolin.MDB";
        r.msg.answer({Messenger::TAK});   // create the database there
        QVERIFY(r.window.load(good + "/nie-ma"));
        QVERIFY(r.msg.messages.first().text.contains("nie istnieje"));
        QCOMPARE(r.state.settings.DatabaseFolder, good);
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
        chooseFileInAFolder();
        r.window.bazaDanych();
        QCOMPARE(r.state.settings.DatabaseFolder, other);
        QCOMPARE(startup::storedDatabaseFolder(), other);
        QCOMPARE(r.state.db().filePath(), other + "/Merolin.mdb");

        // Cancelling the dialog changes nothing.
        r.msg.fileAnswers << QString();
        chooseFileInAFolder();
        r.window.bazaDanych();
        QCOMPARE(r.state.settings.DatabaseFolder, other);
        QCOMPARE(r.ended, 0);

        // A folder without a database and NIE: the program ends; the setting stays.
        const QString empty = freshTempDir();
        r.msg.clear();
        r.msg.fileAnswers << empty + "/Merolin.MDB";
        r.msg.answer({Messenger::NIE});
        chooseFileInAFolder();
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
        chooseFileInAFolder();
        r.window.bazaDanych();
        QVERIFY(QFile::exists(empty + "/Merolin.mdb"));
        QCOMPARE(startup::storedDatabaseFolder(), empty);

        // The next launch starts there.
        r.state.db().close();
        Run next;
        QVERIFY(next.window.load());
        QCOMPARE(next.state.settings.DatabaseFolder, empty);
    }

    // A copy at the end of a run, at most once a day (the day of the newest copy decides), whether the
    // window is closed or "Koniec" is chosen; a copy that cannot be made is told and the program ends.
    void backupAtExitOnceADay()
    {
        const QString dir = freshTempDir();
        const QString kopie = dir + "/Kopie";
        {
            Run r;
            QVERIFY(r.window.load(dir));
            r.window.show();
            QVERIFY(r.state.db().exec("INSERT INTO Baza (ID, NumerF) VALUES (1, 'PRZY KOŃCU')"));
            // A KopiaMerolin.MDB the user made: moved aside, and the user told where.
            QVERIFY(QFile::copy(r.state.db().filePath(), dir + "/KopiaMerolin.MDB"));
            r.msg.answer({Messenger::TAK});
            QTest::keyClick(&r.window, Qt::Key_Escape);
            QVERIFY(!r.window.isVisible());
            const QString aside = QDir(kopie).entryInfoList({"KopiaMerolin-wlasna-*"}).value(0).absoluteFilePath();
            QVERIFY(!aside.isEmpty());
            QCOMPARE(r.msg.texts(),
                     (QStringList{"Czy zakończyć program ?",
                                  QStringLiteral("Dotychczasowy plik „%1/KopiaMerolin.MDB” nie był kopią utworzoną przez "
                                                 "program; zachowano go jako „%2”.")
                                      .arg(dir, aside)}));
            QVERIFY(QFile::remove(aside));
        }
        const QStringList first = QDir(kopie).entryList(QDir::Files);
        QCOMPARE(first.size(), 1);
        QVERIFY(first.first().startsWith("Merolin-" + QDate::currentDate().toString("yyyy-MM-dd") + "-"));
        QVERIFY(QFile::exists(dir + "/KopiaMerolin.MDB"));
        auto leaveWithKoniec = [&](int copiesAfter) {
            Run r;
            QVERIFY(r.window.load(dir));
            r.window.actKoniec->trigger();
            QCOMPARE(r.ended, 1);
            QCOMPARE(QDir(kopie).entryList(QDir::Files).size(), copiesAfter);
            QVERIFY(r.msg.messages.isEmpty());
        };
        leaveWithKoniec(1);   // one a day
        // The newest copy is of yesterday: a copy is due again.
        QVERIFY(QFile::rename(kopie + "/" + first.first(),
                              kopie + "/Merolin-" + QDate::currentDate().addDays(-1).toString("yyyy-MM-dd") + "-1200.mdb"));
        leaveWithKoniec(2);

        // No place for the copies: the user is told, the program ends all the same.
        QVERIFY(QDir(kopie).removeRecursively());
        QFile blocker(kopie);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Run r;
        QVERIFY(r.window.load(dir));
        r.window.actKoniec->trigger();
        QCOMPARE(r.ended, 1);
        QCOMPARE(r.msg.texts().size(), 1);
        QVERIFY2(r.msg.lastText().startsWith("Nie utworzono kopii bazy danych przy zakończeniu programu.\r"
                                             "Nie można utworzyć folderu"),
                 qPrintable(r.msg.lastText()));
        QCOMPARE(r.msg.messages.last().iconKind, 16);
    }

    // "Utwórz kopię teraz" writes KopiaMerolin.MDB, which start-up puts in place of a missing database.
    void startupRestoresACopyTheProgramMade()
    {
        const QString dir = freshTempDir();
        {
            Run r;
            QVERIFY(r.window.load(dir));
            QVERIFY(r.state.db().exec("INSERT INTO Baza (ID, NumerF, Zakres, Skok) VALUES (1, 'Z KOPII', 10, 100)"));
            menuEntry(r.window, "Utwórz kopię teraz")->trigger();
            QCOMPARE(r.msg.messages.size(), 1);
            const QString copy = QDir(dir + "/Kopie").entryInfoList(QDir::Files).value(0).absoluteFilePath();
            QCOMPARE(r.msg.lastText(), QStringLiteral("Utworzono kopię bazy danych „%1”.\rZapisano ją też jako „%2”.")
                                           .arg(copy, dir + "/KopiaMerolin.MDB"));
            QCOMPARE(r.msg.messages.last().iconKind, 64);
            QVERIFY(r.state.db().exec("INSERT INTO Baza (ID, NumerF) VALUES (2, 'PO KOPII')"));
        }
        QVERIFY(QFile::remove(dir + "/Merolin.mdb"));
        Run r;
        QVERIFY(r.window.load(dir));
        r.window.activationStep();
        QCOMPARE(registerTexts(r.window), QStringList{"Z KOPII"});
        QVERIFY2(r.msg.messages.isEmpty(), qPrintable(r.msg.texts().join("|")));
    }

    // "Przywróć kopię…": the copies listed newest first with date and size, the one clicked restored after
    // the question (NIE keeps the window open), the data in use kept as a copy, the register showing the
    // restored data. Cancelling, or no copy at all, changes nothing.
    void restoreAChosenCopy()
    {
        Fixture f;
        f.addGauge(Record().set("NumerF", "STARY"));
        Merolin &w = f.window();
        menuEntry(w, "Przywróć kopię…")->trigger();
        QCOMPARE(f.msg.lastText(), QStringLiteral("Brak kopii bazy danych w folderze „%1/Kopie”.").arg(f.folder));

        menuEntry(w, "Utwórz kopię teraz")->trigger();
        QVERIFY(f.db().exec("UPDATE Baza SET NumerF = 'NOWY'"));
        menuEntry(w, "Utwórz kopię teraz")->trigger();
        QVERIFY(f.db().exec("UPDATE Baza SET NumerF = 'NAJNOWSZY'"));
        w.activationStep();
        QCOMPARE(registerTexts(w), QStringList{"NAJNOWSZY"});

        onModal([](QWidget *win) { clickChild(win, "Command2"); }, "PrzywrocKopie");
        menuEntry(w, "Przywróć kopię…")->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(registerTexts(w), QStringList{"NAJNOWSZY"});

        f.msg.clear();
        f.msg.answer({Messenger::NIE, Messenger::TAK});
        const QVector<backup::Copy> before = backup::copies(f.folder);
        QCOMPARE(before.size(), 2);
        onModal([&](QWidget *win) {
            auto *window = qobject_cast<PrzywrocKopie *>(win);
            QVERIFY(window);
            QTreeWidget *list = window->Lista;
            QCOMPARE(list->topLevelItemCount(), 2);
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(list->topLevelItem(i)->text(0), kopie::shownDate(before[i]));
                QVERIFY(list->topLevelItem(i)->text(1).endsWith(" kB"));
            }
            // The older copy (the first one made) is clicked.
            const QRect row = list->visualItemRect(list->topLevelItem(1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            clickChild(win, "Command1");
            QVERIFY(win->isVisible());   // NIE
            clickChild(win, "Command1");
        }, "PrzywrocKopie");
        menuEntry(w, "Przywróć kopię…")->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        const QString question = QStringLiteral("Czy przywrócić bazę danych z kopii z dnia %1 ?\rBieżąca baza danych "
                                                "zostanie najpierw zachowana jako kopia.")
                                     .arg(kopie::shownDate(before[1]));
        QCOMPARE(f.msg.texts().mid(0, 2), (QStringList{question, question}));
        QVERIFY(f.msg.messages.at(0).defaultNie);
        const QVector<backup::Copy> after = backup::copies(f.folder);
        QCOMPARE(after.size(), 3);
        QCOMPARE(f.msg.lastText(), QStringLiteral("Przywrócono bazę danych z kopii z dnia %1.\rPoprzednią bazę danych "
                                                  "zachowano jako kopię „%2”.")
                                       .arg(kopie::shownDate(before[1]), after.first().path));
        QCOMPARE(registerTexts(w), QStringList{"STARY"});
        QCOMPARE(f.db().filePath(), f.folder + "/Merolin.mdb");
        // The data replaced are in the copy kept.
        Database kept;
        QVERIFY(QDir().mkpath(f.folder + "/sprawdz"));
        QVERIFY(QFile::copy(after.first().path, f.folder + "/sprawdz/Merolin.mdb"));
        QCOMPARE(kept.OpenBazaReadOnly(f.folder + "/sprawdz").status, Database::OpenStatus::Opened);
        QCOMPARE(kept.selectOne("SELECT NumerF FROM Baza")->text("NumerF"), QStringLiteral("NAJNOWSZY"));

        // A copy that is not whole is refused with a notice; the database in use stays as it is.
        {
            QFile bad(f.folder + "/Kopie/Merolin-2099-01-01-0000.mdb");
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff'));
        }
        f.msg.clear();
        f.msg.answer({Messenger::TAK});
        onModal([](QWidget *win) { clickChild(win, "Command1"); }, "PrzywrocKopie");   // the newest: the bad one
        menuEntry(w, "Przywróć kopię…")->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY2(f.msg.lastText().startsWith("Nie przywrócono bazy danych z kopii z dnia 2099-01-01 00:00.\r"),
                 qPrintable(f.msg.lastText()));
        QVERIFY(f.msg.lastText().endsWith("Niczego nie zmieniono."));
        QCOMPARE(f.msg.messages.last().iconKind, 16);
        QVERIFY(f.db().isOpen());
        QCOMPARE(registerTexts(w), QStringList{"STARY"});
        QCOMPARE(backup::copies(f.folder).size(), 4);
    }

    // On a server database both entries say that the server's own backup is used; nothing is copied,
    // not at the end of the run either.
    void backupEntriesOnAServer()
    {
        SERVER_DATABASE(server);
        Fixture f(server);
        Merolin &w = f.window();
        w.show();
        menuEntry(w, "Utwórz kopię teraz")->trigger();
        menuEntry(w, "Przywróć kopię…")->trigger();
        QCOMPARE(f.msg.texts(), (QStringList{kopie::serverText(), kopie::serverText()}));
        QVERIFY(kopie::serverText().contains("pg_dump"));
        QVERIFY(w.close());
        QCOMPARE(f.msg.texts().size(), 2);
        QCOMPARE(QDir(f.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Every mode of the command line runs where there is no display at all.
    void commandLineModesNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");   // on standard output (code 0) or error
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--copy-to";
        QTest::newRow("short help") << QStringList{"-h"} << 0 << "Wypisuje opis opcji";
        QTest::newRow("an unknown option") << QStringList{"--nieznana"} << 1 << "nieznana";
        QTest::newRow("print") << QStringList{"--database-folder", "EMPTY", "--pdf", "EMPTY/s.pdf", "--certificate", "--check", "1"}
                               << 2 << "Brak bazy danych";
        QTest::newRow("print over the database") << QStringList{"--database-folder", "EMPTY", "--pdf", "EMPTY/Merolin.mdb",
                                                                "--certificate", "--check", "1"}
                                                 << 4 << "baza danych programu";
        QTest::newRow("copy") << QStringList{"--database-folder", "EMPTY", "--copy-to", "postgresql://m@serwer/b"} << 2
                              << "Brak bazy danych";
    }
    void commandLineModesNeedNoDisplay()
    {
        if (!programBuilt())
            QSKIP("the program is not built");
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, said);
        const QString empty = freshTempDir();
        args.replaceInStrings("EMPTY", empty);
        const ProgramRun r = runProgram(args);
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.code, code);
        QVERIFY2((code == 0 ? r.out : r.err).contains(said), qPrintable(r.out + r.err));
        QVERIFY2(!r.err.contains("display"), qPrintable(r.err));
        QCOMPARE(QDir(empty).entryList(QDir::Files), QStringList());
    }

    // A password written into a server's address, however it is written, never shows: not in the
    // program's notice, not on standard output or error of the command line.
    void addressSecretsNeverShown_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("secret");
        QTest::newRow("after a colon") << "postgresql://merolin:Sekret@serwer.lab/merolin" << "Sekret";
        QTest::newRow("holding a slash") << "postgresql://merolin:Se/kret@serwer.lab/merolin" << "kret";
        QTest::newRow("holding an at sign") << "postgresql://merolin:Se@kret@serwer.lab/merolin" << "kret";
        QTest::newRow("as a parameter") << "postgresql://merolin@serwer.lab/merolin?password=Sekret" << "Sekret";
        QTest::newRow("encoded in the user") << "postgresql://merolin%3ASekret@serwer.lab/merolin" << "Sekret";
        QTest::newRow("after a hash") << "postgresql://merolin@serwer.lab/merolin#Sekret" << "Sekret";
        QTest::newRow("IPv6 server") << "postgres://merolin:Sekret@[::1]:5432/merolin" << "Sekret";
        QTest::newRow("socket folder") << "postgresql://merolin:Sekret@%2Ftmp%2Fsock/merolin" << "Sekret";
        QTest::newRow("no scheme") << "merolin:Sekret@serwer.lab/merolin" << "Sekret";
    }
    void addressSecretsNeverShown()
    {
        if (!programBuilt())
            QSKIP("the program is not built");
        QFETCH(QString, address);
        QFETCH(QString, secret);
        Fixture f;
        const qint64 check = f.addCheck(f.addGauge(), std::vector<double>(11, 1.0), std::vector<double>(11, 1.0));
        f.db().close();

        // The notice of the program's start on that address.
        ScriptedMessenger msg;
        AppState state(&msg);
        state.settings.DatabaseFolder = f.folder;
        state.settings.DatabaseServer = address;
        state.settings.portTester = nullptr;
        QVERIFY(!startup::RunFirst(state));
        QCOMPARE(msg.messages.size(), 1);
        QVERIFY2(msg.messages[0].text.contains("adres"), qPrintable(msg.messages[0].text));
        QVERIFY2(!msg.messages[0].text.contains(secret), qPrintable(msg.messages[0].text));

        // The command line: copying to it, and printing from it.
        const ProgramRun copy = runProgram({"--database-folder", f.folder, "--copy-to", address});
        QCOMPARE(copy.code, 1);
        QVERIFY2(copy.err.contains("adres"), qPrintable(copy.err));
        const ProgramRun print = runProgram({"--database", address, "--database-folder", f.folder, "--pdf",
                                             f.folder + "/s.pdf", "--certificate", "--check", QString::number(check)});
        QCOMPARE(print.code, 2);
        for (const ProgramRun &r : {copy, print}) {
            QCOMPARE(r.status, QProcess::NormalExit);
            QVERIFY2(!(r.out + r.err).contains(secret), qPrintable(r.err));
        }
        QVERIFY(!QFile::exists(f.folder + "/s.pdf"));
    }

    // A folder whose path the system cannot take is told as such, not as a folder without a database.
    void folderPathTooLong_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::newRow("one folder's name") << "/" + QString(300, 'a');
        QStringList many;
        for (int i = 0; i < 20; ++i)
            many << QString(250, QLatin1Char('b'));
        QTest::newRow("the whole path") << "/" + many.join('/');
    }
    void folderPathTooLong()
    {
        if (!programBuilt())
            QSKIP("the program is not built");
        QFETCH(QString, tail);
        const QString folder = freshTempDir() + tail;
        QVERIFY(startup::openProblemText(int(Database::OpenStatus::FolderMissing), folder + "/Merolin.mdb", folder, QString())
                    .contains("za długa"));
        for (const QStringList &args : {QStringList{"--pdf", freshTempDir() + "/s.pdf", "--certificate", "--check", "1"},
                                        QStringList{"--copy-to", "postgresql://m@serwer/b"}}) {
            const ProgramRun r = runProgram(QStringList{"--database-folder", folder} + args);
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.contains("Ścieżka folderu bazy danych jest za długa") && !r.err.contains("Brak bazy"),
                     qPrintable(r.err));
        }
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
