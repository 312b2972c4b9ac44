/*
 * Carries out the gauge commands against the shared application state and the main window. Each
 * command first checks that it has something to act on, then opens an editor or the requirements
 * window modally and reads the outcome after exec() returns, from m_state.handOver.DialogAccepted
 * and the editor's controls. A new gauge is built from three sources: an ID from the database, the
 * fields typed in the editor, and the values copied from the requirement set that matches the
 * chosen graduation. A correction passes the record as it was read, together with the edited
 * values, to gauges::correctRow. Store failures are shown through reportFailure with the store's
 * own reason.
 */
#include "app/gaugecommands.h"

#include "app/appstate.h"
#include "app/edczuj.h"
#include "state/gaugedata.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "requirements/wymagania.h"
#include "store/gauges.h"
#include "store/requirementsets.h"
#include "ui/inputops.h"
#include "core/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
}

GaugeCommands::GaugeCommands(AppState &state, Merolin &window) : m_state(state), m_window(window) {}

void GaugeCommands::reportFailure(const QString &what, const QString &why)
{
    m_state.msg().beep();
    // The notice puts the action that failed on one line and, after '\r', the reason in
    // parentheses on the next, e.g. "Nie zapisano nowego czujnika." then "(reason)".
    m_state.msg().Komunikat(what + QLatin1Char('\r') + QStringLiteral("(") + why + QStringLiteral(")"), 2, 16, kUwaga);
}

void GaugeCommands::nowy()
{
    QVector<RequirementSet> sets;
    requirementsets::list(m_state.db(), sets);
    // Without any requirement set, Combo1 in the editor would have no graduation to offer and no
    // limits could be copied, so the command stops before the editor opens.
    if (sets.isEmpty()) {
        m_state.msg().Komunikat(
            QStringLiteral("Nie zdefiniowano wymagań dla czujników. Przed dopisaniem czujnika do wykazu należy "
                           "zdefiniować przynajmniej jeden zestaw wymagań - Przerywam !"),
            2, 16, kUwaga);
        return;
    }

    EdCzuj editor(m_state, &m_window);
    editor.setWindowTitle(QStringLiteral("Nowy czujnik"));
    editor.exec();
    // Acceptance is read from the shared handOver state that the editor sets, not from the value
    // exec() returns.
    if (!m_state.handOver.DialogAccepted)
        return;

    QString err;
    // The set is looked up again by the graduation text chosen in Combo1, converted by NaLiczbe.
    // If no set matches, nothing is written, but the grid is still rebuilt.
    const auto set = requirementsets::findByGraduation(m_state.db(), NaLiczbe(editor.Combo1->currentText()), &err);
    if (!set) {
        m_state.msg().Komunikat(
            QStringLiteral("Nie znaleziono wymagań dla czujnika o podanej działce elementarnej - Przerywam !"), 2, 16,
            kUwaga);
    } else {
        // The ID is taken before any field is set. If it cannot be had, the empty record is never
        // inserted and the failure is reported with err.
        const auto id = m_state.db().NoweID(QStringLiteral("ID"), QStringLiteral("Baza"), &err);
        Record gauge;
        if (id) {
            gauge.set(QStringLiteral("ID"), *id);
            const Record typed = editor.values();
            for (const QString &f : typed.fields())
                gauge.set(f, typed.value(f));
            // The set's fields are copied after the typed ones, so a field named in both ends up
            // with the set's value.
            for (const QString &f : requirementsets::copiedFields())
                gauge.set(f, set->values.value(f));
        }
        if (!id || !gauges::insert(m_state.db(), gauge, &err))
            reportFailure(QStringLiteral("Nie zapisano nowego czujnika."), err);
    }
    // The grid is rebuilt on every path after an accepted editor: after a write, after a failed
    // write, and when no set matched.
    m_window.registerView()->WypG1();
}

