#pragma once
// The requirement window Wymagania. Mode "W": browse, add, change and delete the requirement sets
// (one per graduation). Mode "C": change the requirement values stored in the selected gauge.
// The caller sets the mode with setTag() before exec().
#include "store/record.h"
#include "store/requirementsets.h"
#include "ui/modalform.h"

#include <QVector>

class Database;
class HandOver;
struct Selection;

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Wymagania : public ModalForm {
    Q_OBJECT
public:
    Wymagania(Database &db, HandOver &handOver, Selection &sel, QWidget *parent = nullptr);

    void setTag(const QString &tag) { m_tag = tag; }
    QString tag() const { return m_tag; }

    // Validates the boxes; false after the notice of the first invalid one (focus put there).
    bool Sprawdz();

    QComboBox *Combo1 = nullptr;        // graduation of the set (mode "W")
    QLabel *LabelCombo1 = nullptr;      // its label; in mode "C" it names the gauge's graduation
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
              *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr,
              *Text11 = nullptr, *Text12 = nullptr, *Text13 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *SSCommand1 = nullptr;  // "&Nowy"
    QPushButton *SSCommand2 = nullptr;  // "&Popraw"
    QPushButton *SSCommand3 = nullptr;  // "&Usuń"
    QPushButton *SSCommand4 = nullptr;  // "&Koniec"
    QPushButton *SSCommand5 = nullptr;  // "&Zapisz"
    QPushButton *SSCommand6 = nullptr;  // "&Anuluj"
    QFrame *Panel = nullptr;            // the panel of the four buttons of mode "W"
    QLabel *Note = nullptr;             // the highlighted note

protected:
    // Esc and a close by the window system: "&Koniec" (mode "W") or "&Anuluj" (mode "C"), after a
    // question when edited values have not been saved.
    void cancelAction() override { koniec(); }
    void showEvent(QShowEvent *e) override;

private:
    struct Box {
        QLineEdit *edit;
        QString field;
        QString format;     // "0.0", the gauge's ValueFormat, or empty for the plain text
        QString name;       // the field as the notices name it
        QString shown;      // the text the box got when it was loaded
        QVariant stored;    // the value it was loaded from
    };

    void build();
    void openWindow();
    void chooseSet(int position);
    void clearBoxes();
    void fillBoxes(const Record &r);
    // The thirteen boxes and the check box as they are to be stored: an empty box is Null; a box
    // the user has not changed keeps the value it was loaded from (not its rounded text).
    Record boxValues() const;
    bool fail(QLineEdit *box, const QString &message);

    void nowy();
    void popraw();
    void usun();
    void zapiszD();
    // "&Koniec": closes the window; edits not saved with "&Popraw" are only dropped after TAK.
    void koniec();

    QString m_tag;
    bool m_opened = false;
    QVector<Box> m_boxes;
    QVector<RequirementSet> m_sets;     // the window's own copy of the sets, in table order
    int m_position = -1;                // remembered list position of the current set
    QString m_zakresText;               // the current set's graduation as shown
    QLabel *m_unitCombo1 = nullptr;

protected:
    Database &m_db;
    HandOver &m_handOver;
    Selection &m_sel;
};
