// The device measuring window Pomiary: the arithmetic of a reply, the start with its zero
// correction, the reply processing (sign, zero correction, transmission-error caption, the
// confirmation and limit questions), step back, the two check boxes stored at once, the end state
// and the hand-back; then over a pseudo-terminal: reception held off while a question is open, a
// device that sends garbage, a port that vanishes in the middle of a series, and a whole check read
// from the device simulator through the check commands into the database.
#include "app/appstate.h"
#include "app/merolin.h"
#include "app/startup.h"
#include "checks/danebaza.h"
#include "core/evaluation.h"
#include "core/resultboxes.h"
#include "checks/resultsview.h"
#include "fixture.h"
#include "measure/devicelink.h"
#include "measure/measuringwindow.h"
#include "measure/pomiarinne.h"
#include "measure/pomiary.h"
#include "measure/portmapping.h"
#include "measure/progressbar.h"
#include "modaldriver.h"
#include "print/captions.h"
#include "print/printcommands.h"
#include "print/surface.h"
#include "requirements/rozw.h"
#include "scriptedmessenger.h"
#include "serialline.h"
#include "store/checks.h"
#include "testenv.h"
#include "core/numbers.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Caption texts checked against message titles and the window title. kTransmission is the title
// the window takes after a reply is dropped as a transmission error.
const QString kUwaga = QStringLiteral("UWAGA !!!");
const QString kTransmission = QStringLiteral("Sprawdzenie - błąd transmisji lub ustawienia");

// Answers from a script, and lets a test act while a question is on the screen.
class HookMessenger : public ScriptedMessenger {
public:
    // Called for questions only, before the scripted answer is taken, so a test can feed the
    // serial line while a question is still open.
    std::function<void()> duringQuestion;

protected:
    // Runs the hook before the script answers, so whatever the hook observes is the window with
    // the question unanswered.
    int show(const Message &m) override
    {
        if (m.question && duringQuestion)
            duringQuestion();
        return ScriptedMessenger::show(m);
    }
};

// A database, the state over it and a selected gauge of N + 1 points.
struct Env {
    // Declared before state, so msg already exists when state is built with its address; members
    // initialise in declaration order.
    HookMessenger msg;
    AppState state{&msg};
    // Skok is the step in thousandths of a millimetre: the default 1000 puts point i at i mm, as
    // Zakres and goTo compute it. A null granO stores no limit.
    explicit Env(int N = 10, int skok = 1000, QVariant granO = QVariant())
    {
        // Each Env gets its own fresh database folder, and a port tester that always succeeds lets
        // RunFirst set up the database without a device.
        state.settings.DatabaseFolder = freshTempDir();
        state.settings.portTester = [](int, QString *) { return true; };
        if (!startup::RunFirst(state))
            qFatal("no database");
        Record g;
        g.set("ID", 1).set("Skok", skok).set("Zakres", N * skok / 1000.0).set("GranO", granO).set("CzyO", 0)
            .set("SnaO", 100);
        // LastPointIndex N, with the point arrays reset for N: indices 0..N, so N + 1 errors per
        // direction.
        state.sel.currentGauge = g;
        state.sel.LastPointIndex = N;
        state.sel.resetPointArrays(N);
        state.sel.CurrentSeries = 2;          // no additional-parameters window after the series
        // Data source 1 on port 1 sends ReadSignal on each read (the line test below receives it
        // at the far end). The port settings are 9600 baud, even parity, 8 data bits and 1 stop
        // bit.
        state.settings.DataSource = 1;
        state.settings.PortNumber = 1;
        state.settings.PortSettings = QStringLiteral("9600,E,8,1");
        state.settings.ReadSignal = QByteArray("#D\n");
        // Port 1 is nothing on this machine unless a test makes a line (never a real serial port).
        portmapping::setPattern(freshTempDir() + QStringLiteral("/tty{n}"));
    }
    // The window, started with the zero correction; the notice about the missing port (no line
    // in these cases) is dropped.
    std::unique_ptr<Pomiary> started(const QString &zero = QStringLiteral("0,00"))
    {
        // The window works on the state's database, hand-over, settings and selection, so
        // everything it stores is checked through e.state.
        auto w = std::make_unique<Pomiary>(state.db(), state.handOver, state.settings, state.sel);
        w->show();
        // The correction must be in Text1 before Command1 (Start) is clicked, since Start reads
        // it.
        w->Text1->setText(zero);
        w->Command1->click();
        // Start without a line posts the port notice; clearing the messenger lets each test count
        // only its own messages.
        msg.clear();
        return w;
    }
};

// The text a device sends for a reading.
QByteArray replyFor(double mm)
{
    // Sign, four decimals and CR LF, like a device: 2.003 becomes +2.0030 and -0.009 becomes
    // -0.0090.
    return (mm >= 0 ? "+" : "") + QByteArray::number(mm, 'f', 4) + "\r\n";
}

// Accepts the points before `point` (upward) with exact readings.
void goTo(Pomiary &w, Env &e, int point)
{
    // The loop also stops when the direction turns, so it never runs past the top point into the
    // downward series.
    const double skok = e.state.sel.currentGauge->num("Skok");
    while (w.pointIndex() < point && w.goingUp())
        w.processReply(replyFor(skok * w.pointIndex() / 1000.0));
}

QString shown(double v)
{
    // Errors are compared as shown with two decimals, which hides binary noise but keeps 0.01 µm;
    // a Null error shows as empty text.
    return formatNumber(v, QStringLiteral("0.00"));
}

// A series of readings from the simulator file: nominal minus a known error.
struct Series {
    std::vector<double> up, down;   // errors in µm
};

bool visible(QWidget *w)
{
    // Visible relative to its top-level window, so a child is judged by its own state and its
    // parents' within the window.
    return w->isVisibleTo(w->window());
}

} // namespace

