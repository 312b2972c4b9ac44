/*
 * Configuration window of the measuring device. It edits the device's identity and serial-line
 * settings in the RunSettings record, keeps a table of dimension deviations stored through
 * `deviations`, and runs a transmission test over a DeviceLink. The constructor builds the
 * controls, reloads the settings record and fills the boxes from it, then loads the deviation rows
 * into Grid1. Zapisz checks the boxes, stores the record and then tries the named port; the result
 * decides the data source and whether the device menu is enabled. The test either sends the typed
 * request or pulses DTR, and each reply arrives through showReply().
 */
#include "measure/glowica.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "measure/devicelink.h"
#include "measure/portmapping.h"
#include "measure/replyparser.h"
#include "store/schema.h"
#include "ui/inputops.h"
#include "core/numbers.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

const QString kUwaga = QStringLiteral("UWAGA !!!");

// Draws the tab-separated parts of a test line in their columns.
class TestLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The line is as wide as the list: its columns are laid out within it.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A width of 1 keeps the list from asking for more room than it has; the columns are
        // fitted to the row rect in paint(). Only the style's height is kept.
        return QSize(1, QStyledItemDelegate::sizeHint(option, index).height());
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The item's text is cleared before the style draws it, so selection and background are
        // drawn as usual but the text is not. The parts are then drawn into the columns from
        // testLineColumns().
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStringList parts = opt.text.split(QLatin1Char('\t'));
        opt.text.clear();
        const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        const auto columns = testLineColumns(opt.rect);
        const Qt::Alignment align[3] = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignRight};
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // At most three parts are drawn: a line with fewer leaves columns empty, and parts beyond
        // the third are ignored. The pen follows the selection so selected lines stay readable.
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            p->drawText(columns[std::size_t(i)], int(align[i] | Qt::AlignVCenter), parts[i]);
        p->restore();
    }
};

// Geometry of a labelled row inside a frame, in twips.
constexpr double kLabelLeft = 120;
constexpr double kLabelWidth = 2160;
constexpr double kFieldLeft = 2340;
constexpr double kRowHeight = 300;
// The pitch is 45 twips more than a row's height, which leaves a gap between consecutive rows.
constexpr double kRowPitch = 345;

// Grid columns (twips) and the heading row's height.
constexpr double kGridColumns[3] = {500, 800, 1000};
constexpr double kGridHeaderHeight = 500;

// Labels take the same fixed row height as the boxes beside them, so the two line up.
QLabel *fieldLabel(const QString &text, QWidget *parent, double left, double top, double width)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(twRect(left, top, width, kRowHeight));
    return l;
}

// maxLength caps typing to what the matching record field takes.
QLineEdit *lineEdit(const char *name, int maxLength, QWidget *parent, double left, double top, double width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setGeometry(twRect(left, top, width, kRowHeight));
    return e;
}

QComboBox *combo(const char *name, const QStringList &items, QWidget *parent, double left, double top, double width)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // Free typing, as in the original lists: a value outside the list is stored as typed.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setGeometry(twRect(left, top, width, kRowHeight));
    return c;
}

// A check box whose caption stands to the left of the box, ending at `boxRight`.
QCheckBox *leftCaptionCheck(const char *name, const QString &text, QWidget *parent, double left, double top,
                            double width)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    // Right-to-left layout puts the caption before the box, matching the labels of the other rows.
    c->setLayoutDirection(Qt::RightToLeft);
    c->setGeometry(twRect(left, top, width, kRowHeight));
    return c;
}

QCheckBox *check(const char *name, const QString &text, QWidget *parent, double left, double top, double width)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(twRect(left, top, width, kRowHeight));
    return c;
}

