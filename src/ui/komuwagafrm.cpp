/*
 * Builds and drives the single message window. The constructor creates the text label, the visible
 * icon Image1, four hidden labels holding the drawn icons, and the TAK and NIE buttons; setup then
 * lays them out for one Message in twips, converted to pixels by tw. run beeps and executes the
 * dialog modally, returning m_dialogResult, so setup must come first to choose the icon, text and
 * size. Keys sent to either button pass through eventFilter into previewKey, which answers by the
 * button that last had the focus; keyPressEvent applies the same preview to keys sent to the
 * window itself.
 */
#include "ui/komuwagafrm.h"

#include "ui/dialogwindow.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

namespace {

// Design sizes and distances of the window, in twips.
constexpr double kLabelLeft = 1050;
constexpr double kLabelTop = 240;
constexpr double kImageLeft = 270;
constexpr double kImageSize = 480;
constexpr double kButtonWidth = 1155;
constexpr double kButtonHeight = 435;
constexpr double kRightMargin = 750;
constexpr double kGapAboveButtons = 300;
constexpr double kBottomMargin = 650;
// In a question each button stands this far from the label's centre, so the buttons are 500 twips
// apart.
constexpr double kButtonHalfGap = 250;

// Codes: 1 right, 2 centred, any other value left; the text is always top-aligned.
Qt::Alignment labelAlignment(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight | Qt::AlignTop;
    case 2: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

void drawCentredGlyph(QPainter &p, const QRectF &r, const QString &glyph, const QColor &colour,
                      double pixelSize)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setStyleHint(QFont::Serif);
    f.setBold(true);
    // The pixel size is rounded and kept at least 1, so very small icons still get a valid font.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, glyph);
}

} // namespace

QFont komUwagaFont(double pointSize)
{
    QFont f;
    // Liberation Sans has Arial's metrics, the closest face to the original one on Linux.
    f.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    return f;
}

void useProgramFont() { QApplication::setFont(komUwagaFont(8.25)); }

