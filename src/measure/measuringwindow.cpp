#include "measure/measuringwindow.h"

#include "app/appstate.h"
#include "measure/pomiarinne.h"
#include "measure/pomklaw.h"

MeasuringWindow::~MeasuringWindow()
{
    delete m_pomiarInne.data();
}

PomiarInne *MeasuringWindow::pomiarInne() const { return m_pomiarInne.data(); }

void MeasuringWindow::finishSeries()
{
    m_state.DialogAccepted = true;
    m_state.ErrorResults = ObliczBledy(m_state.UpErrors, m_state.DownErrors, m_state.evalParams());
    hide();
    if (m_state.CurrentSeries == 1) {
        delete m_pomiarInne.data();
        m_pomiarInne = new PomiarInne(m_state, parentWidget());
        m_pomiarInne->exec();
    }
}

void MeasuringWindow::interrupt()
{
    m_state.DialogAccepted = false;
    hide();
}

MeasuringWindow *createMeasuringWindow(AppState &state, QWidget *parent)
{
    // The device window (DataSource 1) is built on MeasuringWindow as well and is chosen here once it
    // exists; until then both sources measure from the keyboard.
    return new PomKlaw(state, parent);
}
