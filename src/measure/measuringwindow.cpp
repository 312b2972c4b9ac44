#include "measure/measuringwindow.h"

#include "app/appstate.h"
#include "measure/pomiarinne.h"
#include "measure/pomiary.h"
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
    if (state.DataSource == 1)
        return new Pomiary(state, parent);
    return new PomKlaw(state, parent);
}
