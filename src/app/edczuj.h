#pragma once
// The gauge editor EdCzuj: the fields of a new gauge, or the correctable fields of an existing one.
// Its outcome is DialogAccepted and the contents of its controls, read by the caller after exec().
#include "store/record.h"
#include "ui/modalform.h"

class AppState;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class EdCzuj : public ModalForm {
    Q_OBJECT
public:
    // Loads the window: Combo1 lists the graduation of every requirement set, the remembered list
    // positions start at 0, XPText1 reads "100".
    EdCzuj(AppState &state, QWidget *parent = nullptr);

    // Hides range, graduation and step with their labels: they are fixed once a gauge exists.
    // Hides range, graduation and step, which a gauge keeps; range and step stay when the stored
    // ones cannot be used (the gauge's checks cannot be evaluated until they are put right).
    void hideFixedFields(bool keepRangeAndStep = false);

    // -1 when every field is valid, 0 after the notice of the first invalid one (focus put there).
    int Sprawdz();

    // The fields as they will be stored, from the controls (the hidden ones left out).
    Record values() const;

    QLineEdit *Text1 = nullptr;    // Numer
    QLineEdit *Text2 = nullptr;    // NumerF
    QLineEdit *Text3 = nullptr;    // Zakres
    QComboBox *Combo1 = nullptr;   // DzialkaE
    QComboBox *Combo2 = nullptr;   // FormatDanych
    QLineEdit *Text4 = nullptr;    // Producent
    QLineEdit *Text5 = nullptr;    // Skok
    QLineEdit *XPText1 = nullptr;  // SnaO
    QCheckBox *XPCheck1 = nullptr; // CzyO
    QPushButton *SSCommand1 = nullptr;  // "&Zapisz"
    QPushButton *SSCommand2 = nullptr;  // "&Anuluj"

protected:
    // Esc: "&Anuluj".
    void cancelAction() override { closeCancelled(); }
    void showEvent(QShowEvent *e) override;

private:
    AppState &m_state;
    struct Row {
        QWidget *control;
        QLabel *label;
        QLabel *unit;
        QString field;
    };
    void zapisz();
    bool refuse(QWidget *box, const QString &message);
    // A value the store would not take is refused here, before anything is written.
    bool storable();

    QList<Row> m_rows;
    bool m_positionsApplied = false;
};
