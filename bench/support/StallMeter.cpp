/*
 * Measures event-loop stalls by how late a repeating timer fires, each tick comparing the clock
 * with the previous one.
 */
#include "StallMeter.h"

StallMeter::StallMeter()
{
    m_timer.setInterval(1);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StallMeter::tick);
}

void StallMeter::start()
{
    m_longestGapNs = 0;
    m_clock.start();
    m_lastTickNs = 0;
    m_timer.start();
}

void StallMeter::stop()
{
    // Counts the stretch since the last tick, which a stall just before stopping would otherwise
    // hide.
    tick();
    m_timer.stop();
}

void StallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    m_longestGapNs = std::max(m_longestGapNs, now - m_lastTickNs);
    m_lastTickNs = now;
}
