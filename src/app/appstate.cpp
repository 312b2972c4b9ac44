/*
 * Creates the database first, since the settings bind to it at construction, then gives the
 * settings DeviceLink's port test.
 */
#include "app/appstate.h"

#include "measure/devicelink.h"

AppState::AppState(Messenger *messenger)
    : m_db(std::make_unique<Database>()), settings(*m_db), handOver(messenger)
{
    settings.portTester = [](int portNumber, QString *error) { return DeviceLink::testPort(portNumber, error); };
}

AppState::~AppState() = default;
