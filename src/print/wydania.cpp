/*
 * Shows the issued documents of one check in a read-only grid and saves a chosen one to a PDF file
 * the user names. The constructor builds the widgets and calls load(), which fills m_issues from
 * issued::issuesOf and writes one grid row per issue in the same order, so a row number is an
 * index into m_issues. saveCopy() reads the stored bytes by the issue's id and compares their
 * SHA-256 hex with the digest kept with the issue. Only on a match does it hand them to
 * issuing::writeFile; every failure is told through the host's Messenger and leaves the dialog
 * open.
 */
#include "print/wydania.h"

#include "print/issuing.h"
#include "store/checks.h"
#include "store/database.h"
#include "ui/dialogwindow.h"
#include "ui/formhost.h"
#include "ui/messages.h"
#include "ui/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
}

Wydania::Wydania(Database &db, FormHost &host, qint64 IDid, const OwnFiles &own, QWidget *parent)
    : QDialog(parent, dialogFlags(true)), m_db(db), m_host(host), m_IDid(IDid), m_own(own)
{
    guardModalWindow(this);
    setObjectName(QStringLiteral("Wydania"));
    setWindowTitle(QStringLiteral("Wydane dokumenty"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    // Six columns, matching the six cells load() builds for each issue.
    Grid1 = new QTableWidget(0, 6, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setHorizontalHeaderLabels({QStringLiteral("Wydanie"), QStringLiteral("Dokument"),
                                      QStringLiteral("Data wydruku"), QStringLiteral("Czas wydania"), QStringLiteral("Wydał (użytkownik@stanowisko)"),
                                      QStringLiteral("Skrót SHA-256 dokumentu")});
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selected row at most, and no editing, so currentRow() names the single issue the save
    // button acts on.
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Grid1);
    auto *buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("&Zapisz kopię…"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("&Zamknij"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    // The lambda drops the clicked(bool) argument, which would otherwise reach saveCopy as row 0
    // or 1; without it the default -1 picks the selected row.
    connect(Command1, &QPushButton::clicked, this, [this] { saveCopy(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // A double click saves the clicked row, whatever column was hit and whatever was selected
    // before.
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { saveCopy(row); });
    resize(tw(15500), tw(4500));
    // Called last, once every widget that load() writes to exists.
    load();
}

void Wydania::load()
{
    QString err;
    // On a read failure the optional is empty and err holds the reason; value_or leaves m_issues
    // empty, so the grid gets no rows and the label reports err.
    const std::optional<QVector<issued::Issue>> all = issued::issuesOf(m_db, m_IDid, &err);
    m_issues = all.value_or(QVector<issued::Issue>());
    Grid1->setRowCount(int(m_issues.size()));
    for (int r = 0; r < m_issues.size(); ++r) {
        const issued::Issue &i = m_issues[r];
        // The stored time is shown in local time to the second, as the label announces.
        const QStringList cells{QString::number(i.number), issued::kindText(i.kind), i.printDate,
                                i.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                i.user + QLatin1Char('@') + i.station, i.digest};
        for (int c = 0; c < cells.size(); ++c)
            Grid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    Grid1->resizeColumnsToContents();
    if (!all)
        Label1->setText(QStringLiteral("Nie można odczytać wydanych dokumentów (%1).").arg(err));
    else if (m_issues.isEmpty())
        Label1->setText(QStringLiteral("Nie wydano jeszcze żadnego dokumentu tego sprawdzenia."));
    else
    {
        // The check by its document number, as the register and the printouts name it.
        const std::optional<Record> check = readCheck(m_db, m_IDid);
        // When the check cannot be read or has no number, the heading falls back to the text
        // without one.
        const QString number = check ? check->text(QStringLiteral("NumerS")) : QString();
        Label1->setText(number.isEmpty()
                            ? QStringLiteral("Wydane dokumenty sprawdzenia (czas lokalny):")
                            : QStringLiteral("Wydane dokumenty sprawdzenia nr %1 (czas lokalny):").arg(number));
    }
    // The last row is selected, so the button saves the last issue in the order issuesOf returned.
    Command1->setEnabled(!m_issues.isEmpty());
    if (!m_issues.isEmpty())
        Grid1->selectRow(int(m_issues.size()) - 1);
}

void Wydania::saveCopy(int row)
{
    Messenger &msg = m_host.msg();
    // currentRow() is -1 when no row is current; that, like any row past m_issues, ends in the
    // prompt below.
    if (row < 0)
        row = Grid1->currentRow();
    if (row < 0 || row >= m_issues.size()) {
        msg.beep();
        msg.Komunikat(QStringLiteral("Zaznacz wydanie do zapisania."), 2, 16, kUwaga);
        return;
    }
    const issued::Issue &i = m_issues[row];
    // Suggested name from kind, check id and issue number: a certificate of check 42, issue 3,
    // gives Swiadectwo_42_wydanie_3.pdf; every other kind is named Raport.
    const QString name = QStringLiteral("%1_%2_wydanie_%3.pdf")
                             .arg(i.kind == issued::Kind::Certificate ? QStringLiteral("Swiadectwo")
                                                                      : QStringLiteral("Raport"))
                             .arg(i.IDid)
                             .arg(i.number);
    QString path = msg.chooseSaveFile(QStringLiteral("Zapisz kopię wydanego dokumentu"),
                                      QStringLiteral("Dokument PDF (*.pdf)"), m_own.databaseFolder, name);
    // An empty path means the file dialog was cancelled; nothing is said.
    if (path.isEmpty())
        return;
    // Only a name with no suffix gets .pdf: kopia becomes kopia.pdf, while kopia.txt stays as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString err;
    const std::optional<QByteArray> bytes = issued::document(m_db, i.id, &err);
    // The bytes are checked against the digest recorded at issue before any file is written; a
    // missing document or a mismatch writes nothing.
    if (!bytes || issued::sha256Hex(*bytes) != i.digest) {
        msg.beep();
        msg.Komunikat(bytes ? QStringLiteral("Wydany dokument zapisany w bazie danych nie zgadza się ze swoim skrótem; "
                                             "kopii nie zapisano.")
                            : QStringLiteral("Nie można odczytać wydanego dokumentu z bazy danych.") + QLatin1Char('\r')
                                  + QStringLiteral("(") + err + QStringLiteral(")"),
                      2, 16, kUwaga);
        return;
    }
    bool refused = false;
    // When writeFile refuses the path, err already holds the whole message and is shown alone; any
    // other failure adds the native path.
    if (!issuing::writeFile(path, *bytes, m_own, &err, &refused)) {
        msg.beep();
        msg.Komunikat(refused ? err
                              : QStringLiteral("Nie można zapisać pliku ") + QDir::toNativeSeparators(path)
                                    + QLatin1Char('\r') + QStringLiteral("(") + err + QStringLiteral(")"),
                      2, 16, kUwaga);
        return;
    }
    // Style 64 and the caption Info mark success, unlike the 16 and kUwaga of the failures.
    msg.Komunikat(QStringLiteral("Zapisano kopię wydania %1 (%2) w pliku:").arg(i.number).arg(issued::kindText(i.kind))
                      + QStringLiteral("\r\n") + QDir::toNativeSeparators(path),
                  2, 64, QStringLiteral("Info"));
}
