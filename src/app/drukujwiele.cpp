/*
 * Implements a dialog that writes many checks' outputs into a folder. pokaz queries checks by
 * dates and gauge and lists them ticked, with each IDid kept in an item role. zapisz reads the
 * ticked IDs and validates the choice. It then opens a second AppState as a reader and selects
 * those checks again through it. Each one goes through batchcli::writeCheck, which reads from the
 * reader while recording issues in the program's own database. The main state's shown check is
 * never changed.
 */
#include "app/drukujwiele.h"

#include "app/appstate.h"
#include "app/batchcli.h"
#include "app/printcli.h"
#include "print/certtexts.h"
#include "store/checklist.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
// The list items carry the IDid and the certificate number in these roles beside their shown text.
constexpr int kIdRole = Qt::UserRole;
constexpr int kEntryNumberRole = Qt::UserRole + 1;
}

DrukujWiele::DrukujWiele(AppState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("DrukujWiele"));
    setWindowTitle(QStringLiteral("Drukuj wiele"));
    setModal(true);
    // From top to bottom: date and gauge filters, Pokaż, the check list, the kinds to write, the
    // folder, the progress bar, the status line and the buttons.
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto line = [this](const char *name, const QString &placeholder) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setPlaceholderText(placeholder);
        return e;
    };
    editOd = line("editOd", QStringLiteral("RRRR-MM-DD"));
    editDo = line("editDo", QStringLiteral("RRRR-MM-DD"));
    editCzujnik = line("editCzujnik", QStringLiteral("numer fabryczny albo ewidencyjny"));
    form->addRow(QStringLiteral("Od dnia:"), editOd);
    form->addRow(QStringLiteral("Do dnia:"), editDo);
    form->addRow(QStringLiteral("Czujnik:"), editCzujnik);
    top->addLayout(form);
    btnPokaz = new QPushButton(QStringLiteral("&Pokaż"), this);
    btnPokaz->setObjectName(QStringLiteral("btnPokaz"));
    top->addWidget(btnPokaz);
    listSprawdzenia = new QListWidget(this);
    listSprawdzenia->setObjectName(QStringLiteral("listSprawdzenia"));
    listSprawdzenia->setMinimumSize(520, 220);
    top->addWidget(listSprawdzenia);
    auto *kinds = new QHBoxLayout;
    checkSwiadectwa = new QCheckBox(QStringLiteral("Świadectwa (PDF)"), this);
    checkRaporty = new QCheckBox(QStringLiteral("Raporty z badań (PDF)"), this);
    checkDcc = new QCheckBox(QStringLiteral("Świadectwa DCC (XML)"), this);
    // Certificates are ticked at the start; at least one kind must be ticked to write.
    checkSwiadectwa->setChecked(true);
    for (QCheckBox *c : {checkSwiadectwa, checkRaporty, checkDcc})
        kinds->addWidget(c);
    top->addLayout(kinds);
    auto *folderRow = new QFormLayout;
    editFolder = line("editFolder", QString());
    // The folder box starts at the database folder.
    editFolder->setText(QDir::toNativeSeparators(state.settings.DatabaseFolder));
    folderRow->addRow(QStringLiteral("Folder:"), editFolder);
    top->addLayout(folderRow);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setValue(0);
    top->addWidget(progress);
    labelStan = new QLabel(this);
    top->addWidget(labelStan);
    auto *buttons = new QHBoxLayout;
    btnZapisz = new QPushButton(QStringLiteral("&Zapisz"), this);
    btnZapisz->setObjectName(QStringLiteral("btnZapisz"));
    btnZamknij = new QPushButton(QStringLiteral("Za&mknij"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    buttons->addStretch();
    buttons->addWidget(btnZapisz);
    buttons->addWidget(btnZamknij);
    top->addLayout(buttons);
    // With auto-default off on every button, Enter in a text box presses none of them.
    btnZapisz->setAutoDefault(false);
    btnPokaz->setAutoDefault(false);
    btnZamknij->setAutoDefault(false);
    connect(btnPokaz, &QPushButton::clicked, this, &DrukujWiele::pokaz);
    connect(btnZapisz, &QPushButton::clicked, this, &DrukujWiele::zapisz);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// Empty fields filter nothing. The dates are checked before the query, so a bad date leaves the
// list as it was.
void DrukujWiele::pokaz()
{
    checklist::Selection sel;
    sel.from = editOd->text().trimmed();
    sel.to = editDo->text().trimmed();
    sel.gauge = editCzujnik->text().trimmed();
    for (const QString &date : {sel.from, sel.to}) {
        if (!date.isEmpty() && !certtexts::isPrintDate(date)) {
            m_state.msg().beep();
            m_state.msg().Komunikat(QStringLiteral("Niepoprawny format daty.") + QLatin1Char('\n')
                                        + QStringLiteral("Stosowany w programie format  RRRR-MM-DD"),
                                    2, 16, kUwaga);
            return;
        }
    }
    QString err;
    const auto entries = checklist::select(m_state.db(), sel, &err);
    // Cleared before the failure test, so a failed read leaves the list empty rather than stale.
    listSprawdzenia->clear();
    if (!entries) {
        m_state.msg().Komunikat(QStringLiteral("Nie można odczytać listy sprawdzeń.") + QLatin1Char('\r') + err, 2, 16,
                                kUwaga);
        return;
    }
    for (const checklist::Entry &e : *entries) {
        auto *item = new QListWidgetItem(QStringLiteral("%1   %2   %3   %4 / %5   %6")
                                             .arg(e.idid)
                                             .arg(e.number, e.date, e.gaugeNumberF, e.gaugeNumber, e.person),
                                         listSprawdzenia);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every listed check starts ticked; the user unticks those not to write.
        item->setCheckState(Qt::Checked);
        item->setData(kIdRole, e.idid);
        item->setData(kEntryNumberRole, e.number);
    }
    labelStan->setText(QStringLiteral("Sprawdzeń: %1").arg(entries->size()));
}

void DrukujWiele::zapisz()
{
    checklist::Selection sel;
    // Only ticked items count; their identities come from kIdRole, not from the shown text.
    for (int i = 0; i < listSprawdzenia->count(); ++i)
        if (listSprawdzenia->item(i)->checkState() == Qt::Checked)
            sel.ids << listSprawdzenia->item(i)->data(kIdRole).toLongLong();
    // Typed native separators are turned into the form QDir uses.
    const QString folder = QDir::fromNativeSeparators(editFolder->text().trimmed());
    auto refuse = [this](const QString &text) {
        m_state.msg().beep();
        m_state.msg().Komunikat(text, 2, 16, kUwaga);
    };
    if (sel.ids.isEmpty())
        return refuse(QStringLiteral("Zaznacz sprawdzenia do zapisania."));
    if (!checkSwiadectwa->isChecked() && !checkRaporty->isChecked() && !checkDcc->isChecked())
        return refuse(QStringLiteral("Zaznacz, co zapisać: świadectwa, raporty lub świadectwa DCC."));
    // An empty or missing folder is refused; nothing is created.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return refuse(QStringLiteral("Folder „%1” nie istnieje.").arg(QDir::toNativeSeparators(folder)));

    // A reader of its own beside the program's connection: the shown check stays as it is.
    QString notes;
    QTextStream noteStream(&notes);
    printcli::StreamMessenger quiet(noteStream);
    // The reader gets its own database and sends its messages into `notes`. The folder and server
    // are copied so that it opens the database the program uses.
    AppState reader(&quiet);
    reader.settings.portTester = nullptr;
    reader.settings.DatabaseFolder = m_state.settings.DatabaseFolder;
    reader.settings.DatabaseServer = m_state.settings.DatabaseServer;
    // A non-zero result is a failure, shown together with the notes collected while opening.
    if (printcli::openForReading(reader, noteStream) != 0)
        return refuse(QStringLiteral("Nie można odczytać bazy danych.") + QLatin1Char('\r') + notes.trimmed());
    QString err;
    // The ticked checks are selected again through the reader, so writeCheck works on the reader's
    // own state.
    const auto entries = checklist::select(reader.db(), sel, &err);
    if (!entries)
        return refuse(QStringLiteral("Nie można odczytać listy sprawdzeń.") + QLatin1Char('\r') + err);

    // Ticked kinds share the folder; with both certificates and reports, writeCheck names the
    // reports "_raport".
    batchcli::Outputs o;
    if (checkSwiadectwa->isChecked())
        o.certificateDir = folder;
    if (checkRaporty->isChecked())
        o.reportDir = folder;
    if (checkDcc->isChecked())
        o.dccDir = folder;
    QSet<QString> used;
    int written = 0;
    QStringList failures;
    // One step per check, not per file.
    progress->setRange(0, int(entries->size()));
    progress->setValue(0);
    // Zapisz is disabled and the cursor shows waiting for the loop, so a second run cannot start.
    btnZapisz->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const checklist::Entry &e : *entries) {
        // Issues are recorded through the program's own connection, while the reader only supplies
        // the data.
        for (const batchcli::FileOutcome &r : batchcli::writeCheck(reader, quiet, e, o, used, m_state.db())) {
            if (r.code)
                failures << QStringLiteral("%1 (%2): %3").arg(e.idid).arg(e.number, r.text);
            else
                ++written;
        }
        progress->setValue(progress->value() + 1);
        // Repaints the progress while the loop runs, leaving out user input so no clicks are
        // handled midway.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QApplication::restoreOverrideCursor();
    btnZapisz->setEnabled(true);
    const QString summary = QStringLiteral("Zapisano plików: %1; nie zapisano: %2.").arg(written).arg(failures.size());
    labelStan->setText(summary);
    if (failures.isEmpty()) {
        m_state.msg().Komunikat(summary + QLatin1Char('\r') + QDir::toNativeSeparators(folder), 2, 64,
                                QStringLiteral("Info"));
    } else {
        m_state.msg().beep();
        // At most the first ten failures are listed; the summary counts all of them.
        m_state.msg().Komunikat(summary + QLatin1Char('\r') + failures.mid(0, 10).join(QLatin1Char('\r')), 2, 16, kUwaga);
    }
}
