/*
 * Turns a port number into a device path by filling a pattern. The pattern is the per-user setting
 * when that is not blank, otherwise a platform default. Also builds the notice shown when a port
 * cannot be used.
 */
#include "measure/portmapping.h"

#include "core/numbers.h"

#include <QSettings>
#include <cmath>

namespace portmapping {

namespace {
const QString kApplication = QStringLiteral("VARLO_QMR");
} // namespace

QString defaultPattern()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM{n}");
#else
    // Every platform other than Windows gets this pattern, not only Linux.
    return QStringLiteral("/dev/ttyS{n-1}");
#endif
}

QString currentPattern()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kApplication, kApplication);
    const QString pattern = settings.value(QLatin1String(kPatternKey)).toString().trimmed();
    return pattern.isEmpty() ? defaultPattern() : pattern;
}

void setPattern(const QString &pattern)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kApplication, kApplication);
    // Blank or whitespace-only text removes the key, so currentPattern falls back to the default;
    // sync writes the change at once so later readers see it.
    if (pattern.trimmed().isEmpty())
        settings.remove(QLatin1String(kPatternKey));
    else
        settings.setValue(QLatin1String(kPatternKey), pattern.trimmed());
    settings.sync();
}

bool isValidPortNumber(int portNumber)
{
    return portNumber >= kFirstPort && portNumber <= kLastPort;
}

QString pathForPort(int portNumber, const QString &pattern, QString *error)
{
    if (!isValidPortNumber(portNumber)) {
        if (error)
            *error = QStringLiteral("Niepoprawny numer portu %1 (dozwolone %2..%3).")
                         .arg(portNumber)
                         .arg(kFirstPort)
                         .arg(kLastPort);
        return QString();
    }
    QString path = pattern;
    // Port 3 gives /dev/ttyS2 by "/dev/ttyS{n-1}" and COM3 by "COM{n}".
    path.replace(QLatin1String("{n-1}"), QString::number(portNumber - 1));
    path.replace(QLatin1String("{n}"), QString::number(portNumber));
    return path;
}

QString pathForPort(int portNumber, QString *error)
{
    return pathForPort(portNumber, currentPattern(), error);
}

std::optional<int> portNumberFromText(const QString &text)
{
    // Rounded to the nearest whole number: 255.4 passes as 255, while 255.5 becomes 256 and is
    // refused.
    const double value = std::round(static_cast<double>(NaLiczbe(text)));
    if (value < kFirstPort || value > kLastPort)
        return std::nullopt;
    return static_cast<int>(value);
}

QString unavailableText(int portNumber, const QString &why)
{
    const QChar cr(13);
    QString pathError;
    const QString path = pathForPort(portNumber, &pathError);
    QString tried;
    QString cause = why;
    // A cause that begins with the path and ": " loses that prefix, so the path is not named
    // twice: path /dev/ttyS0 with why "/dev/ttyS0: Permission denied" gives "(Permission denied)."
    if (!path.isEmpty() && cause.startsWith(path + QStringLiteral(": ")))
        cause = cause.mid(path.size() + 2);
    // With no path, the number itself was refused, so the reason from pathForPort takes the place
    // of the device line.
    if (path.isEmpty())
        tried = pathError.isEmpty() ? QStringLiteral("Numer portu musi być liczbą od %1 do %2.").arg(kFirstPort).arg(kLastPort)
                                    : pathError;
    else
        tried = QStringLiteral("Sprawdzono urządzenie %1").arg(path)
                + (cause.isEmpty() || cause == path ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(cause));
    // The notice's lines are joined by carriage returns (character 13).
    return QStringLiteral("Port numer %1 niedostępny. Ustawiam wprowadzanie danych przez klawiaturę.").arg(portNumber)
           + cr + tried + cr
           + QStringLiteral("Sprawdź, czy urządzenie pomiarowe jest podłączone i włączone, czy numer portu jest "
                            "właściwy") + cr
           + QStringLiteral("i czy konto użytkownika ma dostęp do portu (grupa dialout).") + cr
           + QStringLiteral("Potem zapisz „Ustawienia / Konfiguracja urządzenia pomiarowego”: port zostanie "
                            "sprawdzony ponownie.");
}

} // namespace portmapping
