#pragma once

#include <QtGlobal>

// How far this process's peak resident memory rises while the probe lives (Linux, /proc/self).
// The kernel's high-water mark is reset to the current size at the start, so an earlier peak in
// the same process does not hide a new one; where the kernel refuses the reset, only growth past
// the earlier peak is seen, and exact() says so.
class PeakMemoryProbe
{
public:
    PeakMemoryProbe();

    // The peak since the start minus the resident size at the start, in bytes; -1 when unreadable.
    qint64 growthBytes() const;
    bool exact() const { return m_exact; }

    // VmRSS and VmHWM of /proc/self/status in bytes; -1 when unreadable.
    static qint64 residentBytes();
    static qint64 peakResidentBytes();

private:
    qint64 m_start = -1;
    bool m_exact = false;
};
