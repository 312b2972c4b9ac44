#pragma once
// The gauge commands of the menu "Czujniki": new, correct, delete, change requirements.
#include <QObject>

class AppState;
class Merolin;

class GaugeCommands : public QObject {
    Q_OBJECT
public:
    GaugeCommands(AppState &state, Merolin &window);
    void nowy();
    void popraw();
    void usun();
    void zmienWymagania();

private:
    AppState &m_state;
    Merolin &m_window;
};
