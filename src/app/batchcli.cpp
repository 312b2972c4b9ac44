/*
 * Carries out the command line's outputs and the per-check writing that the "Drukuj wiele" dialog
 * also uses. run checks the options in a fixed order, picks and opens the database, and then does
 * one of three things: writes one DCC, lists checks, or loops over the chosen checks through
 * writeCheck. writeCheck names each file through the shared `used` set. Before each write it
 * prepares the state's shown check with printcli::prepareCheck, because writeDcc and writePdf read
 * that check from state.sel and state.handOver. Each file yields an Outcome exit code, and run
 * returns the worst one.
 */
#include "app/batchcli.h"

#include "app/appstate.h"
#include "app/printcli.h"
#include "app/startup.h"
#include "print/captions.h"
#include "print/certtexts.h"
#include "print/dcc.h"
#include "print/preview.h"
#include "print/printcommands.h"
#include "print/printout.h"
#include "store/checklist.h"
#include "store/files.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

namespace batchcli {

namespace {

// One field of a tab-separated line: tabs and line ends would break the columns.
QString field(QString s)
{
    // Characters are replaced in place on the copy, so the length stays the same: "A\tB\n" becomes
    // "A B ".
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return s;
}

// Counts only the filters that choose checks; a print date or a series alone is no selection.
bool hasSelection(const Options &o)
{
    return !o.checks.isEmpty() || !o.number.isEmpty() || !o.from.isEmpty() || !o.to.isEmpty() || !o.gauge.isEmpty();
}

// The outcome of one file: 0 written, else the exit code of its failure.
struct Outcome {
    // Default 0, so a plain `return {}` means the file was written.
    int code = 0;
    QString text;   // the reason, for the user
};

// mayReplace is true only in the single --dcc form; writeCheck passes false. The existence test
// comes first, so nothing is built for a file that would be refused. An unprintable check gives 3
// and a failed save gives 4.
Outcome writeDcc(AppState &state, const QString &path, bool mayReplace)
{
    if (!mayReplace && QFileInfo::exists(path))
        return {4, QStringLiteral("Plik „%1” już istnieje; nie został zastąpiony.").arg(QDir::toNativeSeparators(path))};
    // Reads the check that prepareCheck made current; called without one prepared, it has nothing
    // of the chosen check to write.
    const DccData data = printing::dccData(state.db(), state.handOver, state.settings, state.sel);
    if (const QString why = dcc::problem(data); !why.isEmpty())
        return {3, why};
    QString error;
    bool refused = false;
    // When save declines the path it reports so through `refused`, and its own text becomes the
    // message unchanged; any other failure is wrapped with the path.
    if (dcc::save(data, path, state.settings.ownFiles(), &error, &refused))
        return {};
    if (refused)
        return {4, error};
    return {4, QStringLiteral("Nie można zapisać pliku %1 (%2).").arg(QDir::toNativeSeparators(path), error)};
}

// Never replaces an existing file. Builds certificate or report data from the prepared check,
// loads the captions set for that kind ("DrukS" or "DrukR"), and hands the printout to
// issuing::toPdf, which records the issue in `issues`.
Outcome writePdf(AppState &state, Messenger &messenger, const QString &path, bool certificate, int series,
                 Database &issues)
{
    if (QFileInfo::exists(path))
        return {4, QStringLiteral("Plik „%1” już istnieje; nie został zastąpiony.").arg(QDir::toNativeSeparators(path))};
    QString error;
    bool ok = false, refused = false;
    // 0 when no check is shown, so the issue is then recorded without an identity.
    const qint64 idid = state.sel.currentCheck ? state.sel.currentCheck->integer(QStringLiteral("IDid")) : 0;
    // The printout object exists only inside its branch, so it is issued there, and the lambda
    // copies the result into these outer locals for the shared handling below.
    auto issue = [&](issuing::Document doc) {
        const issuing::Outcome r = issuing::toPdf(issues, doc, path, state.settings.ownFiles());
        ok = r.ok;
        refused = r.refused;
        error = r.error;
    };
    if (certificate) {
        CertificateData data = printing::certificateData(state.handOver, state.settings, state.sel);
        captions::LoadPrintCaptions(state.settings.DatabaseFolder, QStringLiteral("DrukS"), data.captions, messenger);
        CertificatePrintout doc(data);
        issue({doc, issued::Kind::Certificate, idid, data.PrintDate, &data.issueLine, data.logo, data.PrintDate});
    } else {
        ReportData data = printing::reportData(state.db(), state.handOver, state.settings, state.sel);
        // The report's table is built for the chosen series before the printout is made from the
        // data.
        report::WypTablica(state.db(), data, series, state.settings.ApplyDeviceDeviations);
        captions::LoadPrintCaptions(state.settings.DatabaseFolder, QStringLiteral("DrukR"), data.captions, messenger);
        ReportPrintout doc(data);
        issue({doc, issued::Kind::Report, idid, data.PrintDate, &data.issueLine, data.logo, data.PrintDate});
    }
    if (ok)
        return {};
    if (refused)
        return {4, error};
    // A refused write returns above, so only a file this call attempted is removed. The existence
    // test at the top means no earlier file is deleted.
    QFile::remove(path);   // what a failed printout left behind is no file of the laboratory
    return {4, QStringLiteral("Nie można zapisać pliku %1 (%2).").arg(QDir::toNativeSeparators(path), error)};
}

} // namespace

QVector<FileOutcome> writeCheck(AppState &state, Messenger &messenger, const checklist::Entry &e, const Outputs &o,
                                QSet<QString> &used, Database &issues)
{
    // Example: number "A-7", IDid 42, suffix "_raport", ext "pdf". batchFileName gives "A-7.pdf",
    // and the suffix goes before the dot at size−ext−1, giving "A-7_raport.pdf". If that name is
    // already in `used`, the base becomes "A-7_42", giving "A-7_42_raport.pdf".
    auto nameFor = [&](const QString &suffix, const QString &ext) {
        QString name = batchFileName(e.number, e.idid, ext);
        name.insert(name.size() - ext.size() - 1, suffix);
        if (used.contains(name.toLower())) {
            name = batchFileName(e.number + QStringLiteral("_") + QString::number(e.idid), e.idid, ext);
            name.insert(name.size() - ext.size() - 1, suffix);
        }
        used.insert(name.toLower());   // compared as the file system of a share would
        return name;
    };
    struct Target {
        QString path;
        int kind;   // 0 certificate, 1 report, 2 DCC
    };
    QVector<Target> targets;
    if (!o.certificateDir.isEmpty())
        targets.append({QDir(o.certificateDir).filePath(nameFor(QString(), QStringLiteral("pdf"))), 0});
    if (!o.reportDir.isEmpty()) {
        // Folders are compared as absolute paths, so "out" and "./out" count as one. Reports
        // written beside certificates get "_raport" so the two files of a check do not collide.
        const bool beside = !o.certificateDir.isEmpty()
                            && QDir(o.certificateDir).absolutePath() == QDir(o.reportDir).absolutePath();
        targets.append({QDir(o.reportDir).filePath(nameFor(beside ? QStringLiteral("_raport") : QString(),
                                                           QStringLiteral("pdf"))),
                        1});
    }
    if (!o.dccDir.isEmpty())
        targets.append({QDir(o.dccDir).filePath(nameFor(QString(), QStringLiteral("xml"))), 2});

    QVector<FileOutcome> out;
    QString why;
    QTextStream whyStream(&why);
    // Series are 1 or 2, so 0 means nothing prepared yet; `prepared` keeps the last preparation's
    // exit code.
    int preparedSeries = 0, prepared = 0;
    for (const Target &t : targets) {
        // The certificate and the DCC print the first series; the report its own.
        const int series = t.kind == 1 ? o.reportSeries : 1;
        // Targets come in the order certificate, report, DCC. With report series 2 the check is
        // prepared three times: for 1, then 2, then 1 again. With series 1, one preparation serves
        // every target.
        if (series != preparedSeries) {
            why.clear();
            prepared = printcli::prepareCheck(state, e.idid, series, o.printDate, whyStream);
            preparedSeries = series;
        }
        Outcome r;
        // A failed preparation gives each target of that series the same code and the text
        // prepareCheck wrote into `why`.
        if (prepared)
            r = {prepared, why.trimmed()};
        else if (t.kind == 2)
            r = writeDcc(state, t.path, false);
        else
            r = writePdf(state, messenger, t.path, t.kind == 0, series, issues);
        out.append({t.path, r.code, r.text});
    }
    return out;
}

// --certificate, --report or a filter alone asks for none of these outputs.
bool wanted(const Options &o) { return !o.dcc.isEmpty() || o.list || !o.pdfDir.isEmpty() || !o.dccDir.isEmpty(); }

// When fileNamePart leaves nothing usable, the IDid names the file: IDid 42 with "xml" gives
// "sprawdzenie-42.xml".
QString batchFileName(const QString &certificateNumber, qint64 idid, const QString &extension)
{
    QString part = printout::fileNamePart(certificateNumber);
    // Names the system treats specially, or none left at all.
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        part = QStringLiteral("sprawdzenie-%1").arg(idid);
    return part + QLatin1Char('.') + extension;
}

// Every option error returns 1 before any database is chosen or opened, so wrong options never
// touch the data.
int run(const Options &o, QTextStream &out, QTextStream &err)
{
    // --pdf-dir and --dcc-dir together count as one mode. For example, --list with --dcc-dir gives
    // 2 and exits with 1.
    const int modes = int(!o.dcc.isEmpty()) + int(o.list) + int(!o.pdfDir.isEmpty() || !o.dccDir.isEmpty());
    if (modes != 1) {
        err << "Podaj jedno z: --dcc PLIK, --list, --pdf-dir/--dcc-dir FOLDER." << Qt::endl;
        return 1;
    }
    const bool batch = !o.pdfDir.isEmpty() || !o.dccDir.isEmpty();
    // Both flags false, or both true, are rejected alike.
    if (!o.pdfDir.isEmpty() && o.certificate == o.report) {
        err << "Podaj jeden rodzaj wydruku: --certificate albo --report." << Qt::endl;
        return 1;
    }
    if (o.pdfDir.isEmpty() && o.report) {
        err << "Raport (--report) zapisuje się tylko jako PDF (--pdf albo --pdf-dir)." << Qt::endl;
        return 1;
    }
    int series = 1;
    if (!o.series.isEmpty()) {
        // Only the exact texts "1" and "2" pass, so "01" or " 2" is rejected.
        if (!o.report || (o.series != QLatin1String("1") && o.series != QLatin1String("2"))) {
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
    for (const QString *date : {&o.from, &o.to}) {
        if (!date->isEmpty() && !certtexts::isPrintDate(*date)) {
            err << "Niepoprawna data „" << *date << "” (--from/--to); stosowany w programie format RRRR-MM-DD."
                << Qt::endl;
            return 1;
        }
    }
    // Each --check must read as a whole number: "12a" stops the run with 1.
    checklist::Selection sel;
    for (const QString &c : o.checks) {
        bool ok = false;
        const qint64 id = c.toLongLong(&ok);
        if (!ok) {
            err << "Podaj numer sprawdzenia (IDid): --check N." << Qt::endl;
            return 1;
        }
        sel.ids << id;
    }
    sel.number = o.number;
    sel.from = o.from;
    sel.to = o.to;
    sel.gauge = o.gauge;
    // The single DCC needs exactly one --check and no other filter. A repeated "--check 5 --check
    // 5" holds two identities and is rejected.
    if (!o.dcc.isEmpty() && (sel.ids.size() != 1 || !sel.number.isEmpty() || !sel.from.isEmpty() || !sel.to.isEmpty()
                             || !sel.gauge.isEmpty())) {
        err << "Podaj numer sprawdzenia (IDid): --check N." << Qt::endl;
        return 1;
    }
    // --list is not held to this and may list without filters.
    if (batch && !hasSelection(o)) {
        err << "Wybierz sprawdzenia: --check, --number, --from/--to albo --gauge." << Qt::endl;
        return 1;
    }

    printcli::StreamMessenger messenger(err);
    AppState state(&messenger);
    state.settings.portTester = nullptr;   // outputs never need the device
    // Only chooses the folder or server; the database is opened below, once the outputs have been
    // checked.
    startup::chooseDatabase(state, o.databaseFolder, o.databaseServer);
    if (!o.dcc.isEmpty()) {
        // Refused before anything is opened: the laboratory's files are never written over.
        if (const QString refusal = outputRefusal(o.dcc, OutputKind::Dcc, state.settings.ownFiles()); !refusal.isEmpty()) {
            err << refusal << Qt::endl;
            return 4;
        }
    }
    // Folders are never created; a missing one stops the run with 4 before the database is opened.
    for (const QString *dir : {&o.pdfDir, &o.dccDir}) {
        if (!dir->isEmpty() && !QFileInfo(*dir).isDir()) {
            err << "Folder „" << QDir::toNativeSeparators(*dir) << "” nie istnieje." << Qt::endl;
            return 4;
        }
    }
    // Certificates and reports are issued, and so recorded; the other outputs only read.
    if (const int code = o.pdfDir.isEmpty() ? printcli::openForReading(state, err) : printcli::openForIssuing(state, err))
        return code;

    // The single DCC form prepares series 1 of its one check and may replace an existing file.
    if (!o.dcc.isEmpty()) {
        if (const int code = printcli::prepareCheck(state, sel.ids.first(), 1, o.printDate, err))
            return code;
        const Outcome r = writeDcc(state, o.dcc, true);
        if (r.code)
            err << r.text << Qt::endl;
        return r.code;
    }

    QString dbError;
    // An empty optional means the database could not be read (exit 2); an empty list is handled
    // below.
    const std::optional<QVector<checklist::Entry>> entries = checklist::select(state.db(), sel, &dbError);
    if (!entries) {
        err << "Nie można odczytać listy sprawdzeń (" << dbError << ")." << Qt::endl;
        return 2;
    }
    // One header line, then one line per check, with the text columns passed through field() so
    // the tab layout holds.
    if (o.list) {
        out << "IDid\tNumer świadectwa\tData\tNumer fabryczny\tNumer ewidencyjny\tSprawdził" << Qt::endl;
        for (const checklist::Entry &e : *entries)
            out << e.idid << '\t' << field(e.number) << '\t' << field(e.date) << '\t' << field(e.gaugeNumberF) << '\t'
                << field(e.gaugeNumber) << '\t' << field(e.person) << Qt::endl;
        return 0;
    }

    if (entries->isEmpty()) {
        err << "Żadne sprawdzenie nie spełnia podanych warunków." << Qt::endl;
        return 3;
    }
    // Identities asked for by --check that the register does not hold are failures too.
    int worst = 0, written = 0, failed = 0;
    // A --check identity missing from the result costs code 3 and counts as a failure, but the
    // other checks are still written.
    QSet<qint64> found;
    for (const checklist::Entry &e : *entries)
        found.insert(e.idid);
    for (qint64 id : sel.ids) {
        if (!found.contains(id)) {
            err << "Nie ma sprawdzenia o numerze (IDid) " << id << "." << Qt::endl;
            worst = std::max(worst, 3);
            ++failed;
        }
    }
    QSet<QString> used;
    Outputs outputs;
    (o.report ? outputs.reportDir : outputs.certificateDir) = o.pdfDir;
    outputs.reportSeries = series;
    outputs.dccDir = o.dccDir;
    outputs.printDate = o.printDate;
    for (const checklist::Entry &e : *entries) {
        // Issues are recorded in the connection opened above; with only --dcc-dir it is opened for
        // reading and no PDF is issued.
        for (const FileOutcome &r : writeCheck(state, messenger, e, outputs, used, state.db())) {
            if (r.code) {
                err << "Sprawdzenie " << e.idid << " (" << e.number << "): " << r.text << Qt::endl;
                worst = std::max(worst, r.code);
                ++failed;
            } else {
                out << QDir::toNativeSeparators(r.path) << Qt::endl;
                ++written;
            }
        }
    }
    (failed ? err : out) << "Zapisano plików: " << written << "; nie zapisano: " << failed << "." << Qt::endl;
    // Example: one missing identity (3) and one refused file (4) give 4.
    return worst;
}

} // namespace batchcli
