#pragma once
// "Baza danych": where the database is. Either the file Merolin.mdb in a folder (chosen next in the
// file-open dialog) or a database on a PostgreSQL server that several stations share, named by its
// address. The password is never typed here: the server's client library reads it from PGPASSWORD
// or ~/.pgpass.
#include "ui/modalform.h"

class AppState;
class QLineEdit;
class QPushButton;
class QRadioButton;

class WyborBazy : public ModalForm {
    Q_OBJECT
public:
    explicit WyborBazy(AppState &state, QWidget *parent = nullptr);

    QRadioButton *Option1 = nullptr;   // the file in a folder
    QRadioButton *Option2 = nullptr;   // the server
    QLineEdit *Text1 = nullptr;        // the server address
    QPushButton *Command1 = nullptr;   // "OK"
    QPushButton *Command2 = nullptr;   // "Anuluj"

    // After "OK": whether the server was chosen, and its address as the program writes it.
    bool serverChosen() const;
    QString address() const { return m_address; }

protected:
    void cancelAction() override { closeCancelled(); }

private:
    AppState &m_state;
    void confirm();
    QString m_address;
};
