/*
 * Records every notice, question, prompt and file choice in messages, in order. Questions take
 * answers from the front of the answers queue; when realDialogs is set, a real dialog answers
 * instead and the script is not consumed. prompt() and the file choosers each draw from their own
 * queue, and an empty result means cancel.
 */
#include "scriptedmessenger.h"

QStringList ScriptedMessenger::texts() const
{
    QStringList out;
    for (const auto &m : messages)
        out << m.text;
    return out;
}

int ScriptedMessenger::show(const Message &m)
{
    messages << m;
    // Runs before the answer is decided, even for plain notices.
    if (whileShown)
        whileShown(m);
    if (realDialogs) {
        if (!m.question) {
            realDialogs->Komunikat(m.text, m.alignment, m.iconKind, m.title, m.smallFont);
            return TAK;
        }
        return m.defaultNie ? realDialogs->PytanieNIE(m.text, m.alignment, m.iconKind, m.title)
                            : realDialogs->Pytanie(m.text, m.alignment, m.iconKind, m.title, m.smallFont, m.fontSize);
    }
    if (!m.question)
        return TAK;
    // A question with no scripted answer gets NIE and is counted.
    if (answers.isEmpty()) {
        ++unexpectedQuestions;
        return NIE;
    }
    return answers.takeFirst();
}

bool ScriptedMessenger::prompt(const QString &text, const QString &title, QString &answer)
{
    Message m;
    m.text = text;
    m.title = title;
    messages << m;
    // A "<cancel>" entry is used up and returns false, while an empty queue returns false and
    // leaves nothing to consume.
    if (promptAnswers.isEmpty() || promptAnswers.first() == QLatin1String("<cancel>")) {
        if (!promptAnswers.isEmpty())
            promptAnswers.removeFirst();
        return false;
    }
    answer = promptAnswers.takeFirst();
    return true;
}

QString ScriptedMessenger::chooseFile(const QString &title, const QString &, const QString &,
                                      const QString &)
{
    Message m;
    m.text = QStringLiteral("<chooseFile>");
    m.title = title;
    messages << m;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedMessenger::chooseSaveFile(const QString &title, const QString &, const QString &folder,
                                          const QString &fileName)
{
    Message m;
    m.text = QStringLiteral("<chooseSaveFile>");
    m.title = title;
    messages << m;
    lastProposedFile = folder + QLatin1Char('/') + fileName;
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.takeFirst();
}
