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

void Swiadectwo(AppState &state, bool hasReadings, QWidget *parent)
{
    if (!hasReadings || !state.currentCheck) {
        noReadingsNotice(state);
        return;
    }
    {
        SwiadectwoC texts(state, parent);
        texts.exec();
    }
    if (!state.DialogAccepted)
        return;
    CertificateData data = certificateData(state);
    DrukS preview(state, data, parent);
    preview.exec();
}

void DRaport(AppState &state, bool hasReadings, QWidget *parent)
{
    if (!hasReadings || !state.currentCheck) {
        noReadingsNotice(state);
        return;
    }
    {
        SwiadectwoC texts(state, parent);
        texts.arrangeForReport();
        texts.exec();
    }
    if (!state.DialogAccepted)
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
