#pragma once

#include <QHostAddress>
#include <QString>

#include <expected>

// A phone's inbox as the user types it: host[:port], where the host is an IPv4 address, an IPv6
// address (in brackets when a port follows) or a host name. Kept in a canonical form, so the
// same phone typed twice is one entry with one device id.
class PhoneAddress
{
public:
    // The port when none is given.
    static constexpr quint16 kDefaultPort = 8421;

    enum class Problem { Empty, BadPort, BadHost };

    static std::expected<PhoneAddress, Problem> parse(const QString &text);

    // A literal address (an IPv6 one without brackets, with its scope), or a lower-case name.
    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }
    bool isLiteral() const { return !m_literal.isNull(); }
    const QHostAddress &literal() const { return m_literal; }
    // "192.0.2.8:8421", "[fe80::1%eth0]:8421", "phone.local:8421".
    QString text() const;
    // The id the phone is known by: made from the address, so it never equals an advertised id.
    QString deviceId() const;

    friend bool operator==(const PhoneAddress &a, const PhoneAddress &b)
    {
        return a.m_host == b.m_host && a.m_port == b.m_port;
    }

private:
    QString m_host;
    quint16 m_port = kDefaultPort;
    QHostAddress m_literal;
};