// Icons of the two row buttons: a green tick (store) and a red cross (delete).
QIcon rowIcon(bool store)
{
    // Drawn at 24×24 on a transparent background, the size the row buttons use as their icon size.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (store) {
        p.setPen(QPen(QColor(0, 140, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
    } else {
        p.setPen(QPen(QColor(200, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
    }
    return QIcon(pm);
}

// The text of a field as the window shows it; `whenNull` for a Null field.
QString fieldText(const Record &s, const char *field, const QString &whenNull = QString())
{
    const QString f = QLatin1String(field);
    // A Null field gives `whenNull`, which is how NumerCom, OdZnak and DoZnak get "1", "1" and
    // "9". String values are shown as stored; other types go through defaultText().
    if (s.isNull(f))
        return whenNull;
    const QVariant v = s.value(f);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return defaultText(v);
}

// A position or count typed in the window, as the test's cut uses it: empty when the box is.
std::optional<int> positionFrom(const QLineEdit *box)
{
    // A typed "3.6" gives 4 after rounding. An empty box gives no value for that end of the cut.
    if (box->text().isEmpty())
        return std::nullopt;
    return static_cast<int>(std::lround(NaLiczbe(box->text())));
}

} // namespace

// Splits the line at 30 % and 65 % of its width. For a line at x 0 with width 200: a = 60 and b =
// 130, so the columns are 2..59, 64..125 and 134..195, leaving small gaps between them.
std::array<QRect, 3> testLineColumns(const QRect &line)
{
    const int w = line.width();
    const int x = line.left();
    const int a = x + w * 30 / 100, b = x + w * 65 / 100;
    return {QRect(x + 2, line.top(), a - x - 2, line.height()), QRect(a + 4, line.top(), b - a - 8, line.height()),
            QRect(b + 4, line.top(), line.right() - 3 - b - 4, line.height())};
}

Glowica::Glowica(Database &db, HandOver &handOver, RunSettings &settings, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("Glowica"), QStringLiteral("Konfiguracja urządzenia pomiarowego"), 9105, 6390,
                parent),
      m_link(new DeviceLink(this)), m_db(db), m_handOver(handOver), m_settings(settings)
{
    // The controls must exist before the timer, the signal connections and loadValues() touch
    // them.
    buildControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each timeout adds one to m_ticks; sprawdz() waits for ten of them to time the DTR pulse.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, [this] { ++m_ticks; });

    connect(m_link, &DeviceLink::replyReceived, this, &Glowica::showReply);
    // A test port that fails is simply closed (the link does that); the test receives nothing.
    connect(SSCheck2, &QCheckBox::toggled, m_link, &DeviceLink::setBinaryFrames);

    // The record is reloaded first, so the boxes show what is stored now rather than an earlier
    // copy.
    m_settings.reloadSettings();
    loadValues();
    QString error;
    // m_rows mirrors the stored deviation rows in grid order; WypG1() draws the grid from it.
    m_rows = deviations::load(m_db, &error);
    WypG1();
    installKeyPreview();
}

Glowica::~Glowica() = default;

void Glowica::buildControls()
{
    // Identity of the device.
    SSFrame1_0 = new QGroupBox(this);
    SSFrame1_0->setObjectName(QStringLiteral("SSFrame1_0"));
    // Geometry is given in twips and converted by twRect().
    SSFrame1_0->setGeometry(twRect(120, 60, 4920, 1560));
    double y = 210;
    fieldLabel(QStringLiteral("Numer fabryczny:"), SSFrame1_0, kLabelLeft, y, kLabelWidth);
    Text1 = lineEdit("Text1", 10, SSFrame1_0, kFieldLeft, y, 2400);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Świadectwo wzorcowania:"), SSFrame1_0, kLabelLeft, y, kLabelWidth);
    Text2 = lineEdit("Text2", 15, SSFrame1_0, kFieldLeft, y, 2400);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Data wzorcowania:"), SSFrame1_0, kLabelLeft, y, kLabelWidth);
    Text3 = lineEdit("Text3", 10, SSFrame1_0, kFieldLeft, y, 2400);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Producent:"), SSFrame1_0, kLabelLeft, y, kLabelWidth);
    Text4 = lineEdit("Text4", 20, SSFrame1_0, kFieldLeft, y, 2400);

    // Serial line and the request.
    SSFrame1_1 = new QGroupBox(QStringLiteral("Urządzenie pomiarowe"), this);
    SSFrame1_1->setObjectName(QStringLiteral("SSFrame1_1"));
    SSFrame1_1->setGeometry(twRect(120, 1680, 4920, 3660));
    // Lets eventFilter() catch double clicks on this frame; see nazwaFirmy().
    SSFrame1_1->installEventFilter(this);
    QWidget *f = SSFrame1_1;
    y = 300;
    fieldLabel(QStringLiteral("Prędkość transmisji:"), f, kLabelLeft, y, kLabelWidth);
    Combo1 = combo("Combo1", {QStringLiteral("19200"), QStringLiteral("9600"), QStringLiteral("4800"),
                              QStringLiteral("2400"), QStringLiteral("1200"), QStringLiteral("600"),
                              QStringLiteral("300")},
                   f, kFieldLeft, y, 1200);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Kontrola parzystości:"), f, kLabelLeft, y, kLabelWidth);
    Combo2 = combo("Combo2", {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("O"), QStringLiteral("M"),
                              QStringLiteral("S")},
                   f, kFieldLeft, y, 1200);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Liczba bitów danych:"), f, kLabelLeft, y, kLabelWidth);
    Combo3 = combo("Combo3", {QStringLiteral("7"), QStringLiteral("8")}, f, kFieldLeft, y, 1200);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Liczba bitów stopu:"), f, kLabelLeft, y, kLabelWidth);
    Combo4 = combo("Combo4", {QStringLiteral("1"), QStringLiteral("2")}, f, kFieldLeft, y, 1200);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Numer portu COM:"), f, kLabelLeft, y, kLabelWidth);
    Text7 = lineEdit("Text7", 10, f, kFieldLeft, y, 1200);
    y += kRowPitch;
    SSCheck1 = leftCaptionCheck("SSCheck1", QStringLiteral("Czy połączenie OPTO:"), f, kLabelLeft, y,
                                kFieldLeft - kLabelLeft + 270);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Sygnał czytania danych:"), f, kLabelLeft, y, kLabelWidth);
    // The field holds 10 characters: a longer request would be refused by the database.
    // The two check boxes beside it take the room their captions need in the program's font.
    Text8 = lineEdit("Text8", 10, f, kFieldLeft, y, 990);
    SSCheck4 = check("SSCheck4", QStringLiteral("+CR"), f, kFieldLeft + 1050, y, 735);
    SSCheck3 = check("SSCheck3", QStringLiteral("+LF"), f, kFieldLeft + 1785, y, 690);
    y += kRowPitch;
    SSCheck2 = leftCaptionCheck("SSCheck2", QStringLiteral("Transmisja binarna:"), f, kLabelLeft, y,
                                kFieldLeft - kLabelLeft + 270);
    y += kRowPitch;
    fieldLabel(QStringLiteral("Pomiar w ciągu od znaku:"), f, kLabelLeft, y, kLabelWidth);
    Text9 = lineEdit("Text9", 10, f, kFieldLeft, y, 600);
    fieldLabel(QStringLiteral("do znaku:"), f, kFieldLeft + 720, y, 780);
    Text10 = lineEdit("Text10", 20, f, kFieldLeft + 1500, y, 600);

    // Placed on the window itself, below the serial-line frame.
    SSCheck5 = check("SSCheck5", QStringLiteral("Czy błędy wskazań dzielić przez 2"), this, 180, 5430, 4800);

    // Deviation table.
    Grid1 = new QTableWidget(0, 3, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setHorizontalHeaderLabels(
        {QStringLiteral("Lp"), QStringLiteral("Wymiar [mm]"), QStringLiteral("Odchyłka [µm]")});
    Grid1->verticalHeader()->hide();
    // The fixed heading height leaves room for the wrapped two-line headings.
    Grid1->horizontalHeader()->setFixedHeight(tw(kGridHeaderHeight));
    Grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->horizontalHeader()->setHighlightSections(false);
    Grid1->verticalHeader()->setDefaultSectionSize(tw(240));
    for (int c = 0; c < 3; ++c)
        Grid1->setColumnWidth(c, tw(kGridColumns[c]));
    // The grid is never edited in place: rows change only through Text5/Text6 and the two row
    // buttons.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The three columns take 2300 twips; the rest leaves room for the always-on vertical scroll
    // bar.
    Grid1->setGeometry(twRect(5160, 120, 2300 + 300, 2040));
    // The handlers take 1-based rows and check them against m_rows themselves.
    connect(Grid1, &QTableWidget::cellClicked, this, [this](int row, int) { gridClick(row + 1); });
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { gridDoubleClick(row + 1); });

    // The boxes sit under the grid's second and third columns, found by adding up the widths of
    // the columns before them.
    Text5 = lineEdit("Text5", 20, this, 5160 + 30 + kGridColumns[0], 2220, kGridColumns[1]);
    Text6 = lineEdit("Text6", 20, this, 5160 + 30 + kGridColumns[0] + kGridColumns[1], 2220, kGridColumns[2]);
    SSCommand1 = new QToolButton(this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1->setIcon(rowIcon(true));
    SSCommand1->setIconSize(QSize(24, 24));
    SSCommand1->setToolTip(QStringLiteral("Zapisz wiersz"));
    SSCommand1->setGeometry(twRect(7920, 120, 540, 540));
    SSCommand2 = new QToolButton(this);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    SSCommand2->setIcon(rowIcon(false));
    SSCommand2->setIconSize(QSize(24, 24));
    SSCommand2->setToolTip(QStringLiteral("Usuń wiersz"));
    SSCommand2->setGeometry(twRect(7920, 720, 540, 540));
    connect(SSCommand1, &QToolButton::clicked, this, &Glowica::zapiszWiersz);
    connect(SSCommand2, &QToolButton::clicked, this, &Glowica::usunWiersz);

    // Transmission test.
    SSFrame1_2 = new QGroupBox(QStringLiteral("Sprawdź transmisję"), this);
    SSFrame1_2->setObjectName(QStringLiteral("SSFrame1_2"));
    SSFrame1_2->setGeometry(twRect(5160, 2640, 3720, 2700));
    List1 = new QListWidget(SSFrame1_2);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twRect(120, 300, 1860, 2250));
    List1->setItemDelegate(new TestLineDelegate(List1));
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A read-only line edit with red text serves as the display of the test's result.
    Label2 = new QLineEdit(QStringLiteral("Czekam !!!"), SSFrame1_2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setReadOnly(true);
    Label2->setMaxLength(20);
    Label2->setAlignment(Qt::AlignCenter);
    QPalette red = Label2->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    Label2->setPalette(red);
    Label2->setGeometry(twRect(2100, 300, 1500, kRowHeight));
    Command2 = new QPushButton(QStringLiteral("&Sprawdź"), SSFrame1_2);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twRect(2100, 2130, 1500, 420));
    connect(Command2, &QPushButton::clicked, this, &Glowica::sprawdz);

    Command1 = new QPushButton(QStringLiteral("&Zapisz"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twRect(5160, 5430, 1740, 420));
    XPButton1 = new QPushButton(QStringLiteral("&Anuluj"), this);
    XPButton1->setObjectName(QStringLiteral("XPButton1"));
    XPButton1->setGeometry(twRect(7140, 5430, 1740, 420));
    connect(Command1, &QPushButton::clicked, this, &Glowica::zapisz);
    connect(XPButton1, &QPushButton::clicked, this, &Glowica::anuluj);
}

// Each box is filled from its record field in turn. The check boxes take the record's flags.
void Glowica::loadValues()
{
    const Record &s = m_settings.record;
    Text1->setText(fieldText(s, "NumerF"));
    Text2->setText(fieldText(s, "NumerW"));
    Text3->setText(fieldText(s, "DataW"));
    Text4->setText(fieldText(s, "NazwaP"));
    // setEditText shows a stored value even when it is not among the list's items.
    Combo1->setEditText(fieldText(s, "Predkosc"));
    Combo2->setEditText(fieldText(s, "Parzystosc"));
    Combo3->setEditText(fieldText(s, "BitDanych"));
    Combo4->setEditText(fieldText(s, "BitStopu"));
    Text7->setText(fieldText(s, "NumerCom", QStringLiteral("1")));
    SSCheck1->setChecked(s.flag(QStringLiteral("StanRTS")));
    Text8->setText(fieldText(s, "Sygnal"));
    SSCheck4->setChecked(s.flag(QStringLiteral("CzyCR")));
    SSCheck3->setChecked(s.flag(QStringLiteral("CzyLF")));
    SSCheck2->setChecked(s.flag(QStringLiteral("CzyBitowo")));
    Text9->setText(fieldText(s, "OdZnak", QStringLiteral("1")));
    Text10->setText(fieldText(s, "DoZnak", QStringLiteral("9")));
    SSCheck5->setChecked(s.flag(QStringLiteral("CzyPrzez2")));
    // Set explicitly because setChecked emits no toggled signal when the state is unchanged, and
    // the link must match the box either way.
    m_link->setBinaryFrames(SSCheck2->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Saving

bool Glowica::validate()
{
    // The checks run in the boxes' order and stop at the first failure, which gets the message and
    // the focus.
    Messenger &m = m_handOver.msg();
    const std::pair<QWidget *, const char *> filled[] = {
        {Text1, "Nie wprowadzono NUMERU FABRYCZNEGO - Popraw!"},
        {Text2, "Nie wprowadzono ŚWIADECTWA WZORCOWANIA - Popraw!"},
        {Text3, "Nie wprowadzono DATY WZORCOWANIA - Popraw!"},
        {Text4, "Nie wprowadzono PRODUCENTA - Popraw!"},
        {Combo1, "Nie wprowadzono PRĘDKOŚCI TRANSMISJI - Popraw!"},
        {Combo2, "Nie wprowadzono KONTROLI PARZYSTOŚCI - Popraw!"},
        {Combo3, "Nie wprowadzono LICZBY BITÓW DANYCH - Popraw!"},
        {Combo4, "Nie wprowadzono LICZBY BITÓW STOPU - Popraw!"},
    };
    for (const auto &[box, message] : filled)
        if (!RequireFilled(box, QString::fromUtf8(message), m))
            return false;
    if (!SprawdzLiczbe(Text9, QStringLiteral("Wartość OD ZNAKU nie jest liczbą - Popraw!"), m))
        return false;
    if (!SprawdzLiczbe(Text10, QStringLiteral("Wartość DO ZNAKU nie jest liczbą - Popraw!"), m))
        return false;
    // The port number goes into a whole-number field and names a port 1..255: anything else would
    // be dropped by the database while saving looked successful.
    const QString port = Text7->text().trimmed();
    // "3" gives 3.0, which passes if the port is valid. "2.5" fails because it is not whole. "abc"
    // becomes kNull and fails as well.
    const double number = isNumeric(port) ? static_cast<double>(NaLiczbe(port)) : kNull;
    if (isNull(number) || number != std::floor(number) || !portmapping::isValidPortNumber(static_cast<int>(number))) {
        m.beep();
        m.Komunikat(QStringLiteral("Numer portu COM musi być liczbą całkowitą od 1 do 255 - Popraw!"), 2, 16, kUwaga);
        Text7->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void Glowica::zapisz()
{
    if (!validate())
        return;

    // Check boxes are stored as 1 or 0.
    auto box = [](QAbstractButton *b) { return QVariant(b->isChecked() ? 1 : 0); };
    const std::pair<const char *, QVariant> typed[] = {
        {"NumerF", Text1->text()},       {"NumerW", Text2->text()},        {"DataW", Text3->text()},
        {"NazwaP", Text4->text()},       {"Predkosc", Combo1->currentText()}, {"Parzystosc", Combo2->currentText()},
        {"BitDanych", Combo3->currentText()}, {"BitStopu", Combo4->currentText()}, {"NumerCom", Text7->text()},
        {"StanRTS", box(SSCheck1)},      {"Sygnal", Text8->text()},        {"CzyCR", box(SSCheck4)},
        {"CzyLF", box(SSCheck3)},        {"CzyBitowo", box(SSCheck2)},     {"OdZnak", Text9->text()},
        {"DoZnak", Text10->text()},      {"CzyPrzez2", box(SSCheck5)},
    };
    // A value the field cannot hold keeps the stored one; the rest are stored in one edit, and
    // what was kept is said.
    Record values;
    QStringList refused;
    // A field with no definition is stored as given. A value Database::coerce refuses is left out
    // of `values`, and its reason is collected.
    for (const auto &[name, value] : typed) {
        const QString field = QLatin1String(name);
        const FieldDef *def = fieldDef(QStringLiteral("Glowica"), field);
        QString why;
        if (def && !Database::coerce(*def, value, &why))
            refused << why;
        else
            values.set(field, value);
    }
    QString error;
    // If the write fails, nothing else changes: no port test, no change to the globals, and the
    // window stays open.
    if (!m_settings.writeSettings(values, &error)) {
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano konfiguracji urządzenia pomiarowego.") + QLatin1Char('\r')
                                    + error,
                                2, 16, kUwaga);
        return;
    }
    if (!refused.isEmpty())
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano wartości (pozostają poprzednie):") + QLatin1Char('\r')
                                    + refused.join(QLatin1Char('\r')),
                                2, 16, kUwaga);

    const Record &s = m_settings.record;
    // The flag is read from the record as stored, after writeSettings().
    m_settings.ApplyDeviceDeviations = s.flag(QStringLiteral("CzyOdch"));
    m_settings.DeviceMenuEnabled = true;

    // The port check: the port named in the record must open.
    m_link->close();
    const int portNumber = static_cast<int>(s.integer(QStringLiteral("NumerCom"), 0));
    QString portError;
    // Without a portTester the port counts as not opened: the data source becomes 2 and the device
    // menu is disabled.
    const bool opened = m_settings.portTester ? m_settings.portTester(portNumber, &portError) : false;
    if (!opened) {
        m_handOver.msg().Komunikat(portmapping::unavailableText(portNumber, portError), 2, 16, kUwaga);
        m_settings.DataSource = 2;
        m_settings.DeviceMenuEnabled = false;
    } else {
        // The port globals come from the record as stored; the rest of the globals are the run's
        // own (data source and company name are stored only when the program ends).
        const int dataSource = m_settings.DataSource;
        const QString company = m_settings.CompanyName;
        const QString font = m_settings.PrintFontName;
        const bool apply = m_settings.ApplyDeviceDeviations;
        const bool rts = m_settings.RtsState;
        // The five values are copied before applySettingsGlobals() and put back after it, so they
        // are not changed here.
        m_settings.applySettingsGlobals();
        m_settings.DataSource = dataSource;
        m_settings.CompanyName = company;
        m_settings.PrintFontName = font;
        m_settings.ApplyDeviceDeviations = apply;
        m_settings.RtsState = rts;
    }
    // Closed again, so the link does not keep the port after the save.
    m_link->close();

    emit m_settings.menusChanged();
    // The notice comes only when the port opened (the menu stays enabled) and the data source is
    // not 1.
    if (m_settings.DataSource != 1 && m_settings.DeviceMenuEnabled)
        m_handOver.msg().Komunikat(
            QStringLiteral("Transmisja danych łączem RS powinna działać poprawnie. Jednak aby sprawdzać czujniki "
                           "elektronicznym urządzeniem pomiarowym, dokonaj zmian w ustawieniach ŹRÓDŁO DANYCH "
                           "POMIAROWYCH."),
            2, 16, QStringLiteral("Uwaga !"));
    done(QDialog::Accepted);
}

void Glowica::anuluj()
{
    // Cancel, Esc and a close by the window system all end the window as rejected, without a
    // question.
    done(QDialog::Rejected);
}

void Glowica::cancelAction()
{
    anuluj();
}

void Glowica::forcedCancel()
{
    anuluj();
}

// ---------------------------------------------------------------------------------------------
// Transmission test

bool Glowica::UstawCom()
{
    // Any open port is closed first, so every test starts from the typed settings.
    m_link->close();
    // Only the first character of the parity text is used, so a typed "E" or "Even" both give E.
    // The settings read, for example, "19200,E,8,1".
    const QString parity = Combo2->currentText().left(1);
    const QString settings = Combo1->currentText() + QLatin1Char(',') + parity + QLatin1Char(',')
                             + Combo3->currentText() + QLatin1Char(',') + Combo4->currentText();
    // Text that names no port gives no number; the open is then skipped, and the notice is shown.
    const std::optional<int> port = portmapping::portNumberFromText(Text7->text());
    QString error;
    const bool ok = port && m_link->open(*port, settings, &error);
    m_link->setBinaryFrames(SSCheck2->isChecked());
    if (!ok)
        m_handOver.msg().Komunikat(QStringLiteral("Problemy z ustawieniem portu Com. Prawdopodobnie przy tych "
                                               "ustawieniach, transmisja danych łączem RS będzie niemożliwa !"),
                                2, 16, kUwaga);
    return ok;
}

void Glowica::sprawdz()
{
    // The nested wait below keeps events flowing, so a second click would otherwise start a second
    // pulse.
    if (m_pulsing)
        return;
    UstawCom();
    if (SSCheck1->isChecked()) {
        // Optical coupling: a pulse on DTR makes the device read; nothing is sent.
        QPointer<Glowica> self(this);
        m_pulsing = true;
        m_link->setDtr(true);
        m_ticks = 0;
        QEventLoop wait;
        // Destruction ends the wait, so the loop cannot outlive the window.
        connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
        // With a 1 ms interval, ten ticks hold DTR high for at least about ten milliseconds;
        // actual timer resolution may stretch this.
        const auto tick = connect(Timer1, &QTimer::timeout, &wait, [this, &wait] {
            if (m_ticks >= 10)
                wait.quit();
        });
        Timer1->start();
        wait.exec();
        // After destruction, the window's members are gone, so nothing more is done.
        if (!self)
            return;
        disconnect(tick);
        m_link->setDtr(false);
        Timer1->stop();
        m_pulsing = false;
        return;
    }
    // The request is the typed text in Latin-1, plus CR and/or LF as ticked. An empty result sends
    // nothing.
    QByteArray request = Text8->text().toLatin1();
    if (SSCheck4->isChecked())
        request += reply::kCR;
    if (SSCheck3->isChecked())
        request += reply::kLF;
    if (!request.isEmpty())
        m_link->send(request);
}

void Glowica::showReply(const QByteArray &r)
{
    // In binary mode only the label shows the frame, and the list keeps its lines.
    if (SSCheck2->isChecked()) {
        Label2->setText(reply::binaryFrameText(r));
        return;
    }
    List1->clear();
    List1->addItems(reply::testDisplayLines(r));
    // The label shows the part of the reply between the typed positions; an empty box gives no
    // bound for that end.
    Label2->setText(reply::replyText(reply::cutForTest(r, positionFrom(Text9), positionFrom(Text10))));
}

// ---------------------------------------------------------------------------------------------
// Deviation table

void Glowica::WypG1()
{
    Grid1->clearSelection();
    // Dropping to zero rows first discards the old items before the grid is refilled.
    Grid1->setRowCount(0);
    Grid1->setRowCount(static_cast<int>(m_rows.size()));
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const deviations::Row &r = m_rows[static_cast<size_t>(i)];
        const QString texts[3] = {QString::number(i + 1), formatNumber(r.Wymiar, QStringLiteral("0.0000")),
                                  formatNumber(r.Odchylka, QStringLiteral("0.00"))};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // Lp is centred and the numbers are right-aligned. Dimensions are shown with four
            // decimals and deviations with two.
            item->setTextAlignment(c == 0 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
            Grid1->setItem(i, c, item);
        }
    }
    // A refilled grid has no clicked row.
    m_current = -1;
}

void Glowica::gridClick(int r)
{
    // Rows outside m_rows are ignored, so m_current is always a valid index or -1.
    if (r < 1 || r > static_cast<int>(m_rows.size()))
        return;
    m_current = r - 1;
}

void Glowica::gridDoubleClick(int r)
{
    if (r < 1 || r > static_cast<int>(m_rows.size()))
        return;
    m_current = r - 1;
    // Edit mode makes the next "Zapisz wiersz" change this row instead of adding one.
    m_editMode = true;
    const deviations::Row &row = m_rows[static_cast<size_t>(m_current)];
    Text5->setText(formatNumber(row.Wymiar, QStringLiteral("0.0000")));
    Text6->setText(formatNumber(row.Odchylka, QStringLiteral("0.00")));
}

void Glowica::zapiszWiersz()
{
    Messenger &m = m_handOver.msg();
    // Both boxes must hold numbers before anything is stored; the first that fails takes the
    // focus.
    if (!isNumeric(Text5->text())) {
        m.Komunikat(QStringLiteral("Niepoprawna wartość WYMIARU - Popraw !"), 2, 16, kUwaga);
        Text5->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!isNumeric(Text6->text())) {
        m.Komunikat(QStringLiteral("Niepoprawna wartość ODCHYŁKI - Popraw !"), 2, 16, kUwaga);
        Text6->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The values are kept as float, as the deviation rows hold them.
    const float wymiar = NaLiczbe(Text5->text());
    const float odchylka = NaLiczbe(Text6->text());
    QString error;
    if (m_editMode) {
        // Changing needs a row clicked since the grid was last filled (the edited row may have been
        // deleted). Said, and the next store adds the typed values as a new row.
        if (m_current < 0) {
            m.beep();
            m.Komunikat(QStringLiteral("Nie wskazano wiersza tablicy odchyłek do zmiany (wiersz zmienia się po "
                                       "dwukrotnym kliknięciu). Ponowne „Zapisz wiersz” dopisze nowy wiersz."),
                        2, 16, kUwaga);
            m_editMode = false;
            return;
        }
        deviations::Row &row = m_rows[static_cast<size_t>(m_current)];
        // The database changes first, and the row in memory is updated only when that succeeds.
        if (!deviations::change(m_db, row.rowId, wymiar, odchylka, &error)) {
            m.Komunikat(QStringLiteral("Nie zapisano wiersza tablicy odchyłek.") + QLatin1Char('\r') + error, 2, 16,
                        kUwaga);
            return;
        }
        row.Wymiar = wymiar;
        row.Odchylka = odchylka;
    } else {
        // The new row gets the id the database assigned, so later changes and deletes can find it.
        const std::optional<qint64> id = deviations::add(m_db, wymiar, odchylka, &error);
        if (!id) {
            m.Komunikat(QStringLiteral("Nie zapisano wiersza tablicy odchyłek.") + QLatin1Char('\r') + error, 2, 16,
                        kUwaga);
            return;
        }
        m_rows.push_back({*id, wymiar, odchylka});
    }
    // After a successful store, edit mode ends, the boxes are emptied, and the redraw resets
    // m_current.
    m_editMode = false;
    Text5->clear();
    Text6->clear();
    WypG1();
}

void Glowica::usunWiersz()
{
    // With no rows there is nothing to delete.
    if (m_rows.empty())
        return;
    Messenger &m = m_handOver.msg();
    // Deleting needs a row clicked since the grid was last filled.
    if (m_current < 0) {
        m.beep();
        return;
    }
    // An index beyond the rows is ignored, as is a missing click.
    if (m_current >= static_cast<int>(m_rows.size()))
        return;
    // The question names the row that goes.
    const auto &row = m_rows[static_cast<size_t>(m_current)];
    const QString question = QStringLiteral("Czy jesteś pewien, że usynąć ?") + QLatin1Char('\r')
                             + QStringLiteral("Wiersz %1: wymiar %2 mm, odchyłka %3 µm.")
                                   .arg(m_current + 1)
                                   .arg(formatNumber(row.Wymiar, QStringLiteral("0.0000")),
                                        formatNumber(row.Odchylka, QStringLiteral("0.00")));
    if (m.PytanieNIE(question, 2, 16, kUwaga) != Messenger::TAK)
        return;
    // The index must still be within m_rows when the row is removed from the database.
    if (m_current < 0 || m_current >= static_cast<int>(m_rows.size()))
        return;
    QString error;
    if (!deviations::remove(m_db, m_rows[static_cast<size_t>(m_current)].rowId, &error)) {
        m.Komunikat(QStringLiteral("Nie usunięto wiersza tablicy odchyłek.") + QLatin1Char('\r') + error, 2, 16,
                    kUwaga);
        return;
    }
    // The row is removed from memory only after the database removal succeeds.
    m_rows.erase(m_rows.begin() + m_current);
    // The deleted row's values must not come back with the next store: the boxes are emptied, and
    // a change (edit mode stays) needs a freshly clicked row, as after any refill of the grid.
    Text5->clear();
    Text6->clear();
    WypG1();
}

// ---------------------------------------------------------------------------------------------
// Company name and keys

void Glowica::nazwaFirmy()
{
    // Cancelling the prompt or leaving it empty keeps the current name. The name is set only in
    // the run settings.
    QString answer = m_settings.CompanyName;
    if (m_handOver.msg().prompt(QStringLiteral("Nazwa firmy"), QStringLiteral("Wprowadź"), answer) && !answer.isEmpty())
        m_settings.CompanyName = answer;
}

bool Glowica::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the frame itself (its caption, border or empty space, not a control in it).
    if (watched == SSFrame1_1 && event->type() == QEvent::MouseButtonDblClick) {
        const auto *me = static_cast<QMouseEvent *>(event);
        // childAt() finds no child when the click is on the frame's caption, border or empty
        // space.
        if (!SSFrame1_1->childAt(me->position().toPoint())) {
            nazwaFirmy();
            return true;
        }
    }
    // Every other event goes on to ModalForm.
    return ModalForm::eventFilter(watched, event);
}
