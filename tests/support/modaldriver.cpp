/*
 * Drives modal windows in tests from a queue of scripted actions. onModal queues an entry and
 * starts a 10 ms timer. poll then waits for an active modal widget matching the queue head, runs
 * the head's action from a zero-delay single shot, and moves on to the next entry. If the head
 * waits past its timeoutMs, or a check inside an action fails, the queue is dropped and the driver
 * aborts: each tick closes the active modal window until none is left. Failures collect in
 * m_failures, and a single driver, owned by qApp, is reached through modalDriver().
 */
#include "modaldriver.h"

#include "ui/modalform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QWindow>
#include <QtTest>

void closeWithoutQuestion(QWidget *w)
{
    // ModalForm is tested before QDialog, so a form is abandoned rather than rejected.
    if (auto *f = qobject_cast<ModalForm *>(w))
        f->abandon();   // a close would ask the window's question (answered NIE, so never closing)
    else if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

ModalDriver::ModalDriver(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
}

void ModalDriver::onModal(Action action, const char *className, int timeoutMs)
{
    Entry e;
    e.action = std::move(action);
    e.filter = className ? QByteArray(className) : QByteArray();
    e.timeoutMs = timeoutMs;
    // The modal window active when the entry is armed cannot match, so the entry waits for a
    // window that opens later.
    e.excluded = QApplication::activeModalWidget();
    e.number = ++m_armed;
    m_queue.push_back(std::move(e));
    ensurePolling();
}

void ModalDriver::reset()
{
    m_queue.clear();
    m_failures.clear();
    m_headStarted = false;
    m_aborting = false;
}

void ModalDriver::ensurePolling()
{
    if (!m_timer.isActive())
        m_timer.start();
}

bool ModalDriver::matches(const Entry &e, QWidget *w) const
{
    // Windows whose action is still running are skipped, so a nested entry cannot match the window
    // that opened it.
    if (!w || !w->isVisible() || w == e.excluded.data() || m_running.contains(w))
        return false;
    if (e.filter.isEmpty())
        return true;
    // The filter matches either a class the widget inherits or its object name.
    return w->inherits(e.filter.constData()) || w->objectName().toUtf8() == e.filter;
}

void ModalDriver::poll()
{
    QWidget *active = QApplication::activeModalWidget();

    // While aborting, one window is closed per tick. The timer stops only once no modal window is
    // left and no new entry has been queued.
    if (m_aborting) {
        if (!active)
            m_aborting = false;
        else
            closeWithoutQuestion(active);
        if (!m_aborting && m_queue.empty())
            m_timer.stop();
        return;
    }

    if (m_queue.empty()) {
        m_timer.stop();
        return;
    }

    Entry &head = m_queue.front();
    // The wait is timed from when the entry becomes head, not from when it was queued.
    if (!m_headStarted) {
        m_headSince.start();
        m_headStarted = true;
    }

    if (matches(head, active)) {
        Entry e = std::move(head);
        m_queue.pop_front();
        m_headStarted = false;
        m_running.append(active);
        QPointer<QWidget> target = active;
        // The raw pointer is kept because removeOne must find the entry even after `target` has
        // become null.
        QWidget *raw = active;
        // Run from an event of its own: the action may open a nested modal loop, in which this
        // poll has to go on.
        QTimer::singleShot(0, this, [this, e, target, raw]() {
            if (target)
                e.action(target.data());
            else
                m_failures << QStringLiteral("action %1: its window closed before it ran").arg(e.number);
            ++m_actionsRun;
            m_running.removeOne(raw);
            // A check inside the action failed: the flow cannot go on as scripted, so every
            // window still open is closed and the failure is reported now, not at the time limit.
            if (QTest::currentTestFailed() && !m_aborting) {
                m_failures << QStringLiteral("action %1: a check inside it failed").arg(e.number);
                m_queue.clear();
                m_headStarted = false;
                m_aborting = true;
                ensurePolling();
            }
        });
        return;
    }

    // After a timeout the driver goes on to abort, and the timer keeps running to close whatever
    // window is open.
    if (m_headSince.elapsed() > head.timeoutMs) {
        const QString want = head.filter.isEmpty() ? QStringLiteral("any modal window")
                                                   : QString::fromUtf8(head.filter);
        const QString have = active ? QString::fromUtf8(active->metaObject()->className())
                + QLatin1Char('/') + active->objectName()
                                    : QStringLiteral("none");
        const QString msg = QStringLiteral("action %1: no %2 within %3 ms (active modal: %4)")
                                .arg(head.number).arg(want).arg(head.timeoutMs).arg(have);
        qWarning("ModalDriver: %s", qPrintable(msg));
        m_failures << msg;
        m_queue.clear();
        m_headStarted = false;
        m_aborting = true;
    }
}

ModalDriver &modalDriver()
{
    // Created once and owned by qApp, so it lives as long as the application.
    static ModalDriver *driver = new ModalDriver(qApp);
    return *driver;
}

void onModal(ModalDriver::Action action, const char *className, int timeoutMs)
{
    modalDriver().onModal(std::move(action), className, timeoutMs);
}

void clickChild(QWidget *root, const char *objectName)
{
    auto *b = root ? root->findChild<QAbstractButton *>(QString::fromUtf8(objectName)) : nullptr;
    if (!b) {
        QTest::qFail(qPrintable(QStringLiteral("no button %1").arg(QString::fromUtf8(objectName))),
                     __FILE__, __LINE__);
        // Leave no window open behind a failed step, so the test does not hang.
        if (root && root->isWindow())
            closeWithoutQuestion(root);
        return;
    }
    b->click();
}

bool closeByWindowSystem(QWidget *w)
{
    QWindow *native = w ? w->windowHandle() : nullptr;
    if (!native) {
        QTest::qFail("the window has no native window (not shown)", __FILE__, __LINE__);
        return false;
    }
    QCloseEvent close;
    // The close event goes to the native window, as a window-system close would. The result says
    // whether the widget accepted it.
    QCoreApplication::sendEvent(native, &close);
    return close.isAccepted();
}
