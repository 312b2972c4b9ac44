// The requirement window Wymagania: its checks of input, adding, changing and deleting sets (mode
// "W") and the gauge's own requirements (mode "C").
#include "app/appstate.h"
#include "app/gaugecommands.h"
#include "app/gaugelistmodel.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "fixture.h"
#include "modaldriver.h"
#include "requirements/wymagania.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

namespace {

// Returns every stored requirement set in insertion order, so index 0 is the first set a test
// added and `size()` counts the sets left after the window closed.
QVector<Record> sets(Database &db) { return db.select("SELECT * FROM Wymagania ORDER BY rowid"); }

// Registers `act` to run when the modal window named "Wymagania" opens. It must be registered
// before the action that opens the window is triggered, because the trigger only returns once the
// modal window has closed. `qobject_cast` gives null if the opened widget is of another type.
void onWymagania(const std::function<void(Wymagania *)> &act)
{
    onModal([act](QWidget *w) { act(qobject_cast<Wymagania *>(w)); }, "Wymagania");
}

// Opens the sets window as the settings menu does and runs `act` in it.
void inSetsWindow(Fixture &f, const std::function<void(Wymagania *)> &act)
{
    // Calling `window()` before registering makes sure the main window exists before its action is
    // triggered.
    Merolin &w = f.window();
    onWymagania(act);
    w.actWymagania->trigger();
    // `ok()` is false if a handler failed inside the modal loop, and `report()` says why. `done()`
    // checks that the registered handler was actually used, so a window that never opened fails
    // the test.
    QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
    QVERIFY(modalDriver().done());
}

// Looks a box up by object name. It is null when no such `QLineEdit` exists, so a misspelt "TextN"
// in the data crashes rather than being skipped.
QLineEdit *box(Wymagania *w, const QString &name) { return w->findChild<QLineEdit *>(name); }

// Types into a box as the user does, so that the window sees the change.
void type(QLineEdit *e, const QString &text)
{
    // Deleting the selection also clears the box when `text` is empty, which is how `correctASet`
    // empties Text7.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

QString focusName()
{
    // Gives an empty name when nothing has focus, so a missing focus compares unequal to any
    // expected box name.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

class TestRequirements : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests, while `init` runs before every test function and every data row.
    // This keeps handlers left by one row from catching another row's window.
    void initTestCase() { pinTestEnvironment(); }
    void init() { modalDriver().reset(); }

    // Sprawdz: the first failing test names its field and puts the focus there; no beep.
    void checksOfInput_data()
    {
        // Each entry is split at its first '=': the part before names the box and the rest is its
        // text.
        QTest::addColumn<QStringList>("entries");   // "TextN=value", all other boxes empty
        QTest::addColumn<QString>("message");       // empty: all pass
        QTest::addColumn<QString>("focus");
        // The two force limits must be given together, and the focus goes to the one left empty.
        // Here Text8 is filled, so Text10 gets the focus.
        QTest::newRow("od without do") << QStringList{"Text8=1"}
            << "Jeżeli podano jedną z wartość NACISKU, trzeba podać i drugą - Popraw !" << "Text10";
        QTest::newRow("do without od") << QStringList{"Text10=1"}
            << "Jeżeli podano jedną z wartość NACISKU, trzeba podać i drugą - Popraw !" << "Text8";
        QTest::newRow("od not a number") << QStringList{"Text8=a", "Text10=1"}
            << "Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU OD - Popraw !" << "Text8";
        QTest::newRow("do not a number") << QStringList{"Text8=1", "Text10=b"}
            << "Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU DO - Popraw !" << "Text10";
        // A limit that is no number is named before the other limit is asked for.
        QTest::newRow("od not a number, do empty") << QStringList{"Text8=abc"}
            << "Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU OD - Popraw !" << "Text8";
        QTest::newRow("do not a number, od empty") << QStringList{"Text10=abc"}
            << "Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU DO - Popraw !" << "Text10";
        // The limits are compared as numbers whichever decimal separator is typed. 0.5 > 0.3, 0,5
        // > 0,3 and 1,5 > 1.2 are all rejected, with the focus on the lower-limit box Text8.
        QTest::newRow("inverted interval, full stops") << QStringList{"Text8=0.5", "Text10=0.3"}
            << "Nieprawidłowy przedział WARTOŚCI MAKSYMALNEJ NACISKU - Popraw !" << "Text8";
        QTest::newRow("inverted interval, commas") << QStringList{"Text8=0,5", "Text10=0,3"}
            << "Nieprawidłowy przedział WARTOŚCI MAKSYMALNEJ NACISKU - Popraw !" << "Text8";
        QTest::newRow("inverted interval, mixed") << QStringList{"Text8=1,5", "Text10=1.2"}
            << "Nieprawidłowy przedział WARTOŚCI MAKSYMALNEJ NACISKU - Popraw !" << "Text8";
        // 0,3 against 0.5 is in order even with mixed separators, so the check passes with no
        // message.
        QTest::newRow("interval in order") << QStringList{"Text8=0,3", "Text10=0.5"} << "" << "";
        QTest::newRow("everything empty") << QStringList{} << "" << "";
        // Every other box paired with the field name its message must contain. Each is filled with
        // "x" alone and must fail naming that field and focusing that box.
        const char *each[][2] = {
            {"Text12", "ZAKRES ROZRZUTU NACISKU"}, {"Text11", "HISTEREZA NACISKU"},
            {"Text9", "ZMIANA WSKAZAŃ WYWOŁANA NACISKIEM BOCZNYM"}, {"Text1", "ZAKRES ROZRZUTU WSKAZAŃ"},
            {"Text2", "HISTEREZA"}, {"Text3", "BŁĄD W PEŁNYM ZAKRESIE"}, {"Text4", "BŁĄD W ZAKRESIE 20 %"},
            {"Text5", "BŁĄD W ZAKRESIE 10 %"}, {"Text6", "BŁĄD W ZAKRESIE 5 %"}, {"Text7", "BŁĄD W ZAKRESIE 1 %"},
            {"Text13", "OSTRZEGAJ GDY ODCHYŁKA WIĘKSZA"},
        };
        for (auto &e : each)
            QTest::newRow(e[0]) << QStringList{QString(e[0]) + "=x"}
                << QStringLiteral("Niepoprawnie wprowadzono pole %1 - Popraw !").arg(QString::fromUtf8(e[1])) << e[0];
        // Both Text1 and Text9 are invalid, yet Text9 is reported. The checks therefore run in a
        // fixed field order, not in box-number order.
        QTest::newRow("side force before spread of indications") << QStringList{"Text1=x", "Text9=y"}
            << "Niepoprawnie wprowadzono pole ZMIANA WSKAZAŃ WYWOŁANA NACISKIEM BOCZNYM - Popraw !" << "Text9";
        // Text13 must be a whole number. A decimal value gets the extra "(to nie jest liczba
        // całkowita)" wording instead of the plain message.
        QTest::newRow("threshold with a fraction") << QStringList{"Text13=12,5"}
            << "Niepoprawnie wprowadzono pole OSTRZEGAJ GDY ODCHYŁKA WIĘKSZA (to nie jest liczba całkowita) - Popraw !"
            << "Text13";
        // 1e40 parses as a number but is above the largest 32-bit float (about 3.4e38), so it is
        // reported like a non-number.
        QTest::newRow("error beyond a 32-bit number") << QStringList{"Text3=1e40"}
            << "Niepoprawnie wprowadzono pole BŁĄD W PEŁNYM ZAKRESIE - Popraw !" << "Text3";
    }
    void checksOfInput()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f;
        f.addRequirementSet(0.01);
        bool result = false;
        QString focused;
        inSetsWindow(f, [&](Wymagania *w) {
            // Every box matching TextN is cleared so that only the row's entries carry text.
            // `setText` is enough here because `Sprawdz` is called directly rather than through
            // the window's edit tracking.
            for (QLineEdit *e : w->findChildren<QLineEdit *>(QRegularExpression("^Text\\d+$")))
                e->clear();
            for (const QString &entry : entries)
                box(w, entry.section('=', 0, 0))->setText(entry.section('=', 1));
            // Parking the focus on Combo1 first means a focus on any TextN box afterwards was set
            // by `Sprawdz` itself.
            w->Combo1->setFocus();
            // Messages from opening the window are dropped, so only those from `Sprawdz` are
            // compared.
            f.msg.clear();
            result = w->Sprawdz();
            focused = focusName();
            // Closes with "&Koniec". The boxes were changed with `setText`, not typed, and no
            // question is expected here.
            clickChild(w, "SSCommand4");
        });
        QCOMPARE(result, message.isEmpty());
        QCOMPARE(f.msg.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(focused, focus);
            // The icon kind must equal 16 and the title "UWAGA !!!" on every failing row.
            QCOMPARE(f.msg.messages.first().iconKind, 16);
            QCOMPARE(f.msg.messages.first().title, QStringLiteral("UWAGA !!!"));
        }
        // No row may beep, whether it passes or fails.
        QCOMPARE(f.msg.beeps, 0);
    }

    void windowShowsTheFirstSet()
    {
        Fixture f;
        // The first set's NaciskMin 0.45 is shown with one decimal as "0,5". Its Null RozrzutW
        // leaves Text1 empty, and BladP takes the gauge's two-decimal format.
        f.addRequirementSet(0.01, Record().set("NaciskMin", 0.45).set("RozrzutW", QVariant()).set("BladP", 12.34)
                                      .set("GranO", 7).set("CzySprawdzAuto", false));
        f.addRequirementSet(0.002);
        f.addGauge(Record().set("FormatDanych", 2));
        inSetsWindow(f, [&](Wymagania *w) {
            // In set mode the panel of set buttons is visible while "Zapisz" (SSCommand5) is
            // hidden.
            QVERIFY(w->Panel->isVisible());
            QVERIFY(!w->SSCommand5->isVisible());
            QCOMPARE(w->Combo1->count(), 2);
            // Graduations are listed with a decimal comma in the order the sets were added, and
            // the first set is selected.
            QCOMPARE(w->Combo1->itemText(1), QStringLiteral("0,002"));
            QCOMPARE(w->Combo1->currentText(), QStringLiteral("0,01"));
            QCOMPARE(w->Text8->text(), QStringLiteral("0,5"));     // "0.0"
            QCOMPARE(w->Text1->text(), QString());                 // Null
            QCOMPARE(w->Text3->text(), QStringLiteral("12,34"));   // the gauge's ValueFormat "0.00"
            QCOMPARE(w->Text13->text(), QStringLiteral("7"));
            QVERIFY(!w->Check1->isChecked());
            // Right after loading, "&Nowy" and "&Popraw" are disabled, while "&Usuń" is enabled
            // because two sets exist.
            QVERIFY(!w->SSCommand1->isEnabled());
            QVERIFY(!w->SSCommand2->isEnabled());
            QVERIFY(w->SSCommand3->isEnabled());
            QVERIFY(w->Note->text().startsWith(" W trakcie badań konkretnego czujnika"));
            // Typing a graduation enables "&Nowy"; changing a box enables "&Popraw".
            QTest::keyClicks(w->Combo1->lineEdit(), "5");
            QVERIFY(w->SSCommand1->isEnabled());
            QTest::keyClicks(w->Text2, "1");
            QVERIFY(w->SSCommand2->isEnabled());
            // Choosing the other set loads it and disables both.
            w->Combo1->activated(1);
            QCOMPARE(w->Text8->text(), QStringLiteral("0,4"));
            QVERIFY(!w->SSCommand1->isEnabled());
            QVERIFY(!w->SSCommand2->isEnabled());
            // Esc closes without a question, since choosing the set discarded the typed values.
            // Both sets remain unchanged in number.
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(sets(f.db()).size(), 2);
    }

    void newOnAnExistingGraduation()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        f.addRequirementSet(0.002);
        inSetsWindow(f, [&](Wymagania *w) {
            w->Combo1->activated(1);
            type(w->Text3, "99");
            // Typing "0.01" with a full stop matches the stored "0,01", so "&Nowy" refuses a
            // duplicate graduation whatever the separator.
            type(w->Combo1->lineEdit(), "0.01");
            clickChild(w, "SSCommand1");
            // The remembered set comes back with its stored values.
            QCOMPARE(w->Combo1->currentText(), QStringLiteral("0,002"));
            QCOMPARE(w->Text3->text(), QStringLiteral("12"));
            QVERIFY(!w->SSCommand1->isEnabled());
            clickChild(w, "SSCommand4");
        });
        QCOMPARE(f.msg.texts(), QStringList{"Wymagania dla czujnika o podanym zakresie już zdefiniowano - Przerywam !"});
        QCOMPARE(sets(f.db()).size(), 2);
    }

    void newWithAnInvalidGraduation()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        inSetsWindow(f, [&](Wymagania *w) {
            type(w->Combo1->lineEdit(), "abc");
            clickChild(w, "SSCommand1");
            // An unreadable graduation is refused, the combo falls back to the set it showed, and
            // the focus goes to Combo1 for correction.
            QCOMPARE(w->Combo1->currentText(), QStringLiteral("0,01"));
            QCOMPARE(focusName(), QStringLiteral("Combo1"));
            clickChild(w, "SSCommand4");
        });
        QCOMPARE(f.msg.texts(), QStringList{"Nieprawidłowo zdefiniowany zakres pomiarowy czujnika - Popraw !"});
    }

    // The first set of an empty table; an empty box stores Null; NIE stores nothing.
    void newFirstSet_data()
    {
        QTest::addColumn<int>("answer");
        // Stored as int so `QFETCH` can read the `Messenger` answer as the column type.
        QTest::newRow("TAK") << int(Messenger::TAK);
        QTest::newRow("NIE") << int(Messenger::NIE);
    }
    void newFirstSet()
    {
        QFETCH(int, answer);
        Fixture f;
        inSetsWindow(f, [&](Wymagania *w) {
            // With no sets the combo is empty and the boxes start blank.
            QCOMPARE(w->Combo1->count(), 0);
            QCOMPARE(w->Text3->text(), QString());
            type(w->Combo1->lineEdit(), "0,02");
            type(w->Text8, "0,4");
            type(w->Text10, "1.5");
            type(w->Text3, "13");
            type(w->Text13, "8");
            w->Check1->click();
            // Queues the answer for the next question the window asks.
            f.msg.answer({answer});
            clickChild(w, "SSCommand1");
            // NIE stores nothing, so the combo stays empty.
            QCOMPARE(w->Combo1->count(), answer == Messenger::TAK ? 1 : 0);
            // After NIE the typed values are still in the boxes, unsaved: "&Koniec" asks before they go.
            f.msg.answer({Messenger::TAK});
            clickChild(w, "SSCommand4");
        });
        QStringList expected{"Czy wprowadzić wymagania dla nowego czujnika o zakresie pomiarowym 0,02?"};
        if (answer == Messenger::NIE)
            expected << "Wprowadzone wymagania nie zostały zapisane.\rCzy zamknąć okno bez ich zapisania ?";
        QCOMPARE(f.msg.texts(), expected);
        const QVector<Record> s = sets(f.db());
        QCOMPARE(s.size(), answer == Messenger::TAK ? 1 : 0);
        if (s.isEmpty())
            return;
        // Values are compared as float because 0.02, 0.4 and 1.5 are read back with single
        // precision.
        QCOMPARE(float(s[0].num("Zakres")), 0.02f);
        QCOMPARE(float(s[0].num("NaciskMin")), 0.4f);
        QCOMPARE(float(s[0].num("NaciskMax")), 1.5f);
        QCOMPARE(s[0].num("BladP"), 13.0);
        QCOMPARE(s[0].integer("GranO"), 8);
        // The checked box is stored as -1, the usual true value in this database's Boolean fields.
        QCOMPARE(s[0].integer("CzySprawdzAuto"), -1);
        // Every box left empty becomes Null, not zero.
        for (const char *empty : {"ZakresRN", "HisterezaN", "RozrzutW", "ZmianaW", "Histereza", "Blad2", "Blad01"})
            QVERIFY2(s[0].isNull(empty), empty);
    }

    // "&Popraw": TAK stores the boxes (an unchanged box keeps its exact value, an emptied one is
    // Null); NIE reloads the stored values.
    void correctASet()
    {
        Fixture f;
        f.addRequirementSet(0.01, Record().set("BladP", 12.34).set("Blad2", 8));
        f.addGauge(Record().set("FormatDanych", 0));
        inSetsWindow(f, [&](Wymagania *w) {
            // With FormatDanych 0 the stored 12.34 is displayed as "12".
            QCOMPARE(w->Text3->text(), QStringLiteral("12"));
            type(w->Text4, "9");
            f.msg.answer({Messenger::NIE});
            clickChild(w, "SSCommand2");
            // NIE reloads Text4 from the stored Blad2 value of 8 and disables "&Popraw" again.
            QCOMPARE(w->Text4->text(), QStringLiteral("8"));
            QVERIFY(!w->SSCommand2->isEnabled());

            type(w->Text4, "9,5");
            type(w->Text7, "");
            f.msg.answer({Messenger::TAK});
            clickChild(w, "SSCommand2");
            QVERIFY(!w->SSCommand2->isEnabled());
            clickChild(w, "SSCommand4");
        });
        QCOMPARE(f.msg.texts(),
                 QStringList(2, "Czy zapisać zmiany w wartościach wymagań dla czujnika o zakresie pomiarowym 0,01?"));
        const Record s = sets(f.db()).first();
        // Text4 is stored into Blad2 and Text7 into Blad01.
        QCOMPARE(float(s.num("Blad2")), 9.5f);
        // Text3 was never edited, so the full 12.34 survives even though the box showed "12".
        QCOMPARE(float(s.num("BladP")), 12.34f);
        QVERIFY(s.isNull("Blad01"));
    }

    // "&Koniec", Esc or a close by the window system with an edit not saved with "&Popraw": a question
    // that opens on NIE; NIE keeps the window and the edit, TAK drops it. Without edits no question.
    void koniecAsksForUnsavedEdits()
    {
        Fixture f;
        f.addRequirementSet(0.01, Record().set("BladP", 12));
        const QString question =
            QStringLiteral("Zmiany w wymaganiach dla czujnika o zakresie pomiarowym 0,01 nie zostały zapisane (przycisk "
                           "„Popraw”).\rCzy zamknąć okno bez ich zapisania ?");
        inSetsWindow(f, [&](Wymagania *w) {
            type(w->Text3, "20");
            // Each of the three ways to close is tried in turn. NIE must leave the window open and
            // the typed 20 still in place.
            for (const char *how : {"Koniec", "Esc", "closed"}) {
                f.msg.answer({Messenger::NIE});
                if (QByteArray(how) == "Koniec")
                    clickChild(w, "SSCommand4");
                else if (QByteArray(how) == "Esc")
                    QTest::keyClick(w->Text3, Qt::Key_Escape);
                else
                    QVERIFY(!closeByWindowSystem(w));
                QVERIFY2(w->isVisible(), how);
                QCOMPARE(w->Text3->text(), QStringLiteral("20"));
            }
            QCOMPARE(f.msg.texts(), QStringList(3, question));
            for (const Message &m : f.msg.messages)
                QVERIFY(m.question && m.defaultNie);
            f.msg.answer({Messenger::TAK});
            clickChild(w, "SSCommand4");
        });
        // Three refused closes plus the final one make four questions. TAK then closes the window
        // without storing anything, so BladP is still 12.
        QCOMPARE(f.msg.messages.size(), 4);
        QCOMPARE(sets(f.db()).first().num("BladP"), 12.0);
        // Untouched, or after the edit was taken back by "&Popraw" / NIE: closes at once.
        f.msg.clear();
        inSetsWindow(f, [&](Wymagania *w) {
            type(w->Text3, "20");
            // NIE to the "&Popraw" question reloads the stored values. This leaves no pending
            // edit, so the later Esc asks nothing and only that one question is counted.
            f.msg.answer({Messenger::NIE});
            clickChild(w, "SSCommand2");
            QTest::keyClick(w->Text3, Qt::Key_Escape);
        });
        QCOMPARE(f.msg.messages.size(), 1);
    }

    // Deleting down to one set disables "&Usuń"; gauges keep their own copies.
    void deleteDownToOneSet()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        f.addRequirementSet(0.002);
        f.addRequirementSet(0.001);
        f.addGauge(Record().set("DzialkaE", 0.002));
        QStringList remaining;
        inSetsWindow(f, [&](Wymagania *w) {
            // Selects the middle set, 0,002.
            w->Combo1->activated(1);
            f.msg.answer({Messenger::NIE});
            clickChild(w, "SSCommand3");
            // NIE to the delete question keeps all three sets.
            QCOMPARE(w->Combo1->count(), 3);
            f.msg.answer({Messenger::TAK});
            clickChild(w, "SSCommand3");
            QCOMPARE(w->Combo1->count(), 2);
            // After a deletion the window shows the first remaining set.
            QCOMPARE(w->Combo1->currentText(), QStringLiteral("0,01"));
            QVERIFY(w->SSCommand3->isEnabled());
            f.msg.answer({Messenger::TAK});
            clickChild(w, "SSCommand3");
            QCOMPARE(w->Combo1->count(), 1);
            // With one set left "&Usuń" is disabled, so the last set can never be deleted.
            QVERIFY(!w->SSCommand3->isEnabled());
            clickChild(w, "SSCommand4");
        });
        // Three delete questions were asked, and each one beeped.
        QCOMPARE(f.msg.beeps, 3);
        // Index 1 is the question answered TAK, which still names 0,002. Index 0 was the one
        // answered NIE.
        QCOMPARE(f.msg.texts().at(1),
                 QStringLiteral("Czy jesteś pewien, że usunąć wymagania dla czujników o zakresie wskazań 0,002 [mm] ?\r"
                                "Usunięcie spowoduje niemożność sprawdzania czujników o zakresie wskazań 0,002 [mm]."));
        const QVector<Record> s = sets(f.db());
        QCOMPARE(s.size(), 1);
        QCOMPARE(float(s[0].num("Zakres")), 0.001f);
        // The gauge with graduation 0.002 is still there after its set was deleted.
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 1);
    }

    // Mode "C": the selected gauge's own copy; the set of its graduation is not touched.
    void gaugeRequirements_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Zapisz") << true;
        QTest::newRow("Anuluj") << false;
    }
    void gaugeRequirements()
    {
        QFETCH(bool, save);
        Fixture f;
        f.addRequirementSet(0.01);
        f.addGauge();
        f.addGauge(Record().set("BladP", 14).set("GranO", 6).set("FormatDanych", 1));
        Merolin &w = f.window();
        // Selects the second row in the register, whose gauge the test later reads back as ID 2.
        w.registerView()->grid()->setCurrentIndex(w.registerView()->model()->index(1, 1));
        const Record setBefore = sets(f.db()).first();
        onWymagania([&](Wymagania *win) {
            // In gauge mode there is no graduation choice or set panel. The label shows the
            // gauge's graduation instead.
            QVERIFY(win->Combo1->isHidden());
            QVERIFY(!win->Panel->isVisible());
            QCOMPARE(win->LabelCombo1->text(),
                     QStringLiteral("Dla wskazanego czujnika o działce elementarnej : 0,01 [mm]"));
            // FormatDanych 1 shows the stored 14 with one decimal.
            QCOMPARE(win->Text3->text(), QStringLiteral("14,0"));
            QCOMPARE(win->Text13->text(), QStringLiteral("6"));
            type(win->Text3, "16,5");
            type(win->Text13, "");
            // This clicks the box to unchecked, which must be stored as 0 after "Zapisz". After
            // "Anuluj" the stored -1 must stay.
            win->Check1->click();
            clickChild(win, save ? "SSCommand5" : "SSCommand6");
        });
        w.actZmienWymagania->trigger();
        QVERIFY(modalDriver().done());
        const Record g = *f.db().selectOne("SELECT * FROM Baza WHERE ID = 2");
        QCOMPARE(g.num("BladP"), save ? 16.5 : 14.0);
        // The emptied Text13 is stored as Null only when saved.
        QCOMPARE(g.isNull("GranO"), save);
        QCOMPARE(g.integer("CzySprawdzAuto"), save ? 0 : -1);
        // The other gauge keeps the BladP value of 12 it was added with.
        QCOMPARE(f.db().selectOne("SELECT * FROM Baza WHERE ID = 1")->num("BladP"), 12.0);
        const Record setAfter = sets(f.db()).first();
        // The set with the gauge's graduation is compared field by field to show that gauge mode
        // never writes it.
        for (const QString &field : setBefore.fields())
            QCOMPARE(setAfter.value(field), setBefore.value(field));
        // The activation after the command shows the stored values.
        QCOMPARE(f.state.sel.currentGauge->num("BladP"), save ? 16.5 : 14.0);
    }

    // Mode "C" writes exactly the selected gauge whatever its ID; a write that reached no gauge is
    // said, and the window stays open instead of closing as if saved.
    void gaugeRequirementsReachExactlyTheSelectedGauge_data()
    {
        // "FB" may have a Null ID, the same ID as "FA", or its own ID. In the last case it is
        // deleted while the window is open.
        QTest::addColumn<QVariant>("id");   // of the selected gauge "FB"; the other one "FA" has 7
        QTest::addColumn<bool>("gone");      // "FB" is deleted while the window is open
        QTest::newRow("Null ID") << QVariant() << false;
        QTest::newRow("ID of another gauge") << QVariant(7) << false;
        QTest::newRow("gauge gone") << QVariant(8) << true;
    }
    void gaugeRequirementsReachExactlyTheSelectedGauge()
    {
        QFETCH(QVariant, id);
        QFETCH(bool, gone);
        Fixture f;
        f.addRequirementSet(0.01);
        f.addGauge(Record().set("ID", 7).set("NumerF", "FA"));
        f.addGauge(Record().set("ID", id).set("NumerF", "FB"));
        f.window();
        f.selectGauge("FB");
        bool stayedOpen = false;
        onWymagania([&](Wymagania *win) {
            type(win->Text3, "16,5");
            // Deleting while the window is open makes the write find no gauge.
            if (gone)
                QVERIFY(f.db().exec("DELETE FROM Baza WHERE NumerF = 'FB'"));
            f.msg.clear();
            clickChild(win, "SSCommand5");
            // A failed write must keep the window open. Only then is it closed with "Anuluj", so
            // the handler always ends with the window closed.
            stayedOpen = win->isVisible();
            if (stayedOpen)
                clickChild(win, "SSCommand6");
        });
        f.window().actZmienWymagania->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // In every row the gauge "FA" keeps the BladP value of 12 it was added with, even when
        // "FB" shares its ID 7.
        QCOMPARE(f.db().selectOne("SELECT BladP FROM Baza WHERE NumerF = 'FA'")->num("BladP"), 12.0);
        QCOMPARE(stayedOpen, gone);
        if (gone) {
            QCOMPARE(f.msg.texts(),
                     QStringList{"Nie zapisano wymagań czujnika.\r(Czujnik nie istnieje już w bazie danych.)"});
        } else {
            QVERIFY(f.msg.messages.isEmpty());
            // With a Null or shared ID, the value still reaches "FB" and no message is shown.
            QCOMPARE(f.db().selectOne("SELECT BladP FROM Baza WHERE NumerF = 'FB'")->num("BladP"), 16.5);
        }
    }

    // Mode "C" validates before anything is stored, in the same order as for the sets: with only
    // the second force box filled, and with letters, the letters are named first (not "both boxes").
    void gaugeRequirementsValidatedFirst()
    {
        Fixture f;
        f.addRequirementSet(0.01);
        // Both force limits start as Null, so only the typed Text10 holds a force value.
        f.addGauge(Record().set("NaciskMin", QVariant()).set("NaciskMax", QVariant()));
        f.window();
        const Record before = *f.db().selectOne("SELECT * FROM Baza");
        QString focused;
        onWymagania([&](Wymagania *win) {
            type(win->Text3, "16,5");
            // Only the upper force box holds text, and that text is not a number. This row checks
            // that the number check comes before the pairing check.
            type(win->Text10, "a");
            f.msg.clear();
            clickChild(win, "SSCommand5");
            focused = focusName();
            // A failed check keeps the window open, and "Anuluj" then closes it without storing.
            QVERIFY(win->isVisible());
            clickChild(win, "SSCommand6");
        });
        f.window().actZmienWymagania->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(f.msg.texts(),
                 QStringList{"Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU DO - Popraw !"});
        QCOMPARE(focused, QStringLiteral("Text10"));
        const Record after = *f.db().selectOne("SELECT * FROM Baza");
        // Field-by-field equality shows that nothing, including the valid 16,5 in Text3, was
        // written before the check failed.
        for (const QString &field : before.fields())
            QCOMPARE(after.value(field), before.value(field));
    }
};

// Builds the `QApplication` that the widgets need and runs every test slot. The moc include below
// is required because the `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(TestRequirements)
#include "test_requirements.moc"
