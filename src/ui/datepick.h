#pragma once
// The date pick of the date fields: a modal calendar beside the date box. Dates are kept as
// text "yyyy-MM-dd".
#include <QDate>
#include <QDialog>
#include <QPixmap>

class Messenger;
class QCalendarWidget;
class QLineEdit;
class QPushButton;

// The date boxes must hold exactly 10 characters before the calendar opens; otherwise beep and
// the notice about the date format. Returns true when the length is right.
bool checkDateLength(QLineEdit *box, Messenger &m);

// The text of the notice shown by checkDateLength.
QString dateFormatMessage();

// The calendar window (objectName "DatePick"), with the calendar "Calendar1" and the buttons
// "Command1" ("&OK") and "Command2" ("&Anuluj"). A double-click or Enter on a day confirms it.
class DatePickDialog : public QDialog {
    Q_OBJECT
public:
    explicit DatePickDialog(const QDate &start, QWidget *parent = nullptr);
    QDate selectedDate() const;

    QCalendarWidget *Calendar1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
};

// Opens the calendar with its left edge at window left + box left + box width + 100 twips and its
// top at window top + box top + 300 twips (window = the box's window when none is given; the box
// position is taken within that window). It starts on the box's date when the box holds a valid
// "yyyy-MM-dd" date, otherwise on today. OK writes the chosen date into the box; cancel leaves
// the box as it was. Returns true when a date was confirmed.
bool datePick(QLineEdit *box, QWidget *window = nullptr);

// Where the calendar's top-left corner goes, in screen pixels (see datePick).
QPoint datePickPosition(QLineEdit *box, QWidget *window);

// The calendar picture shown beside a date box.
QPixmap calendarPicture(int size = 21);
