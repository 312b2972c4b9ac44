#pragma once
// The eleven result boxes of the main window: what each one shows, and how a value is compared
// with its limit. No widgets here; the results view applies the states to its boxes.
#include <QString>
#include <array>

struct ResultBoxDef {
    int box;                  // index of XPText1
    const char *caption;      // caption label
    const char *unit;         // unit label
    const char *field;        // check field (series 1)
    bool hasSeries2;          // "2"-prefixed field for series 2
    const char *limit;        // gauge field of the limit
    const char *format;       // nullptr: the gauge's ValueFormat
    const char *tooltip;      // tooltip text before the value
    const char *exportLabel;  // label of the clipboard text
};

// In the order the boxes are filled and shown, top to bottom.
const std::array<ResultBoxDef, 11> &resultBoxDefs();
// The description of a box by its XPText1 index.
const ResultBoxDef &resultBoxSpec(int box);
// Box indices in the order of the result lines of the clipboard text.
const std::array<int, 11> &exportBoxOrder();
constexpr int kForceBox = 2;

struct BoxState {
    bool visible = true;
    QString text;
    QString tooltip;
    bool red = false;         // above its limit: the verdict is "not met"
};

// The format of a box's value: its own, or the gauge's ValueFormat.
QString boxFormat(const ResultBoxDef &def, const QString &valueFormat);

// One result box (OznaczK): hidden for a Null value; the text in the format; the tooltip
// "<text><value> / <limit><unit>" with the plain numbers (a Null limit gives nothing between " / "
// and the unit); red when the value is greater than the limit as both show in the format (a value
// that shows the same as its limit meets it; a Null limit never is exceeded).
BoxState OznaczK(double value, double limit, const QString &format, const QString &tooltipText, const QString &unit);

// The measuring-force box, in newtons with two decimals: hidden for a Null force; no tooltip and no
// comparison without a lower limit; red below the lower or above the upper limit as shown (a Null
// upper limit is not compared).
BoxState forceBox(double force, double lower, double upper);

// The unit text of the tooltips: the unit label after one blank.
QString tooltipUnit(const ResultBoxDef &def);