KomUwagaFrm::KomUwagaFrm(QWidget *parent)
    : QDialog(parent, dialogFlags(true))
{
    guardModalWindow(this);
    setObjectName(QStringLiteral("KomUwagaFrm"));
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(false);
    Label1->setFont(komUwagaFont());
    Label1->setAlignment(labelAlignment(2));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // A starting place only; setup moves Image1 to centre it vertically on the text.
    Image1->setGeometry(twRect(kImageLeft, 270, kImageSize, kImageSize));

    // Pointers to the members let the loop fill Image2 to Image5 in IconSource order: index i
    // holds source i + 2, which setup relies on when it indexes src[m_iconSource - 2].
    QLabel **sources[] = {&Image2, &Image3, &Image4, &Image5};
    for (int i = 0; i < 4; ++i) {
        auto *img = new QLabel(this);
        img->setObjectName(QStringLiteral("Image%1").arg(i + 2));
        img->setScaledContents(true);
        img->setPixmap(iconPixmap(i + 2));
        img->setGeometry(twRect(kImageLeft, 270, kImageSize, kImageSize));
        img->hide();
        *sources[i] = img;
    }

    // Command1 is created first so that it leads the tab order and takes the focus at opening.
    Command1 = new QPushButton(QStringLiteral("TAK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(komUwagaFont());
    // Neither button is auto-default, so QDialog's own Enter handling clicks none; Enter is
    // answered in previewKey by the focus marker.
    Command1->setAutoDefault(false);
    Command2 = new QPushButton(QStringLiteral("NIE"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(komUwagaFont());
    Command2->setAutoDefault(false);
    Command2->hide();
    setTabOrder(Command1, Command2);

    for (QPushButton *b : {Command1, Command2}) {
        b->resize(tw(kButtonWidth), tw(kButtonHeight));
        // The filter sees each button's focus and key events before the button does.
        b->installEventFilter(this);
    }
    connect(Command1, &QPushButton::clicked, this, &KomUwagaFrm::pressTak);
    connect(Command2, &QPushButton::clicked, this, &KomUwagaFrm::pressNie);
}

int KomUwagaFrm::iconSourceForKind(int iconKind)
{
    // E.g. kind 16 gives ErrorIcon, 48 WarningIcon, 64 InformationIcon, 128 or more QuestionIcon;
    // negative kinds give ErrorIcon.
    if (iconKind < 32)
        return ErrorIcon;
    if (iconKind < 64)
        return WarningIcon;
    if (iconKind < 128)
        return InformationIcon;
    return QuestionIcon;
}

QPixmap KomUwagaFrm::iconPixmap(int source, int size)
{
    QPixmap pm(size, size);
    // The transparent fill makes only the drawn sign visible.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Coordinates are fractions of a 32-unit grid scaled by s, so every size draws the same sign;
    // at size 32 the cross runs from 10 to 22 px.
    const double s = size;
    const QRectF whole(0, 0, s, s);

    switch (source) {
    case ErrorIcon: {
        // Red round sign with a white cross.
        p.setPen(QPen(QColor(128, 0, 0), s / 32.0));
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(whole.adjusted(1, 1, -1, -1));
        QPen cross(Qt::white, s * 3.5 / 32.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(cross);
        const double a = s * 10 / 32.0, b = s * 22 / 32.0;
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(a, b), QPointF(b, a));
        break;
    }
    case WarningIcon: {
        // Yellow triangle with an exclamation mark.
        QPainterPath tri;
        tri.moveTo(s / 2, s * 1.5 / 32.0);
        tri.lineTo(s - s * 1.5 / 32.0, s - s * 2.5 / 32.0);
        tri.lineTo(s * 1.5 / 32.0, s - s * 2.5 / 32.0);
        tri.closeSubpath();
        p.setPen(QPen(Qt::black, s / 32.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 221, 0));
        p.drawPath(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(s * 14.5 / 32.0, s * 10 / 32.0, s * 3 / 32.0, s * 11 / 32.0),
                          s / 32.0, s / 32.0);
        p.drawEllipse(QRectF(s * 14.5 / 32.0, s * 23 / 32.0, s * 3 / 32.0, s * 3 / 32.0));
        break;
    }
    case InformationIcon: {
        // White speech bubble with a blue lower-case "i".
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(s * 1 / 32.0, s * 1 / 32.0, s * 30 / 32.0, s * 22 / 32.0),
                              s * 7 / 32.0, s * 7 / 32.0);
        QPainterPath tail;
        tail.moveTo(s * 8 / 32.0, s * 21 / 32.0);
        tail.lineTo(s * 6 / 32.0, s * 31 / 32.0);
        tail.lineTo(s * 16 / 32.0, s * 21 / 32.0);
        tail.closeSubpath();
        p.setPen(QPen(QColor(0, 70, 160), s / 32.0));
        p.setBrush(Qt::white);
        // The bubble and tail are drawn as one united path, so the outline has no seam where they
        // meet.
        p.drawPath(bubble.united(tail));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 70, 160));
        p.drawEllipse(QRectF(s * 14.25 / 32.0, s * 4 / 32.0, s * 3.5 / 32.0, s * 3.5 / 32.0));
        p.drawRect(QRectF(s * 14.5 / 32.0, s * 9.5 / 32.0, s * 3 / 32.0, s * 10 / 32.0));
        p.drawRect(QRectF(s * 12.5 / 32.0, s * 9.5 / 32.0, s * 5 / 32.0, s * 1.5 / 32.0));
        p.drawRect(QRectF(s * 12.5 / 32.0, s * 18 / 32.0, s * 7 / 32.0, s * 1.5 / 32.0));
        break;
    }
    // This branch also takes any source value outside the four named ones.
    default: {
        // Blue round sign with a question mark.
        p.setPen(QPen(QColor(0, 40, 120), s / 32.0));
        p.setBrush(QColor(30, 90, 200));
        p.drawEllipse(whole.adjusted(1, 1, -1, -1));
        drawCentredGlyph(p, whole.adjusted(0, s / 32.0, 0, 0), QStringLiteral("?"), Qt::white,
                         s * 24 / 32.0);
        break;
    }
    }
    return pm;
}

QString KomUwagaFrm::displayText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void KomUwagaFrm::setup(const Message &m)
{
    // The default is 9.75 pt, 8 pt when smallFont is set, and a question's positive fontSize
    // overrides both: a question with smallFont and fontSize 12 gets 12 pt.
    double pointSize = 9.75;
    if (m.smallFont)
        pointSize = 8;
    if (m.question && m.fontSize > 0)
        pointSize = m.fontSize;
    Label1->setFont(komUwagaFont(pointSize));

    // Opening on NIE is honoured only for questions; a notice has no NIE button.
    m_defaultNie = m.question && m.defaultNie;
    m_iconSource = iconSourceForKind(m.iconKind);
    const QLabel *src[] = {Image2, Image3, Image4, Image5};
    Image1->setPixmap(src[m_iconSource - 2]->pixmap());
    // The property records the name of the hidden label whose picture was copied.
    Image1->setProperty("iconSource", src[m_iconSource - 2]->objectName());

    setWindowTitle(m.title);
    Label1->setAlignment(labelAlignment(m.alignment));

    // m_text keeps the raw text with its CR, while the label shows the converted one; with word
    // wrap off, adjustSize makes the label as wide as its longest line.
    auto layLabel = [this](const QString &text) {
        m_text = text;
        Label1->setText(displayText(text));
        Label1->adjustSize();
        Label1->move(tw(kLabelLeft), tw(kLabelTop));
    };
    layLabel(m.text);

    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without a screen the width limit becomes huge, so the text is never re-broken.
    const double screenWidth = screen ? pxToTwips(screen->geometry().width()) : 1e9;
    // A text with its own line breaks is never re-broken, however wide.
    if (kLabelLeft + pxToTwips(Label1->width()) + kRightMargin > screenWidth * 4 / 5
        && !m.text.contains(QLatin1Char('\r')))
        layLabel(PodzielZdania(m.text));

    const double labelWidth = pxToTwips(Label1->width());
    const double labelHeight = pxToTwips(Label1->height());
    // E.g. a 480-twip label gives buttonTop 240 + 480 + 300 = 1020 and a window height of 1020 +
    // 435 + 650 = 2105.
    const double buttonTop = kLabelTop + labelHeight + kGapAboveButtons;
    const double width = kLabelLeft + labelWidth + kRightMargin;
    const double height = buttonTop + kButtonHeight + kBottomMargin;

    Command1->show();
    if (m.question) {
        // With a 3000-twip label the centre is at 2550, so TAK starts at 2550 - 1155 - 250 = 1145
        // and NIE at 2800.
        Command1->move(tw(kLabelLeft + labelWidth / 2 - kButtonWidth - kButtonHalfGap), tw(buttonTop));
        Command1->setText(QStringLiteral("TAK"));
        Command2->move(tw(kLabelLeft + labelWidth / 2 + kButtonHalfGap), tw(buttonTop));
        Command2->setText(QStringLiteral("NIE"));
        Command2->show();
    } else {
        Command1->move(tw(kLabelLeft + (labelWidth - kButtonWidth) / 2), tw(buttonTop));
        // The hidden NIE button is moved under TAK so it has a defined place while hidden.
        Command2->move(Command1->x(), tw(buttonTop));
        Command2->hide();
    }

    // The icon is centred on the label's height; a label shorter than the icon puts the icon's top
    // above kLabelTop, e.g. 240 + (240 - 480) / 2 = 120.
    Image1->setGeometry(tw(kImageLeft), tw(kLabelTop + (labelHeight - kImageSize) / 2),
                        tw(kImageSize), tw(kImageSize));

    setFixedSize(tw(width), tw(height));
    if (screen) {
        const QRect g = screen->geometry();
        // Centred on the full screen geometry, using the fixed size just set.
        move(g.x() + (g.width() - this->width()) / 2, g.y() + (g.height() - this->height()) / 2);
    }
}

int KomUwagaFrm::run()
{
    // Leaving the window without a button, by the close box or another close, keeps 0, which
    // callers read as NIE.
    m_dialogResult = 0;
    QApplication::beep();
    exec();
    return m_dialogResult;
}

void KomUwagaFrm::pressTak()
{
    // TAK is the only path that stores -1.
    m_dialogResult = -1;
    accept();
}

void KomUwagaFrm::pressNie()
{
    m_dialogResult = 0;
    reject();
}

void KomUwagaFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each display starts unanswered, whatever was stored before it.
    m_dialogResult = 0;
    // A question that deletes or discards opens on NIE: Enter then answers NIE, Tab goes to TAK.
    (m_defaultNie ? Command2 : Command1)->setFocus(Qt::OtherFocusReason);
}

