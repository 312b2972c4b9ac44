#include "checks/lifecycle.h"

#include "app/appstate.h"
#include "app/merolin.h"

CheckLifecycle::CheckLifecycle(AppState &state, Merolin &window) : m_state(state), m_window(window) {}

void CheckLifecycle::nowe() {}
void CheckLifecycle::drugaSeria() {}
void CheckLifecycle::popraw() {}
void CheckLifecycle::usun() {}
