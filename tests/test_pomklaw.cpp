// The keyboard measuring window PomKlaw: the point sequence and what the window shows on the way,
// the accept step with its two messages and the limit question, step back, interruption in every
// state, the finishing step, a single-point gauge, and the progress bar.
#include "core/evaluation.h"
#include "measure/measuringwindow.h"
#include "measure/pomiarinne.h"
#include "measure/pomklaw.h"
#include "measure/progressbar.h"
#include "modaldriver.h"
#include "scriptedmessenger.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "store/database.h"
#include "testenv.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Title expected on every warning and on every limit question checked below.
const QString kUwaga = QStringLiteral("UWAGA !!!");

// The parts of the state the window uses, with a selected gauge of N + 1 points (no database is
// opened: the window itself needs none).
struct Env {
    ScriptedMessenger msg;
    Database db;
    // RunSettings is built on db, so db must be declared above it: members are initialised in
    // declaration order.
    RunSettings settings{db};
    Selection sel;
    // HandOver is given the messenger's address, so msg must be declared first. The tests then
    // read msg to see every message and beep the window produced.
    HandOver handOver{&msg};
    // N is the last point index, so the gauge has points 0..N. Zakres is N * skok / 1000; for N =
    // 10 and skok = 100 that is 1.0, the nominal "1,00" shown at the top point. An empty granO is
    // the "no limit" case in limitQuestion.
    explicit Env(int N, int skok = 100, QVariant granO = 10)
    {
        Record g;
        g.set("ID", 1).set("Skok", skok).set("Zakres", N * skok / 1000.0).set("GranO", granO).set("CzyO", 0)
            .set("SnaO", 100);
        sel.currentGauge = g;
        sel.LastPointIndex = N;
        // Sizes UpErrors and DownErrors to N + 1 entries; an entry counts as not yet accepted
        // while isNull reports it so (see notANumber and limitQuestion).
        sel.resetPointArrays(N);
        sel.CurrentSeries = 1;
    }
    // The window is shown but not run modally, so each test drives it directly with key clicks.
    // The caller owns it through the returned pointer.
    std::unique_ptr<PomKlaw> open()
    {
        auto k = std::make_unique<PomKlaw>(db, handOver, settings, sel);
        k->show();
        return k;
    }
};

// This is the Enter path. Clicking Command1 reaches the same step but reports a different message
// for a value that is not a number.
void enter(PomKlaw &k, const QString &text)
{
    k.Text1->setText(text);
    QTest::keyClick(k.Text1, Qt::Key_Return);
}

// Goes to the given point of the given direction by typing the point's number as its value.
void goTo(PomKlaw &k, int N, bool up, int point)
{
    // Upward, points 0..point-1 are accepted, leaving the window at point. Downward, all N + 1
    // upward points are accepted first, which turns the window down at N. Then N..point+1 follow.
    // For example, N = 10, down, point 5 takes 11 upward accepts, then -10, -9, -8, -7 and -6.
    // DownErrors[6] is -6, which is what stepBack expects to see.
    for (int i = 0; i <= (up ? point - 1 : N); ++i)
        enter(k, QString::number(i));
    if (!up)
        for (int i = N; i > point; --i)
            enter(k, QString::number(-i));
}

