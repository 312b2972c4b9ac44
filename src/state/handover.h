#pragma once
// What the modal windows hand to their openers, and the message service they all speak through.
#include "core/numbers.h"
#include "ui/formhost.h"
#include "ui/messages.h"

#include <QString>

class HandOver : public FormHost {
public:
    explicit HandOver(Messenger *messenger) : m_msg(messenger) {}

    Messenger &msg() const override { return *m_msg; }
    void setDialogAccepted(bool accepted) override { DialogAccepted = accepted; }

    bool DialogAccepted = false;
    // Results a window of an additional measurement hands back to its opener (kNull: none), and
    // where such a window opens: its outer left edge and top on the screen, in pixels.
    double ExtraResult1 = kNull;
    double ExtraResult2 = kNull;
    double ExtraResult3 = kNull;
    int ChildLeft = 0;
    int ChildTop = 0;
    QString PrintDate;
    int EdCzujPositions[2] = {0, 0};      // remembered list positions of the gauge editor

private:
    Messenger *m_msg;
};
