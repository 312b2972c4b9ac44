/*
 * Carries out the user's backup entries for the embedded database file and the restore window.
 * utworzTeraz and przyZakonczeniu both call backup::makeCopy under a busy cursor and turn the
 * backup::Made result into notices. przywroc lists backup::copies, lets PrzywrocKopie pick and
 * confirm one, then calls backup::restore and reports the backup::Kept outcome. Notices go through
 * Messenger with icon kind 16 for failures, 48 when older copies were not removed, and 64
 * otherwise.
 */
#include "ui/kopie.h"

#include "store/database.h"
#include "ui/dialogwindow.h"
#include "ui/messages.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

namespace kopie {

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
const QString kCr = QStringLiteral("\r");

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Returns true, after telling the user that the server's tools make its backups, when the database
// runs on PostgreSQL; callers then return at once.
bool onServer(Database &db, Messenger &msg)
{
    if (db.engine() != Engine::Postgres)
        return false;
    msg.Komunikat(serverText(), 2, 64, kUwaga);
    return true;
}

// Copying reads the whole file; the cursor says the program is busy meanwhile.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Gives one line per path that could not be deleted, under a heading, joined with the carriage
// return these texts break lines with.
QString notRemovedText(const backup::Made &made)
{
    return QStringLiteral("Nie usunięto starszych kopii:") + kCr + made.notRemoved.join(kCr);
}

// Shown only when makeCopy had to keep an existing file at the user's copy place: usersCopy is
// that place, and ownCopyKept is the name the old file got.
QString ownCopyText(const backup::Made &made)
{
    return QStringLiteral("Dotychczasowy plik „%1” nie był kopią utworzoną przez program; zachowano go jako „%2”.")
        .arg(shown(made.usersCopy), shown(made.ownCopyKept));
}
} // namespace

QString serverText()
{
    return QStringLiteral("Baza danych jest na serwerze PostgreSQL: jej kopie zapasowe wykonuje się narzędziami "
                          "serwera (pg_dump, a odtwarza pg_restore; opis w pliku README).")
           + kCr + QStringLiteral("Program nie tworzy kopii tej bazy ani przy zakończeniu pracy.");
}

// The time is given to the minute, and the sequence number tells apart copies with the same time:
// sequence 3 adds " (3)" after the time, while 0 or 1 shows the time alone.
QString shownDate(const backup::Copy &c)
{
    const QString at = c.made.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return c.sequence > 1 ? QStringLiteral("%1 (%2)").arg(at).arg(c.sequence) : at;
}

// Sizes below 1 MiB are shown as whole kilobytes, and larger ones as megabytes with one decimal,
// in the default locale's format: 512000 bytes gives "500 kB", and 3145728 gives "3.0 MB" (or "3,0
// MB").
QString shownSize(qint64 bytes)
{
    const QLocale l;
    if (bytes < 1024 * 1024)
        return l.toString(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" kB");
    return l.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

void utworzTeraz(Database &db, Messenger &msg, QWidget *)
{
    if (onServer(db, msg))
        return;
    backup::Made made;
    QString err;
    bool ok;
    {
        // The cursor is restored when this block ends, before any notice opens, so no message box
        // appears under the wait cursor.
        BusyCursor busy;
        ok = backup::makeCopy(db, &made, &err);
    }
    if (!ok) {
        msg.beep();
        msg.Komunikat(QStringLiteral("Nie utworzono kopii bazy danych.") + kCr + err, 2, 16, kUwaga);
        return;
    }
    QString text = QStringLiteral("Utworzono kopię bazy danych „%1”.").arg(shown(made.path)) + kCr
                   + QStringLiteral("Zapisano ją też jako „%1”.").arg(shown(made.usersCopy));
    if (!made.ownCopyKept.isEmpty())
        text += kCr + ownCopyText(made);
    if (!made.notRemoved.isEmpty())
        text += kCr + notRemovedText(made);
    msg.Komunikat(text, 2, made.notRemoved.isEmpty() ? 64 : 48, kUwaga);
}

// Nothing is said when no copy is due; unlike utworzTeraz, success itself is silent and only the
// side notes are shown, each as a notice of its own.
void przyZakonczeniu(Database &db, Messenger &msg)
{
    // Any engine but SQLite, a closed database or a damaged one is passed over without a notice.
    if (db.engine() != Engine::Sqlite || !db.isOpen() || db.damaged())
        return;
    if (!backup::dueAtExit(QFileInfo(db.filePath()).absolutePath()))
        return;
    backup::Made made;
    QString err;
    bool ok;
    {
        BusyCursor busy;
        ok = backup::makeCopy(db, &made, &err);
    }
    if (!ok) {
        msg.beep();
        msg.Komunikat(QStringLiteral("Nie utworzono kopii bazy danych przy zakończeniu programu.") + kCr + err, 2, 16,
                      kUwaga);
        return;
    }
    // Said once: where the user's own file went.
    if (!made.ownCopyKept.isEmpty())
        msg.Komunikat(ownCopyText(made), 2, 64, kUwaga);
    if (!made.notRemoved.isEmpty())
        msg.Komunikat(notRemovedText(made), 2, 48, kUwaga);
}

// Returns false whenever the database was left untouched: a server engine, a closed database, no
// copies, or a cancelled window. After a failed restore it returns true only if restore left the
// database closed.
bool przywroc(Database &db, Messenger &msg, const QString &folder, QWidget *parent)
{
    if (onServer(db, msg))
        return false;
    if (!db.isOpen())
        return false;
    const QString databaseFolder = QFileInfo(db.filePath()).absolutePath();
    // Copies are looked for next to the database file; folder is used only when that file's folder
    // comes out empty.
    const QVector<backup::Copy> list = backup::copies(databaseFolder.isEmpty() ? folder : databaseFolder);
    if (list.isEmpty()) {
        msg.Komunikat(QStringLiteral("Brak kopii bazy danych w folderze „%1”.")
                          .arg(shown(backup::copiesFolder(databaseFolder))),
                      2, 64, kUwaga);
        return false;
    }
    QString chosen;
    {
        // The window is destroyed at the end of this block, before the restore runs, so its choice
        // is copied out first.
        PrzywrocKopie window(msg, list, parent);
        window.exec();
        chosen = window.chosen();
    }
    if (chosen.isEmpty())
        return false;
    backup::Kept kept;
    QString err;
    bool ok;
    {
        BusyCursor busy;
        ok = backup::restore(db, chosen, &kept, &err);
    }
    // A file name that parseCopyName rejects is shown as it stands, in place of a date.
    const std::optional<backup::Copy> c = backup::parseCopyName(QFileInfo(chosen).fileName());
    const QString when = c ? shownDate(*c) : QFileInfo(chosen).fileName();
    if (!ok) {
        msg.beep();
        msg.Komunikat(QStringLiteral("Nie przywrócono bazy danych z kopii z dnia %1.").arg(when) + kCr + err, 2, 16,
                      kUwaga);
        return !db.isOpen();
    }
    msg.Komunikat(QStringLiteral("Przywrócono bazę danych z kopii z dnia %1.").arg(when) + kCr
                      + (kept.damaged ? QStringLiteral("Poprzednia baza danych była uszkodzona; zachowano ją jako „%1”.")
                                      : QStringLiteral("Poprzednią bazę danych zachowano jako kopię „%1”."))
                            .arg(shown(kept.path)),
                  2, 64, kUwaga);
    return true;
}

} // namespace kopie

