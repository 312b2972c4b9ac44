// The gauge commands and the editor EdCzuj: validation, new gauge with the copy of its set's
// limits, correction, deletion with everything that belongs to the gauge.
#include "app/appstate.h"
#include "app/edczuj.h"
#include "app/gaugelistmodel.h"
#include "app/gaugecommands.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "fixture.h"
#include "modaldriver.h"
#include "store/requirementsets.h"
#include "testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QTableView>
#include <QtTest>

namespace {

qint64 count(Database &db, const QString &table, qint64 id)
{
    return db.selectOne(QStringLiteral("SELECT count(*) AS n FROM %1 WHERE ID = ?").arg(table), {id})->integer("n");
}

template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Puts into each of the seven fields checked on saving a value that passes its check, so a test
// can spoil one field and see only that field's notice. The graduation "0,01" uses a decimal comma
// and matches the set that the tests add with addRequirementSet(0.01), so saving finds that set's
// limits.
void fillValid(EdCzuj *e)
{
    e->Text1->setText("E-1");
    e->Text2->setText("F-1");
    e->Text3->setText("10");
    e->Combo1->setEditText("0,01");
    e->Text4->setText("Mitutoyo");
    e->Text5->setText("100");
    e->XPText1->setText("100");
}

// Runs `act` on the editor that `command` opens.
void onEditor(const std::function<void(EdCzuj *)> &act)
{
    // The handler is queued before the command is called, because the command then waits in the
    // modal editor until `act` closes it by saving or cancelling. qobject_cast yields a null
    // pointer if the modal window is not an EdCzuj, so a wrong window shows up as a crash inside
    // `act`, not as a silent pass.
    onModal([act](QWidget *w) { act(qobject_cast<EdCzuj *>(w)); }, "EdCzuj");
}

} // namespace

