/*
 * Carries out the commands on checks: a new check, a second series, a correction and a deletion.
 * Each command reads the current selection, opens the modal windows it needs and watches
 * HandOver::DialogAccepted to learn whether the user finished. Only then does it write to the
 * database through the store functions. After a write, the host reselects the gauge or runs its
 * activation step so the window shows what is stored. RunGuard keeps SkipActivateRefresh set for
 * the length of a measuring run.
 */
#include "checks/lifecycle.h"

#include "checks/checkwindowhost.h"
#include "checks/correctionreason.h"
#include "checks/danebaza.h"
#include "checks/popspr.h"
#include "checks/resultsview.h"
#include "measure/measuringwindow.h"
#include "measure/pomiarinne.h"
#include "state/handover.h"
#include "state/registerstate.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "store/checks.h"
#include "store/database.h"
#include "store/history.h"
#include "ui/inputops.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
const char *const kDeviceFields[] = {"NumerF", "NumerW", "DataW", "NazwaP"};

// Clears SkipActivateRefresh however the run ends.
struct RunGuard {
    RegisterState &s;
    // The flag is set in the constructor and cleared in the destructor, so every return path of
    // nowe and drugaSeria clears it.
    explicit RunGuard(RegisterState &reg) : s(reg) { s.SkipActivateRefresh = true; }
    ~RunGuard() { s.SkipActivateRefresh = false; }
};
} // namespace

CheckLifecycle::CheckLifecycle(Database &db, HandOver &handOver, RunSettings &settings, RegisterState &reg, Selection &sel,
                               ResultsView &results, CheckWindowHost &host)
    : m_db(db), m_handOver(handOver), m_settings(settings), m_reg(reg), m_sel(sel), m_results(results), m_host(host)
{
}

void CheckLifecycle::notice(const QString &text)
{
    m_handOver.msg().Komunikat(text, 2, 16, kUwaga);
}

// The check is read again from the database by the selection's IDid, so the caller works with the
// stored state rather than the selection's copy. The result is false when no gauge or check is
// selected, the IDid is null, or the read finds nothing.
bool CheckLifecycle::selectedCheck(Record &check)
{
    if (!m_sel.currentGauge || !m_sel.currentCheck)
        return false;
    const QVariant id = m_sel.currentCheck->value(QStringLiteral("IDid"));
    if (id.isNull() || !id.isValid())
        return false;
    auto stored = readCheck(m_db, id.toLongLong());
    if (!stored)
        return false;
    check = *stored;
    return true;
}

