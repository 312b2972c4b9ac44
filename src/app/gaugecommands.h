#pragma once
// The gauge commands of the menu "Czujniki": new, correct, delete, change requirements. Each acts
// on the selected gauge (the register's current gauge).
#include <QObject>

class AppState;
class Merolin;

class GaugeCommands : public QObject {
    Q_OBJECT
public:
    GaugeCommands(AppState &state, Merolin &window);
    // "&Nowy": a new gauge with a copy of the limits of the requirement set of its graduation.
    void nowy();
    // "&Popraw": numbers, maker, presentation and revolution of the selected gauge.
    void popraw();
    // "&Usuń": the selected gauge with its readings, checks and additional measurements.
    void usun();
    // "&Zmień wymagania": the requirement values stored in the selected gauge.
    void zmienWymagania();
    // "&Ustawienia" / "&Wymagania dla czujników": the requirement sets (window Wymagania, mode "W").
    void wymaganiaDlaCzujnikow();

private:
    void reportFailure(const QString &what, const QString &why);

    AppState &m_state;
    Merolin &m_window;
};
