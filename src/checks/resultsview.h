#pragma once
// The checks of the selected gauge, the error table, the result boxes and the chart of the main window.
#include <QObject>

class AppState;
class Merolin;

class ResultsView : public QObject {
    Q_OBJECT
public:
    ResultsView(AppState &state, Merolin &window);
    // The part of the gauge selection that follows the register: device deviations per point,
    // the check list and the shown check.
    void gaugeSelected();
    void WypG2();
    void showCheck();
    void przeliczDane();
    // The shield picture and the requirements-versus-results button of the results frame.
    void showRequirementControls(bool visible);
    // The series switch "1/2".
    void setSeriesButtonVisible(bool visible);
    void copyChart();
    void copyData();

private:
    AppState &m_state;
    Merolin &m_window;
};