class TestPomiary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    // Resets the modal driver before each test, so dialog handlers queued by an earlier test
    // cannot answer this one's dialogs.
    void init() { modalDriver().reset(); }
    // Clears the port pattern that Env set, so no later test maps port 1 to a stale folder.
    void cleanup() { portmapping::setPattern(QString()); }

    // ----- the arithmetic, without a window -----

    void indicationError_data()
    {
        // nominal in mm, the reply as sent without its line end, and the correction as typed.
        // error is in µm: nominal minus (reading minus correction), times 1000.
        QTest::addColumn<double>("nominal");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("changeSign");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<double>("error");   // exactly
        // 2 - 2.003 = -0.003 mm = -3 µm; with the sign changed, -2.003 is negated first and gives
        // the same.
        QTest::newRow("2.003 at 2") << 2.0 << QByteArray("+2.003") << false << "0" << -3.0;
        QTest::newRow("-2.003 at 2, sign changed") << 2.0 << QByteArray("-2.003") << true << "0" << -3.0;
        QTest::newRow("1.010 at 1, zero 0.010") << 1.0 << QByteArray("+1.010") << false << "0,010" << 0.0;
        // 1 - 0.9975 = 0.0025 mm = 2.5 µm.
        QTest::newRow("0.9975 at 1") << 1.0 << QByteArray("+0.9975") << false << "0" << 2.5;
        // A negative correction adds: 0.49 - (-0.01) = 0.50, which is the nominal, so the error is
        // 0.
        QTest::newRow("zero correction negative") << 0.5 << QByteArray("+0.49") << false << "-0,01" << 0.0;
        QTest::newRow("at 0") << 0.0 << QByteArray("+0.000") << false << "0" << 0.0;
        // What 32-bit arithmetic made 1.99997425 and 6.0005188, failing limits of 2 and 6 µm.
        QTest::newRow("0.998 at 1") << 1.0 << QByteArray("+0.998") << false << "0" << 2.0;
        QTest::newRow("9.994 at 10") << 10.0 << QByteArray("+9.9940") << false << "0" << 6.0;
        // 9.9961 less the correction 0.0001 is 9.996, so the error is exactly 4 µm.
        QTest::newRow("9.996 at 10, zero 0.0001") << 10.0 << QByteArray("+9.9961") << false << "0,0001" << 4.0;
        // 24.9 - 24.8937 = 0.0063 mm, so 6.3 µm; one tenth of a µm survives.
        QTest::newRow("0.1 µm resolution") << 24.9 << QByteArray("+24.8937") << false << "0" << 6.3;
        // 2.99 less 0.0005 is 2.9895, and 3 - 2.9895 = 0.0105 mm = 10.5 µm: the correction's four
        // decimals matter here, not only the reading's two.
        QTest::newRow("resolution of the zero correction") << 3.0 << QByteArray("+2.99") << false << "0,0005" << 10.5;
        QTest::newRow("exponent") << 1.0 << QByteArray("+998e-3") << false << "0" << 2.0;
    }
    void indicationError()
    {
        QFETCH(double, nominal);
        QFETCH(QByteArray, reply);
        QFETCH(bool, changeSign);
        QFETCH(QString, zero);
        QFETCH(double, error);
        // The line end is put back, as the reply arrives from the line.
        const reply::Measurement r = reply::readMeasurement(reply + "\r\n", std::nullopt, std::nullopt);
        int zeroDecimals = 0;
        // The correction's decimal count is read too, and errorDecimals combines it with the
        // reading's count for indicationError.
        const double z = leadingNumber(zero, &zeroDecimals);
        const double e = devicereading::indicationError(nominal, r.value, changeSign, z,
                                                        devicereading::errorDecimals(r.decimals, zeroDecimals));
        // Exactly, not within a tolerance: the last bits are what a limit check would trip over.
        QVERIFY2(e == error, qPrintable(QString::number(e, 'g', 17)));
    }

    void limit_data()
    {
        // error is in µm and limit in whole µm. The rows show that only a magnitude of at least
        // limit + 1 exceeds: 5.9 and -5.99 pass 5 while 6.0 and -6.0 fail, and against 0, 0.9
        // passes and 1 fails.
        QTest::addColumn<float>("error");
        QTest::addColumn<int>("limit");   // -1: Null
        QTest::addColumn<bool>("exceeded");
        QTest::newRow("5.9 / 5") << 5.9f << 5 << false;
        QTest::newRow("6.0 / 5") << 6.0f << 5 << true;
        QTest::newRow("-6.0 / 5") << -6.0f << 5 << true;
        QTest::newRow("-5.99 / 5") << -5.99f << 5 << false;
        QTest::newRow("5 / 5") << 5.0f << 5 << false;
        QTest::newRow("0.9 / 0") << 0.9f << 0 << false;
        QTest::newRow("1 / 0") << 1.0f << 0 << true;
        QTest::newRow("Null") << 1000.0f << -1 << false;
    }
    void limit()
    {
        QFETCH(float, error);
        QFETCH(int, limit);
        QFETCH(bool, exceeded);
        // A negative table limit stands for Null and is passed as nullopt, which never exceeds.
        QCOMPARE(devicereading::exceedsLimit(error, limit < 0 ? std::nullopt : std::optional<qint64>(limit)),
                 exceeded);
    }

    void transmissionError()
    {
        // A zero reading passes at 0 and is refused at 1, as in replyCases at points 0 and 1; a
        // non-zero reading at 1 passes.
        QVERIFY(!devicereading::isTransmissionError(0, 0));
        QVERIFY(devicereading::isTransmissionError(0, 1));
        QVERIFY(!devicereading::isTransmissionError(0.001f, 1));
        // 37 nines fit a float, but the error in µm, times 1000, becomes infinite; passing that
        // error makes the reading a transmission error.
        QVERIFY(devicereading::isTransmissionError(1e37, 1, devicereading::indicationError(1, 1e37, false, 0, 0)));
        // A reading beyond the float range is refused by itself.
        QVERIFY(devicereading::isTransmissionError(1e39, 1));
        // An infinite error alone is enough, even for a zero reading where zero is allowed.
        QVERIFY(devicereading::isTransmissionError(0, 0, -std::numeric_limits<float>::infinity()));
    }

    // ----- the window -----

    void beforeStart()
    {
        // Before Start only the correction entry, its label and the two buttons show; the reading
        // controls, labels and bar stay hidden and the port stays closed.
        Env e;
        Pomiary w(e.state.db(), e.state.handOver, e.state.settings, e.state.sel);
        w.show();
        QCOMPARE(w.objectName(), QStringLiteral("Pomiary"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Sprawdzenie"));
        QCOMPARE(w.SSFrame1->title(), QStringLiteral("Pomiar w górę"));
        QCOMPARE(w.Text1->text(), QStringLiteral("0,00"));
        QCOMPARE(w.Label1_7->text(), QStringLiteral("Zero (korekta)"));
        QCOMPARE(w.Command1->text(), QStringLiteral("&Start"));
        QCOMPARE(w.Command2->text(), QStringLiteral("&Przerwij"));
        QVERIFY(visible(w.Command1) && visible(w.Command2) && visible(w.Text1) && visible(w.Label1_7));
        for (QWidget *c : {(QWidget *)w.SSCommand1, (QWidget *)w.Command3, (QWidget *)w.SSCheck1, (QWidget *)w.SSCheck2,
                           (QWidget *)w.Label3, (QWidget *)w.Label4, (QWidget *)w.Label2, (QWidget *)w.SSPanel1})
            QVERIFY2(!visible(c), qPrintable(c->objectName()));
        QVERIFY(!w.link()->isOpen());
    }

    void startRefusesZeroCorrection_data()
    {
        // A correction that is not a number, or one that overflows float or double, is refused at
        // Start.
        QTest::addColumn<QString>("zero");
        QTest::newRow("letters") << "abc";
        QTest::newRow("beyond 32 bits") << "1e39";
        QTest::newRow("beyond double") << "1e999";
    }
    void startRefusesZeroCorrection()
    {
        QFETCH(QString, zero);
        Env e;
        Pomiary w(e.state.db(), e.state.handOver, e.state.settings, e.state.sel);
        w.show();
        w.Text1->setText(zero);
        w.Command1->click();
        // The refusal is one warning without a beep. Focus goes back to the entry, and the window
        // stays before the start, with Start labelled and shown.
        QCOMPARE(e.msg.texts(), QStringList{"Zero (współczynnik korygujący nie jest liczba - Popraw."});
        QCOMPARE(e.msg.messages[0].title, kUwaga);
        QCOMPARE(e.msg.messages[0].iconKind, 16);
        QCOMPARE(e.msg.beeps, 0);
        QCOMPARE(w.focusWidget(), w.Text1);
        QVERIFY(!w.started());
        QCOMPARE(w.Command1->text(), QStringLiteral("&Start"));
        QVERIFY(visible(w.Command1));
    }

    void startShowsTheSeries()
    {
        Env e;
        // Confirmation on and sign change off in the stored settings; the check boxes start from
        // these values.
        QVERIFY(e.state.settings.writeSettings(Record().set("CzyPotwierdzaj", 1).set("CzyZnak", 0)));
        auto w = e.started("0,010");
        QVERIFY(w->started());
        QCOMPARE(w->Command1->text(), QStringLiteral("&Dalej >>"));
        // Command1 takes the Dalej label but stays hidden until the end state; reading now goes
        // through SSCommand1.
        QVERIFY(!visible(w->Command1));
        for (QWidget *c : {(QWidget *)w->SSCommand1, (QWidget *)w->Command3, (QWidget *)w->SSCheck1,
                           (QWidget *)w->SSCheck2, (QWidget *)w->Label1_1, (QWidget *)w->Label3, (QWidget *)w->Label1_2,
                           (QWidget *)w->Shape1_0, (QWidget *)w->SSPanel1})
            QVERIFY2(visible(c), qPrintable(c->objectName()));
        // The last-setting and error groups wait for the first accepted reading.
        QVERIFY(!visible(w->Label4) && !visible(w->Label2));
        // The running frame title has blanks around it, unlike the title before the start.
        QCOMPARE(w->SSFrame1->title(), QStringLiteral(" Pomiar w górę "));
        QVERIFY(w->SSCheck1->isChecked());
        QVERIFY(!w->SSCheck2->isChecked());
        QCOMPARE(w->focusWidget(), w->SSCommand1);
        // The correction entry is locked for the run, and its value is held exactly as 0.010.
        QVERIFY(!w->Text1->isEnabled());
        QCOMPARE(w->zeroCorrection(), 0.010);
        QCOMPARE(w->SSCommand1->text(), QStringLiteral("&Czytaj"));
        QCOMPARE(w->Command3->text(), QStringLiteral("&< Cofnij"));
        QCOMPARE(w->SSCheck1->text(), QStringLiteral("Potwierdź"));
        QCOMPARE(w->SSCheck2->text(), QStringLiteral("Zmień znak"));
        QCOMPARE(w->Label1_1->text(), QStringLiteral("Ustaw na czujniku:"));
        QCOMPARE(w->Label1_6->text(), QStringLiteral("Ostatnia nastawa:"));
        QCOMPARE(w->Label1_0->text(), QStringLiteral("Wartość odchyłki:"));
        QCOMPARE(w->Label1_4->text(), QStringLiteral("[µm]"));
    }

    // A port that cannot be opened at the start is said (the settings proved it earlier).
    void startWithoutPort()
    {
        // No line is made here, so port 1 cannot be opened.
        Env e;
        Pomiary w(e.state.db(), e.state.handOver, e.state.settings, e.state.sel);
        w.show();
        w.Command1->click();
        // Start still enters the running state without a port, after one notice.
        QVERIFY(w.started());
        QCOMPARE(e.msg.messages.size(), 1);
        QVERIFY(e.msg.messages[0].text.startsWith("Port numer 1 niedostępny."));
        // "&Czytaj" tries again and says so again; "&Przerwij" gives up.
        w.SSCommand1->click();
        QCOMPARE(e.msg.messages.size(), 2);
        // Command2 hands back with DialogAccepted false and hides the window.
        w.Command2->click();
        QVERIFY(!e.state.handOver.DialogAccepted);
        QVERIFY(!w.isVisible());
    }

    void replyCases_data()
    {
        // point is where the tested reply lands. stored is its error shown with two decimals, or
        // empty when the reply is dropped.
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<bool>("changeSign");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("stored");   // empty: dropped
        QTest::newRow("2.003 at point 2") << 2 << "0" << false << QByteArray("+2.003\r\n") << "-3,00";
        QTest::newRow("-2.003 at point 2, sign changed") << 2 << "0" << true << QByteArray("-2.003\r\n") << "-3,00";
        QTest::newRow("1.010 at point 1, zero 0.010") << 1 << "0,010" << false << QByteArray("+1.010\r\n") << "0,00";
        // A zero reading is valid at point 0 (error 0) but is dropped as a transmission error at
        // point 1.
        QTest::newRow("0 at point 0") << 0 << "0" << false << QByteArray("+0.000\r\n") << "0,00";
        QTest::newRow("0 at point 1") << 1 << "0" << false << QByteArray("+0.000\r\n") << "";
        QTest::newRow("no number at point 1") << 1 << "0" << false << QByteArray("Err\r\n") << "";
        // Text after the number is ignored: 1.0025 at nominal 1 gives -2.50 µm.
        QTest::newRow("unit after the number") << 1 << "0" << false << QByteArray("+1.0025 mm\r\n") << "-2,50";
        // A comma reply ended by CR alone is read as well: 0,998 gives 2.00.
        QTest::newRow("comma") << 1 << "0" << false << QByteArray("+0,998\r") << "2,00";
        // Overflowing readings are dropped: 1E99 is beyond float, and 37 nines fit a float but
        // make an infinite error, at point 0 as well.
        QTest::newRow("beyond 32 bits") << 1 << "0" << false << QByteArray("+1E99\r\n") << "";
        QTest::newRow("37 digits") << 1 << "0" << false << QByteArray("+" + QByteArray(37, '9') + "\r\n") << "";
        QTest::newRow("37 digits at point 0") << 0 << "0" << false << QByteArray("-" + QByteArray(37, '9') + "\r\n")
                                              << "";
    }
    void replyCases()
    {
        QFETCH(int, point);
        QFETCH(QString, zero);
        QFETCH(bool, changeSign);
        QFETCH(QByteArray, reply);
        QFETCH(QString, stored);
        Env e;
        auto w = e.started(zero);
        if (changeSign)
            w->SSCheck2->click();
        // Points before it read at their nominal (shifted by the zero correction and the sign).
        const float z = NaLiczbe(zero);
        while (w->pointIndex() < point) {
            // Each earlier reading adds the correction and takes the sign, so it lands exactly on
            // its nominal and is accepted without a question.
            const double r = (w->pointIndex() + z) * (changeSign ? -1 : 1);
            w->processReply(replyFor(r));
        }
        QCOMPARE(w->pointIndex(), point);
        // Cleared so the beep and message checks count only the tested reply.
        e.msg.clear();
        w->processReply(reply);
        // Every reply beeps once, kept or dropped, and nothing is asked, since confirmation is off
        // and no limit is set.
        QCOMPARE(e.msg.beeps, 1);
        QVERIFY(e.msg.messages.isEmpty());
        if (stored.isEmpty()) {
            QCOMPARE(w->windowTitle(), kTransmission);
            // A dropped reply stores nothing and leaves the point waiting.
            QCOMPARE(w->pointIndex(), point);
            QVERIFY(isNull(e.state.sel.UpErrors[point]));
        } else {
            QCOMPARE(w->windowTitle(), QStringLiteral("Sprawdzenie"));
            QCOMPARE(shown(e.state.sel.UpErrors[point]), stored);
            // After a kept reply, Label2 shows the error, Label4 the setting just read, and Label3
            // the next point's nominal.
            QCOMPARE(w->Label2->text(), stored);
            QCOMPARE(w->Label4->text(), formatNumber(point, "#0.00"));
            QVERIFY(visible(w->Label2) && visible(w->Label4));
            QCOMPARE(w->pointIndex(), point + 1);
            QCOMPARE(w->Label3->text(), formatNumber(point + 1, "#0.00"));
        }
    }

    // The caption of a transmission error goes back with the next good reply.
    void transmissionCaptionClears()
    {
        Env e;
        auto w = e.started();
        // The first zero is point 0 and is kept; the second, at point 1, is dropped and sets the
        // caption.
        w->processReply("+0.000\r\n");
        w->processReply("+0.000\r\n");
        QCOMPARE(w->windowTitle(), kTransmission);
        // The good reply for point 1 restores the title and moves on to point 2.
        w->processReply("+1.000\r\n");
        QCOMPARE(w->windowTitle(), QStringLiteral("Sprawdzenie"));
        QCOMPARE(w->pointIndex(), 2);
    }

    void limitQuestion_data()
    {
        QTest::addColumn<QVariant>("granO");
        QTest::addColumn<QByteArray>("reply");   // at point 0
        QTest::addColumn<bool>("asks");
        // Against 5 µm at nominal 0: -0.0059 is 5.9 µm and passes, while 0.006 of either sign is 6
        // µm and asks.
        QTest::newRow("5.9 / 5") << QVariant(5) << QByteArray("-0.0059\r\n") << false;
        QTest::newRow("6.0 / 5") << QVariant(5) << QByteArray("-0.006\r\n") << true;
        QTest::newRow("-6.0 / 5") << QVariant(5) << QByteArray("+0.006\r\n") << true;
        QTest::newRow("Null") << QVariant() << QByteArray("+0.5\r\n") << false;
    }
    void limitQuestion()
    {
        QFETCH(QVariant, granO);
        QFETCH(QByteArray, reply);
        QFETCH(bool, asks);
        // Each row runs twice with a fresh Env, refused then accepted; a row that never asks stops
        // after the first pass.
        for (int answer : {Messenger::NIE, Messenger::TAK}) {
            Env e(10, 1000, granO);
            auto w = e.started();
            e.msg.answer({answer});
            w->processReply(reply);
            if (!asks) {
                QVERIFY(e.msg.messages.isEmpty());
                QCOMPARE(w->pointIndex(), 1);
                break;
            }
            QCOMPARE(e.msg.messages.size(), 1);
            QVERIFY(e.msg.messages[0].question);
            QCOMPARE(e.msg.messages[0].text, QStringLiteral("Odchyłka większa niż 5 µm - Czy przyjąć ?"));
            QCOMPARE(e.msg.messages[0].title, kUwaga);
            QCOMPARE(e.msg.messages[0].iconKind, 16);
            // TAK stores the error and moves on; NIE leaves the point Null and waiting.
            QCOMPARE(w->pointIndex(), answer == Messenger::TAK ? 1 : 0);
            QCOMPARE(isNull(e.state.sel.UpErrors[0]), answer == Messenger::NIE);
            // Either way reception goes on after the question.
            QVERIFY(w->link()->isReceiving());
        }
    }

    // "Potwierdź": the question with the values shown; NIE keeps the point and the bar.
    void confirmation()
    {
        Env e;
        auto w = e.started();
        // Point 0 is read first, so the confirmed reading is point 1 with a non-zero error.
        w->processReply("+0.000\r\n");
        w->SSCheck1->click();
        // Clicking the box writes the setting at once.
        QVERIFY(e.state.settings.record.flag("CzyPotwierdzaj"));
        // The bar image is kept to prove that a refused reading does not advance the bar.
        const QImage barBefore = w->SSPanel1->image();
        e.msg.answer({Messenger::NIE});
        w->processReply("+0.9975\r\n");
        QCOMPARE(e.msg.messages.size(), 1);
        const Message &q = e.msg.messages[0];
        QVERIFY(q.question);
        QCOMPARE(q.title, QStringLiteral("Uwaga !!!"));
        QCOMPARE(q.iconKind, 16);
        // The question shows the nominal with two decimals in mm and the error in µm, lines split
        // by CR.
        QCOMPARE(q.text, QStringLiteral("Wartość sprawdzana : 1,00 [mm]\rWartość odchyłki      : 2,50 [µm]\r\r"
                                        "Czy przyjąć ?"));
        QCOMPARE(w->pointIndex(), 1);
        QVERIFY(isNull(e.state.sel.UpErrors[1]));
        QCOMPARE(w->SSPanel1->image(), barBefore);
        QVERIFY(w->link()->isReceiving());
        e.msg.answer({Messenger::TAK});
        w->processReply("+0.9975\r\n");
        QCOMPARE(w->pointIndex(), 2);
        QCOMPARE(shown(e.state.sel.UpErrors[1]), QStringLiteral("2,50"));
        // Accepting moves to point 2 and redraws the bar.
        QVERIFY(w->SSPanel1->image() != barBefore);
    }

    // Both questions on one reading: confirmed, then refused at the limit.
    void confirmationThenLimit()
    {
        // Limit 1 µm with confirmation on: -0.002 at point 0 is a 2 µm error, so both questions
        // come, confirmation first. TAK then NIE leaves the point unread.
        Env e(10, 1000, 1);
        QVERIFY(e.state.settings.writeSettings(Record().set("CzyPotwierdzaj", 1)));
        auto w = e.started();
        e.msg.answer({Messenger::TAK, Messenger::NIE});
        w->processReply("-0.002\r\n");
        QCOMPARE(e.msg.messages.size(), 2);
        QCOMPARE(e.msg.messages[1].text, QStringLiteral("Odchyłka większa niż 1 µm - Czy przyjąć ?"));
        QCOMPARE(w->pointIndex(), 0);
    }

    // The check boxes are stored at once, even when the run is then interrupted.
    void checkBoxesStoredAtOnce()
    {
        Env e;
        auto w = e.started();
        w->SSCheck2->click();
        // Each click writes to Glowica at once and gives focus back to SSCommand1.
        QVERIFY(e.state.db().selectOne("SELECT CzyZnak FROM Glowica")->flag("CzyZnak"));
        QCOMPARE(w->focusWidget(), w->SSCommand1);
        w->SSCheck1->click();
        QVERIFY(e.state.db().selectOne("SELECT CzyPotwierdzaj FROM Glowica")->flag("CzyPotwierdzaj"));
        w->SSCheck2->click();
        // Interrupting undoes nothing: the table holds CzyZnak off from the last click and
        // CzyPotwierdzaj on.
        w->Command2->click();
        QVERIFY(!e.state.handOver.DialogAccepted);
        const Record s = *e.state.db().selectOne("SELECT * FROM Glowica");
        QVERIFY(!s.flag("CzyZnak"));
        QVERIFY(s.flag("CzyPotwierdzaj"));
    }

    void stepBack()
    {
        // Three points. Stepping back at point 0 upward stays at 0.
        Env e(3);
        auto w = e.started();
        w->Command3->click();
        QCOMPARE(w->pointIndex(), 0);
        // Readings 0..3 upward turn the direction at the top: the point stays 3 and the next
        // reading counts downward.
        for (int i = 0; i <= 3; ++i)
            w->processReply(replyFor(i));
        QVERIFY(!w->goingUp());
        QCOMPARE(w->pointIndex(), 3);
        w->Command3->click();   // at the top point downward: stays
        QCOMPARE(w->pointIndex(), 3);
        // Once the downward top is read, the point is 2; stepping back returns to 3, still
        // downward, with its nominal shown and focus on SSCommand1.
        w->processReply(replyFor(3));
        QCOMPARE(w->pointIndex(), 2);
        w->Command3->click();
        QCOMPARE(w->pointIndex(), 3);
        QCOMPARE(w->Label3->text(), QStringLiteral("3,00"));
        QCOMPARE(w->nominal(), 3.0);
        QCOMPARE(w->focusWidget(), w->SSCommand1);
        // A reading now is the top point's again, downward.
        w->processReply("+2.999\r\n");
        // 3 - 2.999 = 0.001 mm = 1 µm replaces the earlier downward reading at point 3.
        QCOMPARE(shown(e.state.sel.DownErrors[3]), QStringLiteral("1,00"));
    }

    // The whole sequence: 0..N up, N..0 down, then the end state and the hand-back.
    void sequenceAndEndState()
    {
        // Four points of 250, so nominals 0 to 1 mm in quarters. Reply k is its nominal less k µm,
        // so the k-th accepted reading has error k.
        Env e(4, 250);
        auto w = e.started();
        QStringList labels;
        // Nine readings: five upward, then four downward from the top to point 1, leaving point 0
        // downward unread.
        for (int k = 0; k < 9; ++k) {
            labels << w->Label3->text();
            w->processReply(replyFor(w->nominal() - 0.001 * k));
            // After the fifth reading (k 4) the top point has its upward value and the window has
            // turned downward.
            if (k == 4) {
                QCOMPARE(w->SSFrame1->title(), QStringLiteral(" Pomiar w dół "));
                QCOMPARE(w->barColour(), barColourDown());
                QCOMPARE(w->SSFrame1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            }
        }
        // Before the first reading Label3 shows 0,0; after each reading it shows the next nominal
        // with two decimals, and 1,00 shows twice as the direction turns.
        QCOMPARE(labels, QStringList({"0,0", "0,25", "0,50", "0,75", "1,00", "1,00", "0,75", "0,50", "0,25"}));
        QCOMPARE(w->Label3->text(), QStringLiteral("0,00"));
        QStringList errors;
        for (double v : e.state.sel.UpErrors)
            errors << shown(v);
        for (double v : e.state.sel.DownErrors)
            errors << shown(v);
        // Point 0 downward is not read yet.
        QCOMPARE(errors.join(' '), QStringLiteral("0,00 1,00 2,00 3,00 4,00  8,00 7,00 6,00 5,00"));
        QCOMPARE(w->pointIndex(), 0);
        // The last reading, -0.009 at nominal 0, gives 9 µm and ends the run.
        w->processReply(replyFor(-0.009));
        QVERIFY(w->inEndState());
        QCOMPARE(shown(e.state.sel.DownErrors[0]), QStringLiteral("9,00"));
        QCOMPARE(w->SSFrame1->title(), QStringLiteral(" Koniec pomiaru "));
        QCOMPARE(w->SSFrame1->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The port closes at the end state.
        QVERIFY(!w->link()->isOpen());
        // Every direct child of the frame except the two buttons is hidden; deeper children are
        // skipped.
        for (QWidget *c : w->SSFrame1->findChildren<QWidget *>()) {
            if (c == w->Command1 || c == w->Command2 || !c->parentWidget() || c->parentWidget() != w->SSFrame1)
                continue;
            QVERIFY2(!visible(c), qPrintable(c->objectName()));
        }
        QVERIFY(!visible(w->SSPanel1));
        QVERIFY(visible(w->Command1) && visible(w->Command2));
        QCOMPARE(w->Command1->text(), QStringLiteral("&Dalej >>"));
        // Command1 is centred in the frame.
        QCOMPARE(w->Command1->x(), (w->SSFrame1->width() - w->Command1->width()) / 2);
        QCOMPARE(w->focusWidget(), w->Command1);
        // Nothing moves any more.
        w->processReply("+1.000\r\n");
        w->Command3->click();
        QVERIFY(w->inEndState());

        // Return on the focused Command1 hands back: DialogAccepted is set, and the results equal
        // ObliczBledy over the stored arrays.
        QTest::keyClick(w->Command1, Qt::Key_Return);
        QVERIFY(e.state.handOver.DialogAccepted);
        QVERIFY(!w->isVisible());
        const ErrorResults expected = ObliczBledy(e.state.sel.UpErrors, e.state.sel.DownErrors, e.state.sel.evalParams(e.state.settings.record));
        QVERIFY(e.state.sel.ErrorResults == expected);
        // BladP must be computed, not left Null.
        QVERIFY(!isNull(e.state.sel.ErrorResults[ErrorResults::BladP]));
    }

    // A first series opens the additional-parameters window, as the keyboard window does.
    void firstSeriesOpensAdditionalParameters()
    {
        // One point and a first series: readings 0 and 1 up, then 1 and 0 down, reach the end
        // state.
        Env e(1);
        e.state.sel.CurrentSeries = 1;
        auto w = e.started();
        for (double r : {0.0, 1.0, 1.0, 0.0})
            w->processReply(replyFor(r));
        QVERIFY(w->inEndState());
        // The handler answers TAK to whatever the close asks, then closes PomiarInne through the
        // window system.
        onModal([&](QWidget *p) {
            e.msg.answer({Messenger::TAK});
            QVERIFY(closeByWindowSystem(p));
        }, "PomiarInne");
        // Dalej opens PomiarInne modally; the driver must report that its handler ran.
        w->Command1->click();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QVERIFY(w->pomiarInne());
    }

    void noEscape()
    {
        Env e;
        auto w = e.started();
        // Escape leaves the window open; Return on Command2 closes it as an interrupt.
        QTest::keyClick(w->SSCommand1, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QTest::keyClick(w->Command2, Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QVERIFY(!e.state.handOver.DialogAccepted);
        // After the interruption no reply counts.
        w->processReply("+0.000\r\n");
        QVERIFY(isNull(e.state.sel.UpErrors[0]));
    }

    // The window manager's close button is "&Przerwij": nothing asked, no later reply counts.
    void closeIsPrzerwij()
    {
        Env e;
        auto w = e.started();
        // The close goes through the window system and hands back without a question.
        QVERIFY(closeByWindowSystem(w.get()));
        QVERIFY(!w->isVisible());
        QVERIFY(!e.state.handOver.DialogAccepted);
        QVERIFY(e.msg.messages.isEmpty());
        w->processReply("+0.000\r\n");
        QVERIFY(isNull(e.state.sel.UpErrors[0]));
    }

    // ----- over a pseudo-terminal -----

    // A reply that arrives while a question is open waits until the answer; the question is never
    // asked twice at once, and the reply is processed afterwards as a reply of its own.
    void replyDuringQuestionWaits()
    {
        Env e;
        // A pseudo-terminal pair: the window opens path(1) through the port pattern, and the test
        // talks from path(2).
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        QSerialPort far;
        far.setPortName(line.path(2));
        QVERIFY(far.open(QIODevice::ReadWrite));
        QVERIFY(e.state.settings.writeSettings(Record().set("CzyPotwierdzaj", 1)));
        auto w = e.started();
        QVERIFY(w->link()->isOpen());

        // The hook fills these during the first question only; -1 and true are values it must
        // overwrite.
        int questionsDuringFirst = -1;
        bool receivingDuringFirst = true;
        bool first = true;
        // During the first question the hook writes a second reply and waits 200 ms, so a reply
        // the window took in would show by then as another message.
        e.msg.duringQuestion = [&] {
            if (!first)
                return;
            first = false;
            receivingDuringFirst = w->link()->isReceiving();
            far.write("+0.0015\r\n");
            far.waitForBytesWritten(1000);
            QTest::qWait(200);
            questionsDuringFirst = static_cast<int>(e.msg.messages.size());
        };
        // The first question (confirming +0.000) is refused, the second accepted.
        e.msg.answer({Messenger::NIE, Messenger::TAK});
        // Czytaj sends the read signal, which the far end must see before it answers +0.000.
        w->SSCommand1->click();
        QVERIFY(QTest::qWaitFor([&] { return far.bytesAvailable() > 0 || far.waitForReadyRead(10); }, 2000));
        QCOMPARE(far.readAll(), QByteArray("#D\n"));
        far.write("+0.000\r\n");
        far.waitForBytesWritten(1000);
        QVERIFY(QTest::qWaitFor([&] { return e.msg.messages.size() >= 2; }, 3000));
        // No second question came during the first, and reception was held off while the first was
        // open.
        QCOMPARE(questionsDuringFirst, 0);
        QVERIFY(!receivingDuringFirst);
        // The refused reply showed 0,00. The held-back +0.0015 was then processed for point 0 as 0
        // - 0.0015 = -1.5 µm and accepted.
        QVERIFY(e.msg.messages[0].text.contains("0,00 [µm]"));
        QVERIFY(e.msg.messages[1].text.contains("-1,50 [µm]"));
        QCOMPARE(w->pointIndex(), 1);
        QCOMPARE(shown(e.state.sel.UpErrors[0]), QStringLiteral("-1,50"));
    }

    // Garbage without line ends, control bytes, a flood: nothing hangs or breaks, and the next
    // proper reply is read.
    void garbageFromTheDevice()
    {
        Env e;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        QSerialPort far;
        far.setPortName(line.path(2));
        QVERIFY(far.open(QIODevice::ReadWrite));
        auto w = e.started();
        QByteArray junk;
        // 50 000 bytes from a fixed arithmetic pattern, with CR, LF and the sign characters
        // replaced, so the flood has no line end and no sign.
        for (int i = 0; i < 50000; ++i) {
            const char c = char((i * 131 + 7) % 256);
            junk += (c == '\r' || c == '\n' || c == '+' || c == '-') ? 'x' : c;
        }
        QElapsedTimer t;
        t.start();
        far.write(junk);
        far.waitForBytesWritten(2000);
        QTest::qWait(300);
        // No reply is complete, so nothing advances, and the buffer is held to kMaxReplyBuffer.
        QCOMPARE(w->pointIndex(), 0);
        QVERIFY(w->link()->buffer().size() <= DeviceLink::kMaxReplyBuffer);
        // The flood ends in a line end: one reply, whose number is whatever the cut finds.
        far.write("\r\n");
        far.waitForBytesWritten(1000);
        // The line end completes one reply, which beeps whatever its number.
        QVERIFY(QTest::qWaitFor([&] { return e.msg.beeps >= 1; }, 3000));
        // And a proper reading for the awaited point afterwards.
        const int before = w->pointIndex();
        far.write(replyFor(before).constData());
        far.waitForBytesWritten(1000);
        QVERIFY(QTest::qWaitFor([&] { return w->pointIndex() == before + 1; }, 3000));
        // The whole exchange, flood included, must finish within five seconds.
        QVERIFY(t.elapsed() < 5000);
    }

    // Absurd readings from the device (beyond 32 bits, or 37 digits that make the error infinite)
    // are dropped like a zero reading: the caption says so, nothing is stored, the point waits.
    void absurdRepliesFromTheSimulator()
    {
        Env e;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        const QString file = freshTempDir() + "/v.txt";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The simulator answers each read with the next line: 0 for point 0, three absurd
            // values, then 0.998.
            f.write("0\n1e99\n1e36\n-1e36\n0.998\n");
        }
        QVERIFY(line.startSimulator({"--values", file}));
        auto w = e.started();
        w->SSCommand1->click();
        QVERIFY(QTest::qWaitFor([&] { return w->pointIndex() == 1; }, 3000));
        // Each absurd reading beeps, sets the transmission caption and leaves point 1 unread,
        // without a question.
        for (int k = 0; k < 3; ++k) {
            const int beeps = e.msg.beeps;
            w->SSCommand1->click();
            QVERIFY(QTest::qWaitFor([&] { return e.msg.beeps == beeps + 1; }, 3000));
            QCOMPARE(w->windowTitle(), kTransmission);
            QCOMPARE(w->pointIndex(), 1);
            QVERIFY(isNull(e.state.sel.UpErrors[1]));
        }
        QVERIFY(e.msg.messages.isEmpty());
        // 0.998 at nominal 1 gives 2.00 µm and restores the title.
        w->SSCommand1->click();
        QVERIFY(QTest::qWaitFor([&] { return w->pointIndex() == 2; }, 3000));
        QCOMPARE(w->windowTitle(), QStringLiteral("Sprawdzenie"));
        QCOMPARE(shown(e.state.sel.UpErrors[1]), QStringLiteral("2,00"));
    }

    // The port vanishes in the middle of the series: a notice, the values stay, and the operator
    // can go on once the line is back, or interrupt.
    void portVanishes()
    {
        Env e;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        // Points 0..2 read here give errors of exactly 0, as the checks below show.
        QVERIFY(line.startSimulator({"--step", "1", "--points", "10", "--amplitude", "0", "--hysteresis", "0"}));
        auto w = e.started();
        QVERIFY(w->link()->isOpen());
        for (int i = 0; i < 3; ++i) {
            w->SSCommand1->click();
            QVERIFY(QTest::qWaitFor([&] { return w->pointIndex() == i + 1; }, 3000));
        }
        // Stopping the line makes the window post a notice naming the path and saying the values
        // stay, and close the port.
        line.stop();
        QVERIFY(QTest::qWaitFor([&] { return !e.msg.messages.isEmpty(); }, 3000));
        QVERIFY(e.msg.messages[0].text.contains(line.path(1)));
        QVERIFY(e.msg.messages[0].text.contains("Odczytane wartości pozostają."));
        QVERIFY(!w->link()->isOpen());
        QCOMPARE(w->pointIndex(), 3);
        QCOMPARE(e.state.sel.UpErrors[2], 0.0);
        // "&Czytaj" cannot open it: said again; the values stay.
        w->SSCommand1->click();
        QCOMPARE(e.msg.messages.size(), 2);
        QVERIFY(e.msg.messages[1].text.startsWith("Port numer 1 niedostępny."));
        // The line comes back: reading goes on from the awaited point.
        REQUIRE_SERIAL_LINE(line);
        // The new simulator's only value, 2.997, is read at point 3: 3 - 2.997 = 0.003 mm = 3 µm.
        QVERIFY(line.startSimulator({"--values", [] {
                                         const QString p = freshTempDir() + "/v.txt";
                                         QFile f(p);
                                         f.open(QIODevice::WriteOnly);
                                         f.write("2.997\n");
                                         return p;
                                     }()}));
        w->SSCommand1->click();
        QVERIFY(QTest::qWaitFor([&] { return w->pointIndex() == 4; }, 3000));
        QCOMPARE(shown(e.state.sel.UpErrors[3]), QStringLiteral("3,00"));
        // Earlier points keep their values.
        QCOMPARE(e.state.sel.UpErrors[1], 0.0);
        w->Command2->click();
        QVERIFY(!e.state.handOver.DialogAccepted);
    }

    // A whole check: the device simulator on a pseudo-terminal, the new-check command with its
    // header, the device window read point by point with "&Czytaj", the additional parameters,
    // and what lands in the database.
    void wholeCheckFromTheSimulator()
    {
        // Fixture runs the application with its main window, so the check goes through the
        // new-check command and not only the measuring window.
        Fixture f;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        // Readings: the nominal less a known error, four decimals, as the device sends them.
        const int N = 10;
        const int skok = 100;
        std::vector<double> up(N + 1), down(N + 1);
        QByteArray values;
        for (int i = 0; i <= N; ++i) {
            // Upward errors follow a sine of amplitude 3 µm rounded to 0.1; downward ones add
            // -0.5, 0 or +0.5 by i mod 3.
            up[i] = std::round(3 * std::sin(2 * M_PI * i / N) * 10) / 10;
            down[i] = up[i] + (i % 3) * 0.5 - 0.5;
        }
        // A reading in mm is the nominal i × skok / 1000 less the error in µm / 1000.
        auto reading = [&](int i, double err) { return skok * i / 1000.0 - err / 1000.0; };
        // The file lists the upward series 0..N, then the downward N..0: 22 lines for 22 reads.
        for (int i = 0; i <= N; ++i)
            values += QByteArray::number(reading(i, up[i]), 'f', 4) + "\n";
        for (int i = N; i >= 0; --i)
            values += QByteArray::number(reading(i, down[i]), 'f', 4) + "\n";
        const QString file = freshTempDir() + "/values.txt";
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(values);
        }
        // The device answers "#D" LF only, with a prefix the sign search skips.
        QVERIFY(line.startSimulator({"--values", file, "--decimals", "4", "--request", "#D", "--prefix", "D1 "}));

        QVERIFY(f.db().insert("Odchylki", Record().set("Wymiar", 0.5).set("Odchylka", 1.0)));
        // NumerCom 1 and Input 1 in the stored settings become PortNumber 1 and DataSource 1, as
        // checked below.
        QVERIFY(f.state.settings.writeSettings(Record().set("NumerF", "G-1").set("NumerW", "W/1").set("DataW", "2026-02-01")
                                          .set("NazwaP", "Sim").set("NumerCom", 1).set("Input", 1)));
        // Range 1 with step 100 gives 10 points (LastPointIndex, checked below), with a limit of
        // 10.
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1.0).set("Skok", skok).set("GranO", 10));
        Merolin &m = f.window();
        QCOMPARE(f.state.settings.DataSource, 1);
        QCOMPARE(f.state.settings.PortNumber, 1);
        QCOMPARE(f.state.settings.ReadSignal, QByteArray("#D\n"));
        QCOMPARE(f.state.sel.LastPointIndex, N);
        // The point deviations are copied before the run, to compare with the D columns stored
        // afterwards.
        const std::vector<double> deviations = f.state.sel.DevicePointDeviations;
        // The id the new check will take, read before it is made.
        const qint64 checkId = *f.db().NoweID("IDid", "Sprawdzenia");

        // Handlers are queued in the order the dialogs open (header, measuring window, additional
        // parameters); the trigger below starts the chain.
        onModal([&](QWidget *d) {
            auto *h = qobject_cast<DaneBaza *>(d);
            QVERIFY(h);
            h->Text7->setText("SP/7");
            h->Text4->setText("Nowak");
            clickChild(d, "Command1");
        }, "DaneBaza");
        onModal([&](QWidget *win) {
            auto *w = qobject_cast<Pomiary *>(win);
            QVERIFY(w);
            w->Command1->click();   // "&Start"
            QVERIFY(w->link()->isOpen());
            // 2 (N + 1) reads. Each waits until the point or the direction changes, since at the
            // top the point stays and only the direction turns.
            for (int k = 0; k < 2 * (N + 1); ++k) {
                const int before = w->pointIndex();
                const bool wasUp = w->goingUp();
                w->SSCommand1->click();
                QVERIFY2(QTest::qWaitFor([&] { return w->pointIndex() != before || w->goingUp() != wasUp; }, 3000),
                         qPrintable(QStringLiteral("no reading at step %1").arg(k)));
            }
            QVERIFY(w->inEndState());
            QVERIFY(!w->link()->isOpen());
            w->Command1->click();   // "&Dalej >>"
        }, "Pomiary", 30000);
        onModal([&](QWidget *p) {
            auto *pi = qobject_cast<PomiarInne *>(p);
            QVERIFY(pi);
            pi->Text4->setText("1,2");
            pi->Text1->setText("0,8");
            clickChild(p, "Command1");
        }, "PomiarInne");
        m.actSprNowe->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());

        // Only the zero reminder of the header window was said.
        QCOMPARE(f.msg.texts(), QStringList{DaneBaza::zeroNotice()});
        auto check = readCheck(f.db(), checkId);
        QVERIFY(check);
        QCOMPARE(check->integer("ID"), gaugeId);
        QCOMPARE(check->text("NumerS"), QStringLiteral("SP/7"));
        QCOMPARE(check->text("NumerF"), QStringLiteral("G-1"));
        const auto rows = f.db().select("SELECT * FROM Pomiary WHERE IDid = ? ORDER BY IDP", {checkId});
        // Four rows: for each block of ten points an upward row, then a downward one. With 11
        // points the second pair uses only P0, and the rest must be Null.
        QCOMPARE(rows.size(), 4);
        std::vector<double> storedUp(N + 1), storedDown(N + 1);
        for (int r = 0; r < rows.size(); ++r) {
            for (int j = 0; j < 10; ++j) {
                // Row r holds block r / 2; even rows are upward, odd rows downward.
                const int p = 10 * (r / 2) + j;
                const QString P = QStringLiteral("P%1").arg(j);
                if (p > N) {
                    QVERIFY(rows[r].isNull(P));
                    continue;
                }
                const double expected = r % 2 ? down[p] : up[p];
                // Stored errors are compared as shown and kept, to recompute BladP from what the
                // database holds.
                QCOMPARE(shown(rows[r].num(P)), shown(expected));
                (r % 2 ? storedDown : storedUp)[p] = rows[r].num(P);
                // The D columns carry the device point deviations, compared as floats.
                QCOMPARE(float(rows[r].num(QStringLiteral("D%1").arg(j))), float(deviations[p]));
            }
        }
        // The check's BladP must equal ObliczBledy over the stored values.
        const ErrorResults results = ObliczBledy(storedUp, storedDown, f.state.sel.evalParams(f.state.settings.record));
        QCOMPARE(float(check->num("BladP")), float(results[ErrorResults::indexOf("BladP")]));
    }

    // A check read from the device exactly at the gauge's limits meets them: the device's readings
    // are exact decimals, so the errors are the whole micrometres it meant (32-bit arithmetic made
    // them 1.99997425 and 6.0005188 and failed the gauge), and the boxes, the badge, the comparison
    // window and the certificate all say what the page shows: "2" against 2, "6" against 6.
    void checkAtTheLimitsFromTheSimulator()
    {
        Fixture f;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        const int N = 10;
        // Upward errors 2 µm at 1 mm and 6 µm at 10 mm, downward 4 µm at 10 mm: hysteresis 2, the
        // whole-range error and the 10 % and 20 % windows 6.
        std::vector<double> readings;
        // Upward readings 0, 0.998, 2..9, 9.994; downward 9.996, 9..0. The errors are 2 µm at 1
        // mm, 6 µm at 10 mm upward, and 4 µm at 10 mm downward.
        for (int i = 0; i <= N; ++i)
            readings.push_back(i == 1 ? 0.998 : i == N ? 9.994 : i);
        for (int i = N; i >= 0; --i)
            readings.push_back(i == N ? 9.996 : i);
        QByteArray values;
        for (double r : readings)
            values += QByteArray::number(r, 'f', 4) + "\n";
        const QString file = freshTempDir() + "/values.txt";
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(values);
        }
        QVERIFY(line.startSimulator({"--values", file, "--decimals", "4", "--request", "#D"}));
        QVERIFY(f.state.settings.writeSettings(Record().set("NumerCom", 1).set("Input", 1)));
        // FormatDanych 0 gives the value format 0, checked below. The limits equal the expected
        // errors, and the force range is 0.4 to 1.5.
        f.addGauge(Record().set("Zakres", 10).set("Skok", 1000).set("FormatDanych", 0).set("Histereza", 2)
                       .set("BladP", 6).set("Blad2", 6).set("Blad1", 6).set("NaciskMin", 0.4).set("NaciskMax", 1.5));
        Merolin &m = f.window();
        QCOMPARE(f.state.sel.LastPointIndex, N);
        QCOMPARE(f.state.sel.ValueFormat, QStringLiteral("0"));
        const qint64 checkId = *f.db().NoweID("IDid", "Sprawdzenia");

        onModal([&](QWidget *d) {
            qobject_cast<DaneBaza *>(d)->Text7->setText("SP/8");
            qobject_cast<DaneBaza *>(d)->Text4->setText("Nowak");
            clickChild(d, "Command1");
        }, "DaneBaza");
        onModal([&](QWidget *win) {
            auto *w = qobject_cast<Pomiary *>(win);
            w->Command1->click();
            for (int k = 0; k < 2 * (N + 1); ++k) {
                const int before = w->pointIndex();
                const bool wasUp = w->goingUp();
                w->SSCommand1->click();
                QVERIFY2(QTest::qWaitFor([&] { return w->pointIndex() != before || w->goingUp() != wasUp; }, 3000),
                         qPrintable(QStringLiteral("no reading at step %1").arg(k)));
            }
            // The last reading, 0 at point 0, shows 0,00.
            QCOMPARE(w->Label2->text(), QStringLiteral("0,00"));
            w->Command1->click();
        }, "Pomiary", 30000);
        onModal([&](QWidget *p) {
            qobject_cast<PomiarInne *>(p)->Text4->setText("1,5");   // the force at its upper limit
            clickChild(p, "Command1");
        }, "PomiarInne");
        m.actSprNowe->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());

        // Stored as the device meant them.
        const auto check = readCheck(f.db(), checkId);
        QVERIFY(check);
        // The errors are stored as the exact whole numbers.
        QCOMPARE(check->num("Histereza"), 2.0);
        for (const char *name : {"BladP", "BladPg", "Blad2", "Blad1"})
            QCOMPARE(check->num(name), 6.0);
        const auto up = f.db().selectOne("SELECT P1 FROM Pomiary WHERE IDid = ? ORDER BY IDP", {checkId});
        QCOMPARE(up->num("P1"), 2.0);

        // The main window: the values show the limits and none of them is over.
        ResultsView &rv = *m.resultsView();
        QCOMPARE(f.state.sel.currentCheck->integer("IDid"), checkId);
        const QStringList shownValues{"2", "6", "6", "6"};
        // Boxes 5 to 8 show the four results in format 0, and none of them is red.
        for (int box : {5, 6, 7, 8}) {
            QCOMPARE(rv.XPText1[std::size_t(box)]->text(), shownValues[box - 5]);
            QVERIFY2(rv.XPText1[std::size_t(box)]->palette().color(QPalette::Base) != ResultsView::redBox(),
                     qPrintable(QString::number(box)));
        }
        // The force at its upper limit, 1.5, is not marked.
        QCOMPARE(rv.XPText1[kForceBox]->text(), QStringLiteral("1,50"));
        QVERIFY(rv.XPText1[kForceBox]->palette().color(QPalette::Base) != ResultsView::redBox());
        QCOMPARE(rv.Image3->toolTip(), QStringLiteral("Czujnik spełnia wymagania"));

        // The comparison window marks nothing.
        const RozWCells cells = computeRozW(*f.state.sel.currentGauge, *f.state.sel.currentCheck, 1, f.state.sel.ValueFormat);
        for (int i = 0; i < 11; ++i)
            QVERIFY2(!cells.red[std::size_t(i)], qPrintable(QString::number(i)));
        QCOMPARE(cells.result[5], QStringLiteral("2"));
        QCOMPARE(cells.result[6], QStringLiteral("6"));

        // The certificate prints each value beside its permitted value, the same.
        CertificateData d = printing::certificateData(f.state.handOver, f.state.settings, f.state.sel);
        captions::fillNumbered(d.captions);
        RecordingSurface page;
        certificate::PDT(page, 1, 2, d, false);
        // Finds the y of a caption drawn at x 1100, then collects, in drawing order, the texts on
        // that line to its right: the value, then the permitted value.
        auto rowOf = [&](const QString &caption) {
            QStringList row;
            double y = -1;
            for (const RecordingSurface::Op &o : page.of(RecordingSurface::Op::Text))
                if (o.text == caption && o.x1 == 1100)
                    y = o.y1;
            for (const RecordingSurface::Op &o : page.of(RecordingSurface::Op::Text))
                if (o.y1 == y && o.x1 > 1100)
                    row << o.text;
            return row;
        };
        QCOMPARE(rowOf("36"), (QStringList{"2 [µm]", "2 [µm]"}));
        QCOMPARE(rowOf("37"), (QStringList{"6 [µm]", "6 [µm]"}));
        // The force is printed with two decimals beside its permitted range.
        QCOMPARE(rowOf("31"), (QStringList{"1,50 [N]", "0,40 - 1,50 [N]"}));
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestPomiary)
#include "test_pomiary.moc"
