/*
 * Tests how a pairing code is kept in a credential store, and how a copy left under an older
 * settings key is moved there. Each test works on one Settings and one in-memory credential store,
 * and usually builds a new PairingCodeStore for each step, so that a new object plays the part of
 * a later launch. Results are checked through load(), in the credential store itself, and in a
 * second Settings opened on the same file. The later tests make the credential store refuse
 * writes, which leaves the old copy waiting, and then follow it through load, save, clear and
 * replace.
 */
#include "services/PairingCodeStore.h"

#include "platform/InMemoryCredentialStore.h"
#include "platform/Settings.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Must be the very key that load() looks under, or the tests that plant a code here would find
// nothing moved.
const QString kLegacyKey = QStringLiteral("tolvane.mac.pairingPin");

} // namespace

class PairingCodeStoreTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so all tests share the directory and init() has to delete
    // the file between them.
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    InMemoryCredentialStore m_credentials;

    // Reads the credential store directly instead of calling load(), because load() also returns a
    // code that is still waiting in the settings.
    std::optional<QString> storedCode()
    {
        return m_credentials.read(PairingCodeStore::credentialService(),
                                  PairingCodeStore::credentialAccount());
    }

    Settings reopenedSettings() const { return Settings(m_dir.filePath(QStringLiteral("settings.ini"))); }

private Q_SLOTS:
    // Qt Test runs this before each test function. The file goes before the new Settings is opened
    // on it, so no key of an earlier test is read.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
        m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("settings.ini")));
        // Assigning a new store drops both the saved items and a refusal to write that an earlier
        // test switched on.
        m_credentials = InMemoryCredentialStore();
    }

    void nothingStored_loadsEmpty()
    {
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QString());
    }

    void save_thenLoad_givesTheCode()
    {
        // Two separate objects save and load, so the code has to come back from storage and not
        // from a member of the first object.
        PairingCodeStore(*m_settings, m_credentials).save(QStringLiteral("0427"));
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("0427"));
        QCOMPARE(storedCode(), QStringLiteral("0427"));
        QVERIFY(!reopenedSettings().contains(kLegacyKey));
    }

    void saveEmpty_removesTheItem()
    {
        PairingCodeStore store(*m_settings, m_credentials);
        store.save(QStringLiteral("0427"));
        store.save(QString());
        // An empty code deletes the item: nullopt is expected here, not an item that holds an
        // empty string.
        QCOMPARE(storedCode(), std::nullopt);
        QCOMPARE(store.load(), QString());
    }

    void earlierVersionsCode_movesOnceIntoCredentialStore()
    {
        m_settings->setString(kLegacyKey, QStringLiteral("5831"));
        m_settings->sync();
        // The load does the move itself: it returns 5831, writes it to the credential store and
        // removes the settings key.
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("5831"));
        QCOMPARE(storedCode(), QStringLiteral("5831"));
        QVERIFY(!reopenedSettings().contains(kLegacyKey));
        // Later launches read the credential store.
        PairingCodeStore(*m_settings, m_credentials).save(QStringLiteral("1111"));
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("1111"));
    }

    void earlierVersionsCode_staysWhenCredentialStoreRefusesIt()
    {
        m_settings->setString(kLegacyKey, QStringLiteral("5831"));
        m_settings->sync();
        m_credentials.setRefusesWrites(true);
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("5831"));
        // The settings hold the only copy while writes are refused, so load() returns the code
        // without removing the key. The next load that can write finishes the move.
        QCOMPARE(reopenedSettings().string(kLegacyKey), QStringLiteral("5831"));

        m_credentials.setRefusesWrites(false);
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("5831"));
        QVERIFY(!reopenedSettings().contains(kLegacyKey));
    }

    // The composer saving the code it has just loaded must not drop the one copy that stays.
    void earlierVersionsCode_savedAgainWhileRefused_staysWaiting()
    {
        m_settings->setString(kLegacyKey, QStringLiteral("5831"));
        m_settings->sync();
        m_credentials.setRefusesWrites(true);
        PairingCodeStore store(*m_settings, m_credentials);
        store.save(store.load());
        QCOMPARE(reopenedSettings().string(kLegacyKey), QStringLiteral("5831"));

        m_credentials.setRefusesWrites(false);
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("5831"));
    }

    // Forgotten while the earlier version's code was still waiting to move: it does not come back.
    void earlierVersionsCode_forgotten_staysForgotten()
    {
        m_settings->setString(kLegacyKey, QStringLiteral("5831"));
        m_settings->sync();
        m_credentials.setRefusesWrites(true);
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("5831"));
        // Saving an empty code has to clear the settings copy even while the credential store
        // refuses writes. If 5831 stayed there, the last load would move it and bring it back.
        PairingCodeStore(*m_settings, m_credentials).save(QString());
        QVERIFY(!reopenedSettings().contains(kLegacyKey));

        m_credentials.setRefusesWrites(false);
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QString());
    }

    // A new code saved while an earlier version's is still waiting to move: the next launch must
    // not move the old one over the new.
    void earlierVersionsCode_replaced_staysReplaced()
    {
        m_settings->setString(kLegacyKey, QStringLiteral("5831"));
        m_settings->sync();
        m_credentials.setRefusesWrites(true);
        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("5831"));
        m_credentials.setRefusesWrites(false);
        // This save succeeds, so it also has to remove the waiting 5831; otherwise the load below
        // would find it and put it over 2222.
        PairingCodeStore(*m_settings, m_credentials).save(QStringLiteral("2222"));

        QCOMPARE(PairingCodeStore(*m_settings, m_credentials).load(), QStringLiteral("2222"));
        QVERIFY(!reopenedSettings().contains(kLegacyKey));
    }
};

QTEST_GUILESS_MAIN(PairingCodeStoreTest)
#include "PairingCodeStoreTest.moc"
