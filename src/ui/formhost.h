#pragma once
// What the windows' base class needs of the run's shared state: the message service and the flag a
// modal window leaves for its opener. The shared state implements it, so that this layer does not
// depend on the application's.
class Messenger;

class FormHost {
public:
    virtual ~FormHost() = default;
    virtual Messenger &msg() const = 0;
    virtual void setDialogAccepted(bool accepted) = 0;
};
