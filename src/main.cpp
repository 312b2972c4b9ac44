#include "app/appstate.h"
#include "app/copycli.h"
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
#include <cstring>

int main(int argc, char **argv)
{
    // Printing to a file, copying and importing a database show no window: they need no display.
    for (int i = 1; i < argc; ++i)
        if ((std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--copy-to", 9) == 0
             || std::strncmp(argv[i], "--import", 8) == 0)
            && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("merolin"));
    // The desktop entry and the icon the desktop shows for the program's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("merolin"));
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/merolin.png")));
    setupProgramLocale();
    // Qt's own dialogs (file dialog, calendar) speak the program's language too.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sprawdzanie czujników zegarowych"));
    // Qt's own help option describes itself in English; every text the user reads is Polish.
    QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Wypisuje opis opcji i kończy pracę."));
    parser.addOption(help);
    QCommandLineOption folder(QStringLiteral("database-folder"),
                              QStringLiteral("Folder bazy danych dla tego uruchomienia."), QStringLiteral("DIR"));
    QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Zapisuje wydruk sprawdzenia do pliku PDF i kończy."),
                           QStringLiteral("FILE"));
    QCommandLineOption certificate(QStringLiteral("certificate"), QStringLiteral("Wydruk: świadectwo."));
    QCommandLineOption report(QStringLiteral("report"), QStringLiteral("Wydruk: raport z badań."));
    QCommandLineOption check(QStringLiteral("check"), QStringLiteral("Numer sprawdzenia (IDid)."), QStringLiteral("IDid"));
    QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Seria pomiarów raportu: 1 albo 2."),
                              QStringLiteral("1|2"));
    QCommandLineOption printDate(QStringLiteral("print-date"), QStringLiteral("Data wydruku (domyślnie dzisiejsza)."),
                                 QStringLiteral("yyyy-mm-dd"));
    QCommandLineOption server(QStringLiteral("database"),
                              QStringLiteral("Baza danych na serwerze PostgreSQL dla tego uruchomienia "
                                             "(hasło: PGPASSWORD albo ~/.pgpass)."),
                              QStringLiteral("postgresql://USER@HOST[:PORT]/DBNAME"));
    QCommandLineOption copyTo(QStringLiteral("copy-to"),
                              QStringLiteral("Kopiuje bazę danych z folderu do pustej bazy na serwerze PostgreSQL "
                                             "i kończy."),
                              QStringLiteral("postgresql://USER@HOST[:PORT]/DBNAME"));
    QCommandLineOption import(QStringLiteral("import"),
                              QStringLiteral("Tworzy bazę danych z bazy poprzedniego programu (plik Jet, .mdb) "
                                             "w folderze albo w pustej bazie na serwerze i kończy."),
                              QStringLiteral("OLD.mdb"));
    parser.addOptions({folder, server, copyTo, import, pdf, certificate, report, check, series, printDate});
    parser.process(app);
    if (parser.isSet(help))
        parser.showHelp(0);

    if (parser.isSet(copyTo)) {
        QTextStream out(stdout), err(stderr);
        return copycli::run(parser.value(folder), parser.value(copyTo), out, err);
    }

    if (parser.isSet(import)) {
        QTextStream out(stdout), err(stderr);
        return importcli::run(parser.value(import), parser.value(folder), parser.value(server), out, err);
    }

    if (parser.isSet(pdf) || parser.isSet(certificate) || parser.isSet(report)) {
        printcli::Options o;
        o.databaseFolder = parser.value(folder);
        o.databaseServer = parser.value(server);
        o.pdf = parser.value(pdf);
        o.certificate = parser.isSet(certificate);
        o.report = parser.isSet(report);
        o.check = parser.value(check);
        o.series = parser.value(series);
        o.printDate = parser.value(printDate);
        QTextStream err(stderr);
        return printcli::run(o, err);
    }

    DialogMessenger messenger;
    AppState state(&messenger);
    Merolin window(state);
    if (!window.load(parser.value(folder), parser.value(server)))
        return 0;
    window.show();
    window.activationStep();
    return app.exec();
}
