#pragma once
// The Messenger of the running program: notices and questions in KomUwagaFrm, prompts in an
// input dialog, file choice in the file-open dialog. Each is modal over the active window.
#include "ui/messages.h"

class DialogMessenger : public Messenger {
public:
    bool prompt(const QString &text, const QString &title, QString &answer) override;
    QString chooseFile(const QString &title, const QString &filter, const QString &folder,
                       const QString &fileName) override;
    QString chooseSaveFile(const QString &title, const QString &filter, const QString &folder,
                           const QString &fileName) override;

protected:
    int show(const Message &m) override;
};
