/*
 * Implements the base that both measuring windows build on. The constructor sizes the selection's
 * upward and downward error arrays to N + 1 null entries. drawBar and setFrameCaption keep the
 * progress bar and frame in step with the series, and finishSeries or interrupt hands the outcome
 * back through DialogAccepted. A subclass must call placeBarAndFrame before drawBar or
 * setFrameCaption, because both use SSPanel1 and SSFrame1.
 */
#include "measure/measuringwindow.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "measure/pomiarinne.h"
#include "measure/pomiary.h"
#include "measure/pomklaw.h"
#include "measure/progressbar.h"
#include "ui/komuwagafrm.h"
#include "core/numbers.h"

#include <QGroupBox>

MeasuringWindow::MeasuringWindow(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, const QString &name, const QString &caption, double widthTw,
                                 double heightTw, QWidget *parent)
    : ModalForm(handOver, name, caption, widthTw, heightTw, parent), m_db(db), m_handOver(handOver), m_settings(settings), m_sel(sel)
{
    // A negative LastPointIndex is clamped to 0, so each array has at least one slot;
    // LastPointIndex 10 gives N = 10 and 11 slots per direction.
    m_N = qMax(0, m_sel.LastPointIndex);
    m_barColour = barColourUp();
    m_sel.UpErrors.assign(std::size_t(m_N) + 1, kNull);
    m_sel.DownErrors.assign(std::size_t(m_N) + 1, kNull);
}

MeasuringWindow::~MeasuringWindow()
{
    delete m_pomiarInne.data();
}

PomiarInne *MeasuringWindow::pomiarInne() const { return m_pomiarInne.data(); }

double MeasuringWindow::nominalValue(int i) const
{
    const double skok = m_sel.currentGauge ? m_sel.currentGauge->num(QStringLiteral("Skok")) : kNull;
    // With no current gauge or a null step, every nominal value is 0. With a step of 5, point 4
    // gives 5 * 4 / 1000 = 0.02.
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

// Point 5 of N = 10 fills half the bar.
void MeasuringWindow::drawBar(int point)
{
    // A series of a single point (N = 0) has no fraction to show.
    if (m_N > 0)
        RysBar(*SSPanel1, double(point) / m_N, m_barColour);
}

void MeasuringWindow::finishSeries()
{
    m_handOver.DialogAccepted = true;
    // The evaluation runs before hide, so ErrorResults is set whichever window the opener resumes
    // from.
    m_sel.ErrorResults = ObliczBledy(m_sel.UpErrors, m_sel.DownErrors, m_sel.evalParams(m_settings.record));
    hide();
    if (m_sel.CurrentSeries == 1) {
        // Any window left from an earlier first series is deleted before the new one is made. The
        // QPointer reads null if that window is already gone.
        delete m_pomiarInne.data();
        m_pomiarInne = new PomiarInne(m_db, m_handOver, m_sel, parentWidget());
        m_pomiarInne->exec();
    }
}

void MeasuringWindow::interrupt()
{
    m_handOver.DialogAccepted = false;
    hide();
}

MeasuringWindow *createMeasuringWindow(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent)
{
    // Any DataSource other than 1 gets the keyboard window.
    if (settings.DataSource == 1)
        return new Pomiary(db, handOver, settings, sel, parent);
    return new PomKlaw(db, handOver, settings, sel, parent);
}
