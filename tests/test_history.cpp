// The history of changes on both engines: what each store write records (old → new, who, where,
// when, why), the refusal of any change to an entry, the chain of digests and its check from the
// command line, appends of two stations at once, the copy to the server, the reason dialog and the
// window "Historia zmian".
#include "app/merolin.h"
#include "backends.h"
#include "checks/historia.h"
#include "checks/popspr.h"
#include "checks/resultsview.h"
#include "fixture.h"
#include "modaldriver.h"
#include "store/checks.h"
#include "store/copy.h"
#include "store/extrameasurements.h"
#include "store/gauges.h"
#include "store/history.h"
#include "store/issued.h"
#include "store/requirementsets.h"
#include "store/results.h"
#include "store/server.h"
#include "testenv.h"
#include "ui/changereason.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSysInfo>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

// Returns the program path from MEROLIN_PROGRAM only when it is set and names an executable file;
// otherwise it returns an empty string, and the command-line parts of the tests skip on that empty
// result.
QString program()
{
    const QString p = qEnvironmentVariable("MEROLIN_PROGRAM");
    return !p.isEmpty() && QFileInfo(p).isExecutable() ? p : QString();
}

// The outcome of one run of the program: the exit code stays -1 unless the process ended normally,
// and both streams are decoded as UTF-8.
struct Run {
    int code = -1;
    QString out, err;
};

