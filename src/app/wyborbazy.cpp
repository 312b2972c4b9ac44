/*
 * A modal dialog that chooses between the database file in a folder and a database server named by
 * its address. The constructor places the radio buttons, the folder label and the address field,
 * presets them from state.settings, and keeps the field enabled only while the server option is
 * checked. OK runs confirm, which parses the address and, when that succeeds, records it, sets
 * handOver.DialogAccepted and hides the dialog. Anuluj closes it as cancelled, and the caller
 * reads serverChosen and address after it hides.
 */
#include "app/wyborbazy.h"

#include "app/appstate.h"
#include "store/server.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

WyborBazy::WyborBazy(AppState &state, QWidget *parent)
    : ModalForm(state.handOver, QStringLiteral("WyborBazy"), QStringLiteral("Baza danych"), QSizeF(7200, 2340), parent),
      m_state(state)
{
    Option1 = place(new QRadioButton(QStringLiteral("&Plik bazy danych w folderze (wybór folderu w następnym oknie)"), this),
                    180, 120, 6840, 300);
    Option1->setObjectName(QStringLiteral("Option1"));
    QLabel *folder = label(QDir::toNativeSeparators(state.settings.DatabaseFolder), 480, 420, 6540, 270, this, "Label1");
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Option2 = place(new QRadioButton(QStringLiteral("&Serwer bazy danych PostgreSQL, wspólny dla stanowisk:"), this),
                    180, 810, 6840, 300);
    Option2->setObjectName(QStringLiteral("Option2"));
    Text1 = place(new QLineEdit(this), 480, 1140, 6540, 315);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlaceholderText(QStringLiteral("postgresql://użytkownik@serwer:5432/merolin"));
    label(QStringLiteral("Hasło: zmienna PGPASSWORD albo plik ~/.pgpass (nie podaje się go w adresie)."), 480, 1470,
          6540, 270, this, "Label2");
    Command1 = place(new QPushButton(QStringLiteral("OK"), this), 4560, 1860, 1140, 375);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = place(new QPushButton(QStringLiteral("Anuluj"), this), 5880, 1860, 1140, 375);
    Command2->setObjectName(QStringLiteral("Command2"));

    const bool server = !state.settings.DatabaseServer.isEmpty();
    Option1->setChecked(!server);
    Option2->setChecked(server);
    Text1->setText(state.settings.DatabaseServer);
    Text1->setEnabled(server);
    // Checking the server option enables the address field and moves focus into it. Unchecking it
    // disables the field but keeps its text.
    connect(Option2, &QRadioButton::toggled, Text1, [this](bool on) {
        Text1->setEnabled(on);
        if (on)
            Text1->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, &WyborBazy::confirm);
    connect(Command2, &QPushButton::clicked, this, &WyborBazy::cancelAction);
    installKeyPreview();
}

bool WyborBazy::serverChosen() const { return Option2->isChecked(); }

void WyborBazy::confirm()
{
    // The address is cleared first, so choosing the folder leaves address() empty.
    m_address.clear();
    if (serverChosen()) {
        QString why;
        const auto a = ServerAddress::parse(Text1->text(), &why);
        // An address that does not parse shows the parser's reason and keeps the dialog open, with
        // focus back in the field.
        if (!a) {
            m_state.msg().beep();
            m_state.msg().Komunikat(QStringLiteral("Niepoprawny adres serwera bazy danych.") + QLatin1Char('\r') + why, 2,
                                    16, QStringLiteral("UWAGA !!!"));
            Text1->setFocus();
            return;
        }
        // The stored address is the parsed address's own text form, not the raw input.
        m_address = a->text();
    }
    // DialogAccepted is set only here, after a valid choice. The dialog is hidden rather than
    // closed.
    m_state.handOver.DialogAccepted = true;
    hide();
}
