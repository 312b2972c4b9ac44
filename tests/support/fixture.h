#pragma once
// A database in a fresh folder with the shared state over it, answering messages from a script.
// Window tests build the main window on it with window().
#include "app/appstate.h"
#include "app/merolin.h"
#include "scriptedmessenger.h"

#include <memory>

struct Fixture {
    ScriptedMessenger msg;
    AppState state{&msg};
    QString folder;
    std::unique_ptr<Merolin> mainWindow;

    // Creates the database (start-up with the port test answering "open"): the file in a fresh
    // folder, or, given a server address, the database on the server (the folder then holds only
    // what a station keeps beside it).
    explicit Fixture(const QString &server = QString());
    ~Fixture();

    Database &db() { return state.db(); }

    // A requirement set for the graduation; fields given in `fields` replace the defaults
    // (NaciskMin 0,4, NaciskMax 1,5, Histereza 3, BladP 12, Blad2 8, Blad1 6, Blad05 5, Blad01 3, GranO 10).
    void addRequirementSet(double graduation, const Record &fields = Record());
    // A gauge; defaults: NumerF "F<id>", Numer "E<id>", Producent "Mitutoyo", Zakres 10, DzialkaE 0,01,
    // Skok 100, FormatDanych 1, SnaO 100, CzyO 0, CzySprawdzAuto yes, limits as the default set.
    qint64 addGauge(const Record &fields = Record());
    // A check with its series-1 rows (pairs of ten, D values 0); returns its IDid.
    qint64 addCheck(qint64 gaugeId, const std::vector<double> &up, const std::vector<double> &down,
                    const Record &fields = Record());

    // The main window over this database, loaded (start-up run) and activated, not shown.
    Merolin &window();
    // Selects in the register the row that shows this factory number (as a click would).
    void selectGauge(const QString &numerF);
};