// Rows are added in the order of copies and the tree is never sorted, so a row index is also the
// index into m_copies, which confirm relies on.
PrzywrocKopie::PrzywrocKopie(Messenger &msg, const QVector<backup::Copy> &copies, QWidget *parent)
    : QDialog(parent, dialogFlags(true)), m_msg(msg), m_copies(copies)
{
    setObjectName(QStringLiteral("PrzywrocKopie"));
    setWindowTitle(QStringLiteral("Przywróć kopię bazy danych"));
    setModal(true);
    setFixedSize(tw(6300), tw(4200));

    auto *label = new QLabel(QStringLiteral("Kopie bazy danych (najnowsza u góry):"), this);
    label->setGeometry(twRect(120, 120, 6000, 270));
    Lista = new QTreeWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setGeometry(twRect(120, 420, 6060, 3030));
    Lista->setRootIsDecorated(false);
    Lista->setAllColumnsShowFocus(true);
    Lista->setHeaderLabels({QStringLiteral("Data kopii"), QStringLiteral("Rozmiar")});
    for (const backup::Copy &c : m_copies) {
        auto *item = new QTreeWidgetItem(Lista, {kopie::shownDate(c), kopie::shownSize(c.size)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, QDir::toNativeSeparators(c.path));
    }
    Lista->header()->setStretchLastSection(false);
    Lista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Lista->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Preselecting the first row lets Przywróć act without a click; an empty list leaves no
    // current item.
    if (Lista->topLevelItemCount() > 0)
        Lista->setCurrentItem(Lista->topLevelItem(0));

    Command1 = new QPushButton(QStringLiteral("&Przywróć"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twRect(3540, 3600, 1260, 375));
    Command2 = new QPushButton(QStringLiteral("&Anuluj"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twRect(4920, 3600, 1260, 375));
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &PrzywrocKopie::confirm);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Lista, &QTreeWidget::itemDoubleClicked, this, &PrzywrocKopie::confirm);
    guardModalWindow(this);
    centreOnScreen(this);
}

void PrzywrocKopie::confirm()
{
    const int row = Lista->indexOfTopLevelItem(Lista->currentItem());
    if (row < 0 || row >= m_copies.size())
        return;
    const backup::Copy &c = m_copies[row];
    // PytanieNIE makes NIE the default, so Enter alone never confirms; any answer but TAK leaves
    // the window open with nothing chosen.
    if (m_msg.PytanieNIE(QStringLiteral("Czy przywrócić bazę danych z kopii z dnia %1 ?").arg(kopie::shownDate(c))
                             + QStringLiteral("\r")
                             + QStringLiteral("Bieżąca baza danych zostanie najpierw zachowana jako kopia."),
                         2, 32, QStringLiteral("UWAGA !!!"))
        != Messenger::TAK)
        return;
    m_chosen = c.path;
    accept();
}
