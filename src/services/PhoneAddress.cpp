/*
 * Turns typed text into a checked host and port, and that pair back into text and an id. parse()
 * first splits the input by its brackets and colons, then checks the port, then the host as IPv6,
 * dotted IPv4 or a name, and last stores one canonical spelling. text() and deviceId() build on
 * that spelling, so names that differ only in case, a trailing dot or an omitted default port give
 * the same id.
 */
#include "services/PhoneAddress.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

std::expected<quint16, PhoneAddress::Problem> parsePort(QStringView text)
{
    // At most five digits keep toInt() from overflowing, and the digit test shuts out signs and
    // spaces. Leading zeros pass: "00080" is port 80.
    if (text.isEmpty() || text.size() > 5 ||
        !std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::unexpected(PhoneAddress::Problem::BadPort);
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::unexpected(PhoneAddress::Problem::BadPort);
    return quint16(port);
}

// Qt reads "10.1" or "3232235777" as IPv4 addresses, as inet_aton does; a user who types them
// has almost certainly left something out.
bool looksNumeric(const QString &host)
{
    return std::ranges::all_of(host, [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); });
}

bool isHostName(const QString &host)
{
    // Non-ASCII names are checked in their ASCII (punycode) form.
    const QString ace = QString::fromLatin1(QUrl::toAce(host));
    if (ace.isEmpty() || ace.size() > 253)
        return false;
    // A label has one to 63 characters, 1 + 61 + 1 at the longest, with no hyphen at either end;
    // an empty one, as in "a..b", fails.
    static const QRegularExpression label(
        QStringLiteral("\\A[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?\\z"));
    const QStringList labels = ace.endsWith(u'.') ? ace.chopped(1).split(u'.') : ace.split(u'.');
    return std::ranges::all_of(labels, [](const QString &part) { return label.match(part).hasMatch(); });
}

} // namespace

std::expected<PhoneAddress, PhoneAddress::Problem> PhoneAddress::parse(const QString &text)
{
    const QString input = text.trimmed();
    if (input.isEmpty())
        return std::unexpected(Problem::Empty);
    // A URL or a path is not an address, whatever its colon seems to announce.
    if (input.contains(u'/'))
        return std::unexpected(Problem::BadHost);

    QString host;
    QStringView portText;
    bool hasPort = false;
    bool bracketed = false;
    if (input.startsWith(u'[')) {
        const qsizetype close = input.indexOf(u']');
        if (close < 0)
            return std::unexpected(Problem::BadHost);
        host = input.mid(1, close - 1);
        const QStringView rest = QStringView(input).sliced(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::unexpected(Problem::BadHost);
            portText = rest.sliced(1);
            hasPort = true;
        }
        bracketed = true;
    } else if (input.count(u':') == 1) {
        const qsizetype colon = input.indexOf(u':');
        host = input.first(colon);
        portText = QStringView(input).sliced(colon + 1);
        hasPort = true;
    } else {
        // No colon, or an IPv6 address without brackets (which can carry no port).
        host = input;
    }

    PhoneAddress address;
    // The port is checked before the host, so ":0" reports BadPort while ":80" reports BadHost.
    if (hasPort) {
        const auto port = parsePort(portText);
        if (!port)
            return std::unexpected(port.error());
        address.m_port = *port;
    }
    if (host.isEmpty())
        return std::unexpected(Problem::BadHost);

    QHostAddress literal;
    const bool isAddress = literal.setAddress(host);
    const bool isIPv6 = isAddress && literal.protocol() == QAbstractSocket::IPv6Protocol;
    if (bracketed || host.contains(u':')) {
        if (!isIPv6)
            return std::unexpected(Problem::BadHost);
    } else if (looksNumeric(host)) {
        static const QRegularExpression dotted(QStringLiteral("\\A\\d{1,3}(\\.\\d{1,3}){3}\\z"));
        if (!isAddress || !dotted.match(host).hasMatch())
            return std::unexpected(Problem::BadHost);
    } else if (!isHostName(host)) {
        return std::unexpected(Problem::BadHost);
    }

    // Numeric text that got here is a full IPv4 address; any other host that is not IPv6 stays a
    // name, even if setAddress() took it.
    if (isAddress && (isIPv6 || looksNumeric(host))) {
        address.m_literal = literal;
        address.m_host = literal.toString();
    } else {
        address.m_host = host.toLower();
        if (address.m_host.endsWith(u'.'))
            address.m_host.chop(1);
    }
    return address;
}

QString PhoneAddress::text() const
{
    const QString port = QString::number(m_port);
    // An IPv6 host has colons of its own, so brackets mark where the port starts and let parse()
    // read the result back.
    if (isLiteral() && m_literal.protocol() == QAbstractSocket::IPv6Protocol)
        return u'[' + m_host + QStringLiteral("]:") + port;
    return m_host + u':' + port;
}

QString PhoneAddress::deviceId() const
{
    return QStringLiteral("address:") + text();
}
