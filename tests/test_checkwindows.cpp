// The check header DaneBaza, the additional parameters PomiarInne and the correction window PopSpr:
// captions, limits, which rows show, the validations in their order with their messages, the keys,
// the date pick, and the "&Anuluj" of PomiarInne that removes the check's additional measurements.
#include "app/appstate.h"
#include "checks/danebaza.h"
#include "checks/popspr.h"
#include "fixture.h"
#include "measure/pomiarinne.h"
#include "modaldriver.h"
#include "testenv.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Title that every warning and question checked below must carry; the three windows share it, so
// one constant keeps the expectations in step.
const QString kUwaga = QStringLiteral("UWAGA !!!");

// Saves a screenshot only when MEROLIN_GRAB_DIR is set and not empty; otherwise it does nothing.
// With dir "/tmp/g" and name "popspr" it writes "/tmp/g/popspr.png". The result of save is
// ignored, so a failed write never fails a test.
void grabIfAsked(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("MEROLIN_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Builds a gauge record with every limit filled in, then nulls the named fields. The windows
// decide which rows to show from these nulls, so each data row only has to list the limits it
// wants missing.
Record gaugeWith(const QStringList &nullFields)
{
    Record g;
    g.set("ID", 1).set("Skok", 100).set("Zakres", 1).set("NaciskMin", 0.4).set("NaciskMax", 1.5)
        .set("ZakresRN", 0.3).set("HisterezaN", 0.2).set("ZmianaW", 3).set("RozrzutW", 1);
    // setNull runs after all the set calls, so a listed field ends up Null even though it was
    // given a value just above.
    for (const QString &f : nullFields)
        g.setNull(f);
    return g;
}

// count(*) always yields exactly one row, even for a check with no additional measurements, so
// dereferencing the selectOne result is expected to find a row and return 0 in that case.
int countExtra(Fixture &f, qint64 checkId)
{
    return static_cast<int>(
        f.db().selectOne("SELECT count(*) AS n FROM InnePomiary WHERE IDid = ?", {checkId})->integer("n"));
}

// A valid, completely filled correction window (every row shown).
std::unique_ptr<PopSpr> filledPopSpr(AppState &state, const QStringList &nullLimits = {})
{
    // The check record fills the header and measurement boxes, and the gauge passed to load
    // decides which measurement rows are hidden; load runs before show.
    auto p = std::make_unique<PopSpr>(state.db(), state.handOver, state.sel);
    Record check;
    // Nacisk 1.1 and ZmianaW 2 are what popSprControls later expects to read back as "1,1" and
    // "2", so the boxes display decimals with a comma.
    check.set("NumerS", "S/1").set("Data", "2026-03-15").set("Nazwisko", "Nowak").set("Op9", "uwagi")
        .set("Nacisk", 1.1).set("ZakresRN", 0.2).set("HisterezaN", 0.1).set("ZmianaW", 2).set("RozrzutW", 0.5);
    p->load(check, gaugeWith(nullLimits));
    p->show();
    return p;
}

} // namespace

// Qt Test runs each private slot as one test; a slot with a matching _data slot runs once per data
// row, with the QFETCH values of that row.
class TestCheckWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests.
    void initTestCase() { pinTestEnvironment(); }
    // Runs before every test, so a modal handler registered by one test, such as the DatePick one,
    // cannot be left over for the next.
    void init() { modalDriver().reset(); }

    // ---------------------------------------------------------------- DaneBaza

    void daneBazaControls()
    {
        // The scripted messenger records every message, question and beep instead of showing them,
        // and AppState routes all of the windows' messages through it.
        ScriptedMessenger msg;
        AppState state(&msg);
        DaneBaza d(state.db(), state.handOver, state.settings, state.sel);
        // The date is set before show.
        d.Text3->setText("2026-03-15");
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Wprowadź"));
        // Only labels with text count, so the picture label Image1 drops out; the expected list
        // relies on the order in which findChildren returns the labels.
        QStringList captions;
        for (QLabel *l : d.findChildren<QLabel *>())
            if (!l->text().isEmpty())
                captions << l->text();
        QCOMPARE(captions, (QStringList{"Numer dokumentu :", "Data sprawdzenia :", "Osoba sprawdzająca :",
                                        "Stan ogólny (UWAGI) :"}));
        QCOMPARE(d.Command1->text(), QStringLiteral("&Dalej >>"));
        QCOMPARE(d.Command2->text(), QStringLiteral("&Anuluj"));
        // Image1 must carry a picture, since clicking it is one of the two ways to open the date
        // pick.
        QVERIFY(!d.Image1->pixmap().isNull());
        // Nazwisko holds 20 characters, so the person box takes no more.
        QTest::keyClicks(d.Text4, QString(25, 'x'));
        QCOMPARE(d.Text4->text().size(), 20);
        QTest::keyClicks(d.Text7, QString(25, '7'));
        QCOMPARE(d.Text7->text().size(), 20);
        // Ten characters is exactly the length of a RRRR-MM-DD date, the form the date pick
        // demands.
        QCOMPARE(d.Text3->maxLength(), 10);
        // These values only fill the window for the optional screenshot.
        d.Text7->setText("SP/12/2026");
        d.Text4->setText("Kowalski");
        d.Text1->setPlainText("Stan dobry");
        grabIfAsked(&d, "danebaza");
    }

    // "&Dalej >>": the first blank field is reported and gets the focus.
    void daneBazaValidation_data()
    {
        QTest::addColumn<QString>("numer");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("osoba");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The rows cover the check order number, then date, then person: the first blank field
        // wins, and a field of spaces alone counts as blank.
        QTest::newRow("all blank") << "" << "" << "" << "Nie wprowadzono numeru dokumentu." << "Text7";
        QTest::newRow("number of blanks") << "   " << "2026-01-01" << "Nowak" << "Nie wprowadzono numeru dokumentu."
                                          << "Text7";
        QTest::newRow("no date") << "S/1" << "" << "Nowak" << "Nie wprowadzono daty sprawdzenia." << "Text3";
        QTest::newRow("only the person missing") << "S/1" << "2026-01-01" << " "
                                                 << "Nie wprowadzono osoby sprawdzającej." << "Text4";
        QTest::newRow("complete") << "S/1" << "2026-01-01" << "Nowak" << "" << "";
        // DaneBaza tests the date only for being filled in, so any non-blank text passes here; its
        // format is checked only by the date pick.
        QTest::newRow("any date text passes") << "S/1" << "wczoraj" << "Nowak" << "" << "";
    }
    void daneBazaValidation()
    {
        QFETCH(QString, numer);
        QFETCH(QString, data);
        QFETCH(QString, osoba);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ScriptedMessenger msg;
        AppState state(&msg);
        // Starting from false lets an accepted window be told apart by DialogAccepted turning
        // true.
        state.handOver.DialogAccepted = false;
        DaneBaza d(state.db(), state.handOver, state.settings, state.sel);
        d.show();
        d.Text7->setText(numer);
        d.Text3->setText(data);
        d.Text4->setText(osoba);
        // The button gets the focus first, so Return goes to it as a real key press would.
        d.Command1->setFocus();
        QTest::keyClick(d.Command1, Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(msg.messages.isEmpty());
            QVERIFY(state.handOver.DialogAccepted);
            QVERIFY(d.isHidden());
            QVERIFY(d.measuringWindow() == nullptr);   // no tag "N": no measuring
            return;
        }
        // Exactly one message: validation stops at the first failure.
        QCOMPARE(msg.texts(), QStringList{message});
        // Icon kind, alignment and beep count are compared as the messenger records them for every
        // DaneBaza warning.
        QCOMPARE(msg.messages[0].iconKind, 16);
        QCOMPARE(msg.messages[0].title, kUwaga);
        QCOMPARE(msg.messages[0].alignment, 2);
        QCOMPARE(msg.beeps, 1);
        // A failed check keeps the window open and leaves DialogAccepted false.
        QVERIFY(d.isVisible());
        QVERIFY(!state.handOver.DialogAccepted);
        // The focus column names the box that must hold the focus after the warning.
        QCOMPARE(d.focusWidget()->objectName(), focus);
    }

    // Esc anywhere cancels, also with everything filled in; Enter on a button presses it; Enter in a
    // text box does nothing.
    void daneBazaKeys()
    {
        ScriptedMessenger msg;
        AppState state(&msg);
        // A fresh window per key target shares one AppState: a single-line box, the multi-line
        // remarks box and the OK button. All required fields are filled so Esc is shown to cancel
        // even when the input is valid.
        for (const char *where : {"Text7", "Text1", "Command1"}) {
            DaneBaza d(state.db(), state.handOver, state.settings, state.sel);
            d.show();
            d.Text7->setText("S/1");
            d.Text3->setText("2026-01-01");
            d.Text4->setText("Nowak");
            // Setting DialogAccepted to true first proves that Esc is what clears it.
            state.handOver.DialogAccepted = true;
            QTest::keyClick(d.findChild<QWidget *>(where), Qt::Key_Escape);
            QVERIFY2(!state.handOver.DialogAccepted, where);
            QVERIFY(d.isHidden());
        }
        DaneBaza d(state.db(), state.handOver, state.settings, state.sel);
        d.show();
        // Return in a single-line box must neither submit nor warn, even though every field here
        // is blank.
        QTest::keyClick(d.Text7, Qt::Key_Return);
        QTest::keyClick(d.Text4, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QVERIFY(msg.messages.isEmpty());
        QTest::keyClick(d.Text1, Qt::Key_Return);
        // In the multi-line remarks box Return inserts a newline instead of pressing a button.
        QCOMPARE(d.Text1->toPlainText(), QStringLiteral("\n"));
        state.handOver.DialogAccepted = true;
        // Return on the focused cancel button presses it, which clears DialogAccepted and hides
        // the window.
        QTest::keyClick(d.Command2, Qt::Key_Return);
        QVERIFY(!state.handOver.DialogAccepted);
        QVERIFY(d.isHidden());
    }

    // The date pick: a date of 10 characters opens the calendar on it, anything else is reported.
    void datePickOfTheHeaderWindows_data()
    {
        // Both header windows share the same date pick, opened either by clicking the picture or
        // by double-clicking the date box.
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("byImage");
        QTest::newRow("DaneBaza, picture") << "DaneBaza" << true;
        QTest::newRow("DaneBaza, double-click") << "DaneBaza" << false;
        QTest::newRow("PopSpr, picture") << "PopSpr" << true;
        QTest::newRow("PopSpr, double-click") << "PopSpr" << false;
    }
    void datePickOfTheHeaderWindows()
    {
        QFETCH(QString, window);
        QFETCH(bool, byImage);
        ScriptedMessenger msg;
        AppState state(&msg);
        // The unique_ptr owns whichever window is built, so one code path below can drive both; it
        // deletes through the QWidget base.
        std::unique_ptr<QWidget> w;
        QLineEdit *text3 = nullptr;
        QLabel *image1 = nullptr;
        if (window == "DaneBaza") {
            auto *d = new DaneBaza(state.db(), state.handOver, state.settings, state.sel);
            text3 = d->Text3;
            image1 = d->Image1;
            w.reset(d);
        } else {
            auto *p = new PopSpr(state.db(), state.handOver, state.sel);
            text3 = p->Text3;
            image1 = p->Image1;
            w.reset(p);
        }
        w->show();
        // Opens the pick the way the current data row asks for.
        auto open = [&] {
            if (byImage)
                QTest::mouseClick(image1, Qt::LeftButton);
            else
                QTest::mouseDClick(text3, Qt::LeftButton);
        };
        // "2026-3-5" has 8 characters, not 10, so no calendar opens, the warning shows and the box
        // keeps its text.
        text3->setText("2026-3-5");
        open();
        QCOMPARE(msg.texts(), QStringList{"Niepoprawny format daty.\nStosowany w programie format  RRRR-MM-DD"});
        QCOMPARE(msg.messages[0].iconKind, 16);
        QCOMPARE(msg.messages[0].title, kUwaga);
        QCOMPARE(msg.beeps, 1);
        QCOMPARE(text3->text(), QStringLiteral("2026-3-5"));

        // Clearing the recorded messages lets the second pick show that a valid date raises no
        // warning.
        msg.clear();
        text3->setText("2026-03-15");
        QDate seen;
        // The handler runs while the modal "DatePick" window is open: it records the date the
        // calendar opened on, picks 2 April 2026 and confirms with Command1.
        onModal([&](QWidget *cal) {
            auto *c = cal->findChild<QCalendarWidget *>("Calendar1");
            seen = c->selectedDate();
            c->setSelectedDate(QDate(2026, 4, 2));
            clickChild(cal, "Command1");
        }, "DatePick");
        open();
        // The driver's report explains a modal that never appeared or a handler that failed.
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(seen, QDate(2026, 3, 15));
        // The chosen date is written back in RRRR-MM-DD form, with leading zeros on month and day.
        QCOMPARE(text3->text(), QStringLiteral("2026-04-02"));
        QVERIFY(msg.messages.isEmpty());
    }

    // ---------------------------------------------------------------- PomiarInne

    // Rows without a gauge limit are hidden (caption, box, unit); the uncertainty always shows.
    void pomiarInneRows_data()
    {
        // The hidden column lists box names in row order; the force group is Text4, Text3 and
        // Text2, side force Text6 and repeatability Text5.
        QTest::addColumn<QStringList>("nullFields");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("every limit") << QStringList{} << QStringList{};
        QTest::newRow("no side force, no repeatability") << QStringList{"ZmianaW", "RozrzutW"}
                                                         << QStringList{"Text6", "Text5"};
        QTest::newRow("no force limits") << QStringList{"NaciskMin", "ZakresRN", "HisterezaN"}
                                         << QStringList{"Text4", "Text3", "Text2"};
        // Nulling NaciskMax alone hides no row in this window.
        QTest::newRow("NaciskMax alone does not matter") << QStringList{"NaciskMax"} << QStringList{};
    }
    void pomiarInneRows()
    {
        QFETCH(QStringList, nullFields);
        QFETCH(QStringList, hidden);
        ScriptedMessenger msg;
        AppState state(&msg);
        // The gauge goes into the shared selection before the window is built, since the window
        // reads its limits from there.
        state.sel.currentGauge = gaugeWith(nullFields);
        PomiarInne p(state.db(), state.handOver, state.sel);
        p.show();
        QCOMPARE(p.windowTitle(), QStringLiteral("Dodatkowe parametry"));
        QStringList captions, units, hiddenSeen;
        // Each row's caption and unit must hide or show together with its box, so a hidden row
        // leaves no stray text.
        for (const auto &r : p.rows()) {
            captions << r.caption->text();
            units << r.unit->text();
            QCOMPARE(r.caption->isHidden(), r.box->isHidden());
            QCOMPARE(r.unit->isHidden(), r.box->isHidden());
            if (r.box->isHidden())
                hiddenSeen << r.box->objectName();
        }
        // Captions and units are compared exactly, in row order, with the uncertainty row last.
        QCOMPARE(captions, (QStringList{"Nacisk pomiarowy (wartość maksymalna):", "Zakres rozrzutu nacisku:",
                                        "Histereza nacisku:", "Zmiana wskazań wywołana naciskiem bocznym:",
                                        "Rozrzutu wskazań:", "Niepewność pomiaru:"}));
        QCOMPARE(units, (QStringList{"[N]", "[N]", "[N]", "[µm]", "[µm]", "[µm]"}));
        QCOMPARE(hiddenSeen, hidden);
        // The ">>" buttons stay also beside hidden rows; the force button spans the three force rows.
        for (QPushButton *b : {p.SSPanel1, p.SSPanel2, p.SSPanel3}) {
            QVERIFY(b->isVisible());
            QCOMPARE(b->text(), QStringLiteral(">>"));
        }
        // The first button's top meets Text4 and its bottom meets Text2, so it spans the three
        // force rows.
        QCOMPARE(p.SSPanel1->geometry().top(), p.Text4->geometry().top());
        QCOMPARE(p.SSPanel1->geometry().bottom(), p.Text2->geometry().bottom());
        QCOMPARE(p.SSPanel2->geometry().top(), p.Text6->geometry().top());
        QCOMPARE(p.SSPanel3->geometry().top(), p.Text5->geometry().top());
        QCOMPARE(p.Command1->text(), QStringLiteral("&Zapisz"));
        QCOMPARE(p.Command2->text(), QStringLiteral("&Anuluj"));
        // Only the fully shown row is captured, with sample values typed using a decimal comma.
        if (hidden.isEmpty() && nullFields.isEmpty()) {
            p.Text4->setText("1,25");
            p.Text1->setText("0,8");
            grabIfAsked(&p, "pomiarinne");
        }
    }

    // "&Zapisz" tests the visible boxes in order; the uncertainty only when it is not empty.
    void pomiarInneValidation_data()
    {
        QTest::addColumn<QStringList>("nullFields");
        QTest::addColumn<QStringList>("values");   // Text4, Text3, Text2, Text6, Text5, Text1
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The baseline is valid; with copies it and replaces the value at one index, so each row
        // breaks exactly one box.
        const QStringList ok{"1", "0,1", "0,2", "3", "1", ""};
        auto with = [&](int i, const QString &v) {
            QStringList l = ok;
            l[i] = v;
            return l;
        };
        QTest::newRow("empty force") << QStringList{} << with(0, "")
                                     << "Nieprawidłowa wartość NACISKU POMIAROWEGO - Popraw !" << "Text4";
        // With every box wrong, only the first box in order is reported.
        QTest::newRow("all empty: the first") << QStringList{} << QStringList{"", "", "", "", "", "x"}
                                              << "Nieprawidłowa wartość NACISKU POMIAROWEGO - Popraw !" << "Text4";
        QTest::newRow("force spread") << QStringList{} << with(1, "a")
                                      << "Nieprawidłowa wartość ZAKRESU ROZRZUTU NACISKU - Popraw !" << "Text3";
        QTest::newRow("force hysteresis") << QStringList{} << with(2, "")
                                          << "Nieprawidłowa wartość HISTEREZY NACISKU - Popraw !" << "Text2";
        QTest::newRow("side force") << QStringList{} << with(3, "?")
                                    << "Nieprawidłowa wartość ZMIANY WSKAZAŃ WYWOŁANEJ NACISKIEM BOCZNYM - Popraw !"
                                    << "Text6";
        QTest::newRow("repeatability") << QStringList{} << with(4, "")
                                       << "Nieprawidłowa wartość ZAKRESU ROZRZUTU WSKAZAŃ - Popraw !" << "Text5";
        QTest::newRow("uncertainty not a number") << QStringList{} << with(5, "x")
                                                  << "Nieprawidłowa wartość NIEPEWNOŚCI POMIARU - Popraw !" << "Text1";
        // "1e39" reads as a number but is still rejected as too large for the record.
        QTest::newRow("too large for the record") << QStringList{} << with(0, "1e39")
                                                  << "Nieprawidłowa wartość NACISKU POMIAROWEGO - Popraw !" << "Text4";
        // An empty uncertainty is accepted, while the other visible boxes must hold numbers.
        QTest::newRow("empty uncertainty passes") << QStringList{} << ok << "" << "";
        // Boxes of hidden rows are left empty here and still pass, because only visible boxes are
        // tested.
        QTest::newRow("hidden rows are not tested") << QStringList{"ZmianaW", "RozrzutW"}
                                                    << QStringList{"1", "0,1", "0,2", "", "", ""} << "" << "";
    }
    void pomiarInneValidation()
    {
        QFETCH(QStringList, nullFields);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ScriptedMessenger msg;
        AppState state(&msg);
        state.sel.currentGauge = gaugeWith(nullFields);
        state.handOver.DialogAccepted = false;
        PomiarInne p(state.db(), state.handOver, state.sel);
        p.show();
        // The box order matches the order of the values column.
        const QList<QLineEdit *> boxes{p.Text4, p.Text3, p.Text2, p.Text6, p.Text5, p.Text1};
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(values[i]);
        // Return is sent straight to the save button.
        QTest::keyClick(p.Command1, Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(msg.messages.isEmpty());
            QVERIFY(state.handOver.DialogAccepted);
            // On success the window hides and DialogAccepted turns true.
            QVERIFY(p.isHidden());
            return;
        }
        QCOMPARE(msg.texts(), QStringList{message});
        QCOMPARE(msg.messages[0].iconKind, 16);
        QCOMPARE(msg.messages[0].title, kUwaga);
        QCOMPARE(msg.beeps, 1);
        QVERIFY(!state.handOver.DialogAccepted);
        QVERIFY(p.isVisible());
        QCOMPARE(p.focusWidget()->objectName(), focus);
    }

    // "&Anuluj" (or Esc) asks; NIE keeps the window and what its ">>" windows saved, TAK forgets that
    // (none of it was stored) and touches nothing in the database.
    void pomiarInneCancel_data()
    {
        // Both ways of cancelling must behave the same.
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Anuluj") << false;
        QTest::newRow("Esc") << true;
    }
    void pomiarInneCancel()
    {
        QFETCH(bool, byEsc);
        Fixture f;
        // Fixture stores a gauge and one check; current is one more than that check's id, and the
        // assertions below show no InnePomiary rows end up under it.
        const qint64 gaugeId = f.addGauge();
        const qint64 other = f.addCheck(gaugeId, {0, 1}, {0, 1});
        const qint64 current = other + 1;
        // This one InnePomiary row belongs to the other check and must survive the cancel.
        QVERIFY(f.db().insert("InnePomiary", Record().set("ID", gaugeId).set("IDid", other).set("Kat", 1)));
        f.state.sel.currentGauge = gaugeWith({});
        f.state.sel.CurrentCheckId = current;
        f.state.handOver.DialogAccepted = true;
        PomiarInne p(f.state.db(), f.state.handOver, f.state.sel);
        // Two Kat 1 measurements are held in the window's memory only, as a ">>" window would have
        // left them.
        p.extraMeasurements().replace({1}, {Record().set("Kat", 1).set("P1", 0.5), Record().set("Kat", 1).set("P1", 1)});
        p.show();
        auto cancel = [&] {
            if (byEsc)
                QTest::keyClick(p.Text4, Qt::Key_Escape);
            else
                p.Command2->click();
        };
        // The scripted answers are used in order: NIE for the first question, TAK for the second.
        f.msg.answer({Messenger::NIE, Messenger::TAK});
        cancel();
        // After NIE the window stays open, DialogAccepted keeps its value and both held
        // measurements remain.
        QVERIFY(p.isVisible());
        QVERIFY(f.state.handOver.DialogAccepted);
        QCOMPARE(p.extraMeasurements().saved(1).size(), 2);
        cancel();
        // After TAK the window hides, DialogAccepted turns false and the held measurements are
        // dropped.
        QVERIFY(p.isHidden());
        QVERIFY(!f.state.handOver.DialogAccepted);
        QVERIFY(!p.extraMeasurements().changed());
        // No rows exist for the current check, and the other check still has its one row.
        QCOMPARE(countExtra(f, current), 0);
        QCOMPARE(countExtra(f, other), 1);
        // Both questions have the same text, icon and title, and both are recorded as questions.
        QCOMPARE(f.msg.messages.size(), 2);
        for (const Message &m : f.msg.messages) {
            QVERIFY(m.question);
            QCOMPARE(m.text, QStringLiteral("Czy jesteś pewien, że mam przerwać pomiary?"));
            QCOMPARE(m.iconKind, 16);
            QCOMPARE(m.title, kUwaga);
        }
    }

    // ---------------------------------------------------------------- PopSpr

    void popSprControls()
    {
        ScriptedMessenger msg;
        AppState state(&msg);
        // Every limit is set, so all seven rows show.
        auto p = filledPopSpr(state);
        QCOMPARE(p->windowTitle(), QStringLiteral("Popraw sprawdzenie"));
        QCOMPARE(p->frameNaglowek->title(), QStringLiteral("Nagłówek"));
        QCOMPARE(p->framePomiary->title(), QStringLiteral("Pomiary"));
        QStringList captions, units;
        for (const auto &r : p->rows()) {
            captions << r.caption->text();
            units << r.unit->text();
        }
        // PopSpr adds a seventh row for the angular tip force, which PomiarInne does not have.
        QCOMPARE(captions, (QStringList{"Nacisk pomiarowy (wartość maksymalna):", "Zakres rozrzutu nacisku:",
                                        "Histereza nacisku:", "Zmiana wskazań wywołana naciskiem bocznym:",
                                        "Rozrzut wskazań:", "Niepewność pomiaru:",
                                        "Zmiana położenia kątowego końcówki (diatest):"}));
        QCOMPARE(units, (QStringList{"[N]", "[N]", "[N]", "[µm]", "[µm]", "[µm]", "[N]"}));
        // The header boxes keep the same limits as in DaneBaza: 20, 20 and 10 characters.
        QCOMPARE(p->Text4->maxLength(), 20);
        QCOMPARE(p->Text7->maxLength(), 20);
        QCOMPARE(p->Text3->maxLength(), 10);
        for (QPushButton *b : {p->SSPanel1, p->SSPanel2, p->SSPanel3, p->SSPanel4})
            QVERIFY(b->isVisible());
        // The fourth ">>" button sits beside the angular force box Text11.
        QCOMPARE(p->SSPanel4->geometry().top(), p->Text11->geometry().top());
        QCOMPARE(p->Text2->text(), QStringLiteral("1,1"));
        QCOMPARE(p->Text5->text(), QStringLiteral("2"));
        grabIfAsked(p.get(), "popspr");

        // No force limits: those rows hide and leave Null.
        auto q = filledPopSpr(state, {"NaciskMax", "ZakresRN", "HisterezaN"});
        QVERIFY(q->Text2->isHidden() && q->Text8->isHidden() && q->Text6->isHidden());
        QVERIFY(q->Text2->text().isEmpty());
        // changes turns hidden rows into Null even though the check held 1.1, 0.2 and 0.1, keeps
        // visible rows as typed, and gives Null for uncertainty and angular force because their
        // boxes stay empty.
        const Record c = q->changes();
        QVERIFY(c.isNull("Nacisk") && c.isNull("ZakresRN") && c.isNull("HisterezaN"));
        QCOMPARE(c.text("ZmianaW"), QStringLiteral("2"));
        QVERIFY(c.isNull("NiepPom") && c.isNull("SilaK"));
        QCOMPARE(c.text("Op9"), QStringLiteral("uwagi"));
        grabIfAsked(q.get(), "popspr-hidden");
    }

    // Sprawdz stops at the first failure in its order; only the last two beep.
    void popSprValidation_data()
    {
        // Edits come in box name and text pairs, applied over the valid filled window.
        QTest::addColumn<QStringList>("edits");   // pairs: box, text
        QTest::addColumn<QStringList>("nullLimits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("beeps");
        // The test fills uncertainty and angular force with "0,5" and "0,3" first, so the valid
        // row exercises every box.
        QTest::newRow("valid") << QStringList{} << QStringList{} << "" << "" << 0;
        // Both optional boxes may be empty.
        QTest::newRow("empty uncertainty and angular force") << QStringList{"Text10", "", "Text11", ""}
                                                             << QStringList{} << "" << "" << 0;
        QTest::newRow("1 number") << QStringList{"Text7", ""} << QStringList{}
                                  << "Nie wprowadzono pola NUMERU DOKUMENTU - Popraw !!!" << "Text7" << 0;
        // 2024-02-30 has the right form but is not a real date, so it fails like a date in another
        // form.
        QTest::newRow("2 date 2024-02-30") << QStringList{"Text3", "2024-02-30"} << QStringList{}
                                           << "Niepoprawnie wprowadzono pole DATA SPRAWDZENIA - Popraw !!!" << "Text3"
                                           << 0;
        QTest::newRow("2 date in another form") << QStringList{"Text3", "15.03.2026"} << QStringList{}
                                                << "Niepoprawnie wprowadzono pole DATA SPRAWDZENIA - Popraw !!!"
                                                << "Text3" << 0;
        QTest::newRow("3 person") << QStringList{"Text4", ""} << QStringList{}
                                  << "Nie wprowadzono pole OSOBA SPRAWDZAJĄCA - Popraw !!!" << "Text4" << 0;
        QTest::newRow("4 repeatability") << QStringList{"Text1", "x"} << QStringList{}
                                         << "Niepoprawnie wprowadzono pole ZAKRES ROZRZUTU WSKAZAŃ - Popraw !!!"
                                         << "Text1" << 0;
        QTest::newRow("5 side force") << QStringList{"Text5", ""} << QStringList{}
                                      << "Niepoprawnie wprowadzono pole ZMIANA WSKAZAŃ - Popraw !!!" << "Text5" << 0;
        QTest::newRow("6 force") << QStringList{"Text2", ""} << QStringList{}
                                 << "Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU - Popraw !!!" << "Text2"
                                 << 0;
        QTest::newRow("7 force hysteresis") << QStringList{"Text6", "a"} << QStringList{}
                                            << "Niepoprawnie wprowadzono pole HISTEREZA NACISKU - Popraw !!!" << "Text6"
                                            << 0;
        QTest::newRow("8 force spread") << QStringList{"Text8", ""} << QStringList{}
                                        << "Niepoprawnie wprowadzono pole ZAKRES ROZRZUTU NACISKU - Popraw !!!"
                                        << "Text8" << 0;
        // Only the uncertainty and angular force warnings beep, and their text ends with "Popraw."
        // instead of "Popraw !!!".
        QTest::newRow("9 uncertainty") << QStringList{"Text10", "x"} << QStringList{}
                                       << "Nieprawidłowa wartość NIEPEWNOŚCI POMIARU - Popraw." << "Text10" << 1;
        // "1,2,3" holds two commas, so it does not read as a number.
        QTest::newRow("10 angular force") << QStringList{"Text11", "1,2,3"} << QStringList{}
                                          << "Nieprawidłowa wartość SIŁY NIEZBĘDNEJ DO ZMIANY POŁOŻENIA KĄTOWEGO "
                                             "KOŃCÓWKI POMIAROWEJ - Popraw."
                                          << "Text11" << 1;
        // The last rows break two boxes at once to prove which one is checked first.
        QTest::newRow("order: number before angular force") << QStringList{"Text11", "x", "Text7", ""} << QStringList{}
                                                            << "Nie wprowadzono pola NUMERU DOKUMENTU - Popraw !!!"
                                                            << "Text7" << 0;
        QTest::newRow("order: repeatability before force") << QStringList{"Text2", "", "Text1", ""} << QStringList{}
                                                           << "Niepoprawnie wprowadzono pole ZAKRES ROZRZUTU WSKAZAŃ - "
                                                              "Popraw !!!"
                                                           << "Text1" << 0;
        // With every limit except NaciskMin null, the hidden rows are skipped and the window
        // saves.
        QTest::newRow("hidden rows are not tested") << QStringList{}
                                                    << QStringList{"NaciskMax", "ZakresRN", "HisterezaN", "ZmianaW",
                                                                   "RozrzutW"}
                                                    << "" << "" << 0;
    }
    void popSprValidation()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, nullLimits);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, beeps);
        ScriptedMessenger msg;
        AppState state(&msg);
        auto p = filledPopSpr(state, nullLimits);
        p->Text10->setText("0,5");
        p->Text11->setText("0,3");
        // i + 1 < size stops at the last full pair, so an odd trailing name would be ignored.
        for (int i = 0; i + 1 < edits.size(); i += 2)
            p->findChild<QLineEdit *>(edits[i])->setText(edits[i + 1]);
        state.handOver.DialogAccepted = false;
        QTest::keyClick(p->Command1, Qt::Key_Return);
        // "&Zapisz" sets DialogAccepted before testing; it stays so while the window is open.
        QVERIFY(state.handOver.DialogAccepted);
        if (message.isEmpty()) {
            QVERIFY(msg.messages.isEmpty());
            QVERIFY(p->isHidden());
            return;
        }
        QCOMPARE(msg.texts(), QStringList{message});
        QCOMPARE(msg.messages[0].iconKind, 16);
        QCOMPARE(msg.messages[0].title, kUwaga);
        QCOMPARE(msg.beeps, beeps);
        QVERIFY(p->isVisible());
        QCOMPARE(p->focusWidget()->objectName(), focus);
    }

    void popSprCancel()
    {
        ScriptedMessenger msg;
        AppState state(&msg);
        auto p = filledPopSpr(state);
        p->Text7->setText("");
        state.handOver.DialogAccepted = true;
        // Esc in the remarks box cancels even with the document number blank: no warning and no
        // validation.
        QTest::keyClick(p->Text9, Qt::Key_Escape);
        QVERIFY(!state.handOver.DialogAccepted);
        QVERIFY(p->isHidden());
        QVERIFY(msg.messages.isEmpty());
        // A second filled window shows that the cancel button does the same.
        auto q = filledPopSpr(state);
        state.handOver.DialogAccepted = true;
        q->Command2->click();
        QVERIFY(!state.handOver.DialogAccepted);
        QVERIFY(q->isHidden());
    }
};

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestCheckWindows)
#include "test_checkwindows.moc"
