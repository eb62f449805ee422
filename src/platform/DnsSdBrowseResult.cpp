/*
 * Looks up a TXT record's values by scanning its raw entries in order on each call.
 */
#include "platform/DnsSdBrowseResult.h"

#include <utility>

DnsSdTxtRecord::DnsSdTxtRecord(QList<QByteArray> entries)
    : m_entries(std::move(entries))
{}

std::optional<QByteArray> DnsSdTxtRecord::value(QByteArrayView key) const
{
    if (key.isEmpty())
        return std::nullopt;
    for (const QByteArray &entry : m_entries) {
        // Only the first equals sign separates: "a=b=c" has key "a" and value "b=c". With none,
        // the whole entry is the key.
        const qsizetype equals = entry.indexOf('=');
        const QByteArrayView entryKey = QByteArrayView(entry).first(equals < 0 ? entry.size() : equals);
        // An entry that starts with "=" has no key and is ignored.
        if (entryKey.isEmpty() || entryKey.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        return equals < 0 ? QByteArray() : entry.sliced(equals + 1);
    }
    return std::nullopt;
}
