#pragma once
// What the two measuring windows (keyboard and device) share: the hand-back of a finished series and
// the window that closes a first series. The opener reads DialogAccepted, the arrays, ErrorResults
// and, for a first series, the fields of pomiarInne() once the window has returned.
#include "ui/modalform.h"

#include <QPointer>

class PomiarInne;

class MeasuringWindow : public ModalForm {
    Q_OBJECT
public:
    using ModalForm::ModalForm;
    ~MeasuringWindow() override;

    // The additional-parameters window opened after a first series; null before that.
    PomiarInne *pomiarInne() const;

protected:
    // The series is complete: DialogAccepted = true, the evaluation into ErrorResults, the window
    // hidden and, for a first series, the additional-parameters window shown modally.
    void finishSeries();
    // Interrupted: DialogAccepted = false, hidden; whatever was typed is left for the opener to drop.
    void interrupt();

private:
    QPointer<PomiarInne> m_pomiarInne;
};

// The measuring window for the data source of the settings (DataSource: 1 device, 2 keyboard).
MeasuringWindow *createMeasuringWindow(AppState &state, QWidget *parent);
