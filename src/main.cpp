#include "app/appstate.h"
#include "app/merolin.h"
#include "ui/dialogmessenger.h"
#include "core/numbers.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv)
{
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
    parser.addHelpOption();
    QCommandLineOption folder(QStringLiteral("database-folder"),
                              QStringLiteral("Folder bazy danych dla tego uruchomienia."), QStringLiteral("DIR"));
    parser.addOption(folder);
    parser.process(app);

    DialogMessenger messenger;
    AppState state(&messenger);
    Merolin window(state);
    if (!window.load(parser.value(folder)))
        return 0;
    window.show();
    window.activationStep();
    return app.exec();
}
