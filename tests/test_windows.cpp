// What every modal window of the program shares, tried on each of them: a close by the window
// system is the window's own cancel button, question included.
#include "app/edczuj.h"
#include "app/merolin.h"
#include "checks/danebaza.h"
#include "checks/popspr.h"
#include "fixture.h"
#include "measure/glowica.h"
#include "measure/pomiarinne.h"
#include "measure/pomiary.h"
#include "measure/pomklaw.h"
#include "measure/portmapping.h"
#include "modaldriver.h"
#include "requirements/rozw.h"
#include "requirements/wymagania.h"
#include "testenv.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A register with one gauge (all limits set) and one check of it, selected in the main window.
struct Env {
    Fixture f;
    qint64 checkId = 0;
    Env()
    {
        f.addRequirementSet(0.01);
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1).set("ZmianaW", 3).set("RozrzutW", 1)
                                              .set("ZakresRN", 0.3).set("HisterezaN", 0.2));
        checkId = f.addCheck(gaugeId, {0, 1}, {0, 1});
        f.window();
        portmapping::setPattern(freshTempDir() + QStringLiteral("/tty{n}"));
    }
};

using Factory = std::function<ModalForm *(AppState &, QWidget *)>;

// Every window built on ModalForm, by its window name, opened as its opener opens it.
const QMap<QString, Factory> &windows()
{
    static const QMap<QString, Factory> all = {
        {"DaneBaza", [](AppState &s, QWidget *p) { return new DaneBaza(s, p); }},
        {"PomKlaw", [](AppState &s, QWidget *p) { return new PomKlaw(s, p); }},
        {"Pomiary", [](AppState &s, QWidget *p) { return new Pomiary(s, p); }},
        {"PomiarInne", [](AppState &s, QWidget *p) { return new PomiarInne(s, p); }},
        {"PopSpr", [](AppState &s, QWidget *p) {
             auto *w = new PopSpr(s, p);
             w->load(*s.currentCheck, *s.currentGauge);
             return w;
         }},
        {"Glowica", [](AppState &s, QWidget *p) { return new Glowica(s, p); }},
        {"EdCzuj", [](AppState &s, QWidget *p) { return new EdCzuj(s, p); }},
        {"Wymagania W", [](AppState &s, QWidget *p) {
             auto *w = new Wymagania(s, p);
             w->setTag(QStringLiteral("W"));
             return w;
         }},
        {"Wymagania C", [](AppState &s, QWidget *p) {
             auto *w = new Wymagania(s, p);
             w->setTag(QStringLiteral("C"));
             return w;
         }},
        {"RozW", [](AppState &s, QWidget *p) { return new RozW(s, p); }},
    };
    return all;
}

void addWindowRows()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : windows().keys())
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    void init() { modalDriver().reset(); }

    // The close button of the window manager does what the window's "&Anuluj" / "&Przerwij" /
    // "&Koniec" / "&OK" does: "Dodatkowe parametry" asks first and stays open on NIE; the others
    // close at once.
    void closeIsTheCancelButton_data() { addWindowRows(); }
    void closeIsTheCancelButton()
    {
        QFETCH(QString, window);
        Env e;
        std::unique_ptr<ModalForm> w(windows()[window](e.f.state, e.f.mainWindow.get()));
        w->show();
        e.f.msg.clear();
        e.f.state.DialogAccepted = true;
        const bool asks = window == QLatin1String("PomiarInne");
        if (asks) {
            e.f.msg.answer({Messenger::NIE});
            QVERIFY(!closeByWindowSystem(w.get()));
            QVERIFY(w->isVisible());
            QVERIFY(e.f.state.DialogAccepted);
            e.f.msg.answer({Messenger::TAK});
        }
        QVERIFY(closeByWindowSystem(w.get()));
        QVERIFY(w->isHidden());
        // RozW and Glowica leave nothing for their opener to read.
        QCOMPARE(e.f.state.DialogAccepted, window == QLatin1String("RozW") || window == QLatin1String("Glowica"));
        QCOMPARE(e.f.msg.texts(), asks ? QStringList(2, QStringLiteral("Czy jesteś pewien, że mam przerwać pomiary?"))
                                       : QStringList());
        QCOMPARE(e.f.msg.unexpectedQuestions, 0);
    }
};

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
