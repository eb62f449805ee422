/*
 * Exercises the credential store where no Secret Service can answer, and checks that codes stay
 * readable for the run although each write reports failure. The setup step points HOME and the XDG
 * directories into one temporary tree and clears the session bus address, so a test starts without
 * a bus; those that need an address set it and unset it at their end. Standard output is captured
 * from before a store is built, so the warning count covers the store's whole life. The file scan
 * then reads that tree, which is why the environment must be redirected before the first Settings
 * or store exists.
 */
#include "platform/SecretServiceCredentialStore.h"
#include "platform/Settings.h"
#include "services/PairingCodeStore.h"
#include "services/TrustedPhoneStore.h"
#include "support/StdoutCapture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Whether a library of that name is mapped into this process.
bool isLoaded(const QByteArray &soname)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + soname + "\n");
}

} // namespace

// No Secret Service answers: the codes stay in memory for the run, one warning line says so, and
// none of them reaches a file.
class CredentialStoreWithoutServiceTest : public QObject
{
    Q_OBJECT

private:
    // A member, so the tree outlives the single tests; QTemporaryDir deletes it together with the
    // test object.
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // A HOME of its own even when run by hand, since the scan below reads all of it.
        QVERIFY(m_home.isValid());
        const QDir home(m_home.path());
        // mkpath() creates missing parents too, so ".local/share" also makes ".local".
        for (const char *name : {".local/share", ".config", ".cache", "runtime"})
            QVERIFY(home.mkpath(QString::fromLatin1(name)));
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral(".cache"))));
        // With no bus address set, a D-Bus client may fall back to a socket named "bus" in this
        // directory. The new directory holds none.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void noSessionBus_keepsCodesForThisRunOnly()
    {
        StdoutCapture output;
        SecretServiceCredentialStore store;
        QVERIFY(!store.isAvailable());
        // A false result here means "not stored durably", not "lost": the error carries a
        // description, and the read below still returns 1234.
        const auto written = store.write(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("1234"));
        QVERIFY(!written);
        QVERIFY(!written.error().description().isEmpty());
        QCOMPARE(store.read(QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("1234"));
        // A second write for the same pair fails in the same way but replaces the value in memory,
        // so the next read gives 5678 and not 1234.
        QVERIFY(!store.write(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("5678")));
        QCOMPARE(store.read(QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("5678"));
        // The second argument is part of the key: "s" with "other" finds nothing although "s" with
        // "a" holds a value.
        QCOMPARE(store.read(QStringLiteral("s"), QStringLiteral("other")), std::nullopt);
        store.remove(QStringLiteral("s"), QStringLiteral("a"));
        QCOMPARE(store.read(QStringLiteral("s"), QStringLiteral("a")), std::nullopt);

        // Two failed writes, several reads and a removal have run by now, and together they may
        // print just one line.
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("⚠️ ")), qPrintable(lines.first()));
        QVERIFY(!lines.first().contains(QStringLiteral("1234")));
        // Without a bus there is nothing to ask, so libsecret and GIO were never loaded.
        QVERIFY(!isLoaded(SecretServiceCredentialStore::kLibrary));
        QVERIFY(!isLoaded("libgio-2.0.so.0"));
    }

    void libraryMissing_keepsCodesForThisRunOnly()
    {
        // A bus to talk to (it is never reached), but no libsecret to talk with.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        const QString absent = QStringLiteral("libsecret-absent.so.0");
        StdoutCapture output;
        {
            // The inner scope destroys the store before the output is counted, so a line printed
            // by its destructor would count as well.
            SecretServiceCredentialStore store(300ms, absent);
            QVERIFY(!store.write(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("1234")));
            QCOMPARE(store.read(QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("1234"));
            QVERIFY(!store.isAvailable());
            // The reason has to begin with the library's name and a colon, here
            // "libsecret-absent.so.0: ", so that a user can tell what is absent.
            QVERIFY2(store.unavailableReason().startsWith(absent + QStringLiteral(": ")),
                     qPrintable(store.unavailableReason()));
            store.remove(QStringLiteral("s"), QStringLiteral("a"));
            QCOMPARE(store.read(QStringLiteral("s"), QStringLiteral("a")), std::nullopt);
        }
        // The next test relies on the address being unset again.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("⚠️ ")), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(absent), qPrintable(lines.first()));
    }

    void noCodeReachesAnyFile()
    {
        const QString phoneCode = QStringLiteral("7391");
        const QString composerCode = QStringLiteral("8264");
        {
            // Declaration order matters: the credentials and settings are destroyed last, after
            // the two objects built on them.
            SecretServiceCredentialStore credentials;
            Settings settings;
            // A fixed clock makes whatever depends on the time the same in each run.
            TrustedPhoneStore phones(settings, credentials,
                                     [] { return QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC); });
            phones.trust(QStringLiteral("phone-one"), QStringLiteral("Anna"), phoneCode);
            PairingCodeStore composer(settings, credentials);
            composer.save(composerCode);
            // Still there for this run.
            QCOMPARE(phones.code(QStringLiteral("phone-one")), phoneCode);
            QCOMPARE(composer.load(), composerCode);
            // Pushes out pending settings before the scan, which could otherwise read files that
            // lack the latest values.
            settings.sync();
        }

        int files = 0;
        bool sawPhone = false;
        // Hidden is needed to enter ".config" and ".local", whose names start with a dot.
        QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray bytes = file.readAll();
            ++files;
            // One file with the phone's id is enough, so the result is gathered over the whole
            // scan, while the code checks apply to each file.
            sawPhone = sawPhone || bytes.contains("phone-one");
            QVERIFY2(!bytes.contains(phoneCode.toUtf8()), qPrintable(path));
            QVERIFY2(!bytes.contains(composerCode.toUtf8()), qPrintable(path));
        }
        // The phone itself was stored, so the scan looked where it had to.
        QVERIFY(files > 0);
        QVERIFY(sawPhone);
    }

    void serviceThatNeverAnswers_isGivenUpQuickly()
    {
        // A bus socket that accepts connections and never says a word.
        QLocalServer silent;
        QVERIFY(silent.listen(QDir(m_home.path()).filePath(QStringLiteral("runtime/silent-bus"))));
        // fullServerName() gives the socket's full path, which is the form a unix:path address
        // needs.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(silent.fullServerName()));
        StdoutCapture output;
        {
            // The 300 ms limit bounds the wait for the silent peer. Without a limit the write
            // could wait for a reply that never comes.
            SecretServiceCredentialStore store(300ms);
            QVERIFY(!store.write(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("1234")));
            QCOMPARE(store.read(QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("1234"));
            QVERIFY(!store.isAvailable());
            QVERIFY(!store.unavailableReason().isEmpty());
        }
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QCOMPARE(output.lines().size(), 1);
    }
};

QTEST_GUILESS_MAIN(CredentialStoreWithoutServiceTest)
#include "CredentialStoreWithoutServiceTest.moc"