void KomUwagaFrm::closeEvent(QCloseEvent *event)
{
    // The close box answers NIE; a result already given by a button stays.
    QDialog::closeEvent(event);
}

bool KomUwagaFrm::previewKey(QKeyEvent *event)
{
    const int key = event->key();
    // Only a plain Tab or Backtab passes through; with Ctrl, Alt or Meta it is consumed like any
    // other key.
    const bool plainTab = (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plainTab)
        return false;   // let the focus move between the buttons
    // Only a key press acts; ShortcutOverride and KeyRelease are consumed without action, so no
    // shortcut fires and no button sees a key, which keeps Space from clicking the focused button.
    if (event->type() == QEvent::KeyPress) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter answers NIE only when NIE last had the focus; a marker of 1 or still 0 answers
            // TAK.
            if (m_focusMarker == 2)
                pressNie();
            else
                pressTak();
        } else if (key == Qt::Key_Escape) {
            pressNie();
        }
    }
    // Every other key is swallowed, so the buttons react to the keyboard only through this method.
    event->accept();
    return true;
}

bool KomUwagaFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Command1 || watched == Command2) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // The marker records the last focused button for Enter.
            m_focusMarker = watched == Command1 ? 1 : 2;
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return previewKey(static_cast<QKeyEvent *>(event));
        default:
            break;
        }
    }
    // Events of other objects, and other events of the buttons, go on as usual.
    return QDialog::eventFilter(watched, event);
}

void KomUwagaFrm::keyPressEvent(QKeyEvent *event)
{
    // Keys sent to the window itself: a plain Tab goes on to QDialog to move the focus, all others
    // are handled or swallowed by the preview.
    if (!previewKey(event))
        QDialog::keyPressEvent(event);
}
