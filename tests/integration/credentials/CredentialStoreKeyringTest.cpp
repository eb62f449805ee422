/*
 * Runs the credential store, and the phone and pairing code stores built on it, against a real
 * Secret Service keyring. What they write is checked from outside with the secret-tool program,
 * and the keyring is locked and unlocked by direct D-Bus calls. The tests share one keyring, so
 * service names or device ids carry an id unique to the run, while settings live in temporary
 * files. initTestCase must pass first, as it makes sure that the bus is the test keyring's before
 * anything is written.
 */
#include "platform/SecretServiceCredentialStore.h"
#include "platform/Settings.h"
#include "services/PairingCodeStore.h"
#include "services/TrustedPhoneStore.h"
#include "support/StdoutCapture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");
const QString kSecretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");

// An exit code of -1 means that the program timed out or crashed, which keeps it apart from the 1
// that lookup gives when nothing matches.
struct SecretTool
{
    int exitCode = -1;
    QByteArray output;
};

// Another client of the same Secret Service: what it finds is really in the keyring.
SecretTool secretTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("secret-tool"), arguments);
    // On a timeout the default result is returned, and the QProcess destructor kills a program
    // that is still running.
    if (!process.waitForFinished(10000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

// The output is the bare secret, so callers compare it whole.
SecretTool lookup(const QString &service, const QString &account)
{
    return secretTool(
        {QStringLiteral("lookup"), QStringLiteral("service"), service, QStringLiteral("account"), account});
}

int itemCount(const QString &service, const QString &account)
{
    const SecretTool found =
        secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), service,
                    QStringLiteral("account"), account});
    // Counts the label lines, one per item. The newline in the pattern keeps a "label = " inside a
    // value from counting, and the second term adds a label on the very first line, which has no
    // newline before it. "label = A\nsecret = 1\nlabel = B" gives 1 + 1 = 2, and empty output
    // gives 0.
    return found.output.count("\nlabel = ") + (found.output.startsWith("label = ") ? 1 : 0);
}

