#pragma once
// Base of the program's modal windows (the windows of a check run, the device configuration, the
// gauge editor, the requirement windows): a fixed dialog without a close box or minimise button,
// its opener as parent, sized in twips and centred on the screen, that sees every key before its
// controls; its opener gets the focus back when it closes (see ui/dialogwindow.h). Enter on a focused
// button presses it; Esc anywhere, and a close by the window system (a window manager may show a
// close button all the same), perform the window's cancel action; Enter in a text box does
// nothing unless the window says otherwise. No button is a default button unless the window
// makes one after installKeyPreview().
#include "ui/formhost.h"

#include <QDialog>
#include <QSizeF>

// Twips the window's border and title take from its outer size.
constexpr double kFormBorderTw = 90;
constexpr double kFormCaptionTw = 360;
class QAbstractButton;
class QKeyEvent;
class QLabel;
class QLineEdit;

class ModalForm : public QDialog {
    Q_OBJECT
public:
    // widthTw x heightTw is the outer size of the window as designed, in twips. The host is the message
    // service and the hand-over slot the window leaves its outcome in.
    ModalForm(FormHost &host, const QString &name, const QString &caption, double widthTw, double heightTw,
              QWidget *parent)
        : ModalForm(host, name, caption, QSizeF(widthTw - kFormBorderTw, heightTw - kFormCaptionTw), parent)
    {
    }
    // insideTw is the size of the window less its caption and borders, in twips.
    ModalForm(FormHost &host, const QString &name, const QString &caption, const QSizeF &insideTw, QWidget *parent);

    // Closing by the window system (its close button, Alt+F4) is the window's cancel action, with
    // its question where it asks one: a question answered NIE keeps the window open.
    void reject() override;
    // Closes the window as cancelled without asking anything (a test driver that gives up on a flow).
    void abandon() { forcedCancel(); }

    // The date pick of the window's date box (after the check of its length).
    void pickDate();

protected:
    // A date box and the calendar picture beside it: a double-click on the box or a click on the
    // picture runs pickDate().
    void setDateBox(QLineEdit *box, QWidget *picture);
    // The window's cancel button ("&Anuluj", "&Przerwij", …) with its question if it has one; run
    // by Esc and by a close from the window system.
    virtual void cancelAction() = 0;
    // What abandon() does: cancelled without a question (closeCancelled() unless the window has more to undo).
    virtual void forcedCancel();
    // DialogAccepted = false, the window hidden.
    void closeCancelled();
    // A key pressed anywhere in the window, before the control `target` sees it; true = consumed.
    virtual bool previewKey(QKeyEvent *e, QWidget *target);
    // Lets the window see the keys of every control it holds; call once the controls exist.
    void installKeyPreview();
    // Places a child at a position given in twips within `parent` (the window when null).
    template <typename W>
    W *place(W *w, double left, double top, double width, double height, QWidget *parent = nullptr);
    QLabel *label(const QString &text, double left, double top, double width, double height,
                  QWidget *parent = nullptr, const char *name = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    FormHost &m_host;
    QLineEdit *m_dateBox = nullptr;
    QWidget *m_datePicture = nullptr;

    void placeGeometry(QWidget *w, double left, double top, double width, double height, QWidget *parent);
};

template <typename W>
W *ModalForm::place(W *w, double left, double top, double width, double height, QWidget *parent)
{
    placeGeometry(w, left, top, width, height, parent);
    return w;
}

