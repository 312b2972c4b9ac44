#pragma once
// Every notice and yes/no question of the program goes through a Messenger, so that tests can
// answer them in order and read what was said.
#include <QString>

struct Message {
    bool question = false;
    QString text;
    int alignment = 2;      // 0 left, 1 right, 2 centred
    int iconKind = 16;      // <32 error, 32..63 warning, 64..127 information, >=128 question
    QString title;
    bool smallFont = false;
    int fontSize = 0;       // questions only; >0 wins over smallFont
    bool defaultNie = false; // questions only: NIE holds the focus at opening, so Enter answers NIE
};

class Messenger {
public:
    static constexpr int TAK = -1;
    static constexpr int NIE = 0;

    virtual ~Messenger() = default;

    // A notice with one button. Icon kind 0 means 16, an empty title means "UWAGA !!!".
    void Komunikat(const QString &text, int alignment = 2, int iconKind = 0,
                   const QString &title = QString(), bool smallFont = false);
    // A TAK/NIE question; returns TAK (-1) or NIE (0). Icon kind 0 means 128.
    int Pytanie(const QString &text, int alignment = 2, int iconKind = 0,
                const QString &title = QString(), bool smallFont = false, int fontSize = 0);
    // A question whose TAK deletes or throws away data: NIE is its default answer, so Enter pressed
    // at opening (or twice in a row by accident) never answers TAK. Otherwise as Pytanie.
    int PytanieNIE(const QString &text, int alignment = 2, int iconKind = 0, const QString &title = QString());

    // The system beep that callers sound before most messages.
    virtual void beep();

    // A one-line text prompt (QInputDialog-like). Returns false when cancelled.
    virtual bool prompt(const QString &text, const QString &title, QString &answer) = 0;
    // A file-open dialog; returns the chosen path, empty when cancelled.
    virtual QString chooseFile(const QString &title, const QString &filter, const QString &folder,
                               const QString &fileName) = 0;
    // A file-save dialog proposing `fileName` in `folder`; returns the chosen path, empty when
    // cancelled (always, for a messenger that cannot ask).
    virtual QString chooseSaveFile(const QString &title, const QString &filter, const QString &folder,
                                   const QString &fileName);

protected:
    // Shows the normalised message; returns TAK or NIE.
    virtual int show(const Message &m) = 0;
};

// Breaks a long one-line message into sentences, one per line.
QString PodzielZdania(const QString &text);
