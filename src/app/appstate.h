#pragma once
// The shared state of one run: settings copied from the database, the register's filters and
// current rows, the selected gauge and check, the per-point arrays and the results of the last
// evaluation. The main window owns it and hands it to every window it opens.
#include "checks/evaluation.h"
#include "core/numbers.h"
#include "store/database.h"
#include "store/files.h"
#include "store/record.h"
#include "ui/formhost.h"
#include "ui/messages.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A filter of a list: rows whose field contains the text; an empty field means no filter.
struct ListFilter {
    QString field;
    QString text;
    bool isEmpty() const { return field.isEmpty(); }
    void clear() { field.clear(); text.clear(); }
};

class AppState : public QObject, public FormHost {
    Q_OBJECT
public:
    explicit AppState(Messenger *messenger, QObject *parent = nullptr);
    ~AppState() override;

    Messenger &msg() const override { return *m_msg; }
    void setDialogAccepted(bool accepted) override { DialogAccepted = accepted; }
    Database &db() { return *m_db; }

    // --- Settings (copied from the settings record at start-up) ---
    QString DatabaseFolder;
    // The address of the database on a PostgreSQL server (postgresql://USER@HOST[:PORT]/DBNAME);
    // empty when the database is the file Merolin.mdb in DatabaseFolder. The printouts' control files
    // and pictures stay in DatabaseFolder either way.
    QString DatabaseServer;
    // The files of this run that no output of the program may replace (see outputRefusal()).
    OwnFiles ownFiles()
    {
        return {DatabaseFolder, m_db->engine() == Engine::Sqlite ? m_db->filePath() : QString()};
    }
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

    // --- Register ---
    ListFilter GaugeFilter;
    QString GaugeOrder = QStringLiteral("ID");
    ListFilter CheckFilter;
    QString CheckOrder = QStringLiteral("ID, IDid");
    int GaugeRow = 1;
    int CheckRow = 1;
    bool SkipActivateRefresh = false;

    // --- Selected gauge and check ---
    std::optional<Record> currentGauge;   // the selected gauge (full record), none for an empty register
    qint64 currentGaugeRow = 0;           // its row in the store: writes reach exactly this gauge
    std::optional<Record> currentCheck;   // the selected check
    int CurrentSeries = 1;
    int LastPointIndex = 0;
    QString ValueFormat = QStringLiteral("0");
    qint64 CurrentCheckId = 0;

    // Per-point arrays 0..LastPointIndex; Null is kNull.
    std::vector<double> UpErrors;
    std::vector<double> DownErrors;
    std::vector<double> DevicePointDeviations;
    std::vector<double> PointDeviations;
    ::ErrorResults ErrorResults;
    double MaxAbsError = 0;

    // --- Hand-over between windows ---
    bool DialogAccepted = false;
    // Results a window of an additional measurement hands back to its opener (kNull: none), and
    // where such a window opens: its outer left edge and top on the screen, in pixels.
    double ExtraResult1 = kNull;
    double ExtraResult2 = kNull;
    double ExtraResult3 = kNull;
    int ChildLeft = 0;
    int ChildTop = 0;
    QString PrintDate;
    int EdCzujPositions[2] = {0, 0};      // remembered list positions of the gauge editor

    // --- Settings record ---
    Record settings;                       // the settings record as last read
    bool reloadSettings(QString *error = nullptr);
    // Writes fields of the settings record and reads it again; false with the reason on failure.
    bool writeSettings(const Record &values, QString *error = nullptr);
    // The device deviation table, ascending Wymiar.
    std::vector<std::pair<double, double>> deviationTable();

    // Serial port test used at start-up and after saving the device configuration; replaceable in tests.
    std::function<bool(int portNumber, QString *error)> portTester;

    // Resets the per-point arrays to N+1 cleared elements.
    void resetPointArrays(int N);

    // Makes the gauge (none for an empty register) the selected one, with what its record gives:
    // LastPointIndex, ValueFormat, cleared per-point arrays, GaugeDataFault and ValueFormatNote.
    void setSelectedGauge(std::optional<Record> gauge, qint64 row);
    // Why the selected gauge's checks cannot be evaluated (its range or step); empty when they can.
    // Its checks are then shown as stored: nothing is evaluated or written, nothing measured.
    QString GaugeDataFault;
    // Set when the gauge's stored number of decimals was clipped to what the program shows.
    QString ValueFormatNote;

    // Evaluation parameters of the selected gauge and the settings record.
    EvalParams evalParams() const;

    // Copies settings fields into the globals (start-up step 6).
    void applySettingsGlobals();

signals:
    // The data-source menu entries must show DataSource / DeviceMenuEnabled again.
    void menusChanged();

private:
    Messenger *m_msg;
    std::unique_ptr<Database> m_db;
};
