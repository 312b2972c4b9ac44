#pragma once
// PomKlaw: one measuring series typed from the keyboard, point by point, upward 0..N and then
// downward N..0 (the top point twice). It fills UpErrors and DownErrors; "&Dalej >>" after the last
// point evaluates the series and, for a first series, opens the additional-parameters window.
// It writes nothing to the database.
#include "measure/measuringwindow.h"

#include <QColor>

class Database;
class HandOver;
class RunSettings;
struct Selection;

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class PomKlaw : public MeasuringWindow {
    Q_OBJECT
public:
    explicit PomKlaw(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent = nullptr);

    // "&Ok" (also "&Dalej >>" after the last point).
    void acceptStep();
    // Enter in Text1: its own numeric test, then the accept step.
    void enterInText1();
    // "&< Cofnij".
    void stepBack();

    // The series' caption colour of SSFrame1.
    QColor frameColour() const;

    QLabel *Label1_0 = nullptr;   // "Wartość odchyłki:"
    QLabel *Label1_1 = nullptr;   // "Wartość sprawdzana:"
    QLabel *Label3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QFrame *Shape1_0 = nullptr;

protected:
    void cancelAction() override;
    bool previewKey(QKeyEvent *e, QWidget *target) override;
    void showEvent(QShowEvent *e) override;

private:
    void enterEndState();
    void refuseNotNumber(const QString &message);
};
