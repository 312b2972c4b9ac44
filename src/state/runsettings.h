#pragma once
// The settings of the run: where the database is, and the fields of the settings record with what is
// derived from them (the device link's parameters, the data source, the printouts' font). Read at
// start-up and again whenever a window writes the record.
#include "store/files.h"
#include "store/record.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class Database;

class RunSettings : public QObject {
    Q_OBJECT
public:
    explicit RunSettings(Database &db, QObject *parent = nullptr);

    QString DatabaseFolder;
    // The address of the database on a PostgreSQL server (postgresql://USER@HOST[:PORT]/DBNAME);
    // empty when the database is the file Merolin.mdb in DatabaseFolder. The printouts' control files
    // and pictures stay in DatabaseFolder either way.
    QString DatabaseServer;
    // The files of this run that no output of the program may replace (see outputRefusal()).
    OwnFiles ownFiles() const;
    QString DateFormat = QStringLiteral("yyyy-MM-dd");
    QString NewLine = QStringLiteral("\r\n");
    QString CompanyName;
    int DataSource = 2;               // 1 device on RS-232, 2 keyboard
    bool ApplyDeviceDeviations = false;
    QString PrintFontName;
    int PortNumber = 2;
    QString PortSettings = QStringLiteral("9600,E,8,1");
    QByteArray ReadSignal;
    bool RtsState = false;
    bool DeviceMenuEnabled = true;    // "&Elektronika RS 232 C" enabled

    Record record;                    // the settings record as last read
    bool reloadSettings(QString *error = nullptr);
    // Writes fields of the settings record and reads it again; false with the reason on failure.
    bool writeSettings(const Record &values, QString *error = nullptr);
    // The device deviation table, ascending Wymiar.
    std::vector<std::pair<double, double>> deviationTable();

    // Serial port test used at start-up and after saving the device configuration; the program sets the
    // device link's, tests replace it.
    std::function<bool(int portNumber, QString *error)> portTester;

    // Copies settings fields into the globals (start-up step 6).
    void applySettingsGlobals();

signals:
    // The data-source menu entries must show DataSource / DeviceMenuEnabled again.
    void menusChanged();

private:
    Database &m_db;
};
