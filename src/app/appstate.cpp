#include "app/appstate.h"

#include "app/gaugedata.h"
#include "core/numbers.h"

#include "core/cp1250.h"
#include "measure/devicelink.h"
#include "store/deviations.h"
#include "store/settings.h"

AppState::AppState(Messenger *messenger, QObject *parent)
    : QObject(parent), m_msg(messenger), m_db(std::make_unique<Database>())
{
    portTester = [](int portNumber, QString *error) { return DeviceLink::testPort(portNumber, error); };
}

AppState::~AppState() = default;

bool AppState::reloadSettings(QString *error)
{
    auto r = settingsrecord::read(*m_db, error);
    if (!r)
        return false;
    settings = *r;
    return true;
}

bool AppState::writeSettings(const Record &values, QString *error)
{
    const bool ok = settingsrecord::write(*m_db, values, error);
    reloadSettings();
    return ok;
}

std::vector<std::pair<double, double>> AppState::deviationTable()
{
    std::vector<std::pair<double, double>> out;
    for (const deviations::Row &r : deviations::load(*m_db))
        out.emplace_back(r.Wymiar, r.Odchylka);
    return out;
}

void AppState::resetPointArrays(int N)
{
    const size_t n = static_cast<size_t>(qMax(0, N) + 1);
    UpErrors.assign(n, kNull);
    DownErrors.assign(n, kNull);
    DevicePointDeviations.assign(n, 0.0);
    PointDeviations.assign(n, kNull);
}

void AppState::setSelectedGauge(std::optional<Record> gauge, qint64 row)
{
    currentGauge = std::move(gauge);
    currentGaugeRow = currentGauge ? row : 0;
    GaugeDataFault.clear();
    ValueFormatNote.clear();
    if (!currentGauge)
        return;
    const Record &g = *currentGauge;
    const std::optional<int> N = computeLastPointIndex(g.num(QStringLiteral("Zakres")), g.num(QStringLiteral("Skok")));
    LastPointIndex = N.value_or(0);
    if (!N)
        GaugeDataFault = gaugePointsFault(g);
    ValueFormat = FormatLiczby(QString::number(shownDecimals(g, &ValueFormatNote)));
    resetPointArrays(LastPointIndex);
}

EvalParams AppState::evalParams() const
{
    EvalParams p;
    p.N = LastPointIndex;
    if (currentGauge) {
        p.Skok = currentGauge->num(QStringLiteral("Skok"));
        p.Zakres = currentGauge->num(QStringLiteral("Zakres"));
        p.byRevolutions = currentGauge->integer(QStringLiteral("CzyO")) == 1;
        p.SnaO = currentGauge->num(QStringLiteral("SnaO"));
    }
    p.halve = settings.flag(QStringLiteral("CzyPrzez2"));
    return p;
}

void AppState::applySettingsGlobals()
{
    const Record &s = settings;
    CompanyName = s.text(QStringLiteral("Firma"));
    DataSource = static_cast<int>(s.integer(QStringLiteral("Input"), 2));
    ApplyDeviceDeviations = s.flag(QStringLiteral("CzyOdch"));
    PrintFontName = s.text(QStringLiteral("Fonty"));
    PortNumber = static_cast<int>(s.integer(QStringLiteral("NumerCom"), 2));
    // The device reads the request in the code page its replies come in.
    ReadSignal = cp1250::encode(s.text(QStringLiteral("Sygnal")));
    if (s.flag(QStringLiteral("CzyCR")))
        ReadSignal += '\r';
    if (s.flag(QStringLiteral("CzyLF")))
        ReadSignal += '\n';
    auto part = [&](const char *f, const char *fallback) {
        return s.isNull(QLatin1String(f)) ? QString::fromLatin1(fallback) : s.value(QLatin1String(f)).toString();
    };
    PortSettings = QStringList{part("Predkosc", "9600"), part("Parzystosc", "E"), part("BitDanych", "8"),
                               part("BitStopu", "1")}
                       .join(QLatin1Char(','));
    RtsState = s.flag(QStringLiteral("StanRTS"));
}
