#pragma once
// "Powód zmiany": asks why a stored record is being changed; the answer goes with the change into
// the history of changes. The reason may not be empty.
#include <QDialog>
#include <QString>
#include <optional>

class FormHost;
class QLabel;
class QLineEdit;
class QPushButton;

class PowodZmiany : public QDialog {
    Q_OBJECT
public:
    // `what` names what is being changed ("sprawdzenia nr S/1/2026").
    PowodZmiany(FormHost &host, const QString &what, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;        // the reason
    QPushButton *Command1 = nullptr;   // "OK"
    QPushButton *Command2 = nullptr;   // "Anuluj"

    QString reason() const;

    // Esc and a close by the window system cancel.
    void reject() override;

private:
    void confirm();
    FormHost &m_host;
};

// Shows the window; the reason typed (trimmed, never empty), or nullopt when cancelled. Sets the
// host's DialogAccepted accordingly.
std::optional<QString> askChangeReason(FormHost &host, QWidget *parent, const QString &what);
