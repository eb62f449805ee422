/*
 * Tests how phones entered by address are pinged, listed as devices, remembered in the settings
 * and dropped again. The fake sender's pingScript decides which addresses answer, a local function
 * replaces name lookup, and the results are read from the discovery service and the settings.
 * init() runs before each test and resets what they share. Each test makes its list locally, so no
 * list lives on when init() replaces the services.
 */
#include "services/ManualPhoneList.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "services/DeviceDiscoveryService.h"
#include "support/FakeDnsSdBrowser.h"
#include "support/FakeMomentSender.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// "phone.lan" stands for two addresses, of which the phone answers on the second; nothing else
// resolves.
QCoro::Task<QList<QHostAddress>> resolve(QString host)
{
    // Matches lower case only, so "Phone.LAN" is found only if the list lowers the name before
    // asking.
    if (host == u"phone.lan"_s)
        co_return QList<QHostAddress>{QHostAddress(u"192.0.2.19"_s), QHostAddress(u"192.0.2.20"_s)};
    co_return QList<QHostAddress>{};
}

const SyncedPolishConfig kAnswer{PolishLevel::Moderate, PersonalStyle::Default};

// The phone answers the ping at these addresses only.
std::function<std::optional<SyncedPolishConfig>(const Endpoint &)> answersAt(QStringList addresses)
{
    return [addresses](const Endpoint &to) -> std::optional<SyncedPolishConfig> {
        if (addresses.contains(to.address.toString()))
            return kAnswer;
        return std::nullopt;
    };
}

