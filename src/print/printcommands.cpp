#include "print/printcommands.h"

#include "app/appstate.h"
#include "print/certwindows.h"
#include "print/preview.h"
#include "store/files.h"

#include <QImageReader>

namespace printing {

QImage logo(const QString &databaseFolder)
{
    const QString path = findFileNoCase(databaseFolder, QStringLiteral("Logo.jpg"));
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    return reader.read();
}

CertificateData certificateData(const AppState &state)
{
    CertificateData d;
    d.check = state.currentCheck.value_or(Record());
    d.gauge = state.currentGauge.value_or(Record());
    d.Wysokosc = state.settings.value(QStringLiteral("Wysokosc"));
    d.PrintDate = state.PrintDate;
    d.ValueFormat = state.ValueFormat;
    d.logo = logo(state.DatabaseFolder);
    return d;
}

DccData dccData(AppState &state)
{
    DccData d;
    d.check = state.currentCheck.value_or(Record());
    d.gauge = state.currentGauge.value_or(Record());
    d.settings = state.settings;
    d.CompanyName = state.CompanyName;
    d.PrintDate = state.PrintDate;
    d.ValueFormat = state.ValueFormat;
    d.N = state.LastPointIndex;
    dcc::loadFirstSeries(state.db(), d, state.ApplyDeviceDeviations);
    return d;
}

ReportData reportData(AppState &state)
{
    ReportData d;
    d.check = state.currentCheck.value_or(Record());
    d.gauge = state.currentGauge.value_or(Record());
    d.CompanyName = state.CompanyName;
    d.PrintDate = state.PrintDate;
    d.ValueFormat = state.ValueFormat;
    d.N = state.LastPointIndex;
    d.applyDeviations = state.ApplyDeviceDeviations;
    d.logo = logo(state.DatabaseFolder);
    report::loadExtra(state.db(), d);
    return d;
}

QString noReadingsText() { return QStringLiteral("Brak danych do wydrukowania - Przerywam !"); }

void noReadingsNotice(AppState &state)
{
    state.msg().beep();
    state.msg().Komunikat(noReadingsText(), 2, 16, QStringLiteral("UWAGA !!!"));
}

namespace {

// The texts of the check in SwiadectwoC (arranged for the report when asked); true when confirmed.
bool askTexts(AppState &state, bool hasReadings, bool forReport, QWidget *parent)
{
    if (!hasReadings || !state.currentCheck) {
        noReadingsNotice(state);
        return false;
    }
    // A gauge whose range or step cannot be used has nothing right to print until it is corrected.
    if (!state.GaugeDataFault.isEmpty()) {
        state.msg().beep();
        state.msg().Komunikat(state.GaugeDataFault, 2, 16, QStringLiteral("UWAGA !!!"));
        return false;
    }
    SwiadectwoC texts(state, parent);
    if (forReport)
        texts.arrangeForReport();
    texts.exec();
    return state.DialogAccepted;
}

} // namespace

void Swiadectwo(AppState &state, bool hasReadings, QWidget *parent)
{
    if (!askTexts(state, hasReadings, false, parent))
        return;
    CertificateData data = certificateData(state);
    DrukS preview(state, data, parent);
    preview.exec();
}

void DRaport(AppState &state, bool hasReadings, QWidget *parent)
{
    if (!askTexts(state, hasReadings, true, parent))
        return;
    ReportData data = reportData(state);
    DrukR preview(state, data, parent);
    preview.exec();
}

void TekstSwiadectwa(AppState &state, QWidget *parent)
{
    USwiadectwo window(state, parent);
    window.exec();
}

} // namespace printing
