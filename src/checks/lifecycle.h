#pragma once
// The check commands of the selected gauge: new check, second series, correct, delete. A run's
// windows only collect; the check and all its rows are written afterwards in one transaction, so a
// cancelled or failed run leaves nothing behind.
#include <QObject>

class CheckWindowHost;
class Database;
class HandOver;
class Record;
class ResultsView;
class RunSettings;
struct RegisterState;
struct Selection;

class CheckLifecycle : public QObject {
    Q_OBJECT
public:
    CheckLifecycle(Database &db, HandOver &handOver, RunSettings &settings, RegisterState &reg, Selection &sel, ResultsView &results,
                   CheckWindowHost &host);
    void nowe();         // "&Nowe"
    void drugaSeria();   // "&Druga seria pomiarów"
    void popraw();       // "&Popraw"
    void usun();         // "&Usuń"

private:
    // The selected check as stored now; none when the gauge has no check.
    bool selectedCheck(Record &check);
    void notice(const QString &text);

    Database &m_db;
    HandOver &m_handOver;
    RunSettings &m_settings;
    RegisterState &m_reg;
    Selection &m_sel;
    ResultsView &m_results;
    CheckWindowHost &m_host;
};
