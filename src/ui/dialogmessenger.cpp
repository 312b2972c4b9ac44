/*
 * Shows notices and TAK/NIE questions in a KomUwagaFrm, text prompts in a QInputDialog and file
 * choice in a QFileDialog, each parented to ownerWindow so it stays modal over what the user sees.
 * Heap-built dialogs are held in a QPointer and deleted explicitly once exec returns, so each
 * message or prompt gets a fresh window.
 */
#include "ui/dialogmessenger.h"

#include "ui/dialogwindow.h"
#include "ui/komuwagafrm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>

namespace {
// A modal widget that is open comes first, so a nested dialog stacks over it and not over the
// window behind it; with neither, the result is nullptr and the dialog opens top-level.
QWidget *ownerWindow()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}
} // namespace

int DialogMessenger::show(const Message &m)
{
    // The window is loaded fresh for each message and dropped after it.
    QPointer<KomUwagaFrm> frm = new KomUwagaFrm(ownerWindow());
    frm->setup(m);
    const int result = frm->run();
    delete frm.data();
    // Any result other than TAK, for example the window closed by its close box, is reported as
    // NIE.
    return result == TAK ? TAK : NIE;
}

bool DialogMessenger::prompt(const QString &text, const QString &title, QString &answer)
{
    QPointer<QInputDialog> dlg = new QInputDialog(ownerWindow());
    dlg->setObjectName(QStringLiteral("PromptDialog"));
    dlg->setWindowFlags(dialogFlags(true));
    guardModalWindow(dlg);
    dlg->setInputMode(QInputDialog::TextInput);
    dlg->setWindowTitle(title);
    dlg->setLabelText(text);
    dlg->setTextValue(answer);
    dlg->setOkButtonText(QStringLiteral("OK"));
    dlg->setCancelButtonText(QStringLiteral("Anuluj"));
    // On cancel `answer` keeps the text it came in with, which was also shown as the starting
    // value; the QPointer check covers a dialog destroyed while exec ran.
    const bool ok = dlg->exec() == QDialog::Accepted;
    if (dlg && ok)
        answer = dlg->textValue();
    delete dlg.data();
    return ok;
}

QString DialogMessenger::chooseFile(const QString &title, const QString &filter,
                                    const QString &folder, const QString &fileName)
{
    QString start = folder;
    // The start path joins folder and name, e.g. folder "/data" and name "a.db" give "/data/a.db";
    // with no folder the name stands alone, and with no name the folder is used.
    if (!fileName.isEmpty())
        start = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    // A name that does not exist yet is allowed: choosing a folder without a database offers to create one.
    QFileDialog dlg(ownerWindow(), title, start, filter);
    guardModalWindow(&dlg);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    // Cancel, or an accept with nothing selected, gives an empty string, which callers read as no
    // choice.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

// Same contract as chooseFile but in save mode, so the dialog starts in `folder` and a typed name
// may be new.
QString DialogMessenger::chooseSaveFile(const QString &title, const QString &filter, const QString &folder,
                                        const QString &fileName)
{
    QFileDialog dlg(ownerWindow(), title, folder, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}
