#pragma once
// The gauge register of the main window: the gauge grid, its search boxes and the gauge selection.
#include <QObject>

class AppState;
class Merolin;

class RegisterView : public QObject {
    Q_OBJECT
public:
    RegisterView(AppState &state, Merolin &window);
    // Builds the gauge list and its grid.
    void WypG1();
    // The gauge selection: positions the current gauge on the grid's current row and loads the
    // dependent views.
    void selectGauge();
    // Puts the focus into the gauge grid.
    void focusGrid();

private:
    AppState &m_state;
    Merolin &m_window;
};
