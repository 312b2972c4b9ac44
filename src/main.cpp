/*
 * Starts the program: it decides from the arguments whether a window is needed, then sets up Qt,
 * the locale and translations, and hands control to one mode. The command-line modes are tried in
 * a fixed order: copy, import, history, batch output and single print. Each returns its exit code
 * without opening a window. Only when none applies does the main window load the database and
 * enter the event loop. Options is used for two parsers, once for the early look and once for the
 * real processing.
 */
#include "app/appstate.h"
#include "app/batchcli.h"
#include "app/copycli.h"
#include "app/historycli.h"
#include "app/importcli.h"
#include "app/merolin.h"
#include "app/printcli.h"
#include "ui/dialogmessenger.h"
#include "core/numbers.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

namespace {

// The options of the command line. Built once for a look at the arguments before the application
// object exists and once for their processing.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Wypisuje opis opcji i kończy pracę.")};
    QCommandLineOption folder{QStringLiteral("database-folder"), QStringLiteral("Folder bazy danych dla tego uruchomienia."),
                              QStringLiteral("DIR")};
    QCommandLineOption pdf{QStringLiteral("pdf"), QStringLiteral("Zapisuje wydruk sprawdzenia do pliku PDF i kończy."),
                           QStringLiteral("FILE")};
    QCommandLineOption certificate{QStringLiteral("certificate"), QStringLiteral("Wydruk: świadectwo.")};
    QCommandLineOption report{QStringLiteral("report"), QStringLiteral("Wydruk: raport z badań.")};
    QCommandLineOption check{QStringLiteral("check"), QStringLiteral("Numer sprawdzenia (IDid)."), QStringLiteral("IDid")};
    QCommandLineOption series{QStringLiteral("series"), QStringLiteral("Seria pomiarów raportu: 1 albo 2."),
                              QStringLiteral("1|2")};
    QCommandLineOption printDate{QStringLiteral("print-date"), QStringLiteral("Data wydruku (domyślnie dzisiejsza)."),
                                 QStringLiteral("yyyy-mm-dd")};
    QCommandLineOption server{QStringLiteral("database"),
                              QStringLiteral("Baza danych na serwerze PostgreSQL dla tego uruchomienia "
                                             "(hasło: PGPASSWORD albo ~/.pgpass)."),
                              QStringLiteral("postgresql://USER@HOST[:PORT]/DBNAME")};
    QCommandLineOption copyTo{QStringLiteral("copy-to"),
                              QStringLiteral("Kopiuje bazę danych z folderu do pustej bazy na serwerze PostgreSQL "
                                             "i kończy."),
                              QStringLiteral("postgresql://USER@HOST[:PORT]/DBNAME")};
    QCommandLineOption import{QStringLiteral("import"),
                               QStringLiteral("Tworzy bazę danych z bazy poprzedniego programu (plik Jet, .mdb) "
                                              "w folderze albo w pustej bazie na serwerze i kończy."),
                               QStringLiteral("OLD.mdb")};

    // Certificates as DCC documents, the list of checks, and outputs of many checks.
    QCommandLineOption dcc{QStringLiteral("dcc"), QStringLiteral("Zapisuje świadectwo sprawdzenia jako DCC (XML) i kończy."),
                           QStringLiteral("FILE")};
    QCommandLineOption list{QStringLiteral("list"), QStringLiteral("Wypisuje listę sprawdzeń (rozdzieloną tabulatorami).")};
    QCommandLineOption pdfDir{QStringLiteral("pdf-dir"),
                              QStringLiteral("Zapisuje wydruki wybranych sprawdzeń jako pliki PDF w folderze."),
                              QStringLiteral("DIR")};
    QCommandLineOption dccDir{QStringLiteral("dcc-dir"),
                              QStringLiteral("Zapisuje świadectwa DCC wybranych sprawdzeń w folderze."), QStringLiteral("DIR")};
    QCommandLineOption number{QStringLiteral("number"), QStringLiteral("Wybór: numer świadectwa (NumerS)."),
                              QStringLiteral("NumerS")};
    QCommandLineOption from{QStringLiteral("from"), QStringLiteral("Wybór: sprawdzenia od dnia."),
                            QStringLiteral("yyyy-mm-dd")};
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("Wybór: sprawdzenia do dnia."), QStringLiteral("yyyy-mm-dd")};
    QCommandLineOption gauge{QStringLiteral("gauge"),
                             QStringLiteral("Wybór: czujnik o numerze fabrycznym albo ewidencyjnym "
                                            "(z --history: numer czujnika ID)."),
                             QStringLiteral("NUMBER")};

    // The history of changes.
    QCommandLineOption history{QStringLiteral("history"),
                               QStringLiteral("Wypisuje historię zmian (--check IDid, --gauge ID albo całą).")};
    QCommandLineOption verifyHistory{QStringLiteral("verify-history"),
                                     QStringLiteral("Sprawdza łańcuch skrótów historii zmian i kończy.")};

    // Both parsers are filled here, so the early look and the final processing know the same
    // options.
    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(QStringLiteral("Sprawdzanie czujników zegarowych"));
        // Qt's own help option describes itself in English; every text the user reads is Polish.
        parser.addOption(help);
        parser.addOptions({folder, server, copyTo, import, pdf, certificate, report, check, series, printDate});
        parser.addOptions({dcc, list, pdfDir, dccDir, number, from, to, gauge});
        parser.addOptions({history, verifyHistory});
    }
    // True when the arguments ask for no window: help, printing to a file, copying, or arguments
    // that are only answered with an error message.
    bool windowless(const QCommandLineParser &parser, bool parsed) const
    {
        // Every option that selects a command-line mode in main must also be listed here, or that
        // mode would start a display platform.
        return !parsed || parser.isSet(help) || parser.isSet(pdf) || parser.isSet(certificate) || parser.isSet(report)
               || parser.isSet(copyTo) || parser.isSet(import) || parser.isSet(dcc) || parser.isSet(list)
               || parser.isSet(pdfDir) || parser.isSet(dccDir) || parser.isSet(history) || parser.isSet(verifyHistory);
    }
};

} // namespace

