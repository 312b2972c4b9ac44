#pragma once
// KomUwagaFrm: the one modal window that shows every notice and TAK/NIE question. It sizes
// itself to the message (all geometry is designed in twips), centres its buttons under the text,
// shows one of four icons, beeps and blocks its caller until it is closed.
#include "ui/messages.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

class KomUwagaFrm : public QDialog {
    Q_OBJECT
public:
    // The four icon sources, named after the hidden pictures that hold them.
    enum IconSource { ErrorIcon = 2, WarningIcon = 3, InformationIcon = 4, QuestionIcon = 5 };

    explicit KomUwagaFrm(QWidget *parent = nullptr);

    // Lays the window out for the message (already normalised: icon kind and title set).
    void setup(const Message &m);
    // Beeps, shows the window modally and returns DialogResult (-1 after TAK, 0 otherwise).
    int run();

    int dialogResult() const { return m_dialogResult; }
    int focusMarker() const { return m_focusMarker; }   // 1 TAK, 2 NIE, 0 unset
    // The message as laid out (after a possible re-break), CR kept.
    QString messageText() const { return m_text; }
    // The source picture shown in Image1 (one of IconSource).
    int iconSource() const { return m_iconSource; }

    static int iconSourceForKind(int iconKind);
    // 32 x 32 pictures drawn here, so that no image file has to travel with the program.
    static QPixmap iconPixmap(int source, int size = 32);
    // Line breaks of the program's texts (CR, CR LF, LF) as the label shows them.
    static QString displayText(const QString &text);

    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image5 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Key preview: the window handles every key before its controls; true when consumed.
    bool previewKey(QKeyEvent *event);
    void pressTak();
    void pressNie();

    int m_dialogResult = 0;
    int m_focusMarker = 0;
    bool m_defaultNie = false;
    int m_iconSource = ErrorIcon;
    QString m_text;
};

// The font of the message and the buttons: "Microsoft Sans Serif" where it exists, otherwise an
// Arial-metric sans face.
QFont komUwagaFont(double pointSize = 9.75);

// One font for the whole program, Qt's own dialogs included: the face of the message dialog at
// 8.25 pt, the size the windows' twip layouts were drawn for.
void useProgramFont();
