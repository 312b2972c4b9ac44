#pragma once
// The certificate's texts: USwiadectwo ("Domyślna treść świadectwa") edits the defaults of the
// settings record; SwiadectwoC ("Treść świadectwa") edits the texts of one check and the print
// date before the certificate (or, arranged for it, the test report) is previewed.
#include "ui/modalform.h"

#include <array>

class Database;
class HandOver;
class RunSettings;
struct Selection;

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class USwiadectwo : public ModalForm {
    Q_OBJECT
public:
    explicit USwiadectwo(HandOver &handOver, RunSettings &settings, QWidget *parent = nullptr);

    void zapisz();
    // The picture button beside List1: the selected placeholder into "Przedmiot wzorcowania".
    void insertPlaceholder();

    QPlainTextEdit *Text1 = nullptr;   // "Przedmiot wzorcowania" (Op1)
    QPlainTextEdit *Text8 = nullptr;   // "Zgłaszający użytkownik" (not stored)
    QPlainTextEdit *Text3 = nullptr;   // "Metoda wzorcowania" (Op3)
    QPlainTextEdit *Text4 = nullptr;   // "Warunki środowiskowe" (Op4)
    QPlainTextEdit *Text5 = nullptr;   // "Spójność pomiarowa" (Op5)
    QPlainTextEdit *Text2 = nullptr;   // "Wyniki wzorcowania" (Op2)
    QPlainTextEdit *Text6 = nullptr;   // "Niepewność pomiaru" (Op6)
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QPushButton *Command3 = nullptr;   // picture button beside List1
    QLineEdit *Text7 = nullptr;        // header height (Wysokosc)
    QPushButton *Command1 = nullptr;   // "&Zapisz"
    QPushButton *Command2 = nullptr;   // "&Anuluj"

protected:
    void cancelAction() override { closeCancelled(); }

protected:
    HandOver &m_handOver;
    RunSettings &m_settings;
};

class SwiadectwoC : public ModalForm {
    Q_OBJECT
public:
    // Boxes filled from the check's own texts or the defaults (placeholders filled).
    explicit SwiadectwoC(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent = nullptr);

    // The report's reduced form "Treść nagłówka raportu": only Op1, Op4, Op5 and the date shown.
    void arrangeForReport();

    void drukuj();   // "&Drukuj"

    QPlainTextEdit *Text1 = nullptr;   // Op1
    QPlainTextEdit *Text8 = nullptr;   // Op8
    QPlainTextEdit *Text3 = nullptr;   // Op3
    QPlainTextEdit *Text4 = nullptr;   // Op4
    QPlainTextEdit *Text5 = nullptr;   // Op5
    QPlainTextEdit *Text2 = nullptr;   // Op2
    QPlainTextEdit *Text6 = nullptr;   // Op6
    QPlainTextEdit *Text9 = nullptr;   // Op9
    QLineEdit *Text7 = nullptr;        // "Data wydruku"
    QLabel *Image1 = nullptr;          // calendar picture
    QPushButton *Command1 = nullptr;   // "&Drukuj"
    QPushButton *Command2 = nullptr;   // "&Anuluj"

protected:
    void cancelAction() override { closeCancelled(); }

private:
    struct Row {
        int op;
        QLabel *label;
        QPlainTextEdit *box;
    };
    std::array<Row, 8> m_rows{};
    QLabel *m_dateLabel = nullptr;

protected:
    Database &m_db;
    HandOver &m_handOver;
    RunSettings &m_settings;
    Selection &m_sel;
};
