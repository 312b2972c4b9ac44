#pragma once
// Which device file a serial port number stands for.
//
// The program names serial ports by number, as the laboratory's configuration does (1 = the first
// port). The rule:
//   - valid port numbers are the whole numbers 1..255;
//   - the number N becomes the path given by a pattern in which "{n}" is replaced by N and
//     "{n-1}" by N-1;
//   - the pattern is the per-user setting "Porty/Wzorzec" of the application settings
//     (QSettings, native format, user scope, organisation and application "VARLO_QMR");
//   - when that setting is missing or empty, the pattern is "/dev/ttyS{n-1}" on Linux
//     (port 1 = /dev/ttyS0) and "COM{n}" on Windows.
// Examples: "/dev/ttyUSB{n-1}" makes port 1 the first USB adapter; "/tmp/merolin/tty{n}" makes
// port 2 the path /tmp/merolin/tty2 (a link made by socat or the device simulator). A pattern
// without a placeholder maps every number to the same path.
#include <QString>
#include <optional>

namespace portmapping {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 255;

// Settings key of the pattern (within QSettings("VARLO_QMR", "VARLO_QMR")).
inline constexpr const char *kPatternKey = "Porty/Wzorzec";

QString defaultPattern();
// The pattern in force: the user's setting, else the default.
QString currentPattern();
// Stores the user's pattern; an empty text removes it (back to the default).
void setPattern(const QString &pattern);

bool isValidPortNumber(int portNumber);

// The path for a port number by the given pattern; empty with a reason in *error when the number
// is outside 1..255.
QString pathForPort(int portNumber, const QString &pattern, QString *error = nullptr);
// The same by the pattern in force.
QString pathForPort(int portNumber, QString *error = nullptr);

// The notice for a port found unavailable when the device is to be the data source (at start-up,
// after saving the device configuration): the port's number, then the device file tried and why it
// failed (`why`, as the port test gives it; the path alone when empty), and what the user can do.
QString unavailableText(int portNumber, const QString &why);

// A port number typed as text (the configuration's port field): its numeric value rounded to a
// whole number; empty when that is not a valid port number.
std::optional<int> portNumberFromText(const QString &text);

} // namespace portmapping
