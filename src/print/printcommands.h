#pragma once
// The print commands of the main window: the certificate ("&2. Świadectwo", button "Świadectwo"),
// the default certificate texts ("&Ustawienia" / "&Tekst świadectwa"), and what the command line
// prints. They work on the shown check of the shared state.
#include "print/certificate.h"
#include "print/dcc.h"
#include "print/report.h"

#include <QImage>
#include <QString>

class Database;
class HandOver;
class QWidget;
class RunSettings;
struct Selection;

namespace printing {

// Logo.jpg of the database folder (its name matched without regard to case); null when there is none.
QImage logo(const QString &databaseFolder);

// The certificate of the shown check as the shared state holds it (texts, results, PrintDate); the
// captions are left for the preview or the caller to read.
CertificateData certificateData(const HandOver &handOver, const RunSettings &settings, const Selection &sel);

// The certificate of the shown check as a DCC document: what certificateData() holds, the settings
// record's measuring device and the first series' errors read from the database.
DccData dccData(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel);

// The test report of the shown check: its texts and results, the gauge, the additional measurements;
// the readings of a series are loaded by report::WypTablica, the captions by the preview or the caller.
ReportData reportData(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel);

// The notice when the shown check has no readings.
void noReadingsNotice(HandOver &handOver);
QString noReadingsText();

// The certificate command: the check's texts in SwiadectwoC, then the preview DrukS.
void Swiadectwo(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, bool hasReadings, QWidget *parent);
// The report command DRaport: the header texts in SwiadectwoC arranged for the report, then DrukR.
void DRaport(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, bool hasReadings, QWidget *parent);
// "&Tekst świadectwa": the default texts in USwiadectwo.
void TekstSwiadectwa(HandOver &handOver, RunSettings &settings, QWidget *parent);

} // namespace printing