void CheckLifecycle::nowe()
{
    // The series and the new IDid are set before any test, so a new IDid is taken from the
    // database even when the run then stops for a missing gauge.
    m_sel.CurrentSeries = 1;
    QString err;
    const auto id = m_db.NoweID(QStringLiteral("IDid"), QStringLiteral("Sprawdzenia"), &err);
    if (!id) {
        notice(QStringLiteral("Nie można odczytać bazy danych - Przerywam !") + QLatin1Char('\r') + err);
        return;
    }
    m_sel.CurrentCheckId = *id;
    // From here on, every return clears SkipActivateRefresh through run.
    RunGuard run(m_reg);
    if (!m_sel.currentGauge) {
        m_handOver.msg().beep();
        notice(QStringLiteral("Nie wprowadzono czujnika - Przerywam !"));
        return;
    }
    // Without its points the gauge cannot be measured.
    if (!m_sel.GaugeDataFault.isEmpty()) {
        m_handOver.msg().beep();
        notice(m_sel.GaugeDataFault);
        return;
    }
    const Record gauge = *m_sel.currentGauge;

    // Set true before the header window opens. The check is stored only if the flag is still true
    // once that window, and the measuring run it starts with tag "N", have returned.
    m_handOver.DialogAccepted = true;
    // The header is kept alive past exec so its boxes and its measuring window can be read
    // afterwards.
    auto header = std::make_unique<DaneBaza>(m_db, m_handOver, m_settings, m_sel, m_host.hostWidget());
    header->Text3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    header->tag = QStringLiteral("N");
    header->exec();
    if (!m_handOver.DialogAccepted)
        return;

    const qint64 gaugeId = gauge.integer(QStringLiteral("ID"));
    Record check;
    check.set(QStringLiteral("ID"), gaugeId)
        .set(QStringLiteral("IDid"), m_sel.CurrentCheckId)
        .set(QStringLiteral("NumerS"), header->Text7->text())
        .set(QStringLiteral("Data"), header->Text3->text())
        .set(QStringLiteral("Nazwisko"), header->Text4->text())
        .set(QStringLiteral("Op9"), memoText(header->Text1));
    // The additional parameters, each only when the gauge has a limit for it.
    const PomiarInne *extra = header->measuringWindow() ? header->measuringWindow()->pomiarInne() : nullptr;
    const struct {
        const char *field;
        const char *gaugeField;
        QLineEdit *PomiarInne::*box;
    } params[] = {
        {"Nacisk", "NaciskMin", &PomiarInne::Text4},   {"HisterezaN", "HisterezaN", &PomiarInne::Text2},
        {"ZakresRN", "ZakresRN", &PomiarInne::Text3},  {"ZmianaW", "ZmianaW", &PomiarInne::Text6},
        {"RozrzutW", "RozrzutW", &PomiarInne::Text5},
    };
    // A parameter is stored only when the measuring window exists and the gauge has a non-null
    // limit for it; otherwise the field is stored as null. For example, a gauge with no RozrzutW
    // limit stores a null RozrzutW whatever Text5 holds.
    for (const auto &p : params) {
        const bool wanted = extra && !gauge.isNull(QLatin1String(p.gaugeField));
        check.set(QLatin1String(p.field), wanted ? QVariant((extra->*p.box)->text()) : QVariant());
    }
    check.set(QStringLiteral("NiepPom"), extra ? QVariant(extra->Text1->text()) : QVariant());
    putResults(check, m_sel.ErrorResults);
    check.set(QStringLiteral("IleSpr"), 1);
    for (const char *f : kDeviceFields)
        check.set(QLatin1String(f), m_settings.record.value(QLatin1String(f)));

    const std::vector<Record> rows = seriesRows(gaugeId, m_sel.CurrentCheckId, m_sel.CurrentSeries,
                                                m_sel.UpErrors, m_sel.DownErrors,
                                                m_sel.DevicePointDeviations, m_sel.LastPointIndex);
    // The extra measurements are passed only when a measuring window was opened. On failure
    // nothing is shown beyond the notice.
    if (!storeNewCheck(m_db, check, rows, &err, extra ? &extra->extraMeasurements() : nullptr)) {
        notice(QStringLiteral("Błąd zapisu do bazy danych - sprawdzenie nie zostało zapisane.") + QLatin1Char('\r')
               + QStringLiteral("Dane tego pomiaru zostały utracone.") + QLatin1Char('\r') + err);
        return;
    }
    // The road of a new check ends with that check shown (reselecting the gauge shows the one
    // shown before and takes its IDid).
    const qint64 stored = m_sel.CurrentCheckId;
    m_host.reselectGauge();
    m_results.showCheckWithId(stored);
}

void CheckLifecycle::drugaSeria()
{
    Record check;
    // The command is offered only for a check with one series; a second one would mix two runs.
    if (!selectedCheck(check) || check.integer(QStringLiteral("IleSpr"), 1) >= 2)
        return;
    if (!m_sel.GaugeDataFault.isEmpty()) {
        m_handOver.msg().beep();
        notice(m_sel.GaugeDataFault);
        return;
    }
    // Set to 2 before measuring, so the measuring run and seriesRows both work with the second
    // series.
    m_sel.CurrentSeries = 2;
    RunGuard run(m_reg);
    notice(DaneBaza::zeroNotice());
    // Cleared before the measuring window opens, so the series is stored only if that window
    // itself accepts.
    m_handOver.DialogAccepted = false;
    std::unique_ptr<MeasuringWindow> measure(createMeasuringWindow(m_db, m_handOver, m_settings, m_sel, m_host.hostWidget()));
    measure->exec();
    if (!m_handOver.DialogAccepted)
        return;

    const qint64 gaugeId = check.integer(QStringLiteral("ID"));
    const qint64 checkId = check.integer(QStringLiteral("IDid"));
    Record changes;
    // This series' results go in with the suffix "2", next to those of the first series. IleSpr
    // becomes 2, so drugaSeria returns early for this check from then on.
    putResults(changes, m_sel.ErrorResults, QStringLiteral("2"));
    changes.set(QStringLiteral("IleSpr"), 2);
    for (const char *f : kDeviceFields)
        changes.set(QLatin1String(f), m_settings.record.value(QLatin1String(f)));
    const std::vector<Record> rows = seriesRows(gaugeId, checkId, 2, m_sel.UpErrors, m_sel.DownErrors,
                                                m_sel.DevicePointDeviations, m_sel.LastPointIndex);
    QString err;
    if (!storeSecondSeries(m_db, checkId, changes, rows, &err)) {
        notice(QStringLiteral("Błąd zapisu do bazy danych - druga seria pomiarów nie została zapisana.")
               + QLatin1Char('\r') + QStringLiteral("Dane tego pomiaru zostały utracone.") + QLatin1Char('\r') + err);
        return;
    }
    m_host.reselectGauge();
}

