#include "checks/resultsview.h"

#include "app/appstate.h"
#include "app/merolin.h"

ResultsView::ResultsView(AppState &state, Merolin &window) : m_state(state), m_window(window) {}

void ResultsView::gaugeSelected() {}
void ResultsView::WypG2() {}
void ResultsView::showCheck() {}
void ResultsView::przeliczDane() {}
void ResultsView::showRequirementControls(bool) {}
void ResultsView::setSeriesButtonVisible(bool) {}
void ResultsView::copyChart() {}
void ResultsView::copyData() {}
