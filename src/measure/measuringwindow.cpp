#include "measure/measuringwindow.h"

#include "app/appstate.h"
#include "measure/pomiarinne.h"
#include "measure/pomiary.h"
#include "measure/pomklaw.h"
#include "measure/progressbar.h"
#include "ui/komuwagafrm.h"
#include "core/numbers.h"

#include <QGroupBox>

MeasuringWindow::MeasuringWindow(AppState &state, const QString &name, const QString &caption, double widthTw,
                                 double heightTw, QWidget *parent)
    : ModalForm(state, name, caption, widthTw, heightTw, parent)
{
    m_N = qMax(0, m_state.LastPointIndex);
    m_barColour = barColourUp();
    m_state.UpErrors.assign(std::size_t(m_N) + 1, kNull);
    m_state.DownErrors.assign(std::size_t(m_N) + 1, kNull);
}

MeasuringWindow::~MeasuringWindow()
{
    delete m_pomiarInne.data();
}

PomiarInne *MeasuringWindow::pomiarInne() const { return m_pomiarInne.data(); }

double MeasuringWindow::nominalValue(int i) const
{
    const double skok = m_state.currentGauge ? m_state.currentGauge->num(QStringLiteral("Skok")) : kNull;
    return (isNull(skok) ? 0.0 : skok) * i / 1000.0;
}

QString MeasuringWindow::nominalText(int i) const
{
    return formatNumber(nominalValue(i), QStringLiteral("#0.00"));
}

QFont MeasuringWindow::boldFont(double size)
{
    QFont f = komUwagaFont(size);
    f.setBold(true);
    return f;
}

void MeasuringWindow::placeBarAndFrame(double frameWidth, double frameHeight)
{
    SSPanel1 = place(new BarSurface, 90, 75, 465, 2205);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));

    SSFrame1 = place(new QGroupBox, 660, 30, frameWidth, frameHeight);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    SSFrame1->setFont(boldFont(9.75));
}

void MeasuringWindow::setFrameCaption(const QString &caption, const QColor &colour)
{
    SSFrame1->setTitle(caption);
    // The group box draws its title in one of these roles depending on the style.
    QPalette p = SSFrame1->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    SSFrame1->setPalette(p);
}

void MeasuringWindow::drawBar(int point)
{
    // A series of a single point (N = 0) has no fraction to show.
    if (m_N > 0)
        RysBar(*SSPanel1, double(point) / m_N, m_barColour);
}

void MeasuringWindow::finishSeries()
{
    m_state.DialogAccepted = true;
    m_state.ErrorResults = ObliczBledy(m_state.UpErrors, m_state.DownErrors, m_state.evalParams());
    hide();
    if (m_state.CurrentSeries == 1) {
        delete m_pomiarInne.data();
        m_pomiarInne = new PomiarInne(m_state, parentWidget());
        m_pomiarInne->exec();
    }
}

void MeasuringWindow::interrupt()
{
    m_state.DialogAccepted = false;
    hide();
}

MeasuringWindow *createMeasuringWindow(AppState &state, QWidget *parent)
{
    if (state.DataSource == 1)
        return new Pomiary(state, parent);
    return new PomKlaw(state, parent);
}
