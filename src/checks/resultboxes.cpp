/*
 * Holds the one table that describes the eleven result boxes of the results view: their numbers,
 * captions, units, stored fields, gauge limits, tooltip texts and export labels. It also turns a
 * value and its limit into the text, tooltip and red marking of a box. The display order is the
 * table's order, while the export order is a separate list of box numbers. Lookups go by box
 * number, not by position in the table.
 */
#include "checks/resultboxes.h"

#include "core/numbers.h"

namespace {

// Rows follow display order, not box number. For entries whose series-2 flag is set, fillBoxes
// reads series 2 from the field with a leading '2', so "Blad1" becomes "2Blad1".
const std::array<ResultBoxDef, 11> kSpecs = {{
    {5, "Histereza:", "[µm]", "Histereza", true, "Histereza", true, "Histereza ", "Histereza:"},
    {6, "Błąd w 100% zakresu:", "[µm]", "BladP", true, "BladP", true,
     "Błąd wskazań w pełnym zakresie pomiarowym ", "Błąd w 100% zakresu:"},
    {7, "Błąd w 20% zakresu (2 obroty):", "[µm]", "Blad2", true, "Blad2", true,
     "Błąd wskazań w zakresie 20 % zakresu pomiarowego ", "Błąd w 20% zakresu:"},
    {8, "Błąd w 10% zakresu (1 obrót):", "[µm]", "Blad1", true, "Blad1", true,
     "Błąd wskazań w zakresie 10 % zakresu pomiarowego ", "Błąd w 10% zakresu:"},
    {9, "Błąd w 5% zakresu (0,5 obrotu):", "[µm]", "Blad05", true, "Blad05", true,
     "Błąd wskazań w zakresie 5 % zakresu pomiarowego ", "Błąd w 5% zakresu:"},
    {10, "Błąd w 1% zakresu (0,1 obrotu):", "[µm]", "Blad01", true, "Blad01", true,
     "Błąd wskazań w zakresie 1 % zakresu pomiarowego ", "Błąd w 1% zakresu:"},
    {2, "Nacisk pomiarowy:", "[N]", "Nacisk", false, "NaciskMax", false, "", "Nacisk pomiarowy:"},
    {4, "Rozrzut nacisku:", "[N]", "ZakresRN", false, "ZakresRN", false, "Zakres rozrzutu nacisku pomiarowego ",
     "Rozrzut nacisku:"},
    {3, "Histereza nacisku:", "[N]", "HisterezaN", false, "HisterezaN", false, "Histereza nacisku pomiarowego ",
     "Histereza nacisku:"},
    {1, "Zmiana wskazań:", "[µm]", "ZmianaW", false, "ZmianaW", false,
     "Zmiana wskazań wywołana działaniem siły bocznej ", "Zmiana wskazań:"},
    {0, "Rozrzut wskazań:", "[µm]", "RozrzutW", false, "RozrzutW", false, "Rozrzut wskazań ", "Rozrzut wskazań:"},
}};

// Same boxes as the table but with 0 and 1 swapped at the end, so the export lists "Rozrzut
// wskazań" before "Zmiana wskazań".
const std::array<int, 11> kExportOrder = {5, 6, 7, 8, 9, 10, 2, 4, 3, 0, 1};

} // namespace

const std::array<ResultBoxDef, 11> &resultBoxDefs() { return kSpecs; }

const ResultBoxDef &resultBoxSpec(int box)
{
    for (const ResultBoxDef &s : kSpecs)
        if (s.box == box)
            return s;
    // An unknown box number falls back to the first entry (box 5) instead of failing.
    return kSpecs[0];
}

const std::array<int, 11> &exportBoxOrder() { return kExportOrder; }

// Adds a leading space so the unit reads apart from the value, as in "… 1,2 / 2 [µm]".
QString tooltipUnit(const ResultBoxDef &def) { return QStringLiteral(" ") + QString::fromUtf8(def.unit); }

BoxState OznaczK(double value, double limit, const QString &format, const QString &tooltipText, const QString &unit)
{
    BoxState b;
    // A Null result hides the box with its caption and unit, and nothing else is computed.
    if (isNull(value)) {
        b.visible = false;
        return b;
    }
    b.text = formatNumber(value, format);
    b.tooltip = tooltipText + defaultText(value) + QStringLiteral(" / ") + defaultText(limit) + unit;
    // Both sides are compared as they are stored (32-bit values).
    b.red = !isNull(limit) && static_cast<float>(value) > static_cast<float>(limit);
    return b;
}

BoxState forceBox(double force, double lower, double upper)
{
    BoxState b;
    if (isNull(force)) {
        b.visible = false;
        return b;
    }
    b.text = formatNumber(force, QStringLiteral("0.0"));
    // Without a lower limit, the force is shown plain: no tooltip and no red.
    if (isNull(lower))
        return b;
    b.tooltip = QStringLiteral("Nacisk pomiarowy (wartość maksymalna)  ") + defaultText(force) + QStringLiteral(" / (")
                + defaultText(lower) + QStringLiteral(" do ") + defaultText(upper) + QStringLiteral(") [N]");
    const float f = static_cast<float>(force);
    // Red when the force is outside the range. For example, 1.6 N against 0.5 to 1.5 N is red. A
    // Null upper limit leaves only the lower bound checked.
    b.red = (!isNull(upper) && f > static_cast<float>(upper)) || f < static_cast<float>(lower);
    return b;
}
