/*
 * Reads this process's memory figures from the kernel's status text and turns them into a growth
 * figure. The constructor tries to reset the peak and takes a baseline, and growthBytes() later
 * subtracts that baseline from the peak it reads then.
 */
#include "support/PeakMemoryProbe.h"

#include <QByteArray>
#include <QFile>

namespace {

qint64 statusField(QByteArrayView name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // One read: the file is generated afresh on every open and read.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // The colon must follow the name directly, so a longer field name that only starts the
        // same way is passed over.
        if (!line.startsWith(name) || line.size() <= name.size() || line.at(name.size()) != ':')
            continue;
        // "VmRSS:   1234 kB" leaves the parts "1234" and "kB", and 1234 becomes 1263616 bytes.
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 kib = parts.value(0).toLongLong(&ok);
        return ok ? kib * 1024 : -1;
    }
    return -1;
}

} // namespace

PeakMemoryProbe::PeakMemoryProbe()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // "5" resets the high-water mark to the current resident size.
    m_exact = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1 && clearRefs.flush();
    clearRefs.close();
    // Without a reset the old peak is the baseline, because measuring from the current size would
    // count earlier growth as new.
    m_start = m_exact ? residentBytes() : peakResidentBytes();
}

qint64 PeakMemoryProbe::growthBytes() const
{
    const qint64 peak = peakResidentBytes();
    if (peak < 0 || m_start < 0)
        return -1;
    return std::max<qint64>(0, peak - m_start);
}

qint64 PeakMemoryProbe::residentBytes()
{
    return statusField("VmRSS");
}

qint64 PeakMemoryProbe::peakResidentBytes()
{
    return statusField("VmHWM");
}
