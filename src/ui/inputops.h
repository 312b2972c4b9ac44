#pragma once
// Small shared operations of the windows: checks of typed values with the usual notice, file
// tests, and the larger/smaller of two values.
#include "store/files.h"
#include "core/numbers.h"

#include <QString>

class Messenger;
class QPlainTextEdit;
class QWidget;

// The text a control holds: a line edit, an editable or plain combo box, a text edit, a spin box,
// a label or a button; empty for anything else (or no control).
QString controlText(QWidget *control);

// True when the text is a number that a Single field can hold: every number is (see isNumeric).
inline bool isSingleNumber(const QString &text) { return isNumeric(text); }

// The remarks as a Memo field keeps them (lines ended by CR LF) and back in a multi-line box.
QString memoText(const QPlainTextEdit *box);
void setMemoText(QPlainTextEdit *box, const QString &stored);

// -1 when the box (a line edit or an editable combo box) holds a number, else 0 after a beep,
// the notice `message` (centred, icon kind 16, "UWAGA !!!") and the focus put into the box.
int SprawdzLiczbe(QWidget *box, const QString &message, Messenger &m);

// true when the control's text is not empty, else false after a beep, the notice `message`
// (centred, icon kind 16, "UWAGA !!!") and the focus put into the control.
bool RequireFilled(QWidget *box, const QString &message, Messenger &m);

// The two questions before a deletion (centred, icon kind 16, "UWAGA !!!"): `question`, then,
// after a beep, "Program gotowy do usunięcia danych - Kontynuować ?". True when both get TAK. Both
// open on NIE, so Enter pressed twice never deletes.
bool confirmDeletion(Messenger &m, const QString &question);

// The larger (Wiekszy) or smaller (Mniejszy) of two values: the result starts as a and becomes b
// only when a < b (a > b), so on a tie, or when they do not compare, a is kept.
template <typename T>
T Wiekszy(const T &a, const T &b)
{
    T r = a;
    if (a < b)
        r = b;
    return r;
}
template <typename T>
T Mniejszy(const T &a, const T &b)
{
    T r = a;
    if (a > b)
        r = b;
    return r;
}
// For numbers a Null (kNull) operand is an empty starting value: it compares and is returned as
// 0, so a running extreme that starts empty always lets 0 take part.
double Wiekszy(double a, double b);
double Mniejszy(double a, double b);

// Length of the name of the file the path finds, 0 when there is none or on any error. The
// name is matched without regard to case, and wildcards (* ?) find the first matching file
// in name order. A backslash counts as a folder separator too.
int JestPlik(const QString &path);


