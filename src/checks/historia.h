#pragma once
// "Historia zmian": the recorded changes of one check or of one gauge (its checks' included), oldest
// first: time, user@station, table.field, old value, new value, reason; for a gauge also which
// check (its number and IDid) an entry is of.
#include <QDialog>

class Database;
class Messenger;
class QLabel;
class QPushButton;
class QTableWidget;

class Historia : public QDialog {
    Q_OBJECT
public:
    enum class Of { Check, Gauge };
    // `id` is the check's IDid or the gauge's ID; `title` names it in the window ("czujnik F123").
    Historia(Database &db, Messenger &msg, Of of, qint64 id, const QString &title, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QTableWidget *Grid1 = nullptr;
    QPushButton *Command1 = nullptr;   // "&Zamknij"

    // Reads the entries again; false (after a notice) when they cannot be read.
    bool reload();

private:
    Database &m_db;
    Messenger &m_msg;
    Of m_of;
    qint64 m_id;
    QString m_title;
};

// Opens the window modally (after the notice when nothing can be read, it is not shown).
void showHistory(Database &db, Messenger &msg, Historia::Of of, qint64 id, const QString &title, QWidget *parent);