// The program on the database at the location (a folder or a server address).
Run runProgram(const QString &location, QStringList args)
{
    // Prepending the location and then the option puts the option first. For example {"--history",
    // "--check", "7"} on a folder becomes {"--database-folder", folder, "--history", "--check",
    // "7"}.
    args.prepend(location);
    args.prepend(ServerAddress::isServerAddress(location) ? QStringLiteral("--database") : QStringLiteral("--database-folder"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fresh, empty config and runtime folders for each run, so the child process starts without
    // settings left by the user or by earlier runs.
    env.insert("XDG_CONFIG_HOME", freshTempDir());
    env.insert("XDG_RUNTIME_DIR", freshTempDir());
    p.setProcessEnvironment(env);
    p.start(program(), args);
    p.waitForFinished(60000);
    // A crash maps to -1, so a caller comparing with 0, 1 or 4 cannot mistake a crashed run for a
    // normal one.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A gauge (ID 1, F1/E1) with one stored check (IDid 7, "S/1", Kowalski) of 11 points, and the
// requirement set of its graduation; nothing of it is history yet.
void storeRegister(Database &db)
{
    // The one requirement set: Zakres 0.01 and BladP 12. A later update to 10 is recorded as
    // "Wymagania.BladP [Zakres=0,01]", which carries no gauge or check.
    QVERIFY(db.insert("Wymagania", Record().set("Zakres", 0.01).set("BladP", 12)));
    QVERIFY(gauges::insert(db, Record().set("ID", 1).set("NumerF", "F1").set("Numer", "E1").set("Producent", "Tesa")));
    // Eleven points with up readings of 1 and down readings of 2. The later reading correction
    // changes point 3 from 2 to 2.5.
    std::vector<double> up(11, 1.0), down(11, 2.0), dev(11, 0.0);
    // Extra measurements of side force with P2 2.5. A later replacement to 3 is recorded as one
    // entry for that row.
    ExtraDraft extra(ExtraKeys{1, 7}, true);
    extra.replace({KatSideForce}, {Record().set("Kat", KatSideForce).set("P1", 1.5).set("P2", 2.5)});
    // The first store of the check; writesAreRecorded expects history::all to be empty right after
    // this.
    QVERIFY(storeNewCheck(db,
                          Record().set("ID", 1).set("IDid", 7).set("NumerS", "S/1").set("Nazwisko", "Kowalski").set("IleSpr", 1),
                          seriesRows(1, 7, 1, up, down, dev, 10), nullptr, &extra));
}

// One history row as the tests expect it: location, shown old and new values, reason, and a check
// ID that stays null for entries tied to no check.
struct Expected {
    QString where, oldValue, newValue, reason;
    QVariant checkId;
};

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { pinTestEnvironment(); }
    // Clears queued dialog handlers, so handlers left over from an earlier slot cannot answer this
    // slot's dialogs.
    void init() { modalDriver().reset(); }

    // Every write of stored data records what changed, field by field, in its own transaction; a
    // first store records nothing. Read back with the store's query and from the command line.
    void writesAreRecorded_data() { addBackendRows(); }
    void writesAreRecorded()
    {
        FRESH_LOCATION(where);
        Database db;
        QString why;
        QVERIFY2(openWithSchema(db, where, &why), qPrintable(why));
        storeRegister(db);
        // storeRegister's inserts and the first store of the check leave no entries.
        QCOMPARE(history::all(db)->size(), 0);

        // The lower bound lies 60 s back and the upper bound 60 s ahead, to tolerate clock
        // differences between this process and the database server.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
        {
            // The reason is in effect only inside this block. The correction made here carries
            // "literówka w nazwisku", and every later write has an empty reason in the expected
            // list.
            history::ChangeReason reason(db, "literówka w nazwisku");
            // NumerS is passed unchanged, so only Nazwisko produces an entry.
            QCOMPARE(correctCheck(db, *readCheck(db, 7), Record().set("Nazwisko", "Nowak").set("NumerS", "S/1")),
                     WriteOutcome::Written);
        }
        results::StoredSeries series;
        QVERIFY(results::loadSeries(db, 1, 7, 1, series));
        // Recorded as P3 of the downward reading in series 1, shown "2" → "2,5" with a decimal
        // comma.
        QCOMPARE(results::correctReading(db, series.rowIds[1], 3, 2.0, 2.5), WriteOutcome::Written);
        Record check = *readCheck(db, 7);
        ErrorResults r;
        // BladP had no stored value before, so the old value is shown as "(brak)".
        r.v[ErrorResults::BladP] = 1.25;
        QCOMPARE(results::storeResults(db, check, 1, r), results::StoreOutcome::Written);
        // Only P2 differs from the stored row (2.5 → 3); P1 stays 1.5 and records nothing.
        QVERIFY(replaceExtraRows(db, ExtraKeys{1, 7}, {KatSideForce},
                                 {Record().set("Kat", KatSideForce).set("P1", 1.5).set("P2", 3)}));
        // Adding series 2 records one summary entry on Pomiary with the row count (4), plus the
        // IleSpr change from 1 to 2, rather than one entry per row.
        QVERIFY(storeSecondSeries(db, 7, Record().set("IleSpr", 2), seriesRows(1, 7, 2, {}, {}, {}, 10)));
        // The gauge's rowid, needed by correctRow and removeRow, which address the row by rowid.
        const qint64 row = db.selectOne("SELECT rowid AS r FROM [Baza]")->integer("r");
        QCOMPARE(gauges::correctRow(db, row, *gauges::byRowId(db, row), Record().set("Producent", "Mahr")),
                 WriteOutcome::Written);
        QVector<RequirementSet> sets;
        QVERIFY(requirementsets::list(db, sets));
        // sets[0] is the only set stored by storeRegister; its Zakres appears in the entry's
        // location.
        QVERIFY(requirementsets::update(db, sets[0].rowid, Record().set("BladP", 10)));
        // Deleting the check records a single entry: the whole row, as it now stands (Nazwisko
        // Nowak, IleSpr 2), as the old value and "(brak)" as the new.
        QCOMPARE(deleteCheck(db, 7), WriteOutcome::Written);
        // The gauge row is recorded the same way, with the Producent it was corrected to.
        QVERIFY(gauges::removeRow(db, row));

        const QVector<history::Entry> all = *history::all(db);
        // The expected entries in the order of the writes above: ten in all.
        const QVector<Expected> expected{
            {"Sprawdzenia.Nazwisko", "Kowalski", "Nowak", "literówka w nazwisku", 7},
            {"Pomiary.P3 [seria 1, punkt 3, w dół]", "2", "2,5", "", 7},
            {"Sprawdzenia.BladP", "(brak)", "1,25", "", 7},
            {"InnePomiary.P2 [Kat=0, wiersz 1]", "2,5", "3", "", 7},
            {"Pomiary.NrSpr [dodano serię 2, wierszy: 4]", "(brak)", "2", "", 7},
            {"Sprawdzenia.IleSpr", "1", "2", "", 7},
            {"Baza.Producent", "Tesa", "Mahr", "", QVariant()},
            {"Wymagania.BladP [Zakres=0,01]", "12", "10", "", QVariant()},
            {"Sprawdzenia", "NumerS=S/1; Nazwisko=Nowak; IleSpr=2", "(brak)", "", 7},
            {"Baza", "ID=1; NumerF=F1; Numer=E1; Producent=Mahr", "(brak)", "", QVariant()},
        };
        QStringList got;
        // Each entry is compared as one joined line, so a mismatch shows the whole list at once.
        for (const history::Entry &e : all)
            got << e.where() + " | " + history::shown(e.oldValue) + " → " + history::shown(e.newValue) + " | " + e.reason;
        QStringList want;
        for (const Expected &x : expected)
            want << x.where + " | " + x.oldValue + " → " + x.newValue + " | " + x.reason;
        QCOMPARE(got, want);
        // Only the server engine records a database user; on the file engine dbUser must be empty.
        const bool server = db.engine() == Engine::Postgres;
        for (int i = 0; i < all.size(); ++i) {
            const history::Entry &e = all[i];
            // Nr counts from 1 with no gaps, in write order.
            QCOMPARE(e.nr, qint64(i + 1));
            QCOMPARE(e.checkId.isNull(), expected[i].checkId.isNull());
            if (!e.checkId.isNull())
                QCOMPARE(e.checkId.toLongLong(), 7);
            // Entries on Wymagania carry no gauge; every other entry names gauge 1 as F1/E1.
            if (e.table != "Wymagania") {
                QCOMPARE(e.gaugeId.toLongLong(), 1);
                QCOMPARE(e.numerF.toString(), QStringLiteral("F1"));
                QCOMPARE(e.numer.toString(), QStringLiteral("E1"));
            }
            QVERIFY(!e.osUser.isEmpty());
            QCOMPARE(e.station, QSysInfo::machineHostName());
            QCOMPARE(e.dbUser.isEmpty(), !server);
            // Times are stored as ISO text in UTC with milliseconds and must fall within the
            // window set before the writes.
            const QDateTime t = QDateTime::fromString(e.time, Qt::ISODateWithMs);
            QVERIFY2(t.isValid() && t.timeSpec() == Qt::UTC && t >= before && t <= QDateTime::currentDateTimeUtc().addSecs(60),
                     qPrintable(e.time));
        }
        QCOMPARE(all[0].numerS.toString(), QStringLiteral("S/1"));
        if (server)
            QCOMPARE(all[0].dbUser, QStringLiteral("merolin"));
        // Seven entries carry check 7: the first six and the deletion. The gauge has nine: all
        // except the Wymagania entry.
        QCOMPARE(history::ofCheck(db, 7)->size(), 7);
        QCOMPARE(history::ofGauge(db, 1)->size(), 9);
        QVERIFY(history::verify(db)->intact);
        // The chain check runs over every entry, so its count equals the ten listed.
        QCOMPARE(history::verify(db)->count, all.size());

        // The correction as the command line lists it, in local time.
        if (program().isEmpty())
            QSKIP("the program is not built");
        // The connection is closed before the child process opens the same location.
        db.close();
        const Run run = runProgram(where, {"--history", "--check", "7"});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // One output line per entry of check 7, matching ofCheck's seven.
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        // Columns are tab-separated: local time, who, location, old → new, and reason.
        QCOMPARE(lines[0], all[0].localTime() + '\t' + all[0].who() + "\tSprawdzenia.Nazwisko\tKowalski → Nowak\t"
                               "literówka w nazwisku");
        QVERIFY(lines[0].startsWith(QDateTime::fromString(all[0].time, Qt::ISODateWithMs).toLocalTime().toString("yyyy-MM-dd HH:mm")));
        // who() begins with the OS user, '@' and this machine's host name.
        QVERIFY(all[0].who().startsWith(all[0].osUser + '@' + QSysInfo::machineHostName()));
        const Run gauge = runProgram(where, {"--history", "--gauge", "1"});
        QCOMPARE(gauge.out.count('\n'), 9);
        const Run wrong = runProgram(where, {"--history", "--check", "x"});
        // A check ID that is not a number ends the program with exit code 1.
        QCOMPARE(wrong.code, 1);
    }

    // An entry is never changed or removed through the engine; one altered behind the program's back
    // (its trigger dropped first) is found by --verify-history, which names it.
    void entriesCannotBeChanged_data() { addBackendRows(); }
    void entriesCannotBeChanged()
    {
        FRESH_LOCATION(where);
        {
            Database db;
            QVERIFY(openWithSchema(db, where));
            storeRegister(db);
            // Three corrections make entries 1 to 3, with new values A, B and C; entry 2 is the
            // one tampered with below.
            for (const char *name : {"A", "B", "C"})
                QVERIFY(storeCheckCorrection(db, 7, Record().set("Nazwisko", name)));
            QCOMPARE(history::all(db)->size(), 3);
            QString err;
            // The engine's trigger refuses the update with this message; the deletes that follow
            // are refused as well.
            QVERIFY(!db.exec("UPDATE [Historia] SET [Nowa] = ? WHERE [Nr] = ?", {"X", 2}, &err));
            QVERIFY2(err.contains("Historia zmian nie może być zmieniana"), qPrintable(err));
            QVERIFY(!db.exec("DELETE FROM [Historia] WHERE [Nr] = ?", {3}, &err));
            QVERIFY(!db.exec("DELETE FROM [Historia]", {}, &err));
            // Only on Postgres, since SQLite has no TRUNCATE statement.
            if (db.engine() == Engine::Postgres)
                QVERIFY(!db.exec("TRUNCATE [Historia]", {}, &err));
            QCOMPARE(history::all(db)->size(), 3);
            QCOMPARE(history::all(db)->at(1).newValue.toString(), QStringLiteral("B"));
            QVERIFY(history::verify(db)->intact);
            // A second start makes nothing anew.
            QVERIFY(history::ensureTable(db));
        }
        if (program().isEmpty())
            QSKIP("the program is not built");
        Run run = runProgram(where, {"--verify-history"});
        // An intact chain exits with 0 and reports the entry count on standard output.
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, QStringLiteral("Historia zmian jest nienaruszona (wpisów: 3).\n"));

        Database db;
        QVERIFY(openLocation(db, where).ok());
        const bool server = db.engine() == Engine::Postgres;
        // The update-blocking trigger has a different name on each engine. Dropping it lets the
        // next UPDATE through.
        QVERIFY(db.exec(server ? "DROP TRIGGER historia_bez_zmian ON [Historia]" : "DROP TRIGGER [HistoriaBezZmian]"));
        QVERIFY(db.exec("UPDATE [Historia] SET [Stara] = ? WHERE [Nr] = ?", {"Z", 2}));
        // Read before closing, because the expected message quotes this entry's local time.
        const history::Entry altered = history::all(db)->at(1);
        // The altered entry's fields no longer match its digest, so the first break is the entry
        // itself, nr 2.
        QCOMPARE(history::verify(db)->first->nr, 2);
        db.close();
        run = runProgram(where, {"--verify-history"});
        // A broken chain exits with 4 and writes only to standard error, naming the entry and when
        // it was stored.
        QCOMPARE(run.code, 4);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, QStringLiteral("Historia zmian została naruszona: wpis nr 2 (zapisany %1) nie zgadza się z "
                                         "łańcuchem skrótów.\n")
                              .arg(altered.localTime()));
    }

    // A removed entry (triggers gone) breaks the chain at the entry after it; a database without the
    // table (read-only, never upgraded) has an empty, intact history.
    void removedEntryBreaksTheChain()
    {
        // A folder only: the triggers dropped here use the file engine's names.
        const QString folder = freshTempDir();
        {
            Database db;
            QVERIFY(openWithSchema(db, folder));
            storeRegister(db);
            for (const char *name : {"A", "B", "C"})
                QVERIFY(storeCheckCorrection(db, 7, Record().set("Nazwisko", name)));
            // The delete-blocking trigger, separate from the update-blocking one dropped in the
            // previous slot.
            QVERIFY(db.exec("DROP TRIGGER [HistoriaBezUsuwania]"));
            QVERIFY(db.exec("DELETE FROM [Historia] WHERE [Nr] = 2"));
            const auto v = history::verify(db);
            QVERIFY(!v->intact);
            // Entry 2 itself is gone, so the break shows at entry 3, whose link to its predecessor
            // no longer matches.
            QCOMPARE(v->first->nr, 3);
            QVERIFY(db.exec("DROP TABLE [Historia]"));
        }
        Database db;
        // A read-only open does not create the table, and both history::all and history::verify
        // must treat its absence as an empty history.
        QVERIFY(db.OpenBazaReadOnly(folder).ok());
        QCOMPARE(history::all(db)->size(), 0);
        QVERIFY(history::verify(db)->intact);
    }

    // Two stations correcting at once: the second append waits for the first transaction, and the
    // chain goes on from its entry instead of forking.
    void stationsAppendOneAfterTheOther()
    {
        // Server only, because the slot depends on two connections blocking on each other's
        // transaction.
        SERVER_DATABASE(address);
        Database a;
        QVERIFY(openWithSchema(a, address));
        storeRegister(a);
        // The transaction stays open around the correction, so its entry is not committed while
        // the other station tries to append.
        QVERIFY(a.transaction());
        QVERIFY(storeCheckCorrection(a, 7, Record().set("Nazwisko", "A")));
        std::atomic<int> done{0};
        QString otherError;
        // The second station runs on its own thread with its own connection, because its append
        // must block without blocking this thread.
        std::thread other([&] {
            Database b;
            if (b.OpenServer(address).ok()
                && storeCheckCorrection(b, 7, Record().set("NumerS", "S/2"), &otherError))
                done = 1;
            else
                done = -1;
        });
        // After half a second the other append must still be waiting: whileOpen is 0, and -1 would
        // mean it failed.
        QTest::qWait(500);
        const int whileOpen = done;
        // Committing releases the wait; the second entry then chains from the first instead of
        // from the same predecessor.
        QVERIFY(a.commit());
        other.join();
        QCOMPARE(whileOpen, 0);
        QVERIFY2(done == 1, qPrintable(otherError));
        const QVector<history::Entry> all = *history::all(a);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].where(), QStringLiteral("Sprawdzenia.Nazwisko"));
        QCOMPARE(all[1].where(), QStringLiteral("Sprawdzenia.NumerS"));
        QVERIFY(history::verify(a)->intact);
    }

    // Moving to the server carries the history as it is: the chain verifies there, and a failed write
    // leaves no entry behind.
    void copyCarriesTheHistory()
    {
        SERVER_DATABASE(address);
        const QString folder = freshTempDir();
        Database file;
        QVERIFY(openWithSchema(file, folder));
        storeRegister(file);
        QVERIFY(storeCheckCorrection(file, 7, Record().set("Nazwisko", "Nowak")));
        QString err;
        // A 21-character name is refused. The failed write must leave no entry, so the count stays
        // 1.
        QVERIFY(!storeCheckCorrection(file, 7, Record().set("Nazwisko", QString(21, 'x')), &err));
        QCOMPARE(history::all(file)->size(), 1);
        Database server;
        QVERIFY(server.OpenServer(address).ok());
        copying::Report report;
        QVERIFY2(copying::copyDatabase(file, server, &report, &err), qPrintable(err));
        // The report counts the copied entries and does not list the table among those left out.
        QCOMPARE(report.historyEntries, 1);
        QVERIFY(!report.leftOut.contains("Historia"));
        const QVector<history::Entry> copied = *history::all(server);
        QCOMPARE(copied.size(), 1);
        // The digest is carried over as stored, so the server's chain check passes on the copied
        // entry.
        QCOMPARE(copied[0].digest, history::all(file)->at(0).digest);
        QVERIFY(history::verify(server)->intact);
        // It goes on there.
        QVERIFY(storeCheckCorrection(server, 7, Record().set("Nazwisko", "Lis")));
        QVERIFY(history::verify(server)->intact);
        QCOMPARE(history::verify(server)->count, 2);
    }

    // The reason dialog: OK is refused while the reason is empty; cancel gives none.
    void reasonDialog()
    {
        Fixture f;
        // Handlers answer dialogs in the order they are queued. The first enters only spaces and
        // presses OK, so a blank reason counts as empty.
        onModal([](QWidget *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Powód zmiany"));
            QVERIFY(w->findChild<QLabel *>("Label1")->text().contains("sprawdzenia nr S/1"));
            w->findChild<QLineEdit *>("Text1")->setText("   ");
            clickChild(w, "Command1");
        }, "PowodZmiany");
        // The refusal message has been shown and the dialog is still open; typing a reason and
        // pressing Return accepts it.
        onModal([&f](QWidget *w) {
            QCOMPARE(f.msg.lastText(), QStringLiteral("Podaj powód zmiany."));
            QVERIFY(w->isVisible());
            QTest::keyClicks(w->findChild<QLineEdit *>("Text1"), "blad w numerze");
            QTest::keyClick(w->findChild<QLineEdit *>("Text1"), Qt::Key_Return);
        }, "PowodZmiany");
        // Returns the entered reason; an empty result means none was given.
        const auto reason = askChangeReason(f.state.handOver, nullptr, "sprawdzenia nr S/1");
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(reason);
        QCOMPARE(*reason, QStringLiteral("blad w numerze"));
        QVERIFY(f.state.handOver.DialogAccepted);

        // Escape cancels, so no reason is returned and DialogAccepted is false.
        onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); }, "PowodZmiany");
        QVERIFY(!askChangeReason(f.state.handOver, nullptr, "czujnika"));
        // done() confirms every queued handler was used.
        QVERIFY(modalDriver().done());
        QVERIFY(!f.state.handOver.DialogAccepted);
    }

    // "Historia zmian…" of the selected check and of the selected gauge list what was recorded.
    void windowShowsTheEntries()
    {
        Fixture f;
        // Created through the fixture; its Producent before the correction below appears in the
        // gauge window as "Mitutoyo".
        const qint64 gauge = f.addGauge();
        const qint64 check = f.addCheck(gauge, std::vector<double>(11, 1.0), std::vector<double>(11, 2.0),
                                        Record().set("NumerS", "S/9").set("Nazwisko", "Kowalski"));
        // Shown first: the results view stores the results the check lacked (recorded too).
        Merolin &w = f.window();
        f.selectGauge(QStringLiteral("F%1").arg(gauge));
        {
            history::ChangeReason reason(f.db(), "pomyłka");
            QCOMPARE(correctCheck(f.db(), *readCheck(f.db(), check), Record().set("Nazwisko", "Nowak")),
                     WriteOutcome::Written);
        }
        const qint64 row = f.db().selectOne("SELECT rowid AS r FROM [Baza]")->integer("r");
        // The gauge correction has no reason block around it, so its entry has an empty reason.
        QCOMPARE(gauges::correctRow(f.db(), row, *gauges::byRowId(f.db(), row), Record().set("Producent", "Tesa")),
                 WriteOutcome::Written);
        // The name correction is the last entry of the check, because the results stored on
        // showing came first.
        const history::Entry correction = history::ofCheck(f.db(), check)->last();

        QStringList shown;
        // Reads every grid cell, joining the cells of a row with " | ", then closes the window
        // with Command1 so the action returns.
        auto readGrid = [&shown](QWidget *win) {
            auto *grid = win->findChild<QTableWidget *>("Grid1");
            QVERIFY(grid);
            shown.clear();
            for (int r = 0; r < grid->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->columnCount(); ++c)
                    cells << grid->item(r, c)->text();
                shown << cells.join(" | ");
            }
            clickChild(win, "Command1");
        };
        onModal(readGrid, "Historia");
        w.findChild<QAction *>("actHistoriaSprawdzenia")->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // The window shows one row for each entry of the check.
        QCOMPARE(shown.size(), history::ofCheck(f.db(), check)->size());
        QCOMPARE(shown.last(), correction.localTime() + " | " + correction.who()
                                   + " | Sprawdzenia.Nazwisko | Kowalski | Nowak | pomyłka");

        onModal(readGrid, "Historia");
        w.findChild<QAction *>("actHistoriaCzujnika")->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(shown.size(), history::ofGauge(f.db(), gauge)->size());
        // The gauge's history is the check's entries plus the Producent correction.
        QCOMPARE(shown.size(), history::ofCheck(f.db(), check)->size() + 1);
        // The gauge entry's check column is empty, and so is its reason column.
        QVERIFY2(shown.last().endsWith(" |  | Baza.Producent | Mitutoyo | Tesa | "), qPrintable(shown.last()));
        // Check entries name the check as its NumerS followed by its IDid.
        QVERIFY2(shown[shown.size() - 2].contains(QStringLiteral(" | S/9 (IDid %1) | Sprawdzenia.Nazwisko | Kowalski | Nowak | pomyłka").arg(check)),
                 qPrintable(shown[shown.size() - 2]));
    }

    // Correcting a check whose certificate was issued asks why first; the reason goes with the change
    // into the history, shown by the command line. The issue itself is there with its digest.
    void correctingAnIssuedCheckAsksWhy_data() { addBackendRows(); }
    void correctingAnIssuedCheckAsksWhy()
    {
        FRESH_LOCATION(where);
        // The fixture gets the server address when the data row is a server, and an empty string
        // otherwise.
        Fixture f(ServerAddress::isServerAddress(where) ? where : QString());
        const qint64 gauge = f.addGauge();
        const qint64 check = f.addCheck(gauge, std::vector<double>(11, 1.0), std::vector<double>(11, 2.0),
                                        Record().set("NumerS", "S/5").set("Nazwisko", "Kowalski").set("NiepPom", 0.5)
                                            .set("Nacisk", 1.25).set("ZakresRN", 0.25).set("HisterezaN", 0.125)
                                            .set("ZmianaW", 1.5).set("RozrzutW", 0.75));
        Merolin &w = f.window();
        f.selectGauge(QStringLiteral("F%1").arg(gauge));
        // Queues a handler for the check window that types the name into Text4 and confirms with
        // Command1.
        auto correctName = [&](const QString &name) {
            onModal([name](QWidget *win) {
                qobject_cast<PopSpr *>(win)->Text4->setText(name);
                clickChild(win, "Command1");
            }, "PopSpr");
        };
        // The last entry of the check, whatever field it is on.
        auto lastEntry = [&] { return history::ofCheck(f.db(), check)->last(); };
        // The last entry of the field (a correction rewrites other fields of the check too).
        auto lastOf = [&](const QString &where) {
            const auto all = history::ofCheck(f.db(), check);
            // Scans from the newest entry back, returning a default Entry when the field has no
            // entry.
            for (auto e = all->crbegin(); e != all->crend(); ++e)
                if (e->where() == where)
                    return *e;
            return history::Entry();
        };

        // Not issued: no question; the change is recorded without a reason.
        correctName("Nowak");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(lastOf("Sprawdzenia.Nazwisko").newValue.toString(), QStringLiteral("Nowak"));
        QCOMPARE(lastOf("Sprawdzenia.Nazwisko").reason, QString());

        const QByteArray pdf("%PDF-1.4 wydane");
        // Recording an issue adds an entry on Wydania whose new value is the SHA-256 hex of the
        // issued bytes.
        QVERIFY(issued::recordIssue(f.db(), {check, issued::Kind::Certificate, 1, pdf, "odcisk", "2026-12-13"}));
        QCOMPARE(lastEntry().table, QStringLiteral("Wydania"));
        QCOMPARE(lastEntry().newValue.toString(), issued::sha256Hex(pdf));
        // The entry count after the issue; the cancelled correction below must leave it unchanged.
        const int entries = history::ofCheck(f.db(), check)->size();

        // Issued: the question comes first; cancelled, the check window never opens and nothing changes.
        onModal([](QWidget *win) {
            // The question names the check by NumerS and says its certificate was already issued.
            QVERIFY(win->findChild<QLabel *>("Label1")->text().contains("sprawdzenia nr S/5, którego świadectwo już wydano"));
            QTest::keyClick(win, Qt::Key_Escape);
        }, "PowodZmiany");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QCOMPARE(history::ofCheck(f.db(), check)->size(), entries);
        // The cancelled attempt leaves the name from the uncorrected change.
        QCOMPARE(readCheck(f.db(), check)->text("Nazwisko"), QStringLiteral("Nowak"));

        // Given: the correction is stored with it.
        onModal([](QWidget *win) {
            auto *box = win->findChild<QLineEdit *>("Text1");
            box->setText("literówka w nazwisku");
            QTest::keyClick(box, Qt::Key_Return);
        }, "PowodZmiany");
        correctName("Nowakowski");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(readCheck(f.db(), check)->text("Nazwisko"), QStringLiteral("Nowakowski"));
        const history::Entry corrected = lastOf("Sprawdzenia.Nazwisko");
        // The old value is the name from the earlier correction made without a question.
        QCOMPARE(corrected.oldValue.toString(), QStringLiteral("Nowak"));
        QCOMPARE(corrected.reason, QStringLiteral("literówka w nazwisku"));
        QVERIFY(!corrected.osUser.isEmpty() && !corrected.station.isEmpty());

        // A reading edited in the results view asks too; the answer goes with the reading.
        ResultsView &rv = *w.resultsView();
        // Queued before the edit, because committing the reading opens the reason dialog.
        onModal([](QWidget *win) {
            auto *box = win->findChild<QLineEdit *>("Text1");
            box->setText("zły odczyt");
            QTest::keyClick(box, Qt::Key_Return);
        }, "PowodZmiany");
        // Opens the editor on the cell at row 1, column 3; Return commits it, after which the
        // editor must be hidden.
        QVERIFY(rv.startEdit(1, 3));
        rv.Text2->setText("4");
        QTest::keyClick(rv.Text2, Qt::Key_Return);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(rv.Text2->isHidden());
        const history::Entry reading = lastEntry();
        // The reading's location starts with "Pomiary.P"; the point number depends on the cell
        // chosen.
        QVERIFY2(reading.where().startsWith("Pomiary.P"), qPrintable(reading.where()));
        QCOMPARE(reading.newValue.toString(), QStringLiteral("4"));
        QCOMPARE(reading.reason, QStringLiteral("zły odczyt"));

        if (program().isEmpty())
            QSKIP("the program is not built beside the tests");
        // For the file engine the program gets the fixture's folder; for a server, the address
        // itself.
        const Run r = runProgram(where.isEmpty() || !ServerAddress::isServerAddress(where) ? f.folder : where,
                                 {"--history", "--check", QString::number(check)});
        QCOMPARE(r.code, 0);
        // The command line shows the issued-check correction with its reason, in the same
        // tab-separated form.
        QVERIFY2(r.out.contains(corrected.localTime() + "\t" + corrected.who()
                                + "\tSprawdzenia.Nazwisko\tNowak → Nowakowski\tliterówka w nazwisku"),
                 qPrintable(r.out));
    }
};

QTEST_MAIN(TestHistory)
#include "test_history.moc"
