// Several stations on one database: a correction refused when another station changed the record
// first (both engines, through the windows), the database server chosen on the command line, in
// the settings and in "Baza danych", the server's failures (unreachable, wrong password, connection
// lost), and two station processes creating, correcting and deleting checks at the same time.
#include "app/appstate.h"
#include "app/edczuj.h"
#include "app/gaugelistmodel.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "app/startup.h"
#include "app/wyborbazy.h"
#include "backends.h"
#include "checks/popspr.h"
#include "measure/pomsilab.h"
#include "print/certwindows.h"
#include "fixture.h"
#include "modaldriver.h"
#include "pgcluster.h"
#include "store/checks.h"
#include "store/extrameasurements.h"
#include "store/gauges.h"
#include "store/server.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableView>
#include <QtTest>
#include <cstdio>
#include <memory>

namespace {

const int kCounters = 2;     // checks both stations keep correcting
const int kPoints = 20;      // a series of 3 pairs of rows
const int kRowsPerSeries = 6;

// The other station: on the server a connection of its own; on the file (which one program holds
// alone) the same connection stands in for it.
struct OtherStation {
    std::unique_ptr<Database> own;
    Database *db = nullptr;
    explicit OtherStation(Fixture &f)
    {
        if (f.state.settings.DatabaseServer.isEmpty()) {
            db = &f.db();
        } else {
            own = std::make_unique<Database>();
            if (own->OpenServer(f.state.settings.DatabaseServer).ok())
                db = own.get();
        }
    }
};

// Presses the window's button; a window that stays open (a notice of its own) fails the test and is
// closed, so that the flow never waits for ever.
void press(QWidget *win, const char *button, Fixture &f)
{
    clickChild(win, button);
    if (win->isVisible()) {
        QTest::qFail(qPrintable(QStringLiteral("the window stayed open: ") + f.msg.texts().join(" | ")), __FILE__,
                     __LINE__);
        closeWithoutQuestion(win);
    }
}

std::vector<double> ramp(double step)
{
    std::vector<double> v(kPoints + 1);
    for (int i = 0; i <= kPoints; ++i)
        v[size_t(i)] = step * i;
    return v;
}

// One station of the concurrency test, run as its own process: `iterations` times it creates a
// check with its rows, corrects one of the shared counter checks (reading it, then writing its
// count plus one unless another station wrote first), adds a second series to its previous check,
// and deletes checks, its own and the other station's. Every outcome goes to standard output.
int station(const QStringList &args)
{
    const QString address = args.value(2);
    const int me = args.value(3).toInt(), iterations = args.value(4).toInt();
    Database db;
    const auto opened = db.OpenServer(address);
    if (!opened.ok()) {
        std::fprintf(stderr, "station %d: %s\n", me, qPrintable(opened.detail));
        return 2;
    }
    QRandomGenerator rng(quint32(1000 + me));
    const std::vector<double> up = ramp(0.5), down = ramp(-0.5), dev(kPoints + 1, 0.0);
    std::vector<qint64> mine;
    auto fail = [&](const char *what, const QString &why) {
        std::fprintf(stderr, "station %d: %s: %s\n", me, what, qPrintable(why));
        return 1;
    };
    for (int i = 0; i < iterations; ++i) {
        QString err;
        const auto id = db.NoweID(QStringLiteral("IDid"), QStringLiteral("Sprawdzenia"), &err);
        if (!id)
            return fail("NoweID", err);
        Record check;
        check.set("ID", 1).set("IDid", *id).set("NumerS", QStringLiteral("S%1/%2").arg(me).arg(i)).set("IleSpr", 1);
        ExtraDraft extra(ExtraKeys{1, *id}, true);
        extra.replace({KatSideForce}, {Record().set("Kat", int(KatSideForce)).set("P1", 1).set("P2", me)});
        if (!storeNewCheck(db, check, seriesRows(1, *id, 1, up, down, dev, kPoints), &err, &extra))
            return fail("storeNewCheck", err);
        std::printf("created %lld\n", static_cast<long long>(*id));
        mine.push_back(*id);

        const qint64 counter = 1 + qint64(rng.bounded(kCounters));
        for (;;) {
            const auto seen = readCheck(db, counter, &err);
            if (!seen)
                return fail("readCheck", err);
            // The count also in the counter's additional measurement, stored with the correction.
            const int next = seen->text("Op1").toInt() + 1;
            ExtraDraft extra(ExtraKeys{1, counter}, false);
            if (!extra.rows(db, KatRepeatability, &err))
                return fail("ExtraDraft::rows", err);
            extra.replace({KatRepeatability}, {Record().set("Kat", int(KatRepeatability)).set("P1", next)});
            const WriteOutcome o = correctCheck(db, *seen, Record().set("Op1", QString::number(next)), &err, &extra);
            if (o == WriteOutcome::Written) {
                std::printf("written %lld\n", static_cast<long long>(counter));
                break;
            }
            if (o != WriteOutcome::ChangedElsewhere)
                return fail("correctCheck", err);
            std::printf("refused %lld\n", static_cast<long long>(counter));
        }

        if (i % 3 == 1 && mine.size() >= 2) {
            const qint64 previous = mine[mine.size() - 2];
            // Refused (nothing written) when the other station deleted it meanwhile.
            if (storeSecondSeries(db, previous, Record().set("IleSpr", 2),
                                  seriesRows(1, previous, 2, down, up, dev, kPoints), &err))
                std::printf("second %lld\n", static_cast<long long>(previous));
        }
        // A check the other station deleted first is reported as such, never as a failure.
        if (i % 4 == 3) {
            const qint64 own = mine[size_t(rng.bounded(int(mine.size())))];
            if (deleteCheck(db, own, &err) == WriteOutcome::Failed)
                return fail("deleteCheck", err);
        }
        if (i % 5 == 4) {
            const auto others = db.select(QStringLiteral("SELECT [IDid] FROM [Sprawdzenia] WHERE [NumerS] LIKE ?"),
                                          {QStringLiteral("S%1/%").arg(1 - me)}, &err);
            if (!others.isEmpty()
                && deleteCheck(db, others[int(rng.bounded(int(others.size())))].integer("IDid"), &err)
                       == WriteOutcome::Failed)
                return fail("deleteCheck (other station)", err);
        }
        std::fflush(stdout);
    }
    return 0;
}

qint64 count(Database &db, const QString &sql, const QVariantList &binds = {})
{
    const auto r = db.selectOne(sql, binds);
    return r ? r->integer("n", -1) : -1;
}

// The check the commands of the main window work on.
void selectCheckInState(Fixture &f, qint64 checkId)
{
    auto c = readCheck(f.db(), checkId);
    QVERIFY(c);
    f.state.sel.currentCheck = *c;
    f.state.sel.CurrentCheckId = checkId;
}

} // namespace

