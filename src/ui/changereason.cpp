/*
 * A modal window asking for the reason of a change. OK closes it only once the trimmed text is
 * non-empty, and both ways out record on the host whether the dialog was accepted; askChangeReason
 * runs it and hands the reason back.
 */
#include "ui/changereason.h"

#include "ui/dialogwindow.h"
#include "ui/formhost.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PowodZmiany::PowodZmiany(FormHost &host, const QString &what, QWidget *parent)
    : QDialog(parent, dialogFlags(false)), m_host(host)
{
    setObjectName(QStringLiteral("PowodZmiany"));
    setWindowTitle(QStringLiteral("Powód zmiany"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Zmiana %1 zostanie zapisana w historii zmian.\nPodaj powód zmiany:").arg(what), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(420);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Anuluj"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &PowodZmiany::confirm);
    connect(Command2, &QPushButton::clicked, this, &PowodZmiany::reject);
    guardModalWindow(this);
    Text1->setFocus();
}

QString PowodZmiany::reason() const { return Text1->text().trimmed(); }

void PowodZmiany::confirm()
{
    // A change of a record already issued is never stored without its reason.
    if (reason().isEmpty()) {
        m_host.msg().beep();
        m_host.msg().Komunikat(QStringLiteral("Podaj powód zmiany."), 2, 48, QStringLiteral("UWAGA !!!"));
        // Focus goes back to the box so the reason can be typed straight after the message.
        Text1->setFocus();
        return;
    }
    // The host's flag is set before accept(), so it is already current when exec() returns in
    // askChangeReason.
    m_host.setDialogAccepted(true);
    accept();
}

// Reached by Anuluj, Esc and a close by the window system alike, so each marks the host's dialog
// as not accepted.
void PowodZmiany::reject()
{
    m_host.setDialogAccepted(false);
    QDialog::reject();
}

std::optional<QString> askChangeReason(FormHost &host, QWidget *parent, const QString &what)
{
    PowodZmiany window(host, what, parent);
    window.adjustSize();
    centreOnScreen(&window);
    // reason() is read after exec() returns, while the window on the stack still exists.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.reason();
}
