#pragma once
// A Messenger for tests: answers questions from a script in order and records every message.
#include "ui/messages.h"

#include <QList>
#include <QStringList>
#include <functional>

class ScriptedMessenger : public Messenger {
public:
    QList<Message> messages;      // everything shown, in order
    QList<int> answers;           // TAK / NIE for the coming questions, in order
    QStringList promptAnswers;    // answers for prompt(); an entry "<cancel>" cancels
    QStringList fileAnswers;      // answers for chooseFile(); empty string cancels
    QStringList saveFileAnswers;  // answers for chooseSaveFile(); empty string cancels
    QString lastProposedFile;     // folder/fileName that the last chooseSaveFile() proposed
    int beeps = 0;
    int unexpectedQuestions = 0;  // questions asked with no scripted answer (answered NIE)
    // When set, notices and questions are recorded and then shown by this messenger (a DialogMessenger:
    // the real window, driven by keys as a user would), whose answer counts instead of the script.
    Messenger *realDialogs = nullptr;
    // Runs as each message is shown, before it is answered (what happens meanwhile elsewhere).
    std::function<void(const Message &)> whileShown;

    void answer(std::initializer_list<int> a) { answers.append(QList<int>(a)); }
    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); answers.clear(); beeps = 0; unexpectedQuestions = 0; }

    void beep() override { ++beeps; }
    bool prompt(const QString &text, const QString &title, QString &answer) override;
    QString chooseFile(const QString &title, const QString &filter, const QString &folder,
                       const QString &fileName) override;
    // Records "<chooseSaveFile>"; answers from saveFileAnswers.
    QString chooseSaveFile(const QString &title, const QString &filter, const QString &folder,
                           const QString &fileName) override;

protected:
    int show(const Message &m) override;
};
