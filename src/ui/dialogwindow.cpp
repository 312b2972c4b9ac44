#include "ui/dialogwindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

// The nearest shown window at or above w.
QWidget *shownWindow(QWidget *w)
{
    while (w && !w->window()->isVisible())
        w = w->window()->parentWidget();
    return w ? w->window() : nullptr;
}

class ModalWindowGuard : public QObject {
public:
    explicit ModalWindowGuard(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::WindowStateChange && (m_window->windowState() & Qt::WindowMinimized))
            QTimer::singleShot(0, this, &ModalWindowGuard::restore);
        // A spontaneous hide is the window manager's (a minimised window); the window closing is not.
        else if (event->type() == QEvent::Hide && !event->spontaneous())
            activateBeneath(m_window->parentWidget());
        return false;
    }

private:
    void restore()
    {
        for (QWidget *w = m_window; w; w = w->parentWidget()) {
            w = w->window();
            if (w->windowState() & Qt::WindowMinimized)
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        }
        if (m_window->isVisible())
            m_window->activateWindow();
    }

    static void activateBeneath(QWidget *opener)
    {
        // Decided once the closing is over: the window may be followed by the next one of a run.
        QTimer::singleShot(0, qApp, [opener = QPointer<QWidget>(opener)] {
            QWidget *target = QApplication::activeModalWidget();
            if (!target)
                target = shownWindow(opener);
            if (target && QApplication::activeWindow() != target)
                target->activateWindow();
        });
    }

    QWidget *m_window;
};

} // namespace

Qt::WindowFlags dialogFlags(bool closeButton)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton)
        f |= Qt::WindowCloseButtonHint;
    return f;
}

void guardModalWindow(QWidget *window)
{
    window->installEventFilter(new ModalWindowGuard(window));
}

void centreOnScreen(QWidget *window)
{
    QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    // On a screen too small for it the title bar stays on the screen.
    window->move(std::max(area.x(), area.x() + (area.width() - outer.width()) / 2),
                 std::max(area.y(), area.y() + (area.height() - outer.height()) / 2));
}
