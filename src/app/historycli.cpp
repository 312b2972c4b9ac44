/*
 * Checks the command-line options, opens the database for reading the same way the printouts do,
 * and then does one of two things. It either verifies the history's chain of digests or lists
 * entries: all of them, those of one check, or those of one gauge. Results go to out, problems go
 * to err, and the returned value is the exit code.
 */
#include "app/historycli.h"

#include "app/appstate.h"
#include "app/printcli.h"
#include "app/startup.h"
#include "store/history.h"

#include <QTextStream>

namespace historycli {

namespace {

// A value on one line of its own: line breaks shown as ⏎, tabs as spaces.
QString oneLine(QString s)
{
    // "\r\n" is replaced first, so a CR LF pair becomes one ⏎ rather than two.
    s.replace(QLatin1String("\r\n"), QStringLiteral("⏎"));
    s.replace(QLatin1Char('\r'), QStringLiteral("⏎"));
    s.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return s;
}

} // namespace

int run(const Options &o, QTextStream &out, QTextStream &err)
{
    // Exactly one of verify and list must be set; both set, or neither, is an error.
    if (o.verify == o.list) {
        err << "Podaj jedno z: --verify-history albo --history [--check IDid | --gauge ID]." << Qt::endl;
        return 1;
    }
    bool idOk = true;
    qint64 id = 0;
    if (o.list && !o.check.isEmpty() && !o.gauge.isEmpty()) {
        err << "Podaj jedno z: --check IDid albo --gauge ID." << Qt::endl;
        return 1;
    }
    if (o.list && !o.check.isEmpty())
        id = o.check.toLongLong(&idOk);
    else if (o.list && !o.gauge.isEmpty())
        id = o.gauge.toLongLong(&idOk);
    // idOk becomes false only when a given --check or --gauge is not an integer, e.g. "--gauge
    // 12a". The message names the option that was given.
    if (!idOk) {
        err << (o.check.isEmpty() ? "Podaj numer czujnika (ID): --gauge N." : "Podaj numer sprawdzenia (IDid): --check N.")
            << Qt::endl;
        return 1;
    }
    // With --verify-history, --check and --gauge are refused, because the verification always
    // covers the whole history.
    if (o.verify && (!o.check.isEmpty() || !o.gauge.isEmpty())) {
        err << "Sprawdzana jest zawsze cała historia zmian: --verify-history bez --check i --gauge." << Qt::endl;
        return 1;
    }

    printcli::StreamMessenger messenger(err);
    AppState state(&messenger);
    state.settings.portTester = nullptr;   // outputs never need the device
    startup::chooseDatabase(state, o.databaseFolder, o.databaseServer);
    // A non-zero code from openForReading is passed on unchanged as the exit code.
    if (const int code = printcli::openForReading(state, err))
        return code;
    Database &db = state.db();
    QString why;

    if (o.verify) {
        const auto verdict = history::verify(db, &why);
        // An empty result means the history could not be read at all. This is distinct from a
        // chain that was read and found broken, which exits with 4.
        if (!verdict) {
            err << "Nie można odczytać historii zmian (" << why << ")." << Qt::endl;
            return 3;
        }
        if (verdict->intact) {
            out << "Historia zmian jest nienaruszona (wpisów: " << verdict->count << ")." << Qt::endl;
            return 0;
        }
        err << "Historia zmian została naruszona: wpis nr " << verdict->first->nr << " (zapisany "
            << verdict->first->localTime() << ") nie zgadza się z łańcuchem skrótów." << Qt::endl;
        return 4;
    }

    // --check takes precedence over --gauge; with neither, the whole history is listed.
    const auto entries = !o.check.isEmpty()   ? history::ofCheck(db, id, &why)
                         : !o.gauge.isEmpty() ? history::ofGauge(db, id, &why)
                                              : history::all(db, &why);
    if (!entries) {
        err << "Nie można odczytać historii zmian (" << why << ")." << Qt::endl;
        return 3;
    }
    // Each entry becomes one tab-separated line: time, who, where, old → new, reason. oneLine
    // keeps values with line breaks or tabs from splitting the line or its columns.
    for (const history::Entry &e : *entries)
        out << e.localTime() << '\t' << e.who() << '\t' << oneLine(e.where()) << '\t'
            << oneLine(history::shown(e.oldValue)) << " → " << oneLine(history::shown(e.newValue)) << '\t'
            << oneLine(e.reason) << Qt::endl;
    // An empty list still exits with 0. The note goes to err, so out stays empty.
    if (entries->isEmpty())
        err << "Brak zapisanych zmian." << Qt::endl;
    return 0;
}

} // namespace historycli
