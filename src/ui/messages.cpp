#include "ui/messages.h"

#include <QApplication>

void Messenger::Komunikat(const QString &text, int alignment, int iconKind, const QString &title,
                          bool smallFont)
{
    Message m;
    m.question = false;
    m.text = text;
    m.alignment = alignment;
    m.iconKind = iconKind == 0 ? 16 : iconKind;
    m.title = title.isEmpty() ? QStringLiteral("UWAGA !!!") : title;
    m.smallFont = smallFont;
    show(m);
}

namespace {

// A question as both kinds of question ask it: TAK or NIE, the question icon unless another is given.
Message question(const QString &text, int alignment, int iconKind, const QString &title)
{
    Message m;
    m.question = true;
    m.text = text;
    m.alignment = alignment;
    m.iconKind = iconKind == 0 ? 128 : iconKind;
    m.title = title.isEmpty() ? QStringLiteral("UWAGA !!!") : title;
    return m;
}

} // namespace

int Messenger::Pytanie(const QString &text, int alignment, int iconKind, const QString &title,
                       bool smallFont, int fontSize)
{
    Message m = question(text, alignment, iconKind, title);
    m.smallFont = smallFont;
    m.fontSize = fontSize;
    return show(m) == TAK ? TAK : NIE;
}

int Messenger::PytanieNIE(const QString &text, int alignment, int iconKind, const QString &title)
{
    Message m = question(text, alignment, iconKind, title);
    m.defaultNie = true;
    return show(m) == TAK ? TAK : NIE;
}

void Messenger::beep() { QApplication::beep(); }

QString PodzielZdania(const QString &text)
{
    QString result;
    QString rest = text;
    for (;;) {
        // Only blanks are trimmed, as the sentence breaker always did.
        int a = 0, b = rest.size();
        while (a < b && rest[a] == QLatin1Char(' '))
            ++a;
        while (b > a && rest[b - 1] == QLatin1Char(' '))
            --b;
        const QString t = rest.mid(a, b - a);
        if (t.isEmpty())
            return result;
        const int p = t.indexOf(QLatin1Char('.'));
        if (p < 0)
            return result + t;
        // The full stop and the one character after it end the line.
        result += t.left(p + 2) + QLatin1Char('\r');
        rest = t.mid(p + 2);
    }
}

QString Messenger::chooseSaveFile(const QString &, const QString &, const QString &, const QString &)
{
    return QString();
}
