#pragma once
// Drives modal windows that the code under test opens with exec(), so whole flows run offscreen.
//
// Arm one action per modal window you expect, in the order they will appear, BEFORE the call that
// opens the first one:
//
//     onModal([](QWidget *w) { clickChild(w, "Command1"); }, "KomUwagaFrm");
//     onModal([](QWidget *w) { w->findChild<QLineEdit *>("Text1")->setText("x");
//                              clickChild(w, "Command1"); }, "EdCzuj");
//     window.startSomething();               // blocks in exec() while the actions run
//     QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
//     QVERIFY(modalDriver().done());         // every armed action has run
//
// How it works: a timer polls every 10 ms for QApplication::activeModalWidget(). The first queued
// action runs once on it when it is visible, matches the filter (a class name it inherits, or its
// objectName), is not the modal widget that was active when the action was armed, and is not
// the target of an action still running. Actions run from their own event (never inside the
// poll), so an action may itself open the next modal window (click a button that calls exec()):
// the queue goes on inside that nested loop. A window that closes and comes back (a form that
// shows a notice and stays open) can be the target of a later action again.
//
// Timeout: each action waits at most timeoutMs from the moment it is at the head of the queue.
// On timeout the failure is recorded, the rest of the queue is dropped, and every modal window
// still open is closed until none is left, so the test returns instead of hanging: a program
// window as cancelled without its question (ModalForm::abandon()), any other dialog rejected.
// The same happens as soon as an action returns while the current test has failed (a QVERIFY or
// QCOMPARE inside the action gave up), so that the failure is reported at once.
// Check ok()/report() after the flow; call reset() in init() to start each test clean.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class ModalDriver : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QWidget *)>;

    explicit ModalDriver(QObject *parent = nullptr);

    // Queues an action for the next matching modal window (see above). className may be null
    // (any modal window), a class name (matched with inherits()) or an objectName.
    void onModal(Action action, const char *className = nullptr, int timeoutMs = 5000);

    bool done() const { return m_queue.empty() && m_running.isEmpty(); }  // all actions ran
    int pending() const { return static_cast<int>(m_queue.size()); }     // not yet started
    bool ok() const { return m_failures.isEmpty(); }
    QStringList failures() const { return m_failures; }
    QString report() const { return m_failures.join(QLatin1Char('\n')); }
    int actionsRun() const { return m_actionsRun; }

    // Drops queued actions and recorded failures.
    void reset();

private:
    struct Entry {
        Action action;
        QByteArray filter;
        int timeoutMs = 5000;
        QPointer<QWidget> excluded;
        int number = 0;
    };

    void poll();
    bool matches(const Entry &e, QWidget *w) const;
    void ensurePolling();

    std::deque<Entry> m_queue;
    QList<QWidget *> m_running;   // targets of actions scheduled or running
    QTimer m_timer;
    QElapsedTimer m_headSince;
    bool m_headStarted = false;
    bool m_aborting = false;
    int m_armed = 0;
    int m_actionsRun = 0;
    QStringList m_failures;
};

// The driver shared by a test program, and its onModal().
ModalDriver &modalDriver();
void onModal(ModalDriver::Action action, const char *className = nullptr, int timeoutMs = 5000);

// Closes a window that a flow leaves open: a program window as cancelled without its question,
// any other dialog rejected.
void closeWithoutQuestion(QWidget *w);

// Clicks the button (any QAbstractButton) named objectName inside root; records a failure with
// QtTest when there is none.
void clickChild(QWidget *root, const char *objectName);

// Closes the window as its close button in a window manager's title bar does (the close event
// the window system sends to its native window). Returns whether the window let itself close.
bool closeByWindowSystem(QWidget *w);
