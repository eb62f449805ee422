#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// How long the main thread goes without handling events: a 1 ms timer on it notes the longest gap
// between two of its ticks while running.
class StallMeter : public QObject
{
public:
    StallMeter();

    void start();
    void stop();
    // The longest gap between ticks, in milliseconds (1 when nothing stalled).
    double longestGapMs() const { return double(m_longestGapNs) / 1e6; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    qint64 m_longestGapNs = 0;
};
