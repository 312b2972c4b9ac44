/*
 * Gives the program's modal windows one way of sizing, placing and handling keys. Sizes and
 * positions go through the twips functions. installKeyPreview routes the key presses of the
 * window's children through eventFilter to previewKey, so Esc reaches cancelAction and Enter
 * presses only a focused button. Cancelling writes the outcome into the host's DialogAccepted slot
 * before hiding the window.
 */
#include "ui/modalform.h"

#include "ui/datepick.h"
#include "ui/dialogwindow.h"
#include "ui/komuwagafrm.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ModalForm::ModalForm(FormHost &host, const QString &name, const QString &caption,
                     const QSizeF &insideTw, QWidget *parent)
    : QDialog(parent, dialogFlags(false)), m_host(host)
{
    guardModalWindow(this);
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    setFont(komUwagaFont(8.25));
    setFixedSize(tw(insideTw.width()), tw(insideTw.height()));
}

// QDialog::closeEvent() comes here and keeps the window open when it is still shown afterwards.
void ModalForm::reject() { cancelAction(); }

void ModalForm::forcedCancel() { closeCancelled(); }

// The outcome is set in the host before the window hides, so code that reads it after the close
// sees false.
void ModalForm::closeCancelled()
{
    m_host.setDialogAccepted(false);
    hide();
}

void ModalForm::installKeyPreview()
{
    // Only the children that exist at this call are filtered, so controls created afterwards skip
    // previewKey.
    for (QWidget *w : findChildren<QWidget *>()) {
        w->installEventFilter(this);
        // The window decides what Enter does; a default button would take it from the text boxes.
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    }
}

// Esc is always consumed. Enter on a button is consumed even when that button is hidden or
// disabled, so it never reaches the dialog. Enter with a modifier, or on any other control, goes
// on as usual.
bool ModalForm::previewKey(QKeyEvent *e, QWidget *target)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        cancelAction();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        if (auto *b = qobject_cast<QAbstractButton *>(target)) {
            if (b->isVisible() && b->isEnabled())
                b->click();
            return true;
        }
    }
    return false;
}

void ModalForm::setDateBox(QLineEdit *box, QWidget *picture)
{
    m_dateBox = box;
    m_datePicture = picture;
    box->installEventFilter(this);
    picture->installEventFilter(this);
}

void ModalForm::pickDate()
{
    if (m_dateBox && checkDateLength(m_dateBox, m_host.msg()))
        datePick(m_dateBox, this);
}

bool ModalForm::eventFilter(QObject *watched, QEvent *event)
{
    // setDateBox installs the filter on these two widgets, and their mouse events end here.
    if ((m_dateBox && watched == m_dateBox && event->type() == QEvent::MouseButtonDblClick)
        || (m_datePicture && watched == m_datePicture && event->type() == QEvent::MouseButtonPress)) {
        pickDate();
        return true;
    }
    // A filtered widget that sits in another top-level window is left alone.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->window() == this && previewKey(static_cast<QKeyEvent *>(event), w))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ModalForm::keyPressEvent(QKeyEvent *e)
{
    // Keys sent to the window itself get the same preview, with the window as the target.
    if (!previewKey(e, this))
        QDialog::keyPressEvent(e);
}

void ModalForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The window is centred again after the base class shows it, on every show.
    centreOnScreen(this);
}

void ModalForm::placeGeometry(QWidget *w, double left, double top, double width, double height, QWidget *parent)
{
    w->setParent(parent ? parent : this);
    w->setGeometry(twRect(left, top, width, height));
}

QLabel *ModalForm::label(const QString &text, double left, double top, double width, double height,
                         QWidget *parent, const char *name)
{
    auto *l = place(new QLabel(text), left, top, width, height, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}
