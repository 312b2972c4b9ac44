#include "app/gaugecommands.h"

#include "app/appstate.h"
#include "app/merolin.h"

GaugeCommands::GaugeCommands(AppState &state, Merolin &window) : m_state(state), m_window(window) {}

void GaugeCommands::nowy() {}
void GaugeCommands::popraw() {}
void GaugeCommands::usun() {}
void GaugeCommands::zmienWymagania() {}
