/*
 * Writes one check's certificate or report as a PDF from the command line. run checks the options,
 * picks the database, refuses an output path among the program's own files, opens the database for
 * issuing, loads the check into the shared AppState through prepareCheck, and then hands the
 * printout to issuing::toPdf. Each stage returns its own exit code and writes its reason to the
 * error stream, so the first failure ends the run. StreamMessenger lets start-up and caption
 * loading report without any window. The order matters because the gauge must be selected in the
 * state before its series are evaluated and its texts built.
 */
#include "app/printcli.h"

#include "app/appstate.h"
#include "app/registerview.h"
#include "app/startup.h"
#include "core/evaluation.h"
#include "print/captions.h"
#include "print/certtexts.h"
#include "print/issuing.h"
#include "print/preview.h"
#include "print/printcommands.h"
#include "store/checks.h"
#include "store/files.h"
#include "store/history.h"
#include "store/issued.h"
#include "store/printqueries.h"
#include "store/results.h"

#include <QDate>
#include <QDir>
#include <QTextStream>

namespace printcli {

int StreamMessenger::show(const Message &m)
{
    // Every message goes to the stream and is answered with NIE, since nobody can reply.
    QString t = m.text;
    // CRLF is replaced before a lone CR; the other order would turn each CRLF into two line
    // breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_err << t << Qt::endl;
    return NIE;
}

namespace {

// The opening both kinds of output share; `issuing` takes the writer's hold and adds the tables an issue
// is recorded in, else the file is read beside a program that may be working on it.
int openForOutput(AppState &state, QTextStream &err, bool issuing)
{
    // With a server configured, the folder is not checked at all; start-up's own run decides, and
    // its failure becomes exit code 2.
    if (!state.settings.DatabaseServer.isEmpty())
        return startup::RunFirst(state) ? 0 : 2;
    if (const QString problem = folderPathProblem(state.settings.DatabaseFolder); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return 2;
    }
    // An output never creates a database file.
    if (findFileNoCase(state.settings.DatabaseFolder, QLatin1String(Database::kFileName)).isEmpty()) {
        err << "Brak bazy danych " << Database::kFileName << " w folderze "
            << QDir::toNativeSeparators(state.settings.DatabaseFolder) << "." << Qt::endl;
        return 2;
    }
    // Issuing takes the writer's hold through OpenBaza; reading uses the read-only open, so it can
    // run beside a program working on the file.
    const Database::OpenResult res = issuing ? state.db().OpenBaza(state.settings.DatabaseFolder)
                                             : state.db().OpenBazaReadOnly(state.settings.DatabaseFolder);
    if (!res.ok()) {
        // The problem text may carry CR line breaks; they become newlines for the stream.
        err << QString(startup::openProblemText(static_cast<int>(res.status), res.path, state.settings.DatabaseFolder,
                                                res.detail))
                   .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            << Qt::endl;
        // Only an issuing open that was refused because the file is in use gets this extra
        // explanation.
        if (issuing && res.status == Database::OpenStatus::InUse)
            err << "Wydany dokument zapisuje się w bazie danych, więc świadectwo i raport z wiersza poleceń "
                   "wymagają, by żaden program nie korzystał w tej chwili z tego pliku."
                << Qt::endl;
        return 2;
    }
    // A database of an earlier version gets the tables an issue is recorded in.
    QString why;
    // The second table is tried only when the first succeeded, so `why` holds the reason of
    // whichever one failed.
    if (issuing && (!issued::ensureTable(state.db(), &why) || !history::ensureTable(state.db(), &why))) {
        err << "Nie można dodać do bazy danych tablic wydanych dokumentów i historii zmian (" << why << ")."
            << Qt::endl;
        return 2;
    }
    // Settings are reloaded and their globals applied only after a successful open; every failure
    // above returns before this point.
    state.settings.reloadSettings();
    state.settings.applySettingsGlobals();
    return 0;
}

} // namespace

int openForReading(AppState &state, QTextStream &err) { return openForOutput(state, err, false); }

int openForIssuing(AppState &state, QTextStream &err) { return openForOutput(state, err, true); }

int prepareCheck(AppState &state, qint64 checkId, int series, const QString &printDate, QTextStream &err)
{
    QString dbError;
    std::optional<Record> check = readCheck(state.db(), checkId, &dbError);
    // A failed read and a missing check both end here, with exit code 3 and the same message.
    if (!check) {
        err << "Nie ma sprawdzenia o numerze (IDid) " << checkId << "." << Qt::endl;
        return 3;
    }
    const QVariant gaugeId = check->value(QStringLiteral("ID"));
    state.sel.currentGauge = printqueries::gaugeById(state.db(), gaugeId);
    if (!state.sel.currentGauge) {
        err << "Nie ma czujnika sprawdzenia " << checkId << " w rejestrze." << Qt::endl;
        return 3;
    }
    const Record gauge = *state.sel.currentGauge;
    // Selecting the gauge with row id 0 fills LastPointIndex, the point deviations and
    // GaugeDataFault, which the checks below rely on.
    state.sel.setSelectedGauge(gauge, 0);
    if (!state.sel.GaugeDataFault.isEmpty()) {
        err << QString(state.sel.GaugeDataFault).replace(QChar(13), QChar(10)) << Qt::endl;
        return 3;
    }

    // The first series always (its results are printed); the shown one for the readings.
    bool any = false;
    // With series 1 the same series is loaded twice. `any` becomes true only when the requested
    // series has rows. For example, with series 2 and no stored rows, series 1 is still evaluated,
    // `any` stays false, and the run ends with code 3.
    for (int s : {1, series}) {
        results::StoredSeries stored;
        if (!results::loadSeries(state.db(), gaugeId, check->value(QStringLiteral("IDid")), s, stored, &dbError)
            || stored.rows.empty())
            continue;
        // This fills the up and down error arrays from the stored rows; ObliczBledy then evaluates
        // them with the gauge's parameters.
        WczytajSerie(stored.rows, state.sel.LastPointIndex, state.settings.ApplyDeviceDeviations, state.sel.PointDeviations,
                     state.sel.UpErrors, state.sel.DownErrors);
        // The evaluation of the stored series, as the results view shows it.
        results::putStoredResults(*check, s, ObliczBledy(state.sel.UpErrors, state.sel.DownErrors, state.sel.evalParams(state.settings.record)));
        if (s == series)
            any = true;
    }
    if (!any) {
        err << printing::noReadingsText() << Qt::endl;
        return 3;
    }
    // The texts as the text window would propose them; nothing is stored.
    for (int op : {1, 2, 3, 4, 5, 6, 8, 9}) {
        const QString t = certtexts::checkText(op, *check, state.settings.record, gauge);
        // An empty proposed text is stored as a null value, not as an empty string.
        check->set(QStringLiteral("Op%1").arg(op), t.isEmpty() ? QVariant() : QVariant(t));
    }
    state.sel.currentCheck = check;
    // The default uses the same yyyy-MM-dd form that run requires of a given date.
    state.handOver.PrintDate = printDate.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : printDate;
    return 0;
}

int run(const Options &o, QTextStream &err)
{
    // Both flags set, or neither, gives code 1; exactly one kind of printout must be asked for.
    if (o.certificate == o.report) {
        err << "Podaj jeden rodzaj wydruku: --certificate albo --report." << Qt::endl;
        return 1;
    }
    if (o.pdf.isEmpty()) {
        err << "Podaj plik wydruku: --pdf PLIK." << Qt::endl;
        return 1;
    }
    bool idOk = false;
    const qint64 checkId = o.check.toLongLong(&idOk);
    if (!idOk) {
        err << "Podaj numer sprawdzenia (IDid): --check N." << Qt::endl;
        return 1;
    }
    int series = 1;
    if (!o.series.isEmpty()) {
        // A series given with a certificate, or any value other than "1" or "2", is refused.
        if (o.certificate || (o.series != QLatin1String("1") && o.series != QLatin1String("2"))) {
            err << "Seria (--series) to 1 albo 2, i tylko dla raportu." << Qt::endl;
            return 1;
        }
        series = o.series.toInt();
    }
    if (!o.printDate.isEmpty() && !certtexts::isPrintDate(o.printDate)) {
        err << "Niepoprawna data wydruku „" << o.printDate << "”; stosowany w programie format RRRR-MM-DD."
            << Qt::endl;
        return 1;
    }

    StreamMessenger messenger(err);
    AppState state(&messenger);
    state.settings.portTester = nullptr;   // printing never needs the device
    startup::chooseDatabase(state, o.databaseFolder, o.databaseServer);
    // Refused before anything is opened: the laboratory's files are never written over.
    if (const QString refusal = outputRefusal(o.pdf, OutputKind::Pdf, state.settings.ownFiles()); !refusal.isEmpty()) {
        err << refusal << Qt::endl;
        return 4;
    }
    // A nonzero code passes straight out: 2 from opening, 3 from preparing the check.
    if (const int code = openForIssuing(state, err))
        return code;
    if (const int code = prepareCheck(state, checkId, series, o.printDate, err))
        return code;

    QString writeError;
    bool ok = false, refused = false;
    if (o.certificate) {
        CertificateData data = printing::certificateData(state.handOver, state.settings, state.sel);
        captions::LoadPrintCaptions(state.settings.DatabaseFolder, QStringLiteral("DrukS"), data.captions, messenger);
        CertificatePrintout doc(data);
        // Both branches follow the same path: build the data, load the captions of their own kind,
        // build the printout, then record and write it through toPdf.
        issuing::Document issued{doc, issued::Kind::Certificate, checkId, data.PrintDate, &data.issueLine, data.logo,
                                 data.PrintDate};
        const issuing::Outcome r = issuing::toPdf(state.db(), issued, o.pdf, state.settings.ownFiles());
        ok = r.ok;
        refused = r.refused;
        writeError = r.error;
    } else {
        ReportData data = printing::reportData(state.db(), state.handOver, state.settings, state.sel);
        // Only the report gets the readings table, built for the chosen series.
        report::WypTablica(state.db(), data, series, state.settings.ApplyDeviceDeviations);
        captions::LoadPrintCaptions(state.settings.DatabaseFolder, QStringLiteral("DrukR"), data.captions, messenger);
        ReportPrintout doc(data);
        issuing::Document issued{doc, issued::Kind::Report, checkId, data.PrintDate, &data.issueLine, data.logo,
                                 data.PrintDate};
        const issuing::Outcome r = issuing::toPdf(state.db(), issued, o.pdf, state.settings.ownFiles());
        ok = r.ok;
        refused = r.refused;
        writeError = r.error;
    }
    // A refusal is checked before the general failure, so its reason is printed on its own and not
    // wrapped in the cannot-write message.
    if (refused) {
        err << writeError << Qt::endl;
        return 4;
    }
    if (!ok) {
        err << "Nie można zapisać pliku " << QDir::toNativeSeparators(o.pdf) << " (" << writeError << ")." << Qt::endl;
        return 4;
    }
    return 0;
}

} // namespace printcli