// Blocks for up to ten seconds. A failure comes back as a message of error type, so callers check
// type() before they use the arguments.
QDBusMessage callService(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(kSecretsName, kSecretsPath, kServiceInterface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

// Asks the service which collection the alias "default" stands for, so that setLocked works
// whatever the collection is called. Empty if the call fails.
QString defaultCollection()
{
    const QDBusMessage reply = callService(QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusObjectPath>().path();
}

// The test keyring's password, which scripts/test-services/keyring left beside the bus address.
QByteArray keyringPassword()
{
    QFile file(qEnvironmentVariable("TOLVANE_BINARY_DIR") + QStringLiteral("/test-services/keyring.env"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = "TOLVANE_KEYRING_PASSWORD=";
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Everything after the prefix is kept as it is, so a password that itself contains "="
        // comes through whole.
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

// Returns whether the service replied without an error. Locking is one call; unlocking opens a
// session first and then hands over the password inside a secret that names that session.
bool setLocked(const QString &collection, bool locked)
{
    if (locked) {
        const QDBusMessage reply =
            callService(QStringLiteral("Lock"),
                        {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)})});
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    // Unlocking through the Secret Service API needs a prompt; gnome-keyring also takes the
    // password directly over a plain session of the same connection.
    const QDBusMessage session =
        callService(QStringLiteral("OpenSession"),
                    {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    // The reply to OpenSession holds the negotiation output and then the session's path. Argument
    // 1 is used below, so both must be there.
    if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() != 2)
        return false;
    QDBusArgument secret;
    // The fields of a Secret Service secret are read by position: session, parameters, value,
    // content type. A plain session encrypts nothing, so its parameters stay empty.
    secret.beginStructure();
    secret << session.arguments().at(1).value<QDBusObjectPath>() << QByteArray() << keyringPassword()
           << QStringLiteral("text/plain");
    secret.endStructure();
    QDBusMessage unlock = QDBusMessage::createMethodCall(
        kSecretsName, kSecretsPath,
        QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"));
    unlock.setArguments({QVariant::fromValue(QDBusObjectPath(collection)), QVariant::fromValue(secret)});
    return QDBusConnection::sessionBus().call(unlock, QDBus::Block, 10000).type() ==
           QDBusMessage::ReplyMessage;
}

} // namespace

class CredentialStoreKeyringTest : public QObject
{
    Q_OBJECT

private:
    // Unique per run, so runs that share the keyring never see each other's items.
    const QString m_run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Holds the settings files and deletes them when the test object goes.
    QTemporaryDir m_dir;

    // For tests that choose their own service: "roundTrip" becomes "tolvane.test.<run>.roundTrip".
    QString service(const QString &name) const
    {
        return QStringLiteral("tolvane.test.%1.%2").arg(m_run, name);
    }
    // TrustedPhoneStore uses a fixed service name, so there the run's id has to go into the device
    // id, which serves as the account.
    QString device(const QString &name) const { return QStringLiteral("%1-%2").arg(name, m_run); }

    // Each call names a new file, so an old code that one test plants in its settings is not seen
    // by another.
    std::unique_ptr<Settings> freshSettings()
    {
        return std::make_unique<Settings>(
            m_dir.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ini")));
    }

private Q_SLOTS:
    // The bus address is checked before defaultCollection() makes the first call on that bus. A
    // missing secret-tool skips the whole class rather than failing it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Never the host's bus: only the one scripts/test-services/keyring made.
        QVERIFY2(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QStringLiteral("/tolvane-keyring.")),
            "not on the test keyring's bus");
        if (QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty())
            QSKIP("secret-tool is missing (package libsecret-tools)");
        QVERIFY(!defaultCollection().isEmpty());
    }

    void writeReadReplaceRemove()
    {
        SecretServiceCredentialStore store;
        StdoutCapture output;
        const QString s = service(QStringLiteral("roundTrip"));
        const QString account = QStringLiteral("phone");
        QVERIFY(store.isAvailable());
        // An item that does not exist reads as nullopt, which callers can tell from an empty
        // secret.
        QCOMPARE(store.read(s, account), std::nullopt);

        QVERIFY(store.write(s, account, QStringLiteral("1234")).has_value());
        QCOMPARE(store.read(s, account), QStringLiteral("1234"));
        QCOMPARE(lookup(s, account).output, QByteArray("1234"));

        QVERIFY(store.write(s, account, QStringLiteral("5678")).has_value());
        QCOMPARE(store.read(s, account), QStringLiteral("5678"));
        // Writing to the same service and account has to replace the item. A second item beside
        // the first could still read back correctly, so the count is checked as well.
        QCOMPARE(itemCount(s, account), 1);

        store.remove(s, account);
        QCOMPARE(store.read(s, account), std::nullopt);
        QCOMPARE(itemCount(s, account), 0);
        store.remove(s, account); // nothing left to remove

        // Ordinary use prints nothing, not even when a missing item is read or removed.
        // lockedKeyring_keepsCodesInMemoryWithoutPrompting shows the case that does print.
        QVERIFY(output.lines().isEmpty());
    }

    void itemsAreFoundByServiceAndAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::newRow("plain") << QStringLiteral("A1B2");
        QTest::newRow("spaces and punctuation") << QStringLiteral("Anna's iPhone (2)");
        QTest::newRow("non-Latin") << QStringLiteral("小明的手机");
        // An empty account is an account like the others, not a wildcard: the item must be told
        // apart from the one under "x" that the test adds.
        QTest::newRow("empty") << QString();
    }
    void itemsAreFoundByServiceAndAccount()
    {
        QFETCH(QString, account);
        SecretServiceCredentialStore store;
        const QString first = service(QStringLiteral("first"));
        const QString second = service(QStringLiteral("second"));
        QVERIFY(store.write(first, account, QStringLiteral("1111")).has_value());
        QVERIFY(store.write(second, account, QStringLiteral("2222")).has_value());
        // A near neighbour that shows the match is exact: with "A1B2" this item is "A1B2x", and it
        // must neither answer for the shorter name nor vanish with it.
        QVERIFY(store.write(first, account + QStringLiteral("x"), QStringLiteral("3333")).has_value());

        // A second store (as in a later run) sees the same items.
        SecretServiceCredentialStore later;
        QCOMPARE(later.read(first, account), QStringLiteral("1111"));
        QCOMPARE(later.read(second, account), QStringLiteral("2222"));
        later.remove(first, account);
        QCOMPARE(later.read(first, account), std::nullopt);
        QCOMPARE(later.read(second, account), QStringLiteral("2222"));
        QCOMPARE(later.read(first, account + QStringLiteral("x")), QStringLiteral("3333"));
        // The rest is deleted too, since the keyring outlives the test.
        later.remove(second, account);
        later.remove(first, account + QStringLiteral("x"));
    }

    void secretThatIsNotText_readsAsNothingUntilReplaced()
    {
        const QString s = service(QStringLiteral("binary"));
        QProcess store;
        // Another program's item under the app's own schema, holding bytes that are not text.
        store.start(QStringLiteral("secret-tool"),
                    {QStringLiteral("store"), QStringLiteral("--label=binary"), QStringLiteral("xdg:schema"),
                     QStringLiteral("app.tolvane.TolvaneMac.PairingCode"), QStringLiteral("service"), s,
                     QStringLiteral("account"), QStringLiteral("phone")});
        QVERIFY(store.waitForStarted());
        // The byte 0xff cannot occur in UTF-8, so these three bytes do not decode as text.
        store.write(QByteArray("\xff\xfe\x01", 3));
        // secret-tool reads the secret until its input ends, so without this it would wait until
        // the timeout.
        store.closeWriteChannel();
        QVERIFY(store.waitForFinished(10000));
        QCOMPARE(store.exitCode(), 0);
        // Proves that the item is there, so the nullopt below comes from its contents and not from
        // its absence.
        QCOMPARE(itemCount(s, QStringLiteral("phone")), 1);

        SecretServiceCredentialStore credentials;
        QCOMPARE(credentials.read(s, QStringLiteral("phone")), std::nullopt);
        QVERIFY(credentials.write(s, QStringLiteral("phone"), QStringLiteral("1234")).has_value());
        QCOMPARE(credentials.read(s, QStringLiteral("phone")), QStringLiteral("1234"));
        // The write took over the other program's item instead of adding one of its own.
        QCOMPARE(itemCount(s, QStringLiteral("phone")), 1);
        credentials.remove(s, QStringLiteral("phone"));
    }

    // Plants two phones in the old settings format, codes included, and expects the store to move
    // the codes into the keyring and out of the settings.
    void trustedPhones_earlierVersionsCodesMoveIntoKeyring()
    {
        const QString a = device(QStringLiteral("anna"));
        const QString b = device(QStringLiteral("ben"));
        const auto settings = freshSettings();
        QJsonObject legacy;
        legacy.insert(a, QJsonObject{{QStringLiteral("deviceId"), a},
                                     {QStringLiteral("name"), QStringLiteral("Anna")},
                                     {QStringLiteral("pairedAt"), 762516000.0},
                                     {QStringLiteral("pin"), QStringLiteral("4821")}});
        legacy.insert(b, QJsonObject{{QStringLiteral("deviceId"), b},
                                     {QStringLiteral("name"), QStringLiteral("Ben")},
                                     {QStringLiteral("pairedAt"), 762519600.0},
                                     {QStringLiteral("pin"), QStringLiteral("9153")}});
        settings->setData(QStringLiteral("tolvane.mac.trustedPhones.v1"), QJsonDocument(legacy).toJson());
        {
            SecretServiceCredentialStore credentials;
            TrustedPhoneStore phones(*settings, credentials);
            // Asks for one phone's code, yet both are looked up in the keyring below: the move
            // covers the whole map, not just the phone asked for.
            QCOMPARE(phones.code(a), QStringLiteral("4821"));
        }
        QCOMPARE(lookup(TrustedPhoneStore::credentialService(), a).output, QByteArray("4821"));
        QCOMPARE(lookup(TrustedPhoneStore::credentialService(), b).output, QByteArray("9153"));
        const QByteArray stored = settings->data(QStringLiteral("tolvane.mac.trustedPhones.v1")).value();
        // The quotes matter: they make this a search for the JSON key, not for the letters
        // anywhere in the data.
        QVERIFY2(!stored.contains("\"pin\"") && !stored.contains("4821"), stored.constData());

        // The next launch reads them from the keyring, and forgetting a phone deletes its item.
        SecretServiceCredentialStore credentials;
        TrustedPhoneStore phones(*settings, credentials);
        QCOMPARE(phones.code(b), QStringLiteral("9153"));
        phones.clearAll();
        // Compared with exactly 1, the code for no match, because a secret-tool run that failed
        // would give -1 and prove nothing about the item.
        QCOMPARE(lookup(TrustedPhoneStore::credentialService(), a).exitCode, 1);
        QCOMPARE(lookup(TrustedPhoneStore::credentialService(), b).exitCode, 1);
    }

    void pairingCode_earlierVersionsCodeMovesIntoKeyring()
    {
        const auto settings = freshSettings();
        settings->setString(QStringLiteral("tolvane.mac.pairingPin"), QStringLiteral("3071"));
        SecretServiceCredentialStore credentials;
        QCOMPARE(PairingCodeStore(*settings, credentials).load(), QStringLiteral("3071"));
        // The old key is removed once the keyring holds the code, so the second load below has to
        // be answered from the keyring.
        QVERIFY(!settings->contains(QStringLiteral("tolvane.mac.pairingPin")));
        QCOMPARE(lookup(PairingCodeStore::credentialService(), PairingCodeStore::credentialAccount()).output,
                 QByteArray("3071"));
        QCOMPARE(PairingCodeStore(*settings, credentials).load(), QStringLiteral("3071"));
    }

    // With the keyring locked, a write reports failure but its value stays readable from the store
    // that took it, old settings are left alone, and one warning is printed.
    void lockedKeyring_keepsCodesInMemoryWithoutPrompting()
    {
        const QString collection = defaultCollection();
        const QString s = service(QStringLiteral("locked"));
        const auto settings = freshSettings();
        settings->setString(QStringLiteral("tolvane.mac.pairingPin"), QStringLiteral("6402"));
        {
            // This store is gone before the lock, so its value exists in the keyring alone and the
            // next store cannot have it in memory.
            SecretServiceCredentialStore before;
            QVERIFY(before.write(s, QStringLiteral("earlier"), QStringLiteral("1111")).has_value());
        }
        QVERIFY(setLocked(collection, true));
        // The checks' macros return from the function when they fail, so results are collected
        // here and compared after the unlock. The flags start at the opposite of what is expected,
        // so one that was never set would fail its check.
        std::optional<QString> earlier, written, legacyMoved;
        bool available = true, writeRefused = false, legacyKept = false;
        QStringList lines;
        {
            // Created before the store, so output from the store's construction is captured as
            // well.
            StdoutCapture output;
            SecretServiceCredentialStore store;
            earlier = store.read(s, QStringLiteral("earlier"));
            writeRefused = !store.write(s, QStringLiteral("new"), QStringLiteral("2222"));
            written = store.read(s, QStringLiteral("new"));
            legacyMoved = PairingCodeStore(*settings, store).load();
            // The old setting must outlive a refused move; otherwise the code would exist in
            // memory alone and be lost at exit.
            legacyKept = settings->string(QStringLiteral("tolvane.mac.pairingPin")) == QStringLiteral("6402");
            available = store.isAvailable();
            lines = output.lines();
        }
        // Unlock before checking, so a failure leaves the keyring usable for the rest.
        QVERIFY(setLocked(collection, false));

        QCOMPARE(earlier, std::nullopt);
        QVERIFY(writeRefused);
        QCOMPARE(written, QStringLiteral("2222"));
        QCOMPARE(legacyMoved, QStringLiteral("6402"));
        QVERIFY(legacyKept);
        QVERIFY(!available);
        // Several calls met the locked keyring, but the user is warned once. The lines below also
        // make sure that the warning does not give away the refused code.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("⚠️ ")), qPrintable(lines.first()));
        QVERIFY(!lines.first().contains(QStringLiteral("2222")));
        // The value kept in memory is not written later, even though the keyring is open again.
        QCOMPARE(itemCount(s, QStringLiteral("new")), 0);

        SecretServiceCredentialStore after;
        // Locking cost nothing that was stored before: a new store reads the earlier item again.
        QCOMPARE(after.read(s, QStringLiteral("earlier")), QStringLiteral("1111"));
        after.remove(s, QStringLiteral("earlier"));
    }
};

// D-Bus and QProcess need no more than a QCoreApplication, so this test runs without a display.
QTEST_GUILESS_MAIN(CredentialStoreKeyringTest)
#include "CredentialStoreKeyringTest.moc"
