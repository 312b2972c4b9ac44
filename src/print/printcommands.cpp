/*
 * Builds the data each printout starts from and runs the print commands of the shown check.
 * shownCheck copies the check, gauge, print date and number format out of the selection and
 * hand-over state, and certificateData, dccData and reportData each add their own parts on top of
 * it. Swiadectwo and DRaport first go through askTexts, which shows the notice and stops when
 * there are no readings, no current check or a gauge data fault, and otherwise runs SwiadectwoC
 * modally. Only when the hand-over state reports the dialog accepted do they build the data and
 * run the preview modally.
 */
#include "print/printcommands.h"

#include "print/certwindows.h"
#include "print/preview.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "store/database.h"
#include "store/files.h"

#include <QImageReader>

namespace printing {

QImage logo(const QString &databaseFolder)
{
    // An empty path means no matching file and gives a null image; a file the reader cannot decode
    // also yields a null image.
    const QString path = findFileNoCase(databaseFolder, QStringLiteral("Logo.jpg"));
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    return reader.read();
}

namespace {
// What every document of the shown check starts from: the check, its gauge, the print date and the
// gauge's number format.
template <typename Data>
Data shownCheck(const HandOver &handOver, const Selection &sel)
{
    Data d;
    // A selection without a current check or gauge leaves an empty Record rather than failing.
    d.check = sel.currentCheck.value_or(Record());
    d.gauge = sel.currentGauge.value_or(Record());
    d.PrintDate = handOver.PrintDate;
    d.ValueFormat = sel.ValueFormat;
    return d;
}
} // namespace

CertificateData certificateData(const HandOver &handOver, const RunSettings &settings, const Selection &sel)
{
    auto d = shownCheck<CertificateData>(handOver, sel);
    d.Wysokosc = settings.record.value(QStringLiteral("Wysokosc"));
    d.logo = logo(settings.DatabaseFolder);
    return d;
}

DccData dccData(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel)
{
    auto d = shownCheck<DccData>(handOver, sel);
    d.settings = settings.record;
    d.CompanyName = settings.CompanyName;
    d.N = sel.LastPointIndex;
    // The settings' ApplyDeviceDeviations flag is passed along with the data being filled.
    dcc::loadFirstSeries(db, d, settings.ApplyDeviceDeviations);
    return d;
}

ReportData reportData(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel)
{
    auto d = shownCheck<ReportData>(handOver, sel);
    d.CompanyName = settings.CompanyName;
    d.N = sel.LastPointIndex;
    d.applyDeviations = settings.ApplyDeviceDeviations;
    d.logo = logo(settings.DatabaseFolder);
    // Only the additional measurements are read here; the readings of a series are loaded later by
    // report::WypTablica.
    report::loadExtra(db, d);
    return d;
}

QString noReadingsText() { return QStringLiteral("Brak danych do wydrukowania - Przerywam !"); }

void noReadingsNotice(HandOver &handOver)
{
    handOver.msg().beep();
    handOver.msg().Komunikat(noReadingsText(), 2, 16, QStringLiteral("UWAGA !!!"));
}

namespace {

// The texts of the check in SwiadectwoC (arranged for the report when asked); true when confirmed.
bool askTexts(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, bool hasReadings, bool forReport, QWidget *parent)
{
    // A missing current check gets the same notice as a check without readings.
    if (!hasReadings || !sel.currentCheck) {
        noReadingsNotice(handOver);
        return false;
    }
    // A gauge whose range or step cannot be used has nothing right to print until it is corrected.
    if (!sel.GaugeDataFault.isEmpty()) {
        handOver.msg().beep();
        handOver.msg().Komunikat(sel.GaugeDataFault, 2, 16, QStringLiteral("UWAGA !!!"));
        return false;
    }
    SwiadectwoC texts(db, handOver, settings, sel, parent);
    if (forReport)
        texts.arrangeForReport();
    texts.exec();
    // The verdict comes from the shared hand-over state, not from the value exec() returns.
    return handOver.DialogAccepted;
}

} // namespace

void Swiadectwo(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, bool hasReadings, QWidget *parent)
{
    if (!askTexts(db, handOver, settings, sel, hasReadings, false, parent))
        return;
    CertificateData data = certificateData(handOver, settings, sel);
    DrukS preview(db, handOver, settings, sel, data, parent);
    preview.exec();
}

void DRaport(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, bool hasReadings, QWidget *parent)
{
    if (!askTexts(db, handOver, settings, sel, hasReadings, true, parent))
        return;
    ReportData data = reportData(db, handOver, settings, sel);
    DrukR preview(db, handOver, settings, data, parent);
    preview.exec();
}

void TekstSwiadectwa(HandOver &handOver, RunSettings &settings, QWidget *parent)
{
    USwiadectwo window(handOver, settings, parent);
    window.exec();
}

} // namespace printing
