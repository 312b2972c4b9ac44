/*
 * Holds the shared input helpers of the windows: reading text from whichever kind of control is
 * given, converting remarks between the box's LF lines and the stored CR LF form, and refusing bad
 * input with a beep, a notice and the focus put back. It also holds a two-step delete
 * confirmation, Null-aware larger/smaller of two doubles, and a file lookup that ignores case and
 * accepts wildcards. The checks take the Messenger from their caller and only return a verdict.
 */
#include "ui/inputops.h"

#include "ui/messages.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cmath>

QString memoText(const QPlainTextEdit *box)
{
    QString t = box->toPlainText();
    // E.g. "a\nb" is returned as "a\r\nb".
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void setMemoText(QPlainTextEdit *box, const QString &stored)
{
    QString t = stored;
    // CR LF is replaced before a lone CR, so "a\r\nb" becomes "a\nb" and not "a\n\nb"; old lone-CR
    // breaks become LF too.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box->setPlainText(t);
}

QString controlText(QWidget *control)
{
    // A null control gives an empty string, the same as any type not listed below.
    if (!control)
        return QString();
    if (auto *e = qobject_cast<QLineEdit *>(control))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(control))
        return c->currentText();
    if (auto *t = qobject_cast<QPlainTextEdit *>(control))
        return t->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(control))
        return t->toPlainText();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(control))
        return s->text();
    if (auto *l = qobject_cast<QLabel *>(control))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(control))
        return b->text();
    return QString();
}

namespace {
// The common refusal: beep, centred notice with icon kind 16 under "UWAGA !!!", then the focus
// back in the box when one is given so the user can correct it.
void refuse(QWidget *box, const QString &message, Messenger &m)
{
    m.beep();
    m.Komunikat(message, 2, 16, QStringLiteral("UWAGA !!!"));
    if (box)
        box->setFocus(Qt::OtherFocusReason);
}
} // namespace

int SprawdzLiczbe(QWidget *box, const QString &message, Messenger &m)
{
    // Returns -1 for a number and 0 after a refusal, not a bool.
    if (isNumeric(controlText(box)))
        return -1;
    refuse(box, message, m);
    return 0;
}

bool RequireFilled(QWidget *box, const QString &message, Messenger &m)
{
    // Only a truly empty text is refused; spaces alone count as filled.
    if (!controlText(box).isEmpty())
        return true;
    refuse(box, message, m);
    return false;
}

bool confirmDeletion(Messenger &m, const QString &question)
{
    const QString title = QStringLiteral("UWAGA !!!");
    // Any first answer other than TAK ends here, without the beep or the second question.
    if (m.PytanieNIE(question, 2, 16, title) != Messenger::TAK)
        return false;
    m.beep();
    return m.PytanieNIE(QStringLiteral("Program gotowy do usunięcia danych - Kontynuować ?"), 2, 16, title)
           == Messenger::TAK;
}

double Wiekszy(double a, double b)
{
    // A Null operand becomes 0 before comparing: Wiekszy(Null, -5) gives 0, since 0 < -5 is false
    // and a is kept.
    if (isNull(a))
        a = 0;
    if (isNull(b))
        b = 0;
    double r = a;
    if (a < b)
        r = b;
    return r;
}

double Mniejszy(double a, double b)
{
    // Likewise Mniejszy(Null, 7) gives 0, since 0 > 7 is false.
    if (isNull(a))
        a = 0;
    if (isNull(b))
        b = 0;
    double r = a;
    if (a > b)
        r = b;
    return r;
}

int JestPlik(const QString &path)
{
    QString p = path;
    // Backslashes become slashes first, so "C:\dane\x.txt" splits at its last "/" into folder
    // "C:/dane" and name "x.txt".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path or a folder path names no file.
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')))
        return 0;
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    // A bare name such as "x.txt" is searched in ".", and "/x.txt" in "/".
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : p.left(slash));
    const QString name = p.mid(slash + 1);
    // Wildcards are accepted only in the name; a pattern in the folder part gives 0 rather than
    // searching several folders.
    if (name.isEmpty() || folder.contains(QLatin1Char('*')) || folder.contains(QLatin1Char('?')))
        return 0;

    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        // As in the DOS patterns, a final ".*" also finds names without an extension ("*.*" is
        // every file).
        QStringList filters{name};
        // E.g. "dane.*" adds the filter "dane", so a file named just "dane" matches; "*.*" adds
        // "*".
        if (name.endsWith(QLatin1String(".*")))
            filters << name.left(name.size() - 2);
        const QDir dir(folder);
        if (!dir.exists())
            return 0;
        // Without QDir::CaseSensitive the name filters ignore case.
        const QStringList found = dir.entryList(filters, QDir::Files, QDir::Name);
        // The length is that of the first match in QDir::Name order, e.g. 5 for "a.txt".
        return found.isEmpty() ? 0 : static_cast<int>(found.first().size());
    }

    const QString found = findFileNoCase(folder, name);
    // Only the last part of what findFileNoCase returns is counted, through QFileInfo::fileName.
    return found.isEmpty() ? 0 : static_cast<int>(QFileInfo(found).fileName().size());
}
