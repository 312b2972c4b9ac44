#pragma once
// The run's shared state, put together: the database, the settings, the register's filters and rows,
// the selected gauge and check, and the windows' hand-over with the message service. The main window
// owns it and hands each window the parts it uses.
#include "state/handover.h"
#include "state/registerstate.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "store/database.h"

#include <memory>

class Messenger;

class AppState {
public:
    explicit AppState(Messenger *messenger);
    ~AppState();
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;

    Database &db() { return *m_db; }
    Messenger &msg() const { return handOver.msg(); }

private:
    std::unique_ptr<Database> m_db;

public:
    RunSettings settings;
    RegisterState reg;
    Selection sel;
    HandOver handOver;
};
