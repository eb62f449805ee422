/*
 * Draws a ring of eight fading spokes and keeps a widget repainting while it turns. paint() takes
 * the phase from clockMs() alone, so the timer does not advance the turn: it asks the target for
 * update(), and the target's own painting has to draw the spinner. setSpinning() and the event
 * filter both go through updateTimer(), which decides whether the timer runs. An icon from icon()
 * has no timer, so whatever shows it must be repainted for it to move.
 */
#include "views/ProgressSpinner.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpokes = 8;
constexpr int kTurnMs = 800;
// One repaint per spoke step is all the eye can see of the turn.
constexpr int kFrameMs = kTurnMs / kSpokes;

qint64 clockMs()
{
    // The lambda runs once, at the first call, so the timer has been started before elapsed()
    // reads it.
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

class SpinnerIconEngine : public QIconEngine
{
public:
    explicit SpinnerIconEngine(QColor color)
        : m_color(color)
    {}

    QIconEngine *clone() const override { return new SpinnerIconEngine(*this); }
    QString key() const override { return QStringLiteral("TolvaneSpinnerIconEngine"); }
    QString iconName() override { return QLatin1String(ProgressSpinner::kIconName); }
    bool isNull() override { return false; }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.6f);
        const int side = std::min(rect.width(), rect.height());
        // Centres the square: in a 40 by 20 rect the side is 20 and x moves in by 10.
        const QRectF square(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0,
                            side, side);
        ProgressSpinner::paint(*painter, square, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QSize deviceSize = (QSizeF(size) * scale).toSize();
        QPixmap pm(deviceSize.expandedTo(QSize(1, 1)));
        pm.fill(Qt::transparent);
        {
            QPainter painter(&pm);
            paint(&painter, QRect(QPoint(0, 0), pm.size()), mode, state);
        }
        // Set after painting: with the ratio in place earlier, the painter would take pm.size() as
        // logical units and draw too large. A 16 by 16 icon at scale 1.5 is painted as 24 by 24
        // pixels.
        pm.setDevicePixelRatio(scale);
        return pm;
    }

private:
    QColor m_color;
};

} // namespace

ProgressSpinner::ProgressSpinner(QWidget *target)
    : QObject(target)
    , m_target(target)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_target)
            m_target->update();
    });
    // Its widget also hears of its window being hidden or shown.
    if (m_target)
        m_target->installEventFilter(this);
}

void ProgressSpinner::setSpinning(bool spinning)
{
    if (spinning == m_isSpinning)
        return;
    m_isSpinning = spinning;
    updateTimer();
    if (m_target)
        m_target->update();
}

bool ProgressSpinner::isSpinning() const
{
    return m_isSpinning;
}

bool ProgressSpinner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateTimer();
    return QObject::eventFilter(watched, event);
}

void ProgressSpinner::updateTimer()
{
    const bool ticks = m_isSpinning && m_target && m_target->isVisible();
    // start() on a running timer would begin its interval again and hold back the next frame.
    if (ticks == m_timer->isActive())
        return;
    if (ticks)
        m_timer->start();
    else
        m_timer->stop();
}

QIcon ProgressSpinner::icon(const QColor &color)
{
    return QIcon(new SpinnerIconEngine(color));
}

void ProgressSpinner::paint(QPainter &painter, const QRectF &rect, const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    // Whole steps: 1250 ms on the clock is 450 ms into the turn, so spoke 4 leads.
    const int lead = int((clockMs() % kTurnMs) / kFrameMs);
    const QPointF centre = rect.center();
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    const qreal width = std::max(1.2, side * 0.11);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kSpokes; ++i) {
        // The leading spoke is darkest; the ones behind it fade out.
        const int age = (lead - i + kSpokes) % kSpokes;
        QColor spoke = color;
        // Age 0 keeps the full alpha, age 7 a fifth of it. With spoke 2 leading, spoke 1 has age 1
        // and spoke 3 has age 7.
        spoke.setAlphaF(color.alphaF() * float(1.0 - 0.8 * age / (kSpokes - 1)));
        painter.setPen(QPen(spoke, width, Qt::SolidLine, Qt::RoundCap));
        // Spoke 0 points up; y grows downwards, so a rising i goes clockwise.
        const qreal angle = 2.0 * M_PI * i / kSpokes - M_PI / 2.0;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // The round cap reaches half a width past the line's end. At side 20 the width is 2.2, the
        // line stops at 8.9 and the cap ends at 10, the square's edge.
        painter.drawLine(centre + direction * inner, centre + direction * (outer - width / 2.0));
    }
    painter.restore();
}
