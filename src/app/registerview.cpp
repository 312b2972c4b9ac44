#include "app/registerview.h"

#include "app/appstate.h"
#include "app/merolin.h"

RegisterView::RegisterView(AppState &state, Merolin &window) : m_state(state), m_window(window) {}

void RegisterView::WypG1() {}

void RegisterView::selectGauge() {}

void RegisterView::focusGrid() {}
