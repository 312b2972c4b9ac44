#pragma once
// Printing from the command line: a printout of one check written as a PDF file without showing any
// window, for scripts and batch work.
#include "ui/messages.h"

#include <QString>

class AppState;
class QTextStream;

namespace printcli {

// Notices of start-up and of the caption files go to a stream; nothing is asked.
class StreamMessenger : public Messenger {
public:
    explicit StreamMessenger(QTextStream &err) : m_err(err) {}
    void beep() override {}
    bool prompt(const QString &, const QString &, QString &) override { return false; }
    QString chooseFile(const QString &, const QString &, const QString &, const QString &) override
    {
        return QString();
    }

protected:
    int show(const Message &m) override;

private:
    QTextStream &m_err;
};

// Opens the database the state names (startup::chooseDatabase) for reading, as every output of
// the command line does: a file beside a program that may be working on it, without the writer's
// hold and without changing it; a server as at start-up. 0, or 2 with the reason on `err`.
int openForReading(AppState &state, QTextStream &err);
// Opens the database for outputs that issue a document (a certificate or report as PDF): each is
// recorded in the database, so a file is opened as the program opens it, taking the writer's hold
// (refused while another program works on it) and adding the table of issues when it lacks it; a
// server as at start-up. 0, or 2 with the reason on `err`.
int openForIssuing(AppState &state, QTextStream &err);

// Loads the check as printing shows it into the state: its gauge, the stored series evaluated (the
// first always, then `series` for the readings), its texts as the text window would propose them
// (nothing stored), PrintDate (empty: today). 0, or 3 with the reason on `err`.
int prepareCheck(AppState &state, qint64 checkId, int series, const QString &printDate, QTextStream &err);

struct Options {
    QString databaseFolder;   // empty: the remembered folder, else the default one
    QString databaseServer;   // a server's address (wins over the folder); empty: as remembered
    QString pdf;              // the file to write
    bool certificate = false;
    bool report = false;
    QString check;            // IDid
    QString series;           // "1" or "2" (report only); empty = 1
    QString printDate;        // yyyy-mm-dd; empty = today
};

// Exit codes: 0 written; 1 wrong options; 2 no usable database; 3 no such check or nothing to
// print; 4 the file could not be written. Every failure is explained on `err` and leaves no file.
int run(const Options &o, QTextStream &err);

} // namespace printcli
