#pragma once
// The check commands: new check, second series, correct, delete.
#include <QObject>

class AppState;
class Merolin;

class CheckLifecycle : public QObject {
    Q_OBJECT
public:
    CheckLifecycle(AppState &state, Merolin &window);
    void nowe();
    void drugaSeria();
    void popraw();
    void usun();

private:
    AppState &m_state;
    Merolin &m_window;
};
