/*
 * Checks how TrustedPhoneStore keeps paired phones across two places: the records as one JSON
 * value in the settings, and their codes in a credential store. Tests change a store through its
 * methods or write the settings value first, then compare what the store answers with what both
 * places hold. A store loads when it is built, so stored values have to be prepared before
 * makeStore(), and a second makeStore() stands for a later run. Settings, credentials and clock
 * are shared by the stores of one test and reset by init().
 */
#include "services/TrustedPhoneStore.h"

#include "platform/InMemoryCredentialStore.h"
#include "platform/Settings.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// All records lie under this one key, as an object whose member names are the device ids.
const QString kKey = QStringLiteral("tolvane.mac.trustedPhones.v1");

// A moment on one fixed day in UTC, so results do not depend on the machine's clock or time zone.
// The milliseconds let a test check that fractions of a second survive storage.
QDateTime at(int hour, int minute = 0, int msec = 0)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute, 0, msec), Qt::UTC);
}

// Seconds since 2001-01-01T00:00:00Z, the stored form of pairedAt.
double referenceSeconds(const QDateTime &date)
{
    // Dividing by 1000.0 keeps the fraction: at(10, 0, 125) is 8825 days and ten hours after the
    // reference date, which gives 762516000.125.
    return double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(date)) / 1000.0;
}

// Builds a stored record by hand, in the form that could hold the code beside the name. Without a
// code the "pin" member is left out entirely, not stored as empty text.
QJsonObject legacyRecord(const QString &deviceId, const QString &name, const QDateTime &pairedAt,
                         std::optional<QString> code)
{
    QJsonObject record{{QStringLiteral("deviceId"), deviceId},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("pairedAt"), referenceSeconds(pairedAt)}};
    if (code)
        record.insert(QStringLiteral("pin"), *code);
    return record;
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Keeps the order of the records, so comparing the result also checks how they were sorted.
QStringList ids(const QList<TrustedPhoneRecord> &records)
{
    QStringList result;
    for (const TrustedPhoneRecord &record : records)
        result.append(record.deviceId);
    return result;
}

} // namespace

class TrustedPhoneStoreTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves all the tests, which is why init() removes the settings file in it.
    QTemporaryDir m_dir;
    // Held by pointer so that init() can put a fresh object in its place. It has to be set before
    // makeStore() dereferences it.
    std::unique_ptr<Settings> m_settings;
    InMemoryCredentialStore m_credentials;
    // The time the stores take as now. Their clock reads this field at each call, so changing it
    // between two calls to trust() gives the pairings different dates.
    QDateTime m_now;

    // Each call builds a new store over the same settings and credentials, so it finds what an
    // earlier one left there.
    std::unique_ptr<TrustedPhoneStore> makeStore()
    {
        return std::make_unique<TrustedPhoneStore>(*m_settings, m_credentials, [this] { return m_now; });
    }

    // The value as a fresh reader of the settings file sees it.
    QJsonObject storedObject() const
    {
        const std::optional<QByteArray> bytes =
            Settings(m_dir.filePath(QStringLiteral("settings.ini"))).data(kKey);
        // An absent value and one that is not a JSON object both give an empty object here, so a
        // test that cares about the difference reads m_settings directly.
        return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
    }

    // Asks the credential store itself and not the phone store, so a test can tell where a code is
    // really held. No value means that no code is stored for this phone.
    std::optional<QString> storedCode(const QString &deviceId)
    {
        return m_credentials.read(TrustedPhoneStore::credentialService(), deviceId);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Goes before the new Settings is made on the same path, so that it starts without the
        // records of the test before.
        QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
        m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("settings.ini")));
        // Codes are not in the settings file, so they have to be dropped separately.
        m_credentials = InMemoryCredentialStore();
        m_now = at(9);
    }

    void nothingStored_startsEmpty()
    {
        const auto store = makeStore();
        QVERIFY(store->recordsById().isEmpty());
        QVERIFY(store->allRecords().isEmpty());
        QVERIFY(!store->isTrusted(QStringLiteral("A")));
        // An unknown phone gives no value, whereas a known phone whose code is missing gives an
        // empty string.
        QCOMPARE(store->code(QStringLiteral("A")), std::nullopt);
        // Loading from an absent value must not create it.
        QVERIFY(!m_settings->contains(kKey));
    }

    void trust_keepsCodeInCredentialStoreAndRecordWithoutIt()
    {
        const auto store = makeStore();
        QSignalSpy changed(store.get(), &TrustedPhoneStore::recordsByIdChanged);
        // Set after the store was built, so the date compared below can come from the call to
        // trust() but not from the time of construction.
        m_now = at(10, 30, 250);
        store->trust(QStringLiteral("A"), QStringLiteral("Anna's iPhone"), QStringLiteral("1234"));

        QCOMPARE(changed.count(), 1);
        QVERIFY(store->isTrusted(QStringLiteral("A")));
        QCOMPARE(store->code(QStringLiteral("A")), QStringLiteral("1234"));
        // In memory the record does carry its code; the stored form checked further down does not.
        QCOMPARE(store->recordsById().value(QStringLiteral("A")),
                 (TrustedPhoneRecord{QStringLiteral("A"), QStringLiteral("Anna's iPhone"),
                                     QStringLiteral("1234"), at(10, 30, 250)}));
        QCOMPARE(storedCode(QStringLiteral("A")), QStringLiteral("1234"));

        const QJsonObject stored = storedObject();
        QCOMPARE(stored.keys(), QStringList{QStringLiteral("A")});
        const QJsonObject record = stored.value(QStringLiteral("A")).toObject();
        QCOMPARE(record.value(QStringLiteral("deviceId")).toString(), QStringLiteral("A"));
        QCOMPARE(record.value(QStringLiteral("name")).toString(), QStringLiteral("Anna's iPhone"));
        QVERIFY(record.value(QStringLiteral("pairedAt")).isDouble());
        QCOMPARE(record.value(QStringLiteral("pairedAt")).toDouble(), referenceSeconds(at(10, 30, 250)));
        QVERIFY(!record.contains(QStringLiteral("pin")));
    }

    void trustSameDeviceTwice_keepsOneRecordWithTheSecondValues()
    {
        const auto store = makeStore();
        m_now = at(10);
        store->trust(QStringLiteral("A"), QStringLiteral("old name"), QStringLiteral("1111"));
        m_now = at(11);
        store->trust(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("2222"));
        m_now = at(12);
        store->trust(QStringLiteral("A"), QStringLiteral("new name"), QStringLiteral("3333"));

        QCOMPARE(store->recordsById().size(), 2);
        const TrustedPhoneRecord a = store->recordsById().value(QStringLiteral("A"));
        QCOMPARE(a.name, QStringLiteral("new name"));
        QCOMPARE(a.code, QStringLiteral("3333"));
        QCOMPARE(a.pairedAt, at(12));
        // A was paired at 10 and again at 12, B at 11. Had A kept its first date, B would come
        // first.
        QCOMPARE(ids(store->allRecords()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(storedCode(QStringLiteral("A")), QStringLiteral("3333"));
    }

    void allRecords_newestPairingFirst()
    {
        const auto store = makeStore();
        // Paired at 11, 10 and 12, so neither the order of the calls nor its reverse is the right
        // answer. Sorting by id in either direction would fail as well.
        const QList<std::pair<QString, int>> pairings{
            {QStringLiteral("eleven"), 11}, {QStringLiteral("ten"), 10}, {QStringLiteral("twelve"), 12}};
        for (const auto &[id, hour] : pairings) {
            m_now = at(hour);
            store->trust(id, id, QStringLiteral("0000"));
        }
        QCOMPARE(ids(store->allRecords()),
                 (QStringList{QStringLiteral("twelve"), QStringLiteral("eleven"), QStringLiteral("ten")}));
    }

    void storedPhones_loadWithTheirCodes()
    {
        {
            // This store is gone before the next one is built, so the phones can reach the second
            // one through the settings and credentials alone.
            const auto store = makeStore();
            m_now = at(10, 0, 125);
            store->trust(QStringLiteral("A"), QStringLiteral("Anna"), QStringLiteral("1234"));
            m_now = at(11);
            store->trust(QStringLiteral("B"), QStringLiteral("Ben"), QStringLiteral("5678"));
        }
        const auto reloaded = makeStore();
        // The clock still stands at 11, so the 10:00:00.125 of the older phone has to come from
        // storage, with its milliseconds intact.
        QCOMPARE(reloaded->allRecords(),
                 (QList<TrustedPhoneRecord>{
                     {QStringLiteral("B"), QStringLiteral("Ben"), QStringLiteral("5678"), at(11)},
                     {QStringLiteral("A"), QStringLiteral("Anna"), QStringLiteral("1234"), at(10, 0, 125)}}));
    }

    void pairedService_tellsThePhoneFromACopy_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("host");
        QTest::addColumn<TrustedPhoneStore::Identity>("expected");
        using Identity = TrustedPhoneStore::Identity;
        QTest::newRow("the phone") << QStringLiteral("A") << QStringLiteral("Anna")
                                   << QStringLiteral("anna.local") << Identity::Trusted;
        // The case of a host name and a dot at its end make no difference to the comparison.
        QTest::newRow("host in other case, rooted") << QStringLiteral("A") << QStringLiteral("Anna")
                                                    << QStringLiteral("ANNA.local.") << Identity::Trusted;
        // A known id under another name is Unverified, not NotTrusted: the id is in the store, but
        // the service does not match the one it was paired with.
        QTest::newRow("another name") << QStringLiteral("A") << QStringLiteral("AAA Anna")
                                      << QStringLiteral("anna.local") << Identity::Unverified;
        QTest::newRow("another host") << QStringLiteral("A") << QStringLiteral("Anna")
                                      << QStringLiteral("mallory.local") << Identity::Unverified;
        // Name and host match a paired phone, yet the unknown id alone is enough for NotTrusted.
        QTest::newRow("another phone") << QStringLiteral("B") << QStringLiteral("Anna")
                                       << QStringLiteral("anna.local") << Identity::NotTrusted;
    }
    void pairedService_tellsThePhoneFromACopy()
    {
        QFETCH(QString, id);
        QFETCH(QString, instance);
        QFETCH(QString, host);
        QFETCH(TrustedPhoneStore::Identity, expected);
        // The store made here ends with this statement. The last argument is the service that the
        // later store has to remember.
        makeStore()->trust(QStringLiteral("A"), QStringLiteral("Anna"), QStringLiteral("1234"),
                           TrustedPhoneService{QStringLiteral("Anna"), QStringLiteral("anna.local")});
        // Read back as a later run does; the records keep the form earlier versions read.
        const auto store = makeStore();
        // keys() returns the names sorted, so the expected list is alphabetical. No member for the
        // service appears among them, although the store remembers it.
        QCOMPARE(
            storedObject().value(QStringLiteral("A")).toObject().keys(),
            (QStringList{QStringLiteral("deviceId"), QStringLiteral("name"), QStringLiteral("pairedAt")}));
        QCOMPARE(store->identity(DiscoveredDevice{id, instance, Endpoint{host, {}, 1}, instance}), expected);
    }

    void recordFromBefore_isKnownByItsName_untilItsServiceIsAdopted()
    {
        // Written straight to the settings, so the store finds a phone for which no service has
        // been remembered.
        m_settings->setData(
            kKey, compact({{QStringLiteral("A"), legacyRecord(QStringLiteral("A"), QStringLiteral("Anna"),
                                                              at(9), QStringLiteral("1234"))}}));
        // The id stays the same in each device made here, so just the name and the host decide the
        // results.
        const auto device = [](const QString &name, const QString &host) {
            return DiscoveredDevice{QStringLiteral("A"), name, Endpoint{host, {}, 1}, name};
        };
        {
            const auto store = makeStore();
            QCOMPARE(store->rememberedService(QStringLiteral("A")), std::nullopt);
            // With no service remembered there is no host to compare, so x.local passes on the
            // name alone.
            QCOMPARE(store->identity(device(QStringLiteral("Anna"), QStringLiteral("x.local"))),
                     TrustedPhoneStore::Identity::Trusted);
            QCOMPARE(store->identity(device(QStringLiteral("AAA"), QStringLiteral("x.local"))),
                     TrustedPhoneStore::Identity::Unverified);
            store->adoptService(QStringLiteral("A"), {QStringLiteral("Anna"), QStringLiteral("anna.local")});
            // Adopted once; only pairing again replaces it.
            store->adoptService(QStringLiteral("A"), {QStringLiteral("Anna"), QStringLiteral("x.local")});
            // This phone was never paired, so there is nothing to adopt the service for; the later
            // store must not know it.
            store->adoptService(QStringLiteral("B"), {QStringLiteral("Ben"), QStringLiteral("ben.local")});
        }
        const auto store = makeStore();
        QCOMPARE(store->code(QStringLiteral("A")), QStringLiteral("1234"));
        QCOMPARE(store->rememberedService(QStringLiteral("A")),
                 (TrustedPhoneService{QStringLiteral("Anna"), QStringLiteral("anna.local")}));
        // The same device was Trusted before the adoption. Now a host is remembered, and x.local
        // is not it.
        QCOMPARE(store->identity(device(QStringLiteral("Anna"), QStringLiteral("x.local"))),
                 TrustedPhoneStore::Identity::Unverified);
        QCOMPARE(store->rememberedService(QStringLiteral("B")), std::nullopt);
        QCOMPARE(store->instanceNames(), QStringList{QStringLiteral("Anna")});

        // The new pairing names no service, so what was remembered for the removed phone must not
        // come back with it.
        store->remove(QStringLiteral("A"));
        store->trust(QStringLiteral("A"), QStringLiteral("Anna"), QStringLiteral("1234"));
        QCOMPARE(makeStore()->rememberedService(QStringLiteral("A")), std::nullopt);
    }

    void codeFoundNowhere_keepsPhoneWithEmptyCode()
    {
        // The record has no code and the credential store is empty, so there is no place left to
        // find one.
        m_settings->setData(
            kKey, compact({{QStringLiteral("A"), legacyRecord(QStringLiteral("A"), QStringLiteral("Anna"),
                                                              at(10), std::nullopt)}}));
        const auto store = makeStore();
        QVERIFY(store->isTrusted(QStringLiteral("A")));
        // An empty string and not a missing value, because the phone itself is still known.
        QCOMPARE(store->code(QStringLiteral("A")), QString());
    }

    void remove_forgetsPhoneAndItsCode()
    {
        const auto store = makeStore();
        store->trust(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("1234"));
        store->trust(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("5678"));
        // Created after the two pairings, so that their signals are not in the count.
        QSignalSpy changed(store.get(), &TrustedPhoneStore::recordsByIdChanged);
        store->remove(QStringLiteral("A"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!store->isTrusted(QStringLiteral("A")));
        QCOMPARE(storedCode(QStringLiteral("A")), std::nullopt);
        // The other phone's code has to survive, since both are kept under the same service name.
        QCOMPARE(storedCode(QStringLiteral("B")), QStringLiteral("5678"));
        QCOMPARE(storedObject().keys(), QStringList{QStringLiteral("B")});
    }

    void removeUnknown_changesNothingStored()
    {
        const auto store = makeStore();
        store->trust(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("1234"));
        const QByteArray before = m_settings->data(kKey).value();
        // Observers still hear of it, as they do for every removal.
        QSignalSpy changed(store.get(), &TrustedPhoneStore::recordsByIdChanged);
        store->remove(QStringLiteral("nobody"));
        QCOMPARE(changed.count(), 1);
        // Compared byte by byte, so even a rewrite that changed the form of the value would show.
        QCOMPARE(m_settings->data(kKey).value(), before);
        QCOMPARE(m_credentials.count(), 1);
    }

    void clearAllOnEmptyStore_writesNothing()
    {
        const auto store = makeStore();
        QSignalSpy changed(store.get(), &TrustedPhoneStore::recordsByIdChanged);
        store->clearAll();
        // Unlike remove() with an unknown id, clearing a store that is already empty sends no
        // signal.
        QCOMPARE(changed.count(), 0);
        QVERIFY(!m_settings->contains(kKey));
    }

    void clearAll_leavesEmptyObjectAndNoCodes()
    {
        const auto store = makeStore();
        store->trust(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("1234"));
        store->trust(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("5678"));
        QSignalSpy changed(store.get(), &TrustedPhoneStore::recordsByIdChanged);
        store->clearAll();
        // One signal for the whole clearing, not one for each of the two phones.
        QCOMPARE(changed.count(), 1);
        QVERIFY(store->recordsById().isEmpty());
        QCOMPARE(m_credentials.count(), 0);
        // The key stays, holding an object without members; it is not removed from the settings.
        QCOMPARE(m_settings->data(kKey).value(), QByteArray("{}"));
    }

    void earlierVersionsCodes_moveIntoCredentialStore()
    {
        (void)m_credentials.write(TrustedPhoneStore::credentialService(), QStringLiteral("C"),
                                  QStringLiteral("9012"));
        // The records of A and B hold their codes themselves, while the code of C is already in
        // the credential store. One load has to handle both kinds.
        m_settings->setData(
            kKey, compact({{QStringLiteral("A"), legacyRecord(QStringLiteral("A"), QStringLiteral("Anna"),
                                                              at(10), QStringLiteral("1234"))},
                           {QStringLiteral("B"), legacyRecord(QStringLiteral("B"), QStringLiteral("Ben"),
                                                              at(11), QStringLiteral("5678"))},
                           {QStringLiteral("C"), legacyRecord(QStringLiteral("C"), QStringLiteral("Cleo"),
                                                              at(12), std::nullopt)}}));
        // Building the store is enough to move the codes; no other call is needed.
        const auto store = makeStore();

        QCOMPARE(store->code(QStringLiteral("A")), QStringLiteral("1234"));
        QCOMPARE(store->code(QStringLiteral("B")), QStringLiteral("5678"));
        QCOMPARE(store->code(QStringLiteral("C")), QStringLiteral("9012"));
        QCOMPARE(storedCode(QStringLiteral("A")), QStringLiteral("1234"));
        QCOMPARE(storedCode(QStringLiteral("B")), QStringLiteral("5678"));
        const QJsonObject stored = storedObject();
        QCOMPARE(stored.size(), 3);
        for (const QJsonValue &record : stored)
            QVERIFY(!record.toObject().contains(QStringLiteral("pin")));
        // The records were written anew without their codes, and the pairing date must come
        // through that unchanged.
        QCOMPARE(stored.value(QStringLiteral("A")).toObject().value(QStringLiteral("pairedAt")).toDouble(),
                 referenceSeconds(at(10)));
    }

    void earlierVersionsCodes_stayUntilCredentialStoreTakesThem()
    {
        // Set before the store is built, because that is when it tries to move the codes.
        m_credentials.setRefusesWrites(true);
        m_settings->setData(
            kKey, compact({{QStringLiteral("A"), legacyRecord(QStringLiteral("A"), QStringLiteral("Anna"),
                                                              at(10), QStringLiteral("1234"))},
                           {QStringLiteral("B"), legacyRecord(QStringLiteral("B"), QStringLiteral("Ben"),
                                                              at(11), QStringLiteral("5678"))}}));
        {
            const auto store = makeStore();
            // The code can be used although it could not be moved and still lies in the settings.
            QCOMPARE(store->code(QStringLiteral("A")), QStringLiteral("1234"));
            // Other changes keep the old codes where they are, and never add a new one.
            store->trust(QStringLiteral("N"), QStringLiteral("New"), QStringLiteral("4321"));
            // Pairing N changes the stored value that also holds A, so the code of A has to be
            // carried over. Dropping it would lose its last stored copy.
            QJsonObject stored = storedObject();
            QCOMPARE(stored.value(QStringLiteral("A")).toObject().value(QStringLiteral("pin")).toString(),
                     QStringLiteral("1234"));
            // The credential store refuses this code too, but a new code is not put into the
            // settings instead.
            QVERIFY(!stored.value(QStringLiteral("N")).toObject().contains(QStringLiteral("pin")));
            // A new code for an old phone replaces its old one, so that one goes.
            store->trust(QStringLiteral("B"), QStringLiteral("Ben"), QStringLiteral("8765"));
            stored = storedObject();
            // The old code of B is no longer valid after the new pairing, so keeping it would
            // bring back a wrong one at the next launch.
            QVERIFY(!stored.value(QStringLiteral("B")).toObject().contains(QStringLiteral("pin")));
            QVERIFY(stored.value(QStringLiteral("A")).toObject().contains(QStringLiteral("pin")));
        }
        // Next launch the credential store takes it.
        m_credentials.setRefusesWrites(false);
        const auto store = makeStore();
        QCOMPARE(store->code(QStringLiteral("A")), QStringLiteral("1234"));
        QCOMPARE(storedCode(QStringLiteral("A")), QStringLiteral("1234"));
        // The code leaves the settings once the credential store holds it, which the line above
        // has just checked.
        QVERIFY(!storedObject().value(QStringLiteral("A")).toObject().contains(QStringLiteral("pin")));
    }

    void badStoredValue_givesEmptyStoreUntilNextTrust_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A record that would load. Each variant below changes one thing in a copy, so that change
        // alone must be the reason for the refusal.
        const QJsonObject good =
            legacyRecord(QStringLiteral("A"), QStringLiteral("Anna"), at(10), std::nullopt);
        QJsonObject noDate = good;
        noDate.remove(QStringLiteral("pairedAt"));
        QJsonObject isoDate = good;
        // The same moment as in the good record, but as text where a number is expected.
        isoDate.insert(QStringLiteral("pairedAt"), QStringLiteral("2025-03-01T10:00:00Z"));
        QJsonObject numericName = good;
        numericName.insert(QStringLiteral("name"), 7);
        QTest::newRow("not JSON") << QByteArray("{\"A\":");
        QTest::newRow("an array") << QByteArray("[]");
        QTest::newRow("a record without pairedAt") << compact({{QStringLiteral("A"), noDate}});
        QTest::newRow("pairedAt in ISO form") << compact({{QStringLiteral("A"), isoDate}});
        // One bad record empties the whole store: A is good here and is still not loaded.
        QTest::newRow("one bad record of two")
            << compact({{QStringLiteral("A"), good}, {QStringLiteral("B"), numericName}});
        // The record says A but is filed under Z, and neither of the two ids is accepted.
        QTest::newRow("member name is not the device id") << compact({{QStringLiteral("Z"), good}});
    }
    void badStoredValue_givesEmptyStoreUntilNextTrust()
    {
        QFETCH(QByteArray, bytes);
        m_settings->setData(kKey, bytes);
        const auto store = makeStore();
        QVERIFY(store->recordsById().isEmpty());
        // Loading leaves the unreadable bytes as they were; nothing is overwritten until a phone
        // is paired.
        QCOMPARE(m_settings->data(kKey).value(), bytes);

        store->trust(QStringLiteral("N"), QStringLiteral("New"), QStringLiteral("4321"));
        // The new value replaces the old one and is not merged with it, so the good record A of
        // the row with two records does not return.
        QCOMPARE(storedObject().keys(), QStringList{QStringLiteral("N")});
    }

    void storedValueOfWrongKind_givesEmptyStore()
    {
        // The text is a valid set of records, but it is stored as a string and not as bytes, and
        // that alone makes the store start empty.
        m_settings->setString(
            kKey, QString::fromUtf8(
                      compact({{QStringLiteral("A"), legacyRecord(QStringLiteral("A"), QStringLiteral("Anna"),
                                                                  at(10), std::nullopt)}})));
        const auto store = makeStore();
        QVERIFY(store->recordsById().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TrustedPhoneStoreTest)
#include "TrustedPhoneStoreTest.moc"
