/*
 * Holds the run's settings record and derives the device link and presentation globals from it;
 * reloadSettings refreshes record, and applySettingsGlobals must follow it for the globals to
 * reflect the new values.
 */
#include "state/runsettings.h"

#include "core/cp1250.h"
#include "store/database.h"
#include "store/deviations.h"
#include "store/settings.h"

#include <QStringList>

RunSettings::RunSettings(Database &db, QObject *parent) : QObject(parent), m_db(db) {}

OwnFiles RunSettings::ownFiles() const
{
    return {DatabaseFolder, m_db.engine() == Engine::Sqlite ? m_db.filePath() : QString()};
}

bool RunSettings::reloadSettings(QString *error)
{
    auto r = settingsrecord::read(m_db, error);
    if (!r)
        return false;
    // On a failed read the previous record stays in place.
    record = *r;
    return true;
}

bool RunSettings::writeSettings(const Record &values, QString *error)
{
    const bool ok = settingsrecord::write(m_db, values, error);
    // The record is read again even when the write failed, so it matches the database; a failure
    // of this read is not reported.
    reloadSettings();
    return ok;
}

std::vector<std::pair<double, double>> RunSettings::deviationTable()
{
    std::vector<std::pair<double, double>> out;
    for (const deviations::Row &r : deviations::load(m_db))
        out.emplace_back(r.Wymiar, r.Odchylka);
    return out;
}

void RunSettings::applySettingsGlobals()
{
    const Record &s = record;
    CompanyName = s.text(QStringLiteral("Firma"));
    DataSource = static_cast<int>(s.integer(QStringLiteral("Input"), 2));
    ApplyDeviceDeviations = s.flag(QStringLiteral("CzyOdch"));
    PrintFontName = s.text(QStringLiteral("Fonty"));
    PortNumber = static_cast<int>(s.integer(QStringLiteral("NumerCom"), 2));
    // The device reads the request in the code page its replies come in.
    ReadSignal = cp1250::encode(s.text(QStringLiteral("Sygnal")));
    // The carriage return is appended before the line feed, both after the encoded signal text.
    if (s.flag(QStringLiteral("CzyCR")))
        ReadSignal += '\r';
    if (s.flag(QStringLiteral("CzyLF")))
        ReadSignal += '\n';
    // A Null field gives its fallback, so with nothing stored the settings read 9600,E,8,1.
    auto part = [&](const char *f, const char *fallback) {
        return s.isNull(QLatin1String(f)) ? QString::fromLatin1(fallback) : s.value(QLatin1String(f)).toString();
    };
    PortSettings = QStringList{part("Predkosc", "9600"), part("Parzystosc", "E"), part("BitDanych", "8"),
                               part("BitStopu", "1")}
                       .join(QLatin1Char(','));
    RtsState = s.flag(QStringLiteral("StanRTS"));
}
