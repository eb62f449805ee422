#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// A DNS-SD TXT record: its "key=value" strings in the order the responder reported them. Keys are
// compared without regard to ASCII case, and only the first entry of a key counts (RFC 6763 6.4).
class DnsSdTxtRecord
{
public:
    DnsSdTxtRecord() = default;
    explicit DnsSdTxtRecord(QList<QByteArray> entries);

    // The value of the first entry named key; empty for "key=" and for a bare "key", none when
    // the record has no such entry.
    std::optional<QByteArray> value(QByteArrayView key) const;
    const QList<QByteArray> &entries() const { return m_entries; }

    friend bool operator==(const DnsSdTxtRecord &, const DnsSdTxtRecord &) = default;

private:
    QList<QByteArray> m_entries;
};

// One resolved service instance as a browser reports it: what it is called, its TXT record, and
// where it listens. An IPv6 link-local address carries its interface as scope id.
struct DnsSdBrowseResult
{
    QString name;
    QString type;
    QString domain;
    DnsSdTxtRecord txtRecord;
    QString hostName;
    QHostAddress address;
    quint16 port = 0;

    friend bool operator==(const DnsSdBrowseResult &, const DnsSdBrowseResult &) = default;
};

Q_DECLARE_METATYPE(DnsSdBrowseResult)