class TestStations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { pinTestEnvironment(); }
    void init() { modalDriver().reset(); }

    // A check corrected in its window while another station corrected it: the second write is
    // refused with a notice, the other station's data stay, and the window shows them after.
    void checkCorrectedAtTwoStations_data() { addBackendRows(); }
    void checkCorrectedAtTwoStations()
    {
        FRESH_LOCATION(where);
        Fixture f(ServerAddress::isServerAddress(where) ? where : QString());
        // A gauge without force limits: the correction window asks for no force values.
        const qint64 gaugeId = f.addGauge(Record()
                                              .set("NaciskMin", QVariant())
                                              .set("NaciskMax", QVariant())
                                              .set("ZakresRN", QVariant())
                                              .set("HisterezaN", QVariant())
                                              .set("ZmianaW", QVariant())
                                              .set("RozrzutW", QVariant()));
        const qint64 checkId = f.addCheck(gaugeId, {0, 1}, {0, 2});
        OtherStation other(f);
        QVERIFY(other.db);
        Merolin &w = f.window();
        onModal([&](QWidget *win) {
            auto *p = qobject_cast<PopSpr *>(win);
            QCOMPARE(p->Text4->text(), QStringLiteral("Kowalski"));
            const Record seen = *readCheck(*other.db, checkId);
            QCOMPARE(correctCheck(*other.db, seen, Record().set("Nazwisko", "Nowak")), WriteOutcome::Written);
            p->Text4->setText("Wiśniewska");
            press(win, "Command1", f);
        }, "PopSpr");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(f.msg.messages.size(), 1);
        QVERIFY2(f.msg.lastText().contains("zmienione na innym stanowisku"), qPrintable(f.msg.lastText()));
        QCOMPARE(readCheck(f.db(), checkId)->text("Nazwisko"), QStringLiteral("Nowak"));
        QCOMPARE(f.state.sel.currentCheck->text("Nazwisko"), QStringLiteral("Nowak"));

        // Corrected again, now that the window shows the current data: stored.
        f.msg.clear();
        onModal([&](QWidget *win) {
            auto *p = qobject_cast<PopSpr *>(win);
            QCOMPARE(p->Text4->text(), QStringLiteral("Nowak"));
            p->Text4->setText("Wiśniewska");
            press(win, "Command1", f);
        }, "PopSpr");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(f.msg.messages.isEmpty());
        QCOMPARE(readCheck(f.db(), checkId)->text("Nazwisko"), QStringLiteral("Wiśniewska"));
    }

    // A correction with measurements from its ">>" windows while another station corrects the same
    // check: the measurements go with the check fields or not at all; a refused or cancelled
    // correction changes nothing (the additional measurements included), and what the other station
    // stored is never erased.
    void correctionWithMeasurementsAtTwoStations_data() { addBackendRows(); }
    void correctionWithMeasurementsAtTwoStations()
    {
        FRESH_LOCATION(where);
        Fixture f(ServerAddress::isServerAddress(where) ? where : QString());
        const qint64 gaugeId = f.addGauge(Record()
                                              .set("NaciskMin", QVariant())
                                              .set("NaciskMax", QVariant())
                                              .set("ZakresRN", QVariant())
                                              .set("HisterezaN", QVariant())
                                              .set("ZmianaW", 5)
                                              .set("RozrzutW", QVariant()));
        const qint64 checkId = f.addCheck(gaugeId, {0, 1}, {0, 2}, Record().set("ZmianaW", 3));
        QVERIFY(f.db().insert("InnePomiary", Record().set("ID", gaugeId).set("IDid", checkId).set("Kat", 0)
                                                 .set("P1", 1).set("P2", 4)));
        OtherStation other(f);
        QVERIFY(other.db);
        Merolin &w = f.window();
        const ExtraKeys keys{gaugeId, checkId};
        auto extra = [&] {
            QStringList out;
            for (const Record &r : f.db().select("SELECT * FROM [InnePomiary] ORDER BY [IDid], [Kat], [P1], [P2]"))
                out << QStringLiteral("%1/%2: %3 %4").arg(r.integer("IDid")).arg(r.integer("Kat"))
                           .arg(r.num("P1")).arg(r.num("P2"));
            return out;
        };
        // The other station stores its own measurements of a kind (with the check fields it changes).
        auto otherStores = [&](int kat, const Record &measurement, const Record &changes) {
            ExtraDraft theirs(keys, false);
            QVERIFY(theirs.rows(*other.db, kat));
            theirs.replace({kat}, {Record(measurement).set("Kat", kat)});
            QString err;
            QCOMPARE(correctCheck(*other.db, *readCheck(*other.db, checkId), changes, &err, &theirs),
                     WriteOutcome::Written);
        };
        // The correction here: the side force through ">>" (Wmax typed), then `meanwhile` at the other
        // station, then the window's button.
        auto correct = [&](const char *wmax, const std::function<void()> &meanwhile, const char *button) {
            f.msg.clear();
            onModal([&](QWidget *win) {
                auto *p = qobject_cast<PopSpr *>(win);
                p->SSPanel2->click();
                QVERIFY(p->extraMeasurementsChanged());
                if (meanwhile)
                    meanwhile();
                press(win, button, f);
            }, "PopSpr");
            onModal([&](QWidget *win) {
                qobject_cast<PomSilaB *>(win)->Text3->setText(QString::fromLatin1(wmax));
                clickChild(win, "Command1");
            }, "PomSilaB");
            w.actSprPopraw->trigger();
            QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        };

        // Refused: the other station corrected the check meanwhile, with an angular force of its own.
        correct("9", [&] { otherStores(KatAngularForce, Record().set("P1", 1.5).set("P4", 1.5),
                                       Record().set("Nazwisko", "Nowak").set("SilaK", 1.5)); },
                "Command1");
        QCOMPARE(f.msg.messages.size(), 1);
        QVERIFY2(f.msg.lastText().contains("zmienione na innym stanowisku"), qPrintable(f.msg.lastText()));
        QCOMPARE(extra(), (QStringList{QStringLiteral("%1/0: 1 4").arg(checkId), QStringLiteral("%1/4: 1.5 nan").arg(checkId)}));
        QCOMPARE(readCheck(f.db(), checkId)->text("Nazwisko"), QStringLiteral("Nowak"));
        QCOMPARE(float(readCheck(f.db(), checkId)->num("ZmianaW")), 3.0f);

        // Cancelled: nothing changes, nothing needs putting back.
        const QStringList before = extra();
        const Record checkBefore = *readCheck(f.db(), checkId);
        correct("9", nullptr, "Command2");
        QVERIFY(f.msg.messages.isEmpty());
        QCOMPARE(extra(), before);
        QCOMPARE(readCheck(f.db(), checkId)->text("NumerS"), checkBefore.text("NumerS"));
        QCOMPARE(float(readCheck(f.db(), checkId)->num("ZmianaW")), 3.0f);

        // The other station stores measurements of another kind without touching the check fields:
        // this correction is stored, and theirs stay.
        correct("9", [&] { otherStores(KatRepeatability, Record().set("P1", 1).set("P2", 2), Record()); }, "Command1");
        QVERIFY2(f.msg.messages.isEmpty(), qPrintable(f.msg.texts().join(" | ")));
        QCOMPARE(extra(), (QStringList{QStringLiteral("%1/0: 1 9").arg(checkId), QStringLiteral("%1/2: 1 2").arg(checkId),
                                       QStringLiteral("%1/4: 1.5 nan").arg(checkId)}));
        QCOMPARE(float(readCheck(f.db(), checkId)->num("ZmianaW")), 8.0f);

        // ... but of the same kind: refused, theirs kept.
        correct("11", [&] { otherStores(KatSideForce, Record().set("P1", 0).set("P2", 7), Record()); }, "Command1");
        QVERIFY2(f.msg.lastText().contains("zmienione na innym stanowisku"), qPrintable(f.msg.lastText()));
        QCOMPARE(extra().first(), QStringLiteral("%1/0: 0 7").arg(checkId));
        QCOMPARE(float(readCheck(f.db(), checkId)->num("ZmianaW")), 8.0f);
    }

    // A check deleted at another station: a correction with measurements stores none of them (no row
    // outlives its check), a delete says the check was already deleted, and a new check of a gauge
    // deleted meanwhile leaves no measurements behind.
    void checkDeletedAtAnotherStation_data() { addBackendRows(); }
    void checkDeletedAtAnotherStation()
    {
        FRESH_LOCATION(where);
        Fixture f(ServerAddress::isServerAddress(where) ? where : QString());
        const qint64 gaugeId = f.addGauge(Record()
                                              .set("NaciskMin", QVariant())
                                              .set("NaciskMax", QVariant())
                                              .set("ZakresRN", QVariant())
                                              .set("HisterezaN", QVariant())
                                              .set("ZmianaW", 5)
                                              .set("RozrzutW", QVariant()));
        const qint64 first = f.addCheck(gaugeId, {0, 1}, {0, 2}, Record().set("ZmianaW", 3));
        const qint64 second = f.addCheck(gaugeId, {0, 1}, {0, 2}, Record().set("ZmianaW", 3));
        OtherStation other(f);
        QVERIFY(other.db);
        Merolin &w = f.window();
        auto extraOf = [&](qint64 id) {
            return count(f.db(), "SELECT count(*) AS n FROM [InnePomiary] WHERE [IDid] = ?", {id});
        };

        selectCheckInState(f, second);
        onModal([&](QWidget *win) {
            qobject_cast<PopSpr *>(win)->SSPanel2->click();
            QCOMPARE(deleteCheck(*other.db, second), WriteOutcome::Written);
            press(win, "Command1", f);
        }, "PopSpr");
        onModal([&](QWidget *win) {
            qobject_cast<PomSilaB *>(win)->Text4->setText("1");
            qobject_cast<PomSilaB *>(win)->Text3->setText("9");
            clickChild(win, "Command1");
            QVERIFY(win->isHidden());
        }, "PomSilaB");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY2(f.msg.lastText().contains("usunięte na innym stanowisku"), qPrintable(f.msg.lastText()));
        QVERIFY(!readCheck(f.db(), second));
        QCOMPARE(extraOf(second), 0);

        // Deleted at the other station while the questions were asked here.
        f.msg.clear();
        selectCheckInState(f, first);
        f.msg.answer({Messenger::TAK, Messenger::TAK});
        f.msg.whileShown = [&](const Message &m) {
            if (m.text.startsWith("Program gotowy"))
                QCOMPARE(deleteCheck(*other.db, first), WriteOutcome::Written);
        };
        w.actSprUsun->trigger();
        f.msg.whileShown = nullptr;
        QCOMPARE(f.msg.messages.size(), 3);
        const Message &said = f.msg.messages.last();
        QCOMPARE(said.text, QStringLiteral("Sprawdzenie zostało już usunięte na innym stanowisku"));
        QVERIFY(!said.question);
        QCOMPARE(said.iconKind, 16);
        QCOMPARE(said.title, QStringLiteral("UWAGA !!!"));
        QCOMPARE(count(f.db(), "SELECT count(*) AS n FROM [Sprawdzenia]"), 0);

        // A new check with its measurements, its gauge deleted at the other station before it is stored.
        const qint64 id = *f.db().NoweID("IDid", "Sprawdzenia");
        ExtraDraft mine(ExtraKeys{gaugeId, id}, true);
        mine.replace({KatSideForce}, {Record().set("Kat", int(KatSideForce)).set("P1", 1).set("P2", 2)});
        QVERIFY(other.db->exec("DELETE FROM [Baza] WHERE [ID] = ?", {gaugeId}));
        QString err;
        QVERIFY(!storeNewCheck(f.db(), Record().set("ID", gaugeId).set("IDid", id), seriesRows(gaugeId, id, 1, {0}, {0}, {0}, 0),
                               &err, &mine));
        QVERIFY2(err.contains("usunięty na innym stanowisku"), qPrintable(err));
        QCOMPARE(count(f.db(), "SELECT count(*) AS n FROM [InnePomiary]"), 0);
        QCOMPARE(count(f.db(), "SELECT count(*) AS n FROM [Pomiary] WHERE [IDid] = ?", {id}), 0);
    }

    // The gauge editor the same way; a gauge deleted at the other station is not brought back.
    void gaugeCorrectedAtTwoStations_data() { addBackendRows(); }
    void gaugeCorrectedAtTwoStations()
    {
        FRESH_LOCATION(where);
        Fixture f(ServerAddress::isServerAddress(where) ? where : QString());
        f.addRequirementSet(0.01);
        const qint64 gaugeId = f.addGauge();
        OtherStation other(f);
        QVERIFY(other.db);
        Merolin &w = f.window();
        // The editor is open here while the other station runs `statement` on the gauge.
        auto correctWhile = [&](const char *statement) {
            f.msg.clear();
            onModal([&](QWidget *win) {
                QVERIFY(other.db->exec(QString::fromUtf8(statement), {gaugeId}));
                qobject_cast<EdCzuj *>(win)->Text4->setText("Mahr");
                press(win, "SSCommand1", f);
            }, "EdCzuj");
            w.btnCzujnikPopraw->click();
            QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        };
        correctWhile("UPDATE [Baza] SET [Producent] = 'Tesa' WHERE [ID] = ?");
        QVERIFY2(f.msg.lastText().contains("zmienione na innym stanowisku"), qPrintable(f.msg.lastText()));
        QCOMPARE(f.state.sel.currentGauge->text("Producent"), QStringLiteral("Tesa"));

        correctWhile("DELETE FROM [Baza] WHERE [ID] = ?");
        QVERIFY2(f.msg.lastText().contains("Czujnik nie istnieje już w bazie danych."), qPrintable(f.msg.lastText()));
        QCOMPARE(count(f.db(), "SELECT count(*) AS n FROM [Baza]"), 0);
        QVERIFY(!f.state.sel.currentGauge);
    }

    // The certificate's texts of a check, edited while another station changed them: refused, nothing
    // printed, the other station's texts kept.
    void certificateTextsAtTwoStations_data() { addBackendRows(); }
    void certificateTextsAtTwoStations()
    {
        FRESH_LOCATION(where);
        Fixture f(ServerAddress::isServerAddress(where) ? where : QString());
        const qint64 checkId = f.addCheck(f.addGauge(), std::vector<double>(11, 1.0), std::vector<double>(11, 2.0));
        OtherStation other(f);
        QVERIFY(other.db);
        Merolin &w = f.window();
        onModal([&](QWidget *win) {
            auto *c = qobject_cast<SwiadectwoC *>(win);
            QCOMPARE(correctCheck(*other.db, *readCheck(*other.db, checkId), Record().set("Op8", "Zakład B")),
                     WriteOutcome::Written);
            c->Text8->setPlainText("Zakład A");
            press(win, "Command1", f);
        }, "SwiadectwoC");
        w.actSwiadectwo->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QVERIFY2(f.msg.lastText().contains("zmienione na innym stanowisku"), qPrintable(f.msg.lastText()));
        QCOMPARE(readCheck(f.db(), checkId)->text("Op8"), QStringLiteral("Zakład B"));
        QCOMPARE(f.state.sel.currentCheck->text("Op8"), QStringLiteral("Zakład B"));
    }

    // The server given on the command line, remembered through "Baza danych", and used at the next
    // start; choosing a folder there goes back to the file.
    void serverChosenAndRemembered()
    {
        SERVER_DATABASE(server);
        {
            Fixture f;
            f.addGauge(Record().set("NumerF", "PLIK"));
            Merolin &w = f.window();
            onModal([&](QWidget *win) {
                auto *b = qobject_cast<WyborBazy *>(win);
                QVERIFY(b->Option1->isChecked());
                QVERIFY(!b->Text1->isEnabled());
                b->Option2->setChecked(true);
                b->Text1->setText("postgresql://merolin:tajne@serwer/baza");
                clickChild(win, "Command1");
                // The window stays open with the reason; a password is never taken.
                QVERIFY(b->isVisible());
                b->Text1->setText(server);
                clickChild(win, "Command1");
            }, "WyborBazy");
            // The server's database is empty: the file's data are offered and copied there.
            f.msg.answer({Messenger::TAK});
            w.actBazaDanych->trigger();
            QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
            const QStringList said = f.msg.texts();
            QCOMPARE(said.size(), 3);
            QVERIFY(said[0].contains("PGPASSWORD"));
            QVERIFY(!said.join(' ').contains("tajne"));
            QVERIFY(said[1].contains("Czy skopiować"));
            QVERIFY2(said[2].startsWith("Skopiowano dane") && said[2].contains("Baza: 1"), qPrintable(said[2]));
            QCOMPARE(f.state.db().engine(), Engine::Postgres);
            QCOMPARE(f.state.settings.DatabaseServer, server);
            QCOMPARE(startup::storedDatabaseServer(), server);
            QCOMPARE(w.registerView()->model()->rowCount(), 1);
            QCOMPARE(f.state.sel.currentGauge->text("NumerF"), QStringLiteral("PLIK"));
            QVERIFY(!QSettings(QSettings::NativeFormat, QSettings::UserScope, "VARLO_QMR", "VARLO_QMR")
                         .allKeys()
                         .join(' ')
                         .contains("tajne"));
        }
        {
            // The next start, without options, opens the remembered server.
            Fixture local;
            ScriptedMessenger msg;
            AppState state(&msg);
            state.settings.portTester = [](int, QString *) { return true; };
            Merolin w(state);
            w.endProgram = [] {};
            QVERIFY(w.load());
            QCOMPARE(state.db().engine(), Engine::Postgres);
            w.activationStep();
            QVERIFY(state.sel.currentGauge);
            QCOMPARE(state.sel.currentGauge->text("NumerF"), QStringLiteral("PLIK"));

            // "Baza danych" back to a folder: the file, and the server is forgotten.
            msg.fileAnswers << local.folder + "/Merolin.mdb";
            onModal([&](QWidget *win) {
                qobject_cast<WyborBazy *>(win)->Option1->setChecked(true);
                clickChild(win, "Command1");
            }, "WyborBazy");
            local.db().close();   // the other fixture held that file
            w.bazaDanych();
            QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
            QCOMPARE(state.db().engine(), Engine::Sqlite);
            QVERIFY(startup::storedDatabaseServer().isEmpty());
            QCOMPARE(startup::storedDatabaseFolder(), local.folder);
            w.hide();
        }
    }

    // A server that cannot be reached, or that refuses the password: a notice with the server's
    // words (never a password), then trying again or choosing a folder; nothing hangs.
    void serverFailuresAtStart()
    {
        SERVER_DATABASE(server);

        struct Case {
            const char *name;
            QString address;
            QByteArray password;
        };
        const Case cases[] = {
            {"unreachable", QStringLiteral("postgresql://merolin@%2Fnonexistent%2Fsocket/baza"), PgCluster::password().toUtf8()},
            {"wrong password", server, QByteArray("zle-haslo-123")},
        };
        for (const Case &c : cases) {
            qputenv("PGPASSWORD", c.password);
            ScriptedMessenger msg;
            AppState state(&msg);
            state.settings.portTester = [](int, QString *) { return true; };
            Merolin w(state);
            w.endProgram = [] {};
            const QString folder = freshTempDir();
            msg.answer({Messenger::TAK, Messenger::NIE, Messenger::TAK});   // retry; no: choose; create
            msg.fileAnswers << folder + "/Merolin.MDB";
            QElapsedTimer t;
            t.start();
            QVERIFY2(w.load(QString(), c.address), c.name);
            QVERIFY2(t.elapsed() < 30000, c.name);
            qputenv("PGPASSWORD", PgCluster::password().toUtf8());
            const QStringList texts = msg.texts();
            QVERIFY2(texts.size() >= 4, qPrintable(texts.join(" | ")));
            QVERIFY2(texts[0].contains("Nie można połączyć się z serwerem"), qPrintable(texts[0]));
            QVERIFY(texts[1].contains("ponowić"));
            QVERIFY(texts[2].contains("Nie można połączyć się z serwerem"));
            QVERIFY(!texts.join(' ').contains("zle-haslo"));
            QCOMPARE(state.db().engine(), Engine::Sqlite);
            QCOMPARE(state.settings.DatabaseFolder, folder);
        }
    }

    // The connection lost in the middle of work: what was in progress is rolled back by the server,
    // the user is told, and the program connects again.
    void connectionLostWhileWorking()
    {
        SERVER_DATABASE(server);
        Fixture f(server);
        const qint64 gaugeId = f.addGauge();
        Merolin &w = f.window();
        QCOMPARE(w.registerView()->model()->rowCount(), 1);

        // A transaction cut off halfway leaves nothing behind.
        {
            Transaction t(f.db());
            QVERIFY(f.db().insert("Sprawdzenia", Record().set("ID", gaugeId).set("IDid", 1)));
            QVERIFY(PgCluster::get()->dropConnections(server.section('/', -1)));
            QString err;
            QVERIFY(!f.db().insert("Pomiary", Record().set("ID", gaugeId).set("IDid", 1), &err));
            QVERIFY2(err.contains("przerwane"), qPrintable(err));
            QVERIFY(f.db().connectionLost());
        }
        QTRY_VERIFY(f.msg.texts().join(' ').contains("zostało przerwane"));
        QVERIFY(!f.db().connectionLost());
        QCOMPARE(f.db().engine(), Engine::Postgres);
        QCOMPARE(count(f.db(), "SELECT count(*) AS n FROM [Sprawdzenia]"), 0);
        QCOMPARE(w.registerView()->model()->rowCount(), 1);
    }

    // Two station processes at once, hundreds of times each: no identity given twice, every check
    // whole (all its rows and additional measurements, no row without its check), no correction lost
    // (neither in the check nor in its additional measurement).
    void twoStationsAtOnce()
    {
        SERVER_DATABASE(server);
        Database db;
        QVERIFY(openWithSchema(db, server));
        QVERIFY(gauges::insert(db, Record().set("ID", 1).set("NumerF", "WSPÓLNY")));
        const std::vector<double> zero(kPoints + 1, 0.0);
        for (int c = 1; c <= kCounters; ++c) {
            QCOMPARE(*db.NoweID("IDid", "Sprawdzenia"), qint64(c));
            QVERIFY(storeNewCheck(db, Record().set("ID", 1).set("IDid", c).set("NumerS", "LICZNIK").set("Op1", "0"),
                                  seriesRows(1, c, 1, zero, zero, zero, kPoints)));
        }

        const int iterations = 200;
        QProcess stations[2];
        for (int s = 0; s < 2; ++s)
            stations[s].start(QCoreApplication::applicationFilePath(),
                              {"--station", server, QString::number(s), QString::number(iterations)});
        QStringList log;
        for (QProcess &p : stations) {
            QVERIFY(p.waitForFinished(240000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
            log += QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        }

        // Identities: every check created had its own, and the table holds each once.
        const QStringList created = log.filter(QRegularExpression("^created "));
        QCOMPARE(created.size(), 2 * iterations);
        QCOMPARE(QSet<QString>(created.begin(), created.end()).size(), created.size());
        QCOMPARE(count(db, "SELECT count(*) AS n FROM (SELECT [IDid] FROM [Sprawdzenia] GROUP BY [IDid] "
                           "HAVING count(*) > 1) d"),
                 0);
        QCOMPARE(count(db, "SELECT count(*) AS n FROM (SELECT [IDP] FROM [Pomiary] GROUP BY [IDP] "
                           "HAVING count(*) > 1) d"),
                 0);
        // Every check whole: the rows of each of its series, and no rows of a check that is gone.
        QCOMPARE(count(db, "SELECT count(*) AS n FROM [Pomiary] p WHERE NOT EXISTS "
                           "(SELECT 1 FROM [Sprawdzenia] s WHERE s.[IDid] = p.[IDid])"),
                 0);
        QCOMPARE(count(db, "SELECT count(*) AS n FROM [InnePomiary] p WHERE NOT EXISTS "
                           "(SELECT 1 FROM [Sprawdzenia] s WHERE s.[IDid] = p.[IDid])"),
                 0);
        QCOMPARE(count(db, "SELECT count(*) AS n FROM [Sprawdzenia] s WHERE [IDid] > ? AND (SELECT count(*) "
                           "FROM [InnePomiary] p WHERE p.[IDid] = s.[IDid]) <> 1",
                       {kCounters}),
                 0);
        for (const Record &c : db.select("SELECT [IDid], [IleSpr] FROM [Sprawdzenia]")) {
            const qint64 id = c.integer("IDid");
            QCOMPARE(count(db, "SELECT count(*) AS n FROM [Pomiary] WHERE [IDid] = ? AND [NrSpr] = 1", {id}),
                     qint64(kRowsPerSeries));
            QCOMPARE(count(db, "SELECT count(*) AS n FROM [Pomiary] WHERE [IDid] = ? AND [NrSpr] = 2", {id}),
                     c.integer("IleSpr", 1) == 2 ? qint64(kRowsPerSeries) : 0);
        }
        QVERIFY(!log.filter(QRegularExpression("^second ")).isEmpty());
        // No correction lost: each counter holds the number of corrections reported as stored.
        for (int c = 1; c <= kCounters; ++c) {
            const int written = log.filter(QRegularExpression(QStringLiteral("^written %1$").arg(c))).size();
            QCOMPARE(readCheck(db, c)->text("Op1").toInt(), written);
            const auto extra = loadExtraRows(db, ExtraKeys{1, c}, KatRepeatability);
            QVERIFY(extra && extra->size() == 1);
            QCOMPARE(int(extra->first().num("P1")), written);
        }
        QCOMPARE(log.filter(QRegularExpression("^written ")).size(), 2 * iterations);
        qInfo("refused corrections (another station wrote first): %d",
              int(log.filter(QRegularExpression("^refused ")).size()));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--station") == 0) {
        QCoreApplication app(argc, argv);
        return station(app.arguments());
    }
    QApplication app(argc, argv);
    TestStations t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_stations.moc"
