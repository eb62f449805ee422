/*
 * Feeds typed phone addresses to the parser and checks both outcomes: an address with one
 * canonical text, or the problem that made the input unacceptable. One table pairs accepted inputs
 * with the text expected back and whether the host is an IP literal, and another pairs refused
 * inputs with their problem. The device id is built from the canonical text, so different
 * spellings of an address must come out equal.
 */
#include "services/PhoneAddress.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Test data columns carry their values in a QVariant, which has to know the enum as a type.
Q_DECLARE_METATYPE(PhoneAddress::Problem)

class PhoneAddressTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_givesCanonicalTextAndId_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("literal");
        QTest::newRow("ipv4 with port") << u"192.0.2.8:9000"_s << u"192.0.2.8:9000"_s << true;
        // Surrounding spaces are dropped, and a missing port becomes 8421.
        QTest::newRow("ipv4, default port") << u" 192.0.2.8 "_s << u"192.0.2.8:8421"_s << true;
        QTest::newRow("ipv6 in brackets") << u"[::1]:9000"_s << u"[::1]:9000"_s << true;
        QTest::newRow("ipv6 in brackets, default port")
            << u"[2001:DB8::5]"_s << u"[2001:db8::5]:8421"_s << true;
        // Without brackets every colon belongs to the address, so the default port applies. The
        // zero groups shrink to "::" and brackets are added.
        QTest::newRow("ipv6 without brackets") << u"2001:db8:0:0::5"_s << u"[2001:db8::5]:8421"_s << true;
        QTest::newRow("ipv6 link-local with scope")
            << u"[fe80::1%eth0]:80"_s << u"[fe80::1%eth0]:80"_s << true;
        QTest::newRow("name") << u"Phone.Local:8421"_s << u"phone.local:8421"_s << false;
        // The trailing dot of a fully qualified name is dropped, so both spellings give the same
        // text and id.
        QTest::newRow("name, trailing dot") << u"localhost.:1"_s << u"localhost:1"_s << false;
        QTest::newRow("name, default port") << u"localhost"_s << u"localhost:8421"_s << false;
        // The upper bound is inclusive; 65536 is refused in the other table.
        QTest::newRow("highest port") << u"h:65535"_s << u"h:65535"_s << false;
    }
    void parse_givesCanonicalTextAndId()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(bool, literal);
        const auto address = PhoneAddress::parse(input);
        QVERIFY(address.has_value());
        QCOMPARE(address->text(), text);
        QCOMPARE(address->isLiteral(), literal);
        QCOMPARE(address->deviceId(), u"address:"_s + text);
    }

    void parse_refusesBadInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<PhoneAddress::Problem>("problem");
        QTest::newRow("empty") << QString() << PhoneAddress::Problem::Empty;
        QTest::newRow("blank") << u"  \t"_s << PhoneAddress::Problem::Empty;
        QTest::newRow("port 0") << u"192.0.2.8:0"_s << PhoneAddress::Problem::BadPort;
        QTest::newRow("port too high") << u"192.0.2.8:65536"_s << PhoneAddress::Problem::BadPort;
        QTest::newRow("port not a number") << u"phone:http"_s << PhoneAddress::Problem::BadPort;
        QTest::newRow("port empty") << u"phone:"_s << PhoneAddress::Problem::BadPort;
        // Number parsers commonly accept a leading sign, so digits have to be insisted on
        // separately.
        QTest::newRow("port signed") << u"phone:+80"_s << PhoneAddress::Problem::BadPort;
        QTest::newRow("bracketed port out of range") << u"[::1]:99999"_s << PhoneAddress::Problem::BadPort;
        QTest::newRow("no host") << u":8421"_s << PhoneAddress::Problem::BadHost;
        // Some resolvers read this short form as 10.0.0.1. Here it is refused, and it does not
        // pass as a host name either.
        QTest::newRow("short ipv4") << u"10.1"_s << PhoneAddress::Problem::BadHost;
        QTest::newRow("ipv4 out of range") << u"192.0.2.256"_s << PhoneAddress::Problem::BadHost;
        QTest::newRow("bad ipv6") << u"[::g]:80"_s << PhoneAddress::Problem::BadHost;
        QTest::newRow("unclosed bracket") << u"[::1:80"_s << PhoneAddress::Problem::BadHost;
        // Brackets are for IPv6 only, even though the address inside is a valid one.
        QTest::newRow("ipv4 in brackets") << u"[192.0.2.8]:80"_s << PhoneAddress::Problem::BadHost;
        QTest::newRow("space in name") << u"my phone:80"_s << PhoneAddress::Problem::BadHost;
        // Reported as a bad host, although no number follows the first colon, whereas "phone:http"
        // is a bad port.
        QTest::newRow("url") << u"http://phone/"_s << PhoneAddress::Problem::BadHost;
        QTest::newRow("empty label") << u"a..b"_s << PhoneAddress::Problem::BadHost;
    }
    void parse_refusesBadInput()
    {
        QFETCH(QString, input);
        QFETCH(PhoneAddress::Problem, problem);
        const auto address = PhoneAddress::parse(input);
        // Comes first because error() may be read only when there is no value.
        QVERIFY(!address.has_value());
        QCOMPARE(address.error(), problem);
    }

    void sameAddressTypedTwoWays_isOneEntry()
    {
        QCOMPARE(*PhoneAddress::parse(u"[0:0::1]"_s), *PhoneAddress::parse(u"::1"_s));
        QCOMPARE(*PhoneAddress::parse(u"PHONE:8421"_s), *PhoneAddress::parse(u"phone"_s));
    }
};

QTEST_GUILESS_MAIN(PhoneAddressTest)
#include "PhoneAddressTest.moc"