int main(int argc, char **argv)
{
    const Options options;
    {
        // What the arguments ask for is known before the application object exists: a mode that
        // shows no window runs without a display (Qt's offscreen platform, unless one is set).
        QStringList args;
        // QApplication does not exist yet, so argv is converted by hand.
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        QCommandLineParser look;
        options.addTo(look);
        // parse, unlike process, neither prints nor exits on an error; the processing below
        // reports it.
        const bool parsed = look.parse(args);
        // A platform the user has set is kept. This must happen before QApplication is built,
        // because the platform is chosen when it is constructed.
        if (options.windowless(look, parsed) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("merolin"));
    // The desktop entry and the icon the desktop shows for the program's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("merolin"));
    // The compiled resources are registered before the icon is read from their path.
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/merolin.png")));
    // This runs before the translator and before any formatting, so QLocale() means the program's
    // locale from here on.
    setupProgramLocale();
    // Qt's own dialogs (file dialog, calendar) speak the program's language too.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    QCommandLineParser parser;
    options.addTo(parser);
    // process prints a message and exits on unknown options or missing values.
    parser.process(app);
    if (parser.isSet(options.help))
        parser.showHelp(0);

    const Options &o = options;
    if (parser.isSet(o.copyTo)) {
        QTextStream out(stdout), err(stderr);
        // The copy gets only the database folder as its source; --database is not passed on.
        return copycli::run(parser.value(o.folder), parser.value(o.copyTo), out, err);
    }

    if (parser.isSet(o.import)) {
        QTextStream out(stdout), err(stderr);
        return importcli::run(parser.value(o.import), parser.value(o.folder), parser.value(o.server), out, err);
    }

    if (parser.isSet(o.history) || parser.isSet(o.verifyHistory)) {
        historycli::Options h{parser.value(o.folder), parser.value(o.server), parser.isSet(o.verifyHistory),
                              parser.isSet(o.history), parser.value(o.check), parser.value(o.gauge)};
        QTextStream out(stdout), err(stderr);
        return historycli::run(h, out, err);
    }

    // Batch output is checked before single print, so --certificate and --report given with any
    // batch option go to the batch run as its selection.
    if (parser.isSet(o.dcc) || parser.isSet(o.list) || parser.isSet(o.pdfDir) || parser.isSet(o.dccDir)) {
        batchcli::Options b;
        b.databaseFolder = parser.value(o.folder);
        b.databaseServer = parser.value(o.server);
        b.dcc = parser.value(o.dcc);
        b.list = parser.isSet(o.list);
        b.pdfDir = parser.value(o.pdfDir);
        b.dccDir = parser.value(o.dccDir);
        b.certificate = parser.isSet(o.certificate);
        b.report = parser.isSet(o.report);
        // values rather than value, so --check may be given several times.
        b.checks = parser.values(o.check);
        b.number = parser.value(o.number);
        b.from = parser.value(o.from);
        b.to = parser.value(o.to);
        b.gauge = parser.value(o.gauge);
        b.series = parser.value(o.series);
        b.printDate = parser.value(o.printDate);
        QTextStream out(stdout), err(stderr);
        // A single-file PDF cannot be combined with the batch options; this exits with code 1.
        if (parser.isSet(o.pdf)) {
            err << "Podaj jedno z: --pdf PLIK, --dcc PLIK, --list, --pdf-dir/--dcc-dir FOLDER." << Qt::endl;
            return 1;
        }
        return batchcli::run(b, out, err);
    }

    // --certificate or --report alone also selects the single print, without --pdf.
    if (parser.isSet(o.pdf) || parser.isSet(o.certificate) || parser.isSet(o.report)) {
        printcli::Options p;
        p.databaseFolder = parser.value(o.folder);
        p.databaseServer = parser.value(o.server);
        p.pdf = parser.value(o.pdf);
        p.certificate = parser.isSet(o.certificate);
        p.report = parser.isSet(o.report);
        p.check = parser.value(o.check);
        p.series = parser.value(o.series);
        p.printDate = parser.value(o.printDate);
        QTextStream err(stderr);
        return printcli::run(p, err);
    }

    // Declaration order makes the messenger outlive the state, and the state outlive the window.
    DialogMessenger messenger;
    AppState state(&messenger);
    Merolin window(state);
    // When loading fails, the program ends with code 0 without showing the window.
    if (!window.load(parser.value(o.folder), parser.value(o.server)))
        return 0;
    window.show();
    window.activationStep();
    return app.exec();
}