void GaugeCommands::popraw()
{
    // The command stops with a notice when there is no current gauge or when the register view's
    // current row is 0.
    if (!m_state.sel.currentGauge || m_window.registerView()->currentRow() == 0) {
        m_state.msg().beep();
        m_state.msg().Komunikat(QStringLiteral("Nie można poprawić niewprowadzonych danych - Przerywam !"), 2, 16,
                                kUwaga);
        return;
    }
    // A copy of the record is kept unchanged while the editor runs. It is passed to correctRow
    // alongside the edited values.
    const Record g = *m_state.sel.currentGauge;
    EdCzuj editor(m_state, &m_window);
    editor.setWindowTitle(QStringLiteral("Popraw czujnik"));
    editor.Text1->setText(g.text(QStringLiteral("Numer")));
    editor.Text2->setText(g.text(QStringLiteral("NumerF")));
    editor.XPText1->setText(defaultText(g.value(QStringLiteral("SnaO"))));
    editor.XPCheck1->setChecked(g.integer(QStringLiteral("CzyO")) != 0);
    editor.Text4->setText(g.text(QStringLiteral("Producent")));
    // Index 1 of the remembered editor positions is set from shownDecimals(g) before exec(), so it
    // is in place when the editor is shown.
    m_state.handOver.EdCzujPositions[1] = shownDecimals(g);
    // Range and step are fixed once a gauge exists, unless the stored ones are unusable.
    const bool unusable = !m_state.sel.GaugeDataFault.isEmpty();
    // Range and step are filled only when they stay visible. Otherwise hideFixedFields hides them
    // and values() leaves them out.
    if (unusable) {
        editor.Text3->setText(defaultText(g.value(QStringLiteral("Zakres"))));
        editor.Text5->setText(defaultText(g.value(QStringLiteral("Skok"))));
    }
    editor.hideFixedFields(unusable);
    editor.exec();
    if (!m_state.handOver.DialogAccepted)
        return;

    QString err;
    // ChangedElsewhere gets its own notice. Any outcome other than Written is reported together
    // with err.
    const WriteOutcome outcome = gauges::correctRow(m_state.db(), m_state.sel.currentGaugeRow, g, editor.values(), &err);
    if (outcome == WriteOutcome::ChangedElsewhere) {
        // The activation that follows the command shows the gauge as it is now stored.
        m_state.msg().beep();
        m_state.msg().Komunikat(correctionRefusedText(outcome, QStringLiteral("czujnika")), 2, 16, kUwaga);
    } else if (outcome != WriteOutcome::Written) {
        reportFailure(QStringLiteral("Nie zapisano zmian czujnika."), err);
    }
}

void GaugeCommands::usun()
{
    // The beep sounds before the question is asked, even when no gauge is selected.
    m_state.msg().beep();
    // The question names the gauge that goes, so that a wrong row selected is seen before it is too late.
    QString question = QStringLiteral("Czy napewno usunąć wskazany czujnik zegarowy i wszystkie jego sprawdzenia ?");
    if (m_state.sel.currentGauge)
        question += QLatin1Char('\r')
                    + QStringLiteral("Czujnik: numer fabryczny „%1”, numer ewidencyjny „%2”.")
                          .arg(m_state.sel.currentGauge->text(QStringLiteral("NumerF")),
                               m_state.sel.currentGauge->text(QStringLiteral("Numer")));
    // Declining ends the command without the activation step.
    if (!confirmDeletion(m_state.msg(), question))
        return;

    // With an empty register there is nothing to delete.
    if (m_state.sel.currentGauge) {
        QString err;
        if (!gauges::removeRow(m_state.db(), m_state.sel.currentGaugeRow, &err))
            reportFailure(QStringLiteral("Nie usunięto czujnika; dane pozostały bez zmian."), err);
    }
    // The activation step runs after any confirmed deletion, whether it succeeded, failed or found
    // nothing to delete.
    m_window.activationStep();
}

void GaugeCommands::zmienWymagania()
{
    if (!m_state.sel.currentGauge || m_window.registerView()->currentRow() == 0) {
        m_state.msg().beep();
        m_state.msg().Komunikat(
            QStringLiteral("Nie można zmienić wymagań dla nieistniejącego czujnika - Przerywam !"), 2, 16, kUwaga);
        return;
    }
    // Both requirement commands use the window Wymagania. Only the tag set before exec() differs
    // between them: "C" here, "W" in wymaganiaDlaCzujnikow.
    Wymagania window(m_state.db(), m_state.handOver, m_state.sel, &m_window);
    window.setTag(QStringLiteral("C"));
    window.exec();
    // Nothing of the sets is kept between windows; the activation that follows rereads the gauge.
}

void GaugeCommands::wymaganiaDlaCzujnikow()
{
    Wymagania window(m_state.db(), m_state.handOver, m_state.sel, &m_window);
    window.setTag(QStringLiteral("W"));
    window.exec();
}