// Handles events until the coroutine has finished, then returns its result.
template <typename T> T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class ManualPhoneListTest : public QObject
{
    Q_OBJECT
private:
    // One directory serves all tests, so the settings file outlives each of them; init() therefore
    // removes the stored phones.
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    FakeMomentSender m_sender;
    FakeDnsSdBrowser::Factory m_browsers;
    std::unique_ptr<DeviceDiscoveryService> m_discovery;

    // Each call reads the stored phones anew, so a second list shows what a restart would find.
    std::unique_ptr<ManualPhoneList> makeList()
    {
        return std::make_unique<ManualPhoneList>(*m_settings, m_sender, *m_discovery, &resolve);
    }

    // Empty when the key was never written, which differs from a stored "[]".
    std::optional<QByteArray> stored() const { return m_settings->data(StoredSettings::manualPhones.key()); }

private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<Settings>(m_dir.filePath(u"settings.ini"_s));
        m_settings->remove(StoredSettings::manualPhones.key());
        m_sender.pingCalls.clear();
        m_sender.pingScript = answersAt({u"192.0.2.8"_s, u"192.0.2.20"_s, u"2001:db8::5"_s});
        m_discovery = std::make_unique<DeviceDiscoveryService>(m_browsers.function());
    }

    void add_listsTheAnsweringPhoneAndRemembersIt()
    {
        auto list = makeList();
        const auto added = await(list->add(u"192.0.2.8:9000"_s));
        QVERIFY(added.has_value());
        // The id is built from the address with its port; remove() takes the same id.
        QCOMPARE(added->id, u"address:192.0.2.8:9000"_s);
        QCOMPARE(added->name, u"192.0.2.8:9000"_s);
        QCOMPARE(added->serviceName, u"192.0.2.8:9000"_s);
        QVERIFY(added->isEnteredByHand);
        QCOMPARE(added->endpoint, (Endpoint{u"192.0.2.8"_s, QHostAddress(u"192.0.2.8"_s), 9000}));
        QCOMPARE(m_sender.pingCalls.size(), 1);

        QCOMPARE(m_discovery->devices().size(), 1);
        QCOMPARE(m_discovery->devices().first().id, added->id);
        QVERIFY(m_discovery->devices().first().isEnteredByHand);
        QCOMPARE(stored(), std::optional<QByteArray>(R"(["192.0.2.8:9000"])"));

        // The same phone typed again is one entry.
        QVERIFY(await(list->add(u" 192.0.2.8:9000 "_s)).has_value());
        QCOMPARE(list->addresses().size(), 1);
        QCOMPARE(m_discovery->devices().size(), 1);
    }

    void addName_resolvesAndTriesEachAddress()
    {
        auto list = makeList();
        const auto added = await(list->add(u"Phone.LAN"_s));
        QVERIFY(added.has_value());
        // The name is lowered, and port 8421 is filled in because none was typed.
        QCOMPARE(added->id, u"address:phone.lan:8421"_s);
        // Known by its name, so trust follows the name when the address changes.
        QCOMPARE(added->endpoint, (Endpoint{u"phone.lan"_s, QHostAddress(u"192.0.2.20"_s), 8421}));
        QCOMPARE(m_sender.pingCalls.size(), 2);
    }

    void add_badInputChangesNothing_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << u"请输入手机的地址"_s;
        QTest::newRow("port out of range") << u"192.0.2.8:70000"_s << u"端口须是 1 到 65535 之间的数字"_s;
        QTest::newRow("not an address") << u"192.0.2"_s << u"这不是有效的 IP 地址或主机名"_s;
        QTest::newRow("name that does not resolve")
            << u"nowhere.lan"_s << u"找不到名为「nowhere.lan」的主机"_s;
        QTest::newRow("no phone there")
            << u"192.0.2.9"_s
            << u"192.0.2.9:8421 没有像手机那样应答，请核对地址和端口，并让「Tolvane」保持在前台"_s;
    }
    void add_badInputChangesNothing()
    {
        QFETCH(QString, input);
        QFETCH(QString, message);
        auto list = makeList();
        // Counts signals, so a device that was listed and taken back at once would show up too.
        QSignalSpy devices(m_discovery.get(), &DeviceDiscoveryService::devicesChanged);
        const auto added = await(list->add(input));
        QVERIFY(!added.has_value());
        QCOMPARE(added.error(), message);
        QVERIFY(list->addresses().isEmpty());
        QVERIFY(devices.isEmpty());
        // Not even an empty list may be written.
        QVERIFY(!stored().has_value());
    }

    void launch_listsRememberedPhonesOnceTheyAnswer()
    {
        // The last entry has no valid port and is skipped, which leaves two of the three.
        m_settings->setData(StoredSettings::manualPhones.key(),
                            R"(["192.0.2.8:9000","[2001:db8::5]:8421","bad:x"])");
        auto list = makeList();
        QCOMPARE(list->addresses().size(), 2);
        // Remembered phones are not shown as devices until a ping has been answered.
        QVERIFY(m_discovery->devices().isEmpty());
        list->start();
        QTRY_COMPARE(m_discovery->devices().size(), 2);

        // A phone that stops answering goes after two missed pings in a row, not after one.
        m_sender.pingScript = answersAt({u"2001:db8::5"_s});
        list->checkAll();
        QCoreApplication::processEvents();
        QCOMPARE(m_discovery->devices().size(), 2);
        list->checkAll();
        QTRY_COMPARE(m_discovery->devices().size(), 1);
        QCOMPARE(m_discovery->devices().first().name, u"[2001:db8::5]:8421"_s);
        QVERIFY(!list->isAnswering(list->addresses().first()));
        // It stays remembered, to be listed again when it answers.
        QCOMPARE(list->addresses().size(), 2);
    }

    void remove_unlistsAndForgets()
    {
        auto list = makeList();
        const auto added = await(list->add(u"192.0.2.8"_s));
        QVERIFY(added);
        // An unknown id is reported with false and leaves the entry alone.
        QVERIFY(!list->remove(u"address:192.0.2.99:8421"_s));
        QVERIFY(list->remove(added->id));
        QVERIFY(m_discovery->devices().isEmpty());
        QVERIFY(list->addresses().isEmpty());
        // Removing the last phone stores an empty list and does not delete the key.
        QCOMPARE(stored(), std::optional<QByteArray>("[]"));
        QVERIFY(makeList()->addresses().isEmpty());
    }

    void rescan_keepsTheEnteredPhones()
    {
        auto list = makeList();
        m_discovery->start();
        QVERIFY(await(list->add(u"192.0.2.8"_s)));
        // The phone was entered and not found by browsing, so the end of browsing must leave it
        // listed.
        m_discovery->stop();
        QCOMPARE(m_discovery->devices().size(), 1);
    }
};

QTEST_GUILESS_MAIN(ManualPhoneListTest)
#include "ManualPhoneListTest.moc"
