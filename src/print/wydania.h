#pragma once
// "Wydane dokumenty": the issued certificates and test reports of one check, and a copy of a chosen
// one saved to a file exactly as it was issued.
#include "store/files.h"
#include "store/issued.h"

#include <QDialog>
#include <QVector>

class Database;
class FormHost;
class QLabel;
class QPushButton;
class QTableWidget;

class Wydania : public QDialog {
    Q_OBJECT
public:
    // `own`: the laboratory's files that a copy never replaces.
    Wydania(Database &db, FormHost &host, qint64 IDid, const OwnFiles &own, QWidget *parent = nullptr);

    QTableWidget *Grid1 = nullptr;      // one row per issue: number, kind, print date, time, user@station, digest
    QLabel *Label1 = nullptr;           // what the list holds, or why it is empty
    QPushButton *Command1 = nullptr;    // "&Zapisz kopię…"
    QPushButton *Command2 = nullptr;    // "&Zamknij"

    const QVector<issued::Issue> &issues() const { return m_issues; }
    // Saves the issue of the row (the selected one when -1) into a file the user names.
    void saveCopy(int row = -1);

private:
    void load();

    Database &m_db;
    FormHost &m_host;
    qint64 m_IDid;
    OwnFiles m_own;
    QVector<issued::Issue> m_issues;
};
