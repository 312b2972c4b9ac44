#pragma once
// PomKlaw: one measuring series typed from the keyboard, point by point, upward 0..N and then
// downward N..0 (the top point twice). It fills UpErrors and DownErrors; "&Dalej >>" after the last
// point evaluates the series and, for a first series, opens the additional-parameters window.
// It writes nothing to the database.
#include "measure/measuringwindow.h"

#include <QColor>

class BarSurface;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PomKlaw : public MeasuringWindow {
    Q_OBJECT
public:
    explicit PomKlaw(AppState &state, QWidget *parent = nullptr);

    // Window state: the awaited point (-1 after the last downward one), the direction, the bar colour.
    int pointIndex() const { return m_pointIndex; }
    bool goingUp() const { return m_goingUp; }
    QColor barColour() const { return m_barColour; }
    bool inEndState() const { return m_pointIndex < 0; }

    // "&Ok" (also "&Dalej >>" after the last point).
    void acceptStep();
    // Enter in Text1: its own numeric test, then the accept step.
    void enterInText1();
    // "&< Cofnij".
    void stepBack();

    // The nominal value of point i in mm as Label3 shows it.
    QString nominalText(int i) const;
    // The series' caption colour of SSFrame1.
    QColor frameColour() const;

    QGroupBox *SSFrame1 = nullptr;
    BarSurface *SSPanel1 = nullptr;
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
    void setFrameCaption(const QString &caption, const QColor &colour);
    void drawBar(int point);
    void enterEndState();
    void refuseNotNumber(const QString &message);

    int m_pointIndex = 0;
    bool m_goingUp = true;
    QColor m_barColour;
    int m_N = 0;
};
