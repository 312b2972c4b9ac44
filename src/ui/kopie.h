#pragma once
// The backups of the database file as the user meets them: "Utwórz kopię teraz", the copy at the end
// of a run, and "Przywróć kopię…" with its window. On a server database the entries say that the
// server's own backup is used and nothing is copied.
#include "store/backup.h"

#include <QDialog>
#include <QString>
#include <QVector>

class Database;
class Messenger;
class QPushButton;
class QTreeWidget;

namespace kopie {

// The notice of both entries on a server database.
QString serverText();

// "Utwórz kopię teraz": a dated copy (and KopiaMerolin.MDB), then a notice saying where it went or
// why it was not made.
void utworzTeraz(Database &db, Messenger &msg, QWidget *parent = nullptr);

// At a clean end of the run: a copy when none was made today; a failure is told, the program ends
// all the same. Nothing on a server database.
void przyZakonczeniu(Database &db, Messenger &msg);

// "Przywróć kopię…": the window listing the copies in `folder`, the question, the restore and its
// notice. True when the database was replaced or had to be closed: start-up must open it again and
// the register be read anew.
bool przywroc(Database &db, Messenger &msg, const QString &folder, QWidget *parent = nullptr);

// A copy as the list shows it: its date and time, and its size.
QString shownDate(const backup::Copy &c);
QString shownSize(qint64 bytes);

} // namespace kopie

// The list of copies, newest first; "&Przywróć" asks before it closes the window with the chosen copy.
class PrzywrocKopie : public QDialog {
    Q_OBJECT
public:
    PrzywrocKopie(Messenger &msg, const QVector<backup::Copy> &copies, QWidget *parent = nullptr);
    // The copy chosen and confirmed; empty when the window was cancelled.
    QString chosen() const { return m_chosen; }

    QTreeWidget *Lista = nullptr;
    QPushButton *Command1 = nullptr;   // "&Przywróć"
    QPushButton *Command2 = nullptr;   // "&Anuluj"

private:
    void confirm();

    Messenger &m_msg;
    QVector<backup::Copy> m_copies;
    QString m_chosen;
};