void grabIfAsked(QWidget *w, const QString &name)
{
    // Screenshots are saved only when this environment variable names a directory; otherwise the
    // call has no effect.
    const QString dir = qEnvironmentVariable("MEROLIN_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Compares the colour channels one by one and ignores alpha. The tolerance allows for the bar's
// gradient shading.
bool near(QRgb p, const QColor &c, int tolerance = 24)
{
    return qAbs(qRed(p) - c.red()) <= tolerance && qAbs(qGreen(p) - c.green()) <= tolerance
        && qAbs(qBlue(p) - c.blue()) <= tolerance;
}

} // namespace

class TestPomKlaw : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests.
    void initTestCase() { pinTestEnvironment(); }
    // Clears modal handlers before each test; the second-series case of finishing leaves one
    // handler unused.
    void init() { modalDriver().reset(); }

    // N = 10: 22 accepts, what the window shows after each, the arrays and the end state.
    void wholeSeries()
    {
        Env e(10);
        auto k = e.open();
        QCOMPARE(k->windowTitle(), QStringLiteral("Sprawdzenie"));
        QCOMPARE(k->Label1_1->text(), QStringLiteral("Wartość sprawdzana:"));
        QCOMPARE(k->Label1_0->text(), QStringLiteral("Wartość odchyłki:"));
        QCOMPARE(k->Command1->text(), QStringLiteral("&Ok"));
        QCOMPARE(k->Command3->text(), QStringLiteral("&< Cofnij"));
        QCOMPARE(k->Command2->text(), QStringLiteral("&Przerwij"));
        QCOMPARE(k->Label3->text(), QStringLiteral("0,0"));
        QCOMPARE(k->Text1->text(), QStringLiteral("0"));
        QCOMPARE(k->SSFrame1->title(), QStringLiteral(" Pomiar w górę "));
        QCOMPARE(k->frameColour(), QColor(0, 192, 0));
        QCOMPARE(k->barColour(), QColor(0, 255, 0));
        QCOMPARE(k->pointIndex(), 0);
        QVERIFY(k->goingUp());
        QCOMPARE(k->focusWidget(), k->Text1);
        grabIfAsked(k.get(), "pomklaw-start");

        QStringList shown;
        for (int i = 0; i <= 10; ++i) {
            // Each value is typed with a comma, e.g. i = 3 gives "1,5", stored as 1.5 (checked
            // further down).
            enter(*k, QString::number(i * 0.5).replace('.', ','));
            // After each accept the label shows the nominal of the next point: 0.1 mm per point
            // with Skok 100. The 11th accept is the top point; the window turns downward at point
            // 10, so "1,00" appears twice.
            shown << k->Label3->text();
            // After an accept, the whole entry text is selected, so the next typed digits replace
            // it.
            QCOMPARE(k->Text1->selectedText(), k->Text1->text());
            if (i == 5)
                grabIfAsked(k.get(), "pomklaw-up");
        }
        QCOMPARE(shown, (QStringList{"0,10", "0,20", "0,30", "0,40", "0,50", "0,60", "0,70", "0,80", "0,90", "1,00",
                                     "1,00"}));
        QVERIFY(!k->goingUp());
        QCOMPARE(k->pointIndex(), 10);
        QCOMPARE(k->SSFrame1->title(), QStringLiteral(" Pomiar w dół "));
        QCOMPARE(k->frameColour(), QColor(255, 0, 0));
        QCOMPARE(k->barColour(), QColor(255, 0, 0));

        shown.clear();
        for (int i = 10; i >= 0; --i) {
            enter(*k, QString::number(-i));
            // The accept at point 0 ends the series, and the label is then hidden, so only ten
            // labels are collected.
            if (i > 0)
                shown << k->Label3->text();
            if (i == 4)
                grabIfAsked(k.get(), "pomklaw-down");
        }
        QCOMPARE(shown, (QStringList{"0,90", "0,80", "0,70", "0,60", "0,50", "0,40", "0,30", "0,20", "0,10", "0,00"}));
        for (int i = 0; i <= 10; ++i) {
            QCOMPARE(e.sel.UpErrors[i], i * 0.5);
            QCOMPARE(e.sel.DownErrors[i], double(-i));
        }

        // The end state comes after 22 accepts, that is 2 * (N + 1).
        QVERIFY(k->inEndState());
        QCOMPARE(k->SSFrame1->title(), QStringLiteral(" Koniec pomiaru "));
        QCOMPARE(k->frameColour(), QColor(Qt::black));
        const QList<QWidget *> hidden{k->Command3, k->Label1_0, k->Label1_1, k->Label3,
                                      k->Text1,    k->Shape1_0, k->SSPanel1};
        for (QWidget *w : hidden)
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QCOMPARE(k->Command1->text(), QStringLiteral("&Dalej >>"));
        // The finishing button is centred in the frame, using integer division of the spare width.
        QCOMPARE(k->Command1->x(), (k->SSFrame1->width() - k->Command1->width()) / 2);
        QCOMPARE(k->focusWidget(), k->Command1);
        QVERIFY(e.msg.messages.isEmpty());
        grabIfAsked(k.get(), "pomklaw-end");
    }

    // The two messages of a value that is not a number; nothing changes.
    void notANumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("message");
        // The two texts depend on the path: Enter in the entry field or the Ok button.
        const QString enterMsg = "Podana wartość błedu nie jest liczbą - popraw.";
        const QString okMsg = "Podana wartość odchyłki wskazań nie jest liczbą - Popraw.";
        QTest::newRow("letters, Enter") << "abc" << true << enterMsg;
        QTest::newRow("letters, Ok") << "abc" << false << okMsg;
        QTest::newRow("empty, Enter") << "" << true << enterMsg;
        QTest::newRow("two commas, Ok") << "1,2,3" << false << okMsg;
        // A value too large for a 32-bit float is treated as not a number.
        QTest::newRow("beyond a 32-bit value, Enter") << "1e39" << true << enterMsg;
    }
    void notANumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, byEnter);
        QFETCH(QString, message);
        Env e(10);
        auto k = e.open();
        // One valid accept first puts the window at point 1. The rejected value must then leave
        // both the index and UpErrors[1] untouched.
        enter(*k, "1");
        k->Text1->setText(text);
        if (byEnter)
            QTest::keyClick(k->Text1, Qt::Key_Return);
        else
            k->Command1->click();
        QCOMPARE(e.msg.texts(), QStringList{message});
        QCOMPARE(e.msg.messages[0].iconKind, 16);
        QCOMPARE(e.msg.messages[0].title, kUwaga);
        QCOMPARE(e.msg.messages[0].alignment, 2);
        // Exactly one beep goes with the error message; the limit question (checked in
        // limitQuestion) gives none.
        QCOMPARE(e.msg.beeps, 1);
        QCOMPARE(k->pointIndex(), 1);
        QVERIFY(isNull(e.sel.UpErrors[1]));
        QCOMPARE(k->focusWidget(), k->Text1);
    }

    void decimalSeparators()
    {
        Env e(10);
        auto k = e.open();
        // A comma and a dot are both accepted as the decimal separator, and surrounding spaces are
        // ignored. These values are within the default GranO of 10, so no question is asked.
        enter(*k, "2,5");
        enter(*k, "-1.25");
        enter(*k, " 3 ");
        QCOMPARE(e.sel.UpErrors[0], 2.5);
        QCOMPARE(e.sel.UpErrors[1], -1.25);
        QCOMPARE(e.sel.UpErrors[2], 3.0);
    }

    // The limit question: strictly above GranO, the typed value not truncated; NIE keeps the point.
    void limitQuestion_data()
    {
        QTest::addColumn<QVariant>("granO");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");    // -2: no question expected
        QTest::addColumn<bool>("stored");
        // A magnitude equal to GranO is stored without a question; only a strictly larger one is
        // asked about, in either sign.
        QTest::newRow("-5 at the limit") << QVariant(5) << "-5" << -2 << true;
        QTest::newRow("5 at the limit") << QVariant(5) << "5" << -2 << true;
        QTest::newRow("-6, NIE") << QVariant(5) << "-6" << int(Messenger::NIE) << false;
        QTest::newRow("-6, TAK") << QVariant(5) << "-6" << int(Messenger::TAK) << true;
        // 5,5 is above 5, so the comparison uses the full typed value.
        QTest::newRow("5,5 not truncated") << QVariant(5) << "5,5" << int(Messenger::NIE) << false;
        // With a limit of 0, even 0,1 triggers the question.
        QTest::newRow("limit 0") << QVariant(0) << "0,1" << int(Messenger::TAK) << true;
        // With an empty GranO no question is ever asked, whatever the value.
        QTest::newRow("no limit") << QVariant() << "1000" << -2 << true;
    }
    void limitQuestion()
    {
        QFETCH(QVariant, granO);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(bool, stored);
        Env e(10, 100, granO);
        auto k = e.open();
        // Point 0 is accepted first, so the tested value goes to point 1.
        enter(*k, "0");
        if (answer != -2)
            e.msg.answer({answer});
        enter(*k, text);
        if (answer == -2) {
            QVERIFY(e.msg.messages.isEmpty());
        } else {
            QCOMPARE(e.msg.messages.size(), 1);
            const Message &m = e.msg.messages[0];
            QVERIFY(m.question);
            // The question quotes GranO as an integer.
            QCOMPARE(m.text, QStringLiteral("Odchyłka większa niż %1 µm - Czy przyjąć ?").arg(granO.toInt()));
            QCOMPARE(m.iconKind, 16);
            QCOMPARE(m.title, kUwaga);
            QCOMPARE(e.msg.beeps, 0);
        }
        // A stored value moves the window on to point 2, whose nominal is "0,20". NIE keeps point
        // 1 and "0,10".
        QCOMPARE(k->pointIndex(), stored ? 2 : 1);
        QCOMPARE(isNull(e.sel.UpErrors[1]), !stored);
        QCOMPARE(k->Label3->text(), stored ? QStringLiteral("0,20") : QStringLiteral("0,10"));
    }

    // Step back stays within the direction and 0..N. Clicked with the mouse, it leaves the focus in
    // the entry field, which shows the value stored for that point (selected, so that typing
    // replaces it); what is typed then is accepted there with Enter.
    void stepBack_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("shown");
        // Stepping back never leaves 0..N and never crosses into the other direction. Upward at 0
        // and downward at N, the index stays put.
        QTest::newRow("up at 0 stays") << true << 0 << 0 << "0";
        QTest::newRow("up at 3") << true << 3 << 2 << "2";
        QTest::newRow("up at the top") << true << 10 << 9 << "9";
        QTest::newRow("down at N stays") << false << 10 << 10 << "10";
        QTest::newRow("down at 5") << false << 5 << 6 << "-6";
        QTest::newRow("down at 0") << false << 0 << 1 << "-1";
        QTest::newRow("a decimal value") << true << 4 << 3 << "2,5";
    }
    void stepBack()
    {
        QFETCH(bool, up);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, shown);
        Env e(10);
        auto k = e.open();
        goTo(*k, 10, up, from);
        // For the decimal row, the stored value of the target point is overwritten after goTo. The
        // entry must then show the stored 2.5 as "2,5", not the 3 that was typed there.
        if (shown.contains(','))
            e.sel.UpErrors[std::size_t(to)] = 2.5;
        QCOMPARE(k->pointIndex(), from);
        QCOMPARE(k->goingUp(), up);
        // A real mouse click would normally give the button focus. The check below confirms the
        // window hands focus back to the entry field.
        QTest::mouseClick(k->Command3, Qt::LeftButton);
        QCOMPARE(k->pointIndex(), to);
        QCOMPARE(k->goingUp(), up);
        QCOMPARE(k->Label3->text(), k->nominalText(to));
        QCOMPARE(k->focusWidget(), k->Text1);
        QCOMPARE(k->Text1->text(), shown);
        QCOMPARE(k->Text1->selectedText(), shown);
        // The point is accepted again and the series goes on from there.
        QTest::keyClick(k->focusWidget(), Qt::Key_7);
        QTest::keyClick(k->focusWidget(), Qt::Key_Return);
        QCOMPARE(up ? e.sel.UpErrors[to] : e.sel.DownErrors[to], 7.0);
        // The re-accepted point continues the series in its own direction: up to to + 1, down to
        // to - 1.
        QCOMPARE(k->pointIndex(), up ? to + 1 : to - 1);
    }

    // "&Przerwij" or Esc in any state: cancelled, no evaluation.
    void interrupt_data()
    {
        QTest::addColumn<int>("accepts");
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("start, Esc") << 0 << true;
        QTest::newRow("upward, Przerwij") << 4 << false;
        QTest::newRow("downward, Esc") << 15 << true;
        QTest::newRow("end state, Esc") << 22 << true;
        QTest::newRow("end state, Przerwij") << 22 << false;
    }
    void interrupt()
    {
        QFETCH(int, accepts);
        QFETCH(bool, byEsc);
        Env e(10);
        // DialogAccepted starts true and a result is preset to 123. This shows that interruption
        // clears the flag and leaves the results untouched.
        e.handOver.DialogAccepted = true;
        e.sel.ErrorResults.v[0] = 123;
        auto k = e.open();
        for (int i = 0; i < accepts; ++i)
            enter(*k, "1");
        QCOMPARE(k->inEndState(), accepts == 22);
        if (byEsc)
            QTest::keyClick(k->inEndState() ? static_cast<QWidget *>(k->Command1) : k->Text1, Qt::Key_Escape);
        else
            k->Command2->click();
        QVERIFY(!e.handOver.DialogAccepted);
        QVERIFY(k->isHidden());
        QCOMPARE(e.sel.ErrorResults.v[0], 123.0);
        QVERIFY(e.msg.messages.isEmpty());
        // No additional-parameters window was created.
        QVERIFY(k->pomiarInne() == nullptr);
    }

    // "&Dalej >>": evaluation into ErrorResults, and the additional-parameters window after a first
    // series only. Enter on the focused button finishes too.
    void finishing_data()
    {
        QTest::addColumn<int>("series");
        QTest::newRow("first series") << 1;
        QTest::newRow("second series") << 2;
    }
    void finishing()
    {
        QFETCH(int, series);
        Env e(10);
        e.sel.CurrentSeries = series;
        // The flag starts false, so the finishing step itself must set it.
        e.handOver.DialogAccepted = false;
        auto k = e.open();
        std::vector<double> up(11), down(11);
        for (int i = 0; i <= 10; ++i) {
            // (i * 3) % 7 - 2 gives values in -2..4; for example, i = 3 gives 9 % 7 - 2 = 0. Odd
            // points get 1 more downward. All values stay within GranO, so no question arises.
            up[i] = (i * 3) % 7 - 2;
            down[i] = up[i] + (i % 2);
            enter(*k, QString::number(up[i]));
        }
        // Downward values are typed from point 10 to point 0, the order in which the window asks
        // for them.
        for (int i = 10; i >= 0; --i)
            enter(*k, QString::number(down[i]));
        bool extraShown = false;
        // The handler runs inside the window named PomiarInne. Its checks require that, before
        // that window opens, DialogAccepted is already set and the measuring window is hidden. It
        // then fills every field with 1 and clicks Command1.
        onModal([&](QWidget *w) {
            extraShown = true;
            QVERIFY(e.handOver.DialogAccepted);
            QVERIFY(k->isHidden());
            for (auto *t : w->findChildren<QLineEdit *>())
                t->setText("1");
            clickChild(w, "Command1");
        }, "PomiarInne", series == 1 ? 5000 : 300);
        // Enter on the focused finishing button has the same effect as clicking it.
        QTest::keyClick(k->Command1, Qt::Key_Return);
        QCOMPARE(extraShown, series == 1);
        if (series == 2) {
            // On a second series the handler is never used, so it stays pending and is cleared
            // here.
            QCOMPARE(modalDriver().pending(), 1);
            modalDriver().reset();
        }
        QVERIFY(modalDriver().ok() || series == 2);
        QVERIFY(e.handOver.DialogAccepted);
        QVERIFY(k->isHidden());
        QCOMPARE(k->pomiarInne() != nullptr, series == 1);
        // The expected results come from ObliczBledy on the same arrays, with the evaluation
        // parameters from the settings.
        QVERIFY(e.sel.ErrorResults == ObliczBledy(up, down, e.sel.evalParams(e.settings.record)));
    }

    // A step larger than the range: point 0 upward and downward, no bar, no division by zero.
    void singlePoint()
    {
        // With N = 0 and Skok 200, Zakres is 0 and point 0 is the only point.
        Env e(0, 200);
        auto k = e.open();
        // One accept completes the upward direction and turns the window downward at point 0.
        enter(*k, "1,5");
        QVERIFY(!k->goingUp());
        QCOMPARE(k->pointIndex(), 0);
        QCOMPARE(k->Label3->text(), QStringLiteral("0,00"));
        // Downward at N (here 0), stepping back keeps the point.
        k->Command3->click();
        QCOMPARE(k->pointIndex(), 0);
        enter(*k, "-0,5");
        QVERIFY(k->inEndState());
        QCOMPARE(e.sel.UpErrors, std::vector<double>{1.5});
        QCOMPARE(e.sel.DownErrors, std::vector<double>{-0.5});
        // Every pixel equals the corner pixel, so no bar was ever drawn for this gauge.
        const QImage &img = k->SSPanel1->image();
        const QRgb background = img.pixel(0, 0);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(img.pixel(x, y), background);
    }

    // The bar in the window follows the point: half full at point 5 of 10, green up, red down.
    void barFollowsSeries()
    {
        Env e(10);
        auto k = e.open();
        const QImage &img = k->SSPanel1->image();
        // The bar surface is 31 by 147 pixels; the row indices below follow from that height.
        QCOMPARE(img.size(), QSize(31, 147));
        const QRgb background = img.pixel(15, 0);
        // Point 5 of 10 is a fraction of 0.5. 147 * 0.5 = 73.5 rounds to 74 (see
        // barGeometryRounding), so the bar starts at row 74. Row 72 is above it and row 75 is
        // inside it.
        goTo(*k, 10, true, 5);
        const int mid = 15;
        QCOMPARE(img.pixel(mid, 72), background);
        QVERIFY(near(img.pixel(mid, 146), QColor(0, 255, 0), 40));
        QVERIFY(near(img.pixel(mid, 75), QColor(0, 255, 0), 40));
        // Both edge columns stay near black from the horizontal shading.
        QVERIFY(near(img.pixel(0, 146), Qt::black, 40));
        QVERIFY(near(img.pixel(30, 146), Qt::black, 40));
        for (int i = 5; i <= 10; ++i)
            enter(*k, "0");
        // Top point accepted: the bar full and red from now on.
        QVERIFY(near(img.pixel(mid, 0), QColor(255, 0, 0), 40));
        // These three downward accepts leave the window at point 7, a fraction of 0.7. 147 * 0.3 =
        // 44.1 rounds to 44 for the top, so row 40 is background and row 46 is red.
        for (int i = 10; i >= 8; --i)
            enter(*k, "0");
        // Downward at point 7: 70 % of the height.
        QVERIFY(near(img.pixel(mid, 146), QColor(255, 0, 0), 40));
        QCOMPARE(img.pixel(mid, 40), background);
        QVERIFY(near(img.pixel(mid, 46), QColor(255, 0, 0), 40));
    }

    void barGeometryRounding_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("f");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("middle");
        // The expected top is height * (1 - f), rounded half to even. The middle is width / 2
        // rounded the same way: 15.5 gives 16, 14.5 gives 14.
        QTest::newRow("empty") << 31 << 147 << 0.0 << 147 << 16;
        QTest::newRow("full") << 31 << 147 << 1.0 << 0 << 16;
        QTest::newRow("half, 73.5 to even") << 31 << 147 << 0.5 << 74 << 16;
        QTest::newRow("half of 145, 72.5 to even") << 30 << 145 << 0.5 << 72 << 15;
        QTest::newRow("width 29: 14.5 to even") << 29 << 100 << 0.25 << 75 << 14;
    }
    void barGeometryRounding()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, f);
        QFETCH(int, top);
        QFETCH(int, middle);
        // The bar is split into a left and a right rectangle that meet at the middle column. Both
        // run from the top row down to the last row.
        const BarGeometry g = barGeometry(width, height, f);
        QCOMPARE(g.left.top(), top);
        QCOMPARE(g.right.top(), top);
        QCOMPARE(g.left.left(), 0);
        QCOMPARE(g.left.right() + 1, middle);
        QCOMPARE(g.right.left(), middle);
        QCOMPARE(g.right.right() + 1, width);
        QCOMPARE(g.left.bottom() + 1, height);
    }

    // Two halves black -> colour -> black across the width; nothing above the top.
    void rysBarShading()
    {
        BarSurface s;
        s.resize(31, 147);
        // A fraction of 0.5 on 147 rows puts the top at row 74, so row 73 must stay background.
        RysBar(s, 0.5, barColourDown());
        const QImage &img = s.image();
        // The background is the surface's Window palette colour, not an assumed constant.
        const QRgb background = s.palette().color(QPalette::Window).rgb();
        QCOMPARE(img.pixel(15, 73), background);
        int previousRed = -1;
        // In the left half the red channel never falls and green and blue stay 0, i.e. black
        // rising to the full down colour.
        for (int x = 0; x < 16; ++x) {   // rising towards the middle
            const QRgb p = img.pixel(x, 100);
            QVERIFY(qRed(p) >= previousRed);
            QCOMPARE(qGreen(p), 0);
            QCOMPARE(qBlue(p), 0);
            previousRed = qRed(p);
        }
        for (int x = 16; x < 31; ++x) {  // falling towards the right edge
            const QRgb p = img.pixel(x, 100);
            QVERIFY(qRed(p) <= previousRed);
            previousRed = qRed(p);
        }
        QVERIFY(qRed(img.pixel(0, 100)) < 20);
        QVERIFY(qRed(img.pixel(15, 100)) > 230);
        QVERIFY(qRed(img.pixel(16, 100)) > 230);
        QVERIFY(qRed(img.pixel(30, 100)) < 30);

        // Not a number (0/0): the surface is left as it was.
        const QImage before = img.copy();
        // A NaN fraction changes nothing, not even the clearing.
        RysBar(s, std::nan(""), barColourUp());
        QCOMPARE(s.image(), before);
        // Drawing again clears first.
        RysBar(s, 0.1, barColourUp());
        QCOMPARE(s.image().pixel(15, 100), background);

        QImage target(10, 10, QImage::Format_RGB32);
        QPainter p(&target);
        // The function reports success as a bool. It returns false for the coordinates on the
        // third call and for a null painter.
        QVERIFY(FillGradient(&p, 0, 0, 10, 10, Qt::black, Qt::green, false));
        QVERIFY(FillGradient(&p, 0, 0, 10, 10, Qt::black, Qt::green, true));
        QVERIFY(!FillGradient(&p, 5, 0, 5, 10, Qt::black, Qt::green, false));
        QVERIFY(!FillGradient(nullptr, 0, 0, 10, 10, Qt::black, Qt::green, false));
        p.end();
        // The second successful call, with true, paints vertically: dark at the top, green at the
        // bottom.
        QVERIFY(qGreen(target.pixel(5, 9)) > 100 && qGreen(target.pixel(5, 0)) < 30);   // vertical: top to bottom
    }

    // The measuring window for either data source; the device window takes DataSource 1 later.
    void factory()
    {
        Env e(10);
        for (int source : {1, 2}) {
            // Only source 2 is checked to give a PomKlaw. Source 1 must give some modal measuring
            // window.
            e.settings.DataSource = source;
            // The parent is null, so the unique_ptr alone owns and deletes each window.
            std::unique_ptr<MeasuringWindow> w(createMeasuringWindow(e.db, e.handOver, e.settings, e.sel, nullptr));
            QVERIFY(w);
            QVERIFY(w->isModal());
            if (source == 2)
                QVERIFY(qobject_cast<PomKlaw *>(w.get()));
        }
    }
};

QTEST_MAIN(TestPomKlaw)
#include "test_pomklaw.moc"
