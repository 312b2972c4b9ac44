#pragma once
// The check commands of the selected gauge: new check, second series, correct, delete. A run's
// windows only collect; the check and all its rows are written afterwards in one transaction, so a
// cancelled or failed run leaves nothing behind.
#include <QObject>

class AppState;
class Merolin;
class Record;

class CheckLifecycle : public QObject {
    Q_OBJECT
public:
    CheckLifecycle(AppState &state, Merolin &window);
    void nowe();         // "&Nowe"
    void drugaSeria();   // "&Druga seria pomiarów"
    void popraw();       // "&Popraw"
    void usun();         // "&Usuń"

private:
    // The selected check as stored now; none when the gauge has no check.
    bool selectedCheck(Record &check);
    void notice(const QString &text);

    AppState &m_state;
    Merolin &m_window;
};
