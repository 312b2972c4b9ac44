/*
 * Holds the fixed description of the eleven result boxes and turns a value and its limit into a
 * box state. kSpecs is in display order and is looked up by box index; kExportOrder lists the same
 * indices for the clipboard text. OznaczK and forceBox format the value, build the tooltip with
 * defaultText and decide red through exceedsAsShown, so the verdict follows the shown digits
 * rather than the raw values.
 */
#include "core/resultboxes.h"

#include "core/numbers.h"
#include "core/units.h"

namespace {

// The six error boxes take the gauge's ValueFormat, since their format is nullptr, and only they
// have series-2 fields. The force boxes use two decimals, and the two indication boxes use one.
const std::array<ResultBoxDef, 11> kSpecs = {{
    {5, "Histereza:", "[µm]", "Histereza", true, "Histereza", nullptr, "Histereza ", "Histereza:"},
    {6, "Błąd w 100% zakresu:", "[µm]", "BladP", true, "BladP", nullptr,
     "Błąd wskazań w pełnym zakresie pomiarowym ", "Błąd w 100% zakresu:"},
    {7, "Błąd w 20% zakresu (2 obroty):", "[µm]", "Blad2", true, "Blad2", nullptr,
     "Błąd wskazań w zakresie 20 % zakresu pomiarowego ", "Błąd w 20% zakresu:"},
    {8, "Błąd w 10% zakresu (1 obrót):", "[µm]", "Blad1", true, "Blad1", nullptr,
     "Błąd wskazań w zakresie 10 % zakresu pomiarowego ", "Błąd w 10% zakresu:"},
    {9, "Błąd w 5% zakresu (0,5 obrotu):", "[µm]", "Blad05", true, "Blad05", nullptr,
     "Błąd wskazań w zakresie 5 % zakresu pomiarowego ", "Błąd w 5% zakresu:"},
    {10, "Błąd w 1% zakresu (0,1 obrotu):", "[µm]", "Blad01", true, "Blad01", nullptr,
     "Błąd wskazań w zakresie 1 % zakresu pomiarowego ", "Błąd w 1% zakresu:"},
    {2, "Nacisk pomiarowy:", "[N]", "Nacisk", false, "NaciskMax", kForceFormat, "", "Nacisk pomiarowy:"},
    {4, "Rozrzut nacisku:", "[N]", "ZakresRN", false, "ZakresRN", kForceFormat, "Zakres rozrzutu nacisku pomiarowego ",
     "Rozrzut nacisku:"},
    {3, "Histereza nacisku:", "[N]", "HisterezaN", false, "HisterezaN", kForceFormat, "Histereza nacisku pomiarowego ",
     "Histereza nacisku:"},
    {1, "Zmiana wskazań:", "[µm]", "ZmianaW", false, "ZmianaW", "0.0",
     "Zmiana wskazań wywołana działaniem siły bocznej ", "Zmiana wskazań:"},
    {0, "Rozrzut wskazań:", "[µm]", "RozrzutW", false, "RozrzutW", "0.0", "Rozrzut wskazań ", "Rozrzut wskazań:"},
}};

// This follows the display order except for the last two, where box 0 comes before box 1.
const std::array<int, 11> kExportOrder = {5, 6, 7, 8, 9, 10, 2, 4, 3, 0, 1};

} // namespace

const std::array<ResultBoxDef, 11> &resultBoxDefs() { return kSpecs; }

const ResultBoxDef &resultBoxSpec(int box)
{
    for (const ResultBoxDef &s : kSpecs)
        if (s.box == box)
            return s;
    // An unknown index yields the first entry, the hysteresis box, instead of failing.
    return kSpecs[0];
}

const std::array<int, 11> &exportBoxOrder() { return kExportOrder; }

QString boxFormat(const ResultBoxDef &def, const QString &valueFormat)
{
    return def.format ? QLatin1String(def.format) : valueFormat;
}

QString tooltipUnit(const ResultBoxDef &def) { return QStringLiteral(" ") + QString::fromUtf8(def.unit); }

BoxState OznaczK(double value, double limit, const QString &format, const QString &tooltipText, const QString &unit)
{
    BoxState b;
    if (isNull(value)) {
        b.visible = false;
        return b;
    }
    b.text = formatNumber(value, format);
    // The limit's text for Null is empty, so the tooltip then ends in " / " followed directly by
    // the unit.
    b.tooltip = tooltipText + defaultText(value) + QStringLiteral(" / ") + defaultText(limit) + unit;
    // Decided on what the box, the comparison window and the printouts show: a hysteresis read from
    // the device as 2.0000935 shows "2" and meets a limit of 2.
    b.red = exceedsAsShown(value, limit, format);
    return b;
}

BoxState forceBox(double force, double lower, double upper)
{
    BoxState b;
    if (isNull(force)) {
        b.visible = false;
        return b;
    }
    const QString format = QLatin1String(kForceFormat);
    b.text = formatNumber(force, format);
    if (isNull(lower))
        return b;
    b.tooltip = QStringLiteral("Nacisk pomiarowy (wartość maksymalna)  ") + defaultText(force) + QStringLiteral(" / (")
                + defaultText(lower) + QStringLiteral(" do ") + defaultText(upper) + QStringLiteral(") [N]");
    // Red when the shown force is above the upper limit or the shown lower limit is above the
    // shown force; a Null upper limit compares false.
    b.red = exceedsAsShown(force, upper, format) || exceedsAsShown(lower, force, format);
    return b;
}
