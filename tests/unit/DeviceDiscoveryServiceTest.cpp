/*
 * Drives DeviceDiscoveryService with fake browsers, so no network or mDNS daemon takes part. A
 * test hands the service a factory function, calls start(), and then plays the daemon itself by
 * reporting states and result sets on the newest fake browser. The service turns these reports
 * into its browsing flag, a sorted device list and a selection, which are read back through
 * getters or counted with signal spies. start() has to come first, because the browser that does
 * the reporting is not made until then.
 */
#include "services/DeviceDiscoveryService.h"

#include "support/FakeDnsSdBrowser.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using State = DnsSdBrowser::State;

namespace {

// Keeps the order of the list, so comparing the result with an expected list checks the sorting as
// well as the contents.
QStringList names(const QList<DiscoveredDevice> &devices)
{
    QStringList result;
    for (const DiscoveredDevice &device : devices)
        result.append(device.name);
    return result;
}

// Gives each result an id made of the hex form of its name, so names that differ only in case stay
// separate devices: "phone" starts with 70 and "Phone" with 50.
QList<DnsSdBrowseResult> resultsNamed(const QStringList &names)
{
    QList<DnsSdBrowseResult> results;
    for (const QString &name : names)
        results.append(FakeDnsSdBrowser::result(name, name.toUtf8().toHex()));
    return results;
}

} // namespace

class DeviceDiscoveryServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The default locale belongs to the whole process, so it is put back after each test and data
    // row. Otherwise the last locale set by devices_sortInFinderOrder would leak into later tests.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void start_twice_makesOneBrowserForTheInboxType()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        QVERIFY(!service.isBrowsing());
        // The constructor makes no browser; that waits for start().
        QVERIFY(factory.browsers().isEmpty());

        service.start();
        service.start();
        // One entry in the list covers two things: the type asked for, and that the second start()
        // did not ask the factory again.
        QCOMPARE(factory.requestedTypes(), QStringList{QStringLiteral("_tolvane-inbox._tcp")});
        QVERIFY(factory.last()->isStarted());
    }

    // Each row is a sequence reported in order, and only the flag after the last state is
    // compared.
    void isBrowsing_followsBrowserState_data()
    {
        QTest::addColumn<QList<State>>("states");
        QTest::addColumn<bool>("expected");
        QTest::newRow("setup") << QList{State::Setup} << false;
        QTest::newRow("ready") << QList{State::Ready} << true;
        // Setup does not turn a running scan off, unlike Waiting, Failed and Cancelled in the rows
        // below.
        QTest::newRow("setup after ready changes nothing") << QList{State::Ready, State::Setup} << true;
        QTest::newRow("daemon away") << QList{State::Ready, State::Waiting} << false;
        QTest::newRow("daemon back") << QList{State::Ready, State::Waiting, State::Ready} << true;
        QTest::newRow("failed") << QList{State::Ready, State::Failed} << false;
        QTest::newRow("cancelled") << QList{State::Ready, State::Cancelled} << false;
    }
    void isBrowsing_followsBrowserState()
    {
        QFETCH(QList<State>, states);
        QFETCH(bool, expected);
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        for (State state : states)
            factory.last()->reportState(state);
        QCOMPARE(service.isBrowsing(), expected);
    }

    // A failed browser is still held by the service, so start() sees a scan in place and does
    // nothing. stop() lets go of it, and the next start() asks the factory for a second browser.
    void failedBrowser_blocksStartUntilStop()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        factory.last()->reportState(State::Ready);
        factory.last()->reportState(State::Failed);
        QVERIFY(!service.isBrowsing());

        service.start();
        QCOMPARE(factory.browsers().size(), 1);

        service.stop();
        service.start();
        QCOMPARE(factory.browsers().size(), 2);
        factory.last()->reportState(State::Ready);
        QVERIFY(service.isBrowsing());
    }

    void deviceId_comesFromTxtOrFullName_data()
    {
        QTest::addColumn<QList<QByteArray>>("txt");
        QTest::addColumn<QString>("expected");
        // Without a usable deviceId the id is the full service name: instance, type and domain
        // joined by dots.
        const QString fallback = QStringLiteral("Anna’s iPhone._tolvane-inbox._tcp.local");
        QTest::newRow("deviceId") << QList<QByteArray>{"v=1", "deviceId=9F2C-11"}
                                  << QStringLiteral("9F2C-11");
        // TXT keys are matched without regard to case.
        QTest::newRow("key in another case")
            << QList<QByteArray>{"DEVICEID=9F2C-11"} << QStringLiteral("9F2C-11");
        // The entry is split at its first equals sign, so "deviceId=a=b c" has the value "a=b c",
        // with the second sign and the space kept.
        QTest::newRow("value kept verbatim")
            << QList<QByteArray>{"deviceId=a=b c"} << QStringLiteral("a=b c");
        // With the key present twice, the earlier entry wins, even though its spelling differs
        // from the later one.
        QTest::newRow("first of two entries")
            << QList<QByteArray>{"deviceid=first", "deviceId=second"} << QStringLiteral("first");
        QTest::newRow("no TXT entries") << QList<QByteArray>{} << fallback;
        QTest::newRow("no deviceId") << QList<QByteArray>{"v=1", "device=9F2C"} << fallback;
        QTest::newRow("empty value") << QList<QByteArray>{"deviceId="} << fallback;
        QTest::newRow("key without value") << QList<QByteArray>{"deviceId"} << fallback;
        // The first matching entry decides even when its value is empty. The search does not go on
        // to "later"; the id falls back to the full name.
        QTest::newRow("first entry empty") << QList<QByteArray>{"deviceId=", "deviceId=later"} << fallback;
        // The bytes FF and FE occur nowhere in valid UTF-8, so the value cannot be decoded and is
        // dropped as a whole rather than patched with replacement characters.
        QTest::newRow("not UTF-8") << QList<QByteArray>{"deviceId=\xff\xfe"} << fallback;
        // Split at the first equals sign, this entry has an empty key, and the "deviceId" after
        // the sign is part of the value.
        QTest::newRow("entry without key") << QList<QByteArray>{"=deviceId=x"} << fallback;
    }
    void deviceId_comesFromTxtOrFullName()
    {
        QFETCH(QList<QByteArray>, txt);
        QFETCH(QString, expected);
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        DnsSdBrowseResult result = FakeDnsSdBrowser::result(QStringLiteral("Anna’s iPhone"));
        // Replaces the TXT record wholesale, so the id can come from nothing but the row's entries
        // or the full name.
        result.txtRecord = DnsSdTxtRecord(txt);
        factory.last()->reportResults({result});

        QCOMPARE(service.devices().size(), 1);
        const DiscoveredDevice &device = service.devices().first();
        QCOMPARE(device.id, expected);
        QCOMPARE(device.name, QStringLiteral("Anna’s iPhone"));
        // The extra parentheses keep the commas inside the braces from being read as separators
        // between macro arguments.
        QCOMPARE(device.endpoint, (Endpoint{result.hostName, result.address, result.port}));
    }

    void devices_sortInFinderOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("advertised");
        QTest::addColumn<QStringList>("expected");
        const QStringList mixed{QStringLiteral("iPhone 10"), QStringLiteral("Bob"),
                                QStringLiteral("iPhone 9"), QStringLiteral("alice"),
                                QStringLiteral("iPad 2")};
        // Plain code-unit order would put "Bob" before "alice" and "iPhone 10" before "iPhone 9".
        // The expected order ignores case and compares digits as numbers, so 9 comes before 10.
        const QStringList sorted{QStringLiteral("alice"), QStringLiteral("Bob"), QStringLiteral("iPad 2"),
                                 QStringLiteral("iPhone 9"), QStringLiteral("iPhone 10")};
        // The same input must give the same order in each locale; the list may not depend on the
        // user's language settings.
        for (const char *locale : {"C", "en_US", "de_DE", "zh_CN"})
            QTest::addRow("%s", locale) << QString::fromLatin1(locale) << mixed << sorted;
        QTest::newRow("digit runs by value")
            << QStringLiteral("C") << QStringList{QStringLiteral("Phone 100"), QStringLiteral("Phone 20")}
            << QStringList{QStringLiteral("Phone 20"), QStringLiteral("Phone 100")};
        // Names that differ only in case count as equal and keep the order in which they were
        // advertised. This row and its mirror image below can both pass only with a stable sort.
        QTest::newRow("case only, stays in order")
            << QStringLiteral("C") << QStringList{QStringLiteral("phone"), QStringLiteral("Phone")}
            << QStringList{QStringLiteral("phone"), QStringLiteral("Phone")};
        QTest::newRow("case only, other order")
            << QStringLiteral("C") << QStringList{QStringLiteral("Phone"), QStringLiteral("phone")}
            << QStringList{QStringLiteral("Phone"), QStringLiteral("phone")};
    }
    void devices_sortInFinderOrder()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, advertised);
        QFETCH(QStringList, expected);
        // Set before the service exists, so the row's locale applies whether it is read at
        // construction or while sorting.
        QLocale::setDefault(QLocale(locale));
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        factory.last()->reportResults(resultsNamed(advertised));
        QCOMPARE(names(service.devices()), expected);
    }

    // Two services may carry the same device id. Neither is dropped from the list, and looking up
    // the selected id returns the first match in sorted order.
    void sameDeviceIdTwice_bothListed_selectedDeviceIsFirst()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        factory.last()->reportResults({FakeDnsSdBrowser::result(QStringLiteral("Zed"), "same", 1),
                                       FakeDnsSdBrowser::result(QStringLiteral("Amy"), "same", 2)});
        QCOMPARE(names(service.devices()), (QStringList{QStringLiteral("Amy"), QStringLiteral("Zed")}));
        // The two differ in name and port and still compare equal, so equality of devices cannot
        // be used to notice a rename or a moved port.
        QCOMPARE(service.devices().at(0), service.devices().at(1));

        service.setSelectedDeviceId(QStringLiteral("same"));
        // Port 2 is Amy's. Zed was reported first, but Amy sorts first, and the sorted list is
        // what the lookup walks.
        QCOMPARE(service.selectedDevice()->endpoint.port, quint16(2));
    }

    void selectionCheck_picksTheServiceThatPasses()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        // The check narrows the lookup among devices that share the selected id. Zed passes, so
        // port 1 is chosen although Amy stands first in the list.
        service.setSelectionCheck(
            [](const DiscoveredDevice &d) { return d.serviceName == QLatin1String("Zed"); });
        service.start();
        factory.last()->reportResults({FakeDnsSdBrowser::result(QStringLiteral("Zed"), "same", 1),
                                       FakeDnsSdBrowser::result(QStringLiteral("Amy"), "same", 2)});
        service.setSelectedDeviceId(QStringLiteral("same"));
        QCOMPARE(service.selectedDevice()->endpoint.port, quint16(1));

        // Amy still has the selected id but fails the check, so the result is no device rather
        // than the nearest match.
        factory.last()->reportResults({FakeDnsSdBrowser::result(QStringLiteral("Amy"), "same", 2)});
        QVERIFY(!service.selectedDevice());
    }

    // A DNS label holds at most 63 bytes, counted in UTF-8, and the cut must fall between whole
    // characters. Forty two-byte letters take 80 bytes; 31 of them take 62, and one more would
    // make 64.
    void names_cutToWhatDnsSdAllows_data()
    {
        QTest::addColumn<QString>("advertised");
        QTest::addColumn<QString>("shown");
        QTest::newRow("63 bytes stay") << QString(63, u'a') << QString(63, u'a');
        QTest::newRow("ASCII") << QString(70, u'a') << QString(63, u'a');
        QTest::newRow("two-byte letters") << QString(40, u'é') << QString(31, u'é');
        QTest::newRow("three-byte letters") << QString(22, u'长') << QString(21, u'长');
        // This character is two UTF-16 units and four UTF-8 bytes, so a cut by QString length
        // could split it. Sixteen take 64 bytes, one too many, which leaves fifteen with 60.
        const QString face = QStringLiteral("\U0001F600");
        QTest::newRow("four-byte characters") << face.repeated(16) << face.repeated(15);
        // 62 bytes plus a three-byte character make 65. The character goes as a whole, and the
        // 63rd byte stays unused.
        QTest::newRow("mixed, cut before a long character") << QString(62, u'a') + u'长' << QString(62, u'a');
    }
    void names_cutToWhatDnsSdAllows()
    {
        QFETCH(QString, advertised);
        QFETCH(QString, shown);
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        factory.last()->reportResults({FakeDnsSdBrowser::result(advertised, "id")});
        QCOMPARE(service.devices().first().name, shown);
        QVERIFY(service.devices().first().name.toUtf8().size() <= 63);
        // Only the name for display is cut; serviceName keeps the advertised text in full.
        QCOMPARE(service.devices().first().serviceName, advertised);
    }

    void hiddenCharacters_doNotMoveANameUpTheList()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        // A zero-width space, a right-to-left override and a control character stand before "Zed".
        // Sorting passes over them, so the device lands after "Bob", while its name still holds
        // them unchanged.
        const QString disguised = QStringLiteral("\u200B\u202E\u0001Zed");
        factory.last()->reportResults(
            {FakeDnsSdBrowser::result(disguised, "z"), FakeDnsSdBrowser::result(QStringLiteral("Bob"), "b")});
        QCOMPARE(names(service.devices()), (QStringList{QStringLiteral("Bob"), disguised}));
    }

    // Each row is the result set that follows one with Anna and Ben while id "a" is selected. The
    // selection hangs on the id, so a rename keeps it and a missing id clears it.
    void selection_afterNewResults_data()
    {
        QTest::addColumn<QList<DnsSdBrowseResult>>("next");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto phone = [](const char *name, const char *id) {
            return FakeDnsSdBrowser::result(QString::fromUtf8(name), QByteArray(id));
        };
        QTest::newRow("still there") << QList{phone("Anna", "a"), phone("Ben", "b")}
                                     << std::optional(QStringLiteral("a"));
        QTest::newRow("renamed") << QList{phone("Anna 2", "a")} << std::optional(QStringLiteral("a"));
        QTest::newRow("gone") << QList{phone("Ben", "b")} << std::optional<QString>();
        QTest::newRow("nothing left") << QList<DnsSdBrowseResult>{} << std::optional<QString>();
    }
    void selection_afterNewResults()
    {
        QFETCH(QList<DnsSdBrowseResult>, next);
        QFETCH(std::optional<QString>, expected);
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        factory.last()->reportResults({FakeDnsSdBrowser::result(QStringLiteral("Anna"), "a"),
                                       FakeDnsSdBrowser::result(QStringLiteral("Ben"), "b")});
        service.setSelectedDeviceId(QStringLiteral("a"));
        // Created after the selection is made, so the spy counts just the signals caused by the
        // next result set.
        QSignalSpy selectionSpy(&service, &DeviceDiscoveryService::selectedDeviceIdChanged);

        factory.last()->reportResults(next);
        QCOMPARE(service.selectedDeviceId(), expected);
        // A selection that survives must stay silent, and one that is dropped is announced once.
        QCOMPARE(selectionSpy.size(), expected ? 0 : 1);
        QCOMPARE(service.selectedDevice().has_value(), expected.has_value());
        QCOMPARE(service.devices().size(), next.size());
    }

    // Setting an id does not require a listed device: the id is stored and announced, and the
    // lookup finds nothing. Setting the same id again emits no second signal.
    void selectedDevice_noneForUnknownId()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        factory.last()->reportResults({FakeDnsSdBrowser::result(QStringLiteral("Anna"), "a")});
        QSignalSpy selectionSpy(&service, &DeviceDiscoveryService::selectedDeviceIdChanged);

        service.setSelectedDeviceId(QStringLiteral("elsewhere"));
        service.setSelectedDeviceId(QStringLiteral("elsewhere"));
        QCOMPARE(selectionSpy.size(), 1);
        QVERIFY(!service.selectedDevice());
        service.setSelectedDeviceId(QStringLiteral("a"));
        QCOMPARE(service.selectedDevice()->name, QStringLiteral("Anna"));
    }

    void devicesChanged_onlyWhenSomethingShownChanges()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        QSignalSpy devicesSpy(&service, &DeviceDiscoveryService::devicesChanged);
        DnsSdBrowseResult anna = FakeDnsSdBrowser::result(QStringLiteral("Anna"), "a");

        factory.last()->reportResults({anna});
        // A browser may report an unchanged set again; that must not reach the listeners as a
        // change.
        factory.last()->reportResults({anna});
        QCOMPARE(devicesSpy.size(), 1);
        anna.name = QStringLiteral("Anna’s iPhone");
        factory.last()->reportResults({anna});
        QCOMPARE(devicesSpy.size(), 2);
        // The id and name stay the same here, but a new port still has to be announced, or a
        // listener would go on using the old endpoint.
        anna.port = 9000;
        factory.last()->reportResults({anna});
        QCOMPARE(devicesSpy.size(), 3);
        QCOMPARE(service.devices().first().endpoint.port, quint16(9000));
    }

    void stop_clearsBrowsingDevicesSelection_inThatOrder()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        // A QPointer turns null once its object is destroyed, which lets the end of the test see
        // the browser go.
        QPointer<FakeDnsSdBrowser> browser = factory.last();
        browser->reportState(State::Ready);
        browser->reportResults({FakeDnsSdBrowser::result(QStringLiteral("Anna"), "a")});
        service.setSelectedDeviceId(QStringLiteral("a"));
        QStringList order;
        // These connections stay within one thread, so the lambdas run inside stop() and record
        // the signals in the order they are emitted.
        connect(&service, &DeviceDiscoveryService::isBrowsingChanged, this,
                [&] { order << QStringLiteral("isBrowsing"); });
        connect(&service, &DeviceDiscoveryService::devicesChanged, this,
                [&] { order << QStringLiteral("devices"); });
        connect(&service, &DeviceDiscoveryService::selectedDeviceIdChanged, this,
                [&] { order << QStringLiteral("selectedDeviceId"); });

        service.stop();
        QCOMPARE(order, (QStringList{QStringLiteral("isBrowsing"), QStringLiteral("devices"),
                                     QStringLiteral("selectedDeviceId")}));
        // The browser must outlive the stop() call for this read. Its deletion waits for the event
        // loop, which QTRY_VERIFY below keeps running until the pointer is null.
        QVERIFY(browser->isCancelled());
        QVERIFY(!service.isBrowsing());
        QVERIFY(service.devices().isEmpty());
        QVERIFY(!service.selectedDeviceId());
        QTRY_VERIFY(browser.isNull());
    }

    void stoppedBrowser_lateReports_areIgnored()
    {
        FakeDnsSdBrowser::Factory factory;
        DeviceDiscoveryService service(factory.function());
        service.start();
        // A plain pointer is enough, as the event loop does not run in this test and the stopped
        // browser is therefore not deleted yet.
        FakeDnsSdBrowser *first = factory.last();
        service.stop();
        service.start();
        FakeDnsSdBrowser *second = factory.last();
        QVERIFY(second != first);
        second->reportState(State::Ready);
        second->reportResults({FakeDnsSdBrowser::result(QStringLiteral("Ben"), "b")});
        service.setSelectedDeviceId(QStringLiteral("b"));

        // Before the first browser is gone it still reports: its end and a last result set.
        first->reportState(State::Cancelled);
        // If the service still listened, Cancelled would end the browsing state, this set would
        // put Anna in place of Ben, and the empty set after it would clear the list and the
        // selection.
        first->reportResults({FakeDnsSdBrowser::result(QStringLiteral("Anna"), "a")});
        first->reportResults({});
        QVERIFY(service.isBrowsing());
        QCOMPARE(names(service.devices()), QStringList{QStringLiteral("Ben")});
        QCOMPARE(service.selectedDeviceId(), std::optional(QStringLiteral("b")));
    }
};

QTEST_GUILESS_MAIN(DeviceDiscoveryServiceTest)
#include "DeviceDiscoveryServiceTest.moc"