void CheckLifecycle::popraw()
{
    Record check;
    if (!selectedCheck(check)) {
        m_handOver.msg().beep();
        notice(QStringLiteral("Nie można poprawić nieistniejących danych - Przerywam !"));
        return;
    }
    // Asked before the window opens, so that a cancelled question costs no typing.
    QString reason;
    // The correction ends here if the user cancels the reason question.
    if (!reasonForCorrection(m_db, m_handOver, m_host.hostWidget(), check, reason))
        return;
    m_handOver.DialogAccepted = true;
    auto window = std::make_unique<PopSpr>(m_db, m_handOver, m_sel, m_host.hostWidget());
    window->tag = QStringLiteral("P");
    // selectedCheck returned true above, so a gauge is selected and currentGauge holds a value
    // here.
    window->load(check, *m_sel.currentGauge);
    window->exec();
    if (!m_handOver.DialogAccepted)
        return;
    QString err;
    // The reason object is created before correctCheck and lives to the end of popraw, so it spans
    // the write.
    const history::ChangeReason why(m_db, reason);
    // The check fields and the measurements of the ">>" windows are one unit: written together, or
    // (refused, failed) not at all. The activation that follows shows the check as it is stored.
    const WriteOutcome outcome = correctCheck(m_db, check, window->changes(), &err, &window->extraMeasurements());
    // Written needs no notice. Failed shows the database error, and any other outcome is reported
    // through correctionRefusedText.
    if (outcome != WriteOutcome::Written)
        notice(outcome == WriteOutcome::Failed
                   ? QStringLiteral("Błąd zapisu do bazy danych - poprawione dane sprawdzenia nie zostały zapisane.")
                         + QLatin1Char('\r') + err
                   : correctionRefusedText(outcome, QStringLiteral("sprawdzenia")));
}

void CheckLifecycle::usun()
{
    m_handOver.msg().beep();
    Record check;
    if (!selectedCheck(check)) {
        m_handOver.msg().beep();
        notice(QStringLiteral("Nie wykonano sprawdzeń dla wskazanego czujnika - Przerywam !"));
        return;
    }
    // The question names the check that goes (its document number and date, and its gauge).
    const QString question =
        QStringLiteral("Czy napewno usunąć zapisy dotyczące wskazanego sprawdzenia") + QLatin1Char('\r')
        + QStringLiteral("Sprawdzenie: numer dokumentu „%1” z dnia %2, czujnik o numerze fabrycznym „%3”.")
              .arg(check.text(QStringLiteral("NumerS")), check.text(QStringLiteral("Data")),
                   m_sel.currentGauge->text(QStringLiteral("NumerF")));
    if (!confirmDeletion(m_handOver.msg(), question))
        return;
    QString err;
    // Written needs no notice. Deleted means another station removed the check first. Any other
    // outcome is a failure and shows the database error.
    switch (deleteCheck(m_db, check.integer(QStringLiteral("IDid")), &err)) {
    case WriteOutcome::Written:
        break;
    case WriteOutcome::Deleted:
        notice(QStringLiteral("Sprawdzenie zostało już usunięte na innym stanowisku"));
        break;
    default:
        notice(QStringLiteral("Błąd bazy danych - sprawdzenie nie zostało usunięte.") + QLatin1Char('\r') + err);
        break;
    }
    // Runs after every outcome once the deletion was confirmed, so the window matches the database
    // even when the delete did not happen here.
    m_host.activationStep();
}