// Each slot builds its own Fixture, so the database, the requirement sets and the recorded
// messages start empty in every test. init() resets the modal driver so that a handler a failed
// test left unused cannot answer the next test's dialog.
class TestGaugeEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    void init() { modalDriver().reset(); }

    // Each press of "&Zapisz" reports the first field still wrong, in this order, with the focus there.
    void validationOrder()
    {
        Fixture f;
        // One requirement set must exist; without it the new-gauge command refuses before the
        // editor opens, as newGaugeNeedsARequirementSet shows.
        f.addRequirementSet(0.01);
        Merolin &w = f.window();
        // An entry pairs the notice expected on one press with the field that must then hold the
        // focus, and names the field the loop mends before the next press. The table order is
        // therefore the order of the checks under test.
        struct Step {
            const char *fix;        // the field put right after this step's notice
            const char *message;
            const char *focus;
        };
        // After the field of step i is mended, press i+1 may only report the next field. If the
        // editor checked in another order, both the texts and the focus list would differ from
        // these columns.
        const Step steps[] = {
            {"Text1", "Nie wprowadzono NUMERU KATALOGOWEGO - Popraw.", "Text1"},
            {"Text2", "Nie wprowadzono NUMERU FABRYCZNEGO - Popraw.", "Text2"},
            {"Text3", "ZAKRES WSKAZAŃ nie jest liczbą - Popraw.", "Text3"},
            {"Combo1", "DZIAŁKA ELEMENTARNA nie jest liczbą - Popraw.", "Combo1"},
            {"Text4", "Nie wprowadzono PRODUCENTA - Popraw.", "Text4"},
            {"Text5", "Nie wprowadzono SKOKU SPRAWDZANIA - Popraw.", "Text5"},
            {"XPText1", "Nie wprowadzono WYMIARU OBROTU - Popraw.", "XPText1"},
        };
        // Collects the object name of the focused widget after each press, or an empty string when
        // nothing has focus, for comparison with the focus column of the table.
        QStringList focus;
        onEditor([&](EdCzuj *e) {
            // Everything wrong at once; blanks of spaces count as empty.
            e->Text1->setText("   ");
            e->Text2->clear();
            e->Text3->setText("dziesięć");
            e->Combo1->setEditText("x");
            e->Text4->clear();
            e->Text5->clear();
            e->XPText1->setText("obrót");
            // Each pass presses save once, records where the focus went, and only then mends the
            // field named in the step. So the next press sees every earlier field already right.
            for (const Step &s : steps) {
                e->SSCommand1->click();
                focus << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
                QWidget *fix = e->findChild<QWidget *>(s.fix);
                // Range, step and revolution must be numbers, so they get "100". The other line
                // edits only need to be non-empty, so "abc" is enough. The only combo is mended
                // with a decimal point, while fillValid uses a comma. The final save below
                // succeeds, so both separators are accepted.
                if (auto *le = qobject_cast<QLineEdit *>(fix))
                    le->setText(QString(s.fix) == "Text3" || QString(s.fix) == "Text5" || QString(s.fix) == "XPText1"
                                    ? "100" : "abc");
                else
                    qobject_cast<QComboBox *>(fix)->setEditText("0.01");
            }
            // Seven refused presses must leave the editor open. The eighth press finds everything
            // right, saves and closes it, which ends nowy.
            QVERIFY(e->isVisible());
            e->SSCommand1->click();
        });
        // Cleared just before the command, so only the notices of this command are compared below.
        f.msg.clear();
        w.gaugeCommands()->nowy();
        // report() is printed as the failure text when the driver's ok() is false. done() is then
        // checked separately.
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QStringList expected, expectedFocus;
        for (const Step &s : steps) {
            expected << QString::fromUtf8(s.message);
            expectedFocus << s.focus;
        }
        // Exactly seven notices and seven beeps, one of each per refused press, and none from the
        // final successful save.
        QCOMPARE(f.msg.texts(), expected);
        QCOMPARE(focus, expectedFocus);
        QCOMPARE(f.msg.beeps, 7);
        // Every validation notice carries the same icon kind, title and alignment values.
        for (const Message &m : f.msg.messages) {
            QCOMPARE(m.iconKind, 16);
            QCOMPARE(m.title, QStringLiteral("UWAGA !!!"));
            QCOMPARE(m.alignment, 2);
        }
        // The eighth press accepted the dialog and stored a row with ID 1, the ID the new gauge
        // gets in an empty register.
        QVERIFY(f.state.handOver.DialogAccepted);
        QCOMPARE(count(f.db(), "Baza", 1), 1);
    }

    // Values the fields cannot hold are refused in the editor; nothing is stored.
    void unstorableValuesAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("step with a fraction") << "Text5" << "2,5"
            << "Wartości „2,5” nie można zapisać w polu SKOK PRZY SPRAWDZANIU (to nie jest liczba całkowita) - Popraw.";
        QTest::newRow("step with letters") << "Text5" << "sto"
            << "Wartości „sto” nie można zapisać w polu SKOK PRZY SPRAWDZANIU (to nie jest liczba całkowita) - Popraw.";
        QTest::newRow("revolution beyond SMALLINT") << "XPText1" << "40000"
            << "Wartości „40000” nie można zapisać w polu JEDEN OBRÓT TO (dozwolone są liczby od -32768 do 32767) - Popraw.";
        // Beyond the 32-bit range is no number at all.
        QTest::newRow("range beyond a 32-bit number") << "Text3" << "1e39"
            << "ZAKRES WSKAZAŃ nie jest liczbą - Popraw.";
        QTest::newRow("negative range") << "Text3" << "-10" << "ZAKRES WSKAZAŃ musi być liczbą dodatnią - Popraw.";
        QTest::newRow("range 0") << "Text3" << "0,0" << "ZAKRES WSKAZAŃ musi być liczbą dodatnią - Popraw.";
        QTest::newRow("negative step") << "Text5" << "-100" << "SKOK SPRAWDZANIA musi być liczbą dodatnią - Popraw.";
        QTest::newRow("step 0") << "Text5" << "0" << "SKOK SPRAWDZANIA musi być liczbą dodatnią - Popraw.";
    }
    // Fills the editor validly and spoils one box. It presses save once, reads visibility and
    // focus while the dialog is still up, then cancels with SSCommand2 so that nowy returns.
    void unstorableValuesAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Fixture f;
        f.addRequirementSet(0.01);
        Merolin &w = f.window();
        bool stayedOpen = false;
        QString focus;
        onEditor([&](EdCzuj *e) {
            fillValid(e);
            e->findChild<QLineEdit *>(box)->setText(value);
            e->SSCommand1->click();
            // Read here and not after nowy returns, because SSCommand2 closes the editor and the
            // focus moves away with it.
            stayedOpen = e->isVisible();
            focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            e->SSCommand2->click();
        });
        f.msg.clear();
        w.gaugeCommands()->nowy();
        QVERIFY(modalDriver().done());
        QVERIFY(stayedOpen);
        QCOMPARE(focus, box);
        QCOMPARE(f.msg.texts(), QStringList{message});
        // A cancel after a refused save leaves DialogAccepted false and Baza without rows.
        QVERIFY(!f.state.handOver.DialogAccepted);
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 0);
    }

    // The fixture adds no requirement set, so the command must stop with its notice before any
    // editor is created.
    void newGaugeNeedsARequirementSet()
    {
        Fixture f;
        Merolin &w = f.window();
        // This handler cancels the editor if one opens. Here it only detects whether one opens at
        // all.
        onModal([](QWidget *e) { clickChild(e, "SSCommand2"); }, "EdCzuj", 300);
        w.btnCzujnikNowy->click();
        // One handler still pending means no EdCzuj was shown. reset() then drops it so it cannot
        // answer a later dialog.
        QCOMPARE(modalDriver().pending(), 1);   // the editor never opened
        modalDriver().reset();
        QCOMPARE(f.msg.texts(),
                 QStringList{"Nie zdefiniowano wymagań dla czujników. Przed dopisaniem czujnika do wykazu należy "
                             "zdefiniować przynajmniej jeden zestaw wymagań - Przerywam !"});
    }

    // A new gauge: its typed fields, the next ID, and the fourteen limits of its graduation's set.
    void newGaugeCopiesItsSet_data()
    {
        QTest::addColumn<bool>("autoEval");   // the set's CzySprawdzAuto (stored -1 / 0)
        QTest::newRow("automatic evaluation off") << false;
        QTest::newRow("automatic evaluation on") << true;
    }
    // Two sets, for 0.01 and 0.002, and an existing gauge with ID 41. The new gauge must get ID
    // 42, one past the highest, and take every limit of the 0.002 set, the graduation picked in
    // the editor.
    void newGaugeCopiesItsSet()
    {
        QFETCH(bool, autoEval);
        Fixture f;
        f.addRequirementSet(0.01);
        Record limits;
        limits.set("RozrzutW", 1.5).set("ZmianaW", 2.5).set("NaciskMax", 2.2).set("NaciskMin", 0.7)
            .set("HisterezaN", 0.4).set("ZakresRN", 0.3).set("Histereza", 4).set("BladP", 20).set("Blad2", 15)
            .set("Blad1", 10).set("Blad05", 7).set("Blad01", 4).set("GranO", 9).set("CzySprawdzAuto", autoEval)
            .set("NiepPom", 0.9);
        f.addRequirementSet(0.002, limits);
        f.addGauge(Record().set("ID", 41));
        Merolin &w = f.window();
        QStringList graduations;
        onEditor([&](EdCzuj *e) {
            // The defaults of a new gauge: this title, 100 in XPText1 and "0" shown in Combo2.
            QCOMPARE(e->windowTitle(), QStringLiteral("Nowy czujnik"));
            QCOMPARE(e->XPText1->text(), QStringLiteral("100"));
            QCOMPARE(e->Combo2->currentText(), QStringLiteral("0"));
            // Combo1 lists one graduation per requirement set, with a decimal comma: "0,01", then
            // "0,002".
            for (int i = 0; i < e->Combo1->count(); ++i)
                graduations << e->Combo1->itemText(i);
            e->Text1->setText("EW 7");
            e->Text2->setText("FB 9");
            e->Text3->setText("0,8");
            // Index 1 picks "0,002", so DzialkaE becomes 0.002 and the second set's limits are
            // copied. Combo2 index 2 is stored as FormatDanych 2, and the ticked XPCheck1 as CzyO
            // 1.
            e->Combo1->setCurrentIndex(1);
            e->Combo2->setCurrentIndex(2);
            e->Text4->setText("Łódzkie ZPM");
            e->Text5->setText("20");
            e->XPText1->setText("200");
            e->XPCheck1->setChecked(true);
            e->SSCommand1->click();
        });
        w.gaugeCommands()->nowy();
        QVERIFY(modalDriver().done());
        QCOMPARE(graduations, QStringList({"0,01", "0,002"}));
        // Fails with a null dereference if the row was stored under any ID other than 42.
        const Record g = *f.db().selectOne("SELECT * FROM Baza WHERE ID = 42");
        QCOMPARE(g.text("Numer"), QStringLiteral("EW 7"));
        QCOMPARE(g.text("NumerF"), QStringLiteral("FB 9"));
        QCOMPARE(float(g.num("Zakres")), 0.8f);
        QCOMPARE(float(g.num("DzialkaE")), 0.002f);
        QCOMPARE(g.text("Producent"), QStringLiteral("Łódzkie ZPM"));
        QCOMPARE(g.integer("Skok"), 20);
        QCOMPARE(g.integer("FormatDanych"), 2);
        QCOMPARE(g.integer("SnaO"), 200);
        QCOMPARE(g.integer("CzyO"), 1);
        // CzySprawdzAuto is stored as -1 for a true flag and 0 for false. The other copied limits
        // must equal the set's values when compared as floats.
        for (const QString &field : requirementsets::copiedFields()) {
            if (field == "CzySprawdzAuto")
                QCOMPARE(g.integer(field), autoEval ? -1 : 0);
            else
                QCOMPARE(float(g.num(field)), float(limits.num(field)));
        }
        QVERIFY(g.isNull("NiepPom"));
        // The register view reloaded after saving: the gauge with ID 41 and the new one.
        QCOMPARE(w.registerView()->model()->rowCount(), 2);
    }

    // Every field passes the editor's checks, but no requirement set has the graduation 0.05. The
    // command ends with its own notice and Baza keeps no row.
    void newGaugeWithAGraduationWithoutSet()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        Merolin &w = f.window();
        onEditor([](EdCzuj *e) {
            fillValid(e);
            e->Combo1->setEditText("0,05");
            e->SSCommand1->click();
        });
        w.gaugeCommands()->nowy();
        QVERIFY(modalDriver().done());
        QCOMPARE(f.msg.texts(),
                 QStringList{"Nie znaleziono wymagań dla czujnika o podanej działce elementarnej - Przerywam !"});
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 0);
    }

    // Correcting a gauge: range, graduation and step are hidden and stay as they were.
    void correctGauge()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        // Two gauges are stored. The second one is given its own range, step, presentation and
        // revolution values, which the editor must show or keep.
        f.addGauge();
        f.addGauge(Record().set("Zakres", 5).set("Skok", 50).set("FormatDanych", 2).set("SnaO", 200).set("CzyO", 1));
        Merolin &w = f.window();
        w.registerView()->grid()->setCurrentIndex(w.registerView()->model()->index(1, 1));
        // The range, graduation and step boxes and their labels and unit labels. None of them may
        // be shown when correcting.
        const QStringList hidden{"Text3", "Combo1", "Text5", "LabelText3", "LabelCombo1", "LabelText5", "UnitText3",
                                 "UnitCombo1", "UnitText5"};
        onEditor([&](EdCzuj *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Popraw czujnik"));
            for (const QString &name : hidden)
                QVERIFY2(e->findChild<QWidget *>(name)->isHidden(), qPrintable(name));
            QCOMPARE(e->Text1->text(), QStringLiteral("E2"));
            QCOMPARE(e->Text2->text(), QStringLiteral("F2"));
            QCOMPARE(e->Text4->text(), QStringLiteral("Mitutoyo"));
            // The visible fields start from the stored gauge: SnaO 200 in XPText1, CzyO 1 as a
            // ticked box, and FormatDanych 2 as Combo2 index 2.
            QCOMPARE(e->XPText1->text(), QStringLiteral("200"));
            QVERIFY(e->XPCheck1->isChecked());
            QCOMPARE(e->Combo2->currentIndex(), 2);
            e->Text1->setText("E2-nowy");
            e->Text4->setText("Tesa");
            e->Combo2->setCurrentIndex(0);
            e->XPCheck1->setChecked(false);
            e->SSCommand1->click();
        });
        w.btnCzujnikPopraw->click();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QVERIFY(f.msg.messages.isEmpty());
        const Record g = *f.db().selectOne("SELECT * FROM Baza WHERE ID = 2");
        QCOMPARE(g.text("Numer"), QStringLiteral("E2-nowy"));
        QCOMPARE(g.text("Producent"), QStringLiteral("Tesa"));
        // Combo2 index 0 and the cleared box are stored as FormatDanych 0 and CzyO 0. Zakres 5,
        // Skok 50 and DzialkaE 0.01 keep their stored values because their boxes were hidden.
        QCOMPARE(g.integer("FormatDanych"), 0);
        QCOMPARE(g.integer("CzyO"), 0);
        QCOMPARE(g.num("Zakres"), 5.0);
        QCOMPARE(g.integer("Skok"), 50);
        QCOMPARE(float(g.num("DzialkaE")), 0.01f);
        // The other gauge, ID 1, keeps its number, so the update wrote one row only.
        QCOMPARE(f.db().selectOne("SELECT * FROM Baza WHERE ID = 1")->text("Numer"), QStringLiteral("E1"));
    }

    // "&Popraw" writes exactly the selected gauge, whatever its ID (Null, or shared with another
    // gauge), and says so when the write reached no gauge.
    void correctionReachesExactlyTheSelectedGauge_data()
    {
        QTest::addColumn<QVariant>("id");   // of the selected gauge "FB"; the other one "FA" has 7
        QTest::addColumn<bool>("gone");      // "FB" is deleted while the editor is open
        QTest::newRow("own ID") << QVariant(8) << false;
        QTest::newRow("Null ID") << QVariant() << false;
        QTest::newRow("ID of another gauge") << QVariant(7) << false;
        QTest::newRow("gauge gone") << QVariant(7) << true;
    }
    // Gauge "FA" has ID 7 and gauge "FB" has the row's ID, which may be Null or also 7. In every
    // row "FA" must stay untouched, so the write cannot go by the ID alone.
    void correctionReachesExactlyTheSelectedGauge()
    {
        QFETCH(QVariant, id);
        QFETCH(bool, gone);
        Fixture f;
        f.addGauge(Record().set("ID", 7).set("NumerF", "FA").set("Numer", "EA"));
        f.addGauge(Record().set("ID", id).set("NumerF", "FB").set("Numer", "EB"));
        f.window();
        // Selects by NumerF, because the ID cannot tell the two gauges apart in the Null and
        // shared-ID rows.
        f.selectGauge("FB");
        onEditor([&](EdCzuj *e) {
            QCOMPARE(e->Text2->text(), QStringLiteral("FB"));
            e->Text1->setText("EB-nowy");
            if (gone)
                QVERIFY(f.db().exec("DELETE FROM Baza WHERE NumerF = 'FB'"));
            e->SSCommand1->click();
        });
        f.msg.clear();
        f.window().btnCzujnikPopraw->click();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // "FA" keeps its Numer in every row, even when "FB" had ID 7 or no longer exists.
        QCOMPARE(f.db().selectOne("SELECT Numer FROM Baza WHERE NumerF = 'FA'")->text("Numer"), QStringLiteral("EA"));
        if (gone) {
            // The notice puts the reason after a "\r" and in parentheses. Only "FA" remains in
            // Baza.
            QCOMPARE(f.msg.texts(),
                     QStringList{"Nie zapisano zmian czujnika.\r(Czujnik nie istnieje już w bazie danych.)"});
            QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 1);
        } else {
            QVERIFY(f.msg.messages.isEmpty());
            QCOMPARE(f.db().selectOne("SELECT Numer FROM Baza WHERE NumerF = 'FB'")->text("Numer"),
                     QStringLiteral("EB-nowy"));
        }
    }

    // "&Usuń" deletes exactly the selected gauge; what belongs to it goes only when its ID is its own.
    void deletionReachesExactlyTheSelectedGauge_data()
    {
        QTest::addColumn<QVariant>("id");   // of the selected gauge "FB"; the other one "FA" has 7
        QTest::newRow("Null ID") << QVariant();
        QTest::newRow("ID of another gauge") << QVariant(7);
        QTest::newRow("own ID") << QVariant(8);
    }
    // "FA" has two checks under ID 7. Only in the own-ID row does "FB" get a check of its own,
    // under ID 8.
    void deletionReachesExactlyTheSelectedGauge()
    {
        QFETCH(QVariant, id);
        Fixture f;
        // Eleven equal values are passed as both series of every check added below.
        const std::vector<double> series(11, 1.0);
        f.addGauge(Record().set("ID", 7).set("NumerF", "FA").set("Zakres", 1));
        f.addGauge(Record().set("ID", id).set("NumerF", "FB"));
        f.addCheck(7, series, series);
        f.addCheck(7, series, series);
        if (id.isValid() && id.toInt() == 8)
            f.addCheck(8, series, series);
        f.window();
        f.selectGauge("FB");
        // Confirms both questions, so the deletion runs in every row.
        f.msg.answer({Messenger::TAK, Messenger::TAK});
        f.window().btnCzujnikUsun->click();
        QCOMPARE(f.msg.messages.size(), 2);
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 1);
        QCOMPARE(f.db().selectOne("SELECT NumerF FROM Baza")->text("NumerF"), QStringLiteral("FA"));
        // The two checks stored under ID 7 survive even when "FB" shares that ID, so the checks go
        // only with a gauge whose ID is its own. The own-ID row's check under 8 is gone.
        QCOMPARE(count(f.db(), "Sprawdzenia", 7), 2);
        QCOMPARE(count(f.db(), "Sprawdzenia", 8), 0);
    }

    // When the database refuses a write, each gauge command says what was not done, and why.
    void refusedWritesAreSaid()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        f.addGauge(Record().set("NumerF", "FA"));
        f.window();
        // The triggers abort every INSERT, UPDATE and DELETE on Baza with the text "zapis
        // zabroniony". They are created after the gauge is added and the window is built, so the
        // setup itself is not refused.
        for (const char *when : {"INSERT", "UPDATE", "DELETE"})
            QVERIFY(f.db().exec(QStringLiteral("CREATE TRIGGER odmowa%1 BEFORE %1 ON Baza "
                                               "BEGIN SELECT RAISE(ABORT, 'zapis zabroniony'); END")
                                    .arg(QLatin1String(when))));
        f.msg.clear();
        onEditor([](EdCzuj *e) {
            fillValid(e);
            e->SSCommand1->click();
        });
        // New: a valid gauge is typed and saved, and the insert is refused.
        f.window().gaugeCommands()->nowy();
        // Correct: the editor is saved unchanged, and the update is refused.
        onEditor([](EdCzuj *e) { e->SSCommand1->click(); });
        f.window().gaugeCommands()->popraw();
        // Both delete questions are answered TAK, so the refused DELETE is reached.
        f.msg.answer({Messenger::TAK, Messenger::TAK});
        f.window().gaugeCommands()->usun();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        const QStringList texts = f.msg.texts();
        // Five notices: [0] new, [1] correct, [2] and [3] the two delete questions, [4] delete.
        // Each failure notice quotes the database's error after "\r(" and ends with ")".
        QCOMPARE(texts.size(), 5);
        QVERIFY(texts[0].startsWith("Nie zapisano nowego czujnika.\r(zapis zabroniony"));
        QVERIFY(texts[1].startsWith("Nie zapisano zmian czujnika.\r(zapis zabroniony"));
        QVERIFY(texts[4].startsWith("Nie usunięto czujnika; dane pozostały bez zmian.\r(zapis zabroniony"));
        for (int i : {0, 1, 4}) {
            QVERIFY(texts[i].endsWith(")"));
            QCOMPARE(f.msg.messages[i].iconKind, 16);
            QCOMPARE(f.msg.messages[i].title, QStringLiteral("UWAGA !!!"));
        }
        // Every write was refused, so the one gauge is still there.
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 1);
    }

    // A gauge whose stored range or step cannot be used shows them in "&Popraw", so that they can be
    // put right; its checks are then evaluated again. A stored presentation beyond what the editor
    // offers shows as its last choice.
    void correctUnusableRangeAndStep()
    {
        Fixture f;
        // A negative range is stored, and FormatDanych is then set by SQL to a value beyond the
        // editor's choices.
        f.addGauge(Record().set("NumerF", "Z-1").set("Zakres", -1).set("Skok", 100));
        QVERIFY(f.db().exec("UPDATE Baza SET FormatDanych = 10000000"));
        f.window();
        // Loading reports one notice and leaves GaugeDataFault non-empty for this gauge.
        QCOMPARE(f.msg.messages.size(), 1);
        QVERIFY(!f.state.sel.GaugeDataFault.isEmpty());
        onEditor([&](EdCzuj *e) {
            // Unlike correctGauge, range and step are shown so they can be mended. The graduation
            // stays hidden.
            QVERIFY(!e->Text3->isHidden());
            QVERIFY(!e->Text5->isHidden());
            QVERIFY(e->Combo1->isHidden());
            QCOMPARE(e->Text3->text(), QStringLiteral("-1"));
            QCOMPARE(e->Text5->text(), QStringLiteral("100"));
            QCOMPARE(e->Combo2->currentIndex(), 2);
            // The range is still -1, so this save is refused with the positive-range notice and
            // the editor stays open.
            e->SSCommand1->click();
            QCOMPARE(f.msg.lastText(), QStringLiteral("ZAKRES WSKAZAŃ musi być liczbą dodatnią - Popraw."));
            e->Text3->setText("1,5");
            e->SSCommand1->click();
        });
        f.msg.clear();
        f.window().btnCzujnikPopraw->click();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // Zakres 1.5 from the decimal comma, Skok 100 kept, FormatDanych 2 written from Combo2.
        const Record g = *f.db().selectOne("SELECT * FROM Baza");
        QCOMPARE(g.num("Zakres"), 1.5);
        QCOMPARE(g.integer("Skok"), 100);
        QCOMPARE(g.integer("FormatDanych"), 2);
        // After saving, the fault text is cleared and LastPointIndex is 15.
        QVERIFY(f.state.sel.GaugeDataFault.isEmpty());
        QCOMPARE(f.state.sel.LastPointIndex, 15);
    }

    // The fixture adds no gauge. Correct and change-requirements refuse with a notice. Delete
    // still asks both questions, and after two TAK answers nothing more is reported. One beep per
    // message, four in all.
    void commandsOnAnEmptyRegister()
    {
        Fixture f;
        Merolin &w = f.window();
        w.gaugeCommands()->popraw();
        w.gaugeCommands()->zmienWymagania();
        f.msg.answer({Messenger::TAK, Messenger::TAK});
        w.gaugeCommands()->usun();
        QCOMPARE(f.msg.texts(),
                 QStringList({"Nie można poprawić niewprowadzonych danych - Przerywam !",
                              "Nie można zmienić wymagań dla nieistniejącego czujnika - Przerywam !",
                              "Czy napewno usunąć wskazany czujnik zegarowy i wszystkie jego sprawdzenia ?",
                              "Program gotowy do usunięcia danych - Kontynuować ?"}));
        QCOMPARE(f.msg.beeps, 4);
    }

    // Deleting removes exactly the gauge's rows in the four tables; NIE to either question keeps all.
    void deleteGauge_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("NIE first") << QList<int>{Messenger::NIE} << false;
        QTest::newRow("NIE second") << QList<int>{Messenger::TAK, Messenger::NIE} << false;
        QTest::newRow("TAK twice") << QList<int>{Messenger::TAK, Messenger::TAK} << true;
    }
    // Three gauges, each with two checks and one InnePomiary row per check, so every table holds
    // rows for IDs 1, 2 and 3.
    void deleteGauge()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, deleted);
        Fixture f;
        const std::vector<double> series(101, 1.0);
        for (int i = 0; i < 3; ++i) {
            const qint64 id = f.addGauge();
            for (int c = 0; c < 2; ++c) {
                const qint64 idid = f.addCheck(id, series, series);
                QVERIFY(f.db().insert("InnePomiary", Record().set("ID", id).set("IDid", idid).set("Kat", 1)));
            }
        }
        Merolin &w = f.window();
        w.registerView()->grid()->setCurrentIndex(w.registerView()->model()->index(1, 1));
        // Row 1 of the register holds the gauge with ID 2, the one to delete.
        QCOMPARE(f.state.sel.currentGauge->integer("ID"), 2);
        f.msg.answers = answers;
        w.btnCzujnikUsun->click();
        // One message per answer: NIE to the first question ends before the second is asked.
        QCOMPARE(f.msg.messages.size(), answers.size());
        for (const char *table : {"Baza", "Sprawdzenia", "Pomiary", "InnePomiary"}) {
            // Rows per gauge: one in Baza, two in Sprawdzenia and InnePomiary, and 2 × 22 = 44 in
            // Pomiary, since each check added with these 101-value series leaves 22 rows there.
            const qint64 perGauge = QString(table) == "Baza" ? 1 : QString(table) == "Pomiary" ? 2 * 22 : 2;
            QCOMPARE(count(f.db(), table, 1), perGauge);
            QCOMPARE(count(f.db(), table, 2), deleted ? 0 : perGauge);
            QCOMPARE(count(f.db(), table, 3), perGauge);
        }
        // The register drops the deleted gauge's row only when both answers were TAK.
        QCOMPARE(w.registerView()->model()->rowCount(), deleted ? 2 : 3);
    }

    // The remembered list positions: both 0 after loading, a choice is remembered, and the
    // correction editor shows the gauge's presentation.
    void rememberedPositions()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        f.addRequirementSet(0.001);
        Merolin &w = f.window();
        // Both remembered positions are 0 after loading. A Down key in Combo2 moves it to index 1,
        // and EdCzujPositions[1] follows at once, before any save.
        onEditor([&](EdCzuj *e) {
            QCOMPARE(f.state.handOver.EdCzujPositions[0], 0);
            QCOMPARE(e->Combo1->currentIndex(), 0);
            QTest::keyClick(e->Combo2, Qt::Key_Down);
            QCOMPARE(e->Combo2->currentIndex(), 1);
            QCOMPARE(f.state.handOver.EdCzujPositions[1], 1);
            // Enter in a text box saves nothing; Esc cancels.
            e->Text1->setFocus();
            QTest::keyClick(e->Text1, Qt::Key_Return);
            QVERIFY(e->isVisible());
            QTest::keyClick(e->Text1, Qt::Key_Escape);
        });
        w.gaugeCommands()->nowy();
        QVERIFY(modalDriver().done());
        // Escape closed the editor without accepting, and nothing was reported.
        QVERIFY(!f.state.handOver.DialogAccepted);
        QVERIFY(f.msg.messages.isEmpty());
    }
};

QTEST_MAIN(TestGaugeEditor)
#include "test_gaugeeditor.moc"
