/*
 * Runs the Plasma and GNOME shortcut back-ends against a fake kglobalaccel on the session bus and
 * against the gsettings tool working on schemas made for the run. A test binds or unbinds, waits
 * for the back-end's bound, failed or activated signal, then looks at what reached the fake or the
 * settings. initTestCase has to come first, because it points the environment at the temporary
 * schemas, and gsettings processes started later inherit that environment. Settings written by one
 * GNOME test are still there for the next.
 */
#include "platform/GlobalShortcut.h"
#include "platform/GlobalShortcutGnome.h"
#include "platform/GlobalShortcutPlasma.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// getComponent hands this path out and FakePlasma registers the component on it; the two must
// agree for a press to come from the path the caller was given.
const QString kComponentPath = u"/component/app_tolvane_Tolvane"_s;
const QString kMediaKeys = u"org.gnome.settings-daemon.plugins.media-keys"_s;
// The custom-keybinding schema has no path of its own, so gsettings needs it written as
// schema:path.
const QString kBinding =
    u"org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/tolvane/"_s;

// kglobalaccel as Plasma runs it, on the few calls an application makes.
class FakeKGlobalAccel : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KGlobalAccel")
public:
    // Stays empty until doRegister is called, which is how a test can tell that nothing was
    // registered.
    QStringList registered;
    // What the last setShortcut granted: empty after a refusal.
    QList<int> keys;
    bool unregistered = false;
    // Keys another action holds: kglobalaccel gives them to nobody else.
    QList<int> takenKeys;

public Q_SLOTS:
    void doRegister(const QStringList &actionId)
    {
        registered = actionId;
        unregistered = false;
    }
    QList<int> setShortcut(const QStringList &, const QList<int> &wanted, uint flags)
    {
        Q_UNUSED(flags);
        // Whole lists are compared, so a request is refused only when it equals takenKeys exactly.
        // If both hold just Super+Alt+M the answer is an empty list, which tells the caller the
        // keys are taken; with takenKeys left empty, the same request is granted unchanged.
        keys = wanted == takenKeys ? QList<int>() : wanted;
        return keys;
    }
    // The answer does not depend on the name or on an earlier registration, so this call can also
    // serve as a plain round trip.
    QDBusObjectPath getComponent(const QString &) { return QDBusObjectPath(kComponentPath); }
    bool unRegister(const QStringList &)
    {
        unregistered = true;
        return true;
    }
};

// Has nothing but the signal: once the object is exported, QtDBus sends each emission over the bus
// under the interface named here.
class FakeComponent : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kglobalaccel.Component")
Q_SIGNALS:
    void globalShortcutPressed(const QString &componentUnique, const QString &actionUnique,
                               qlonglong timestamp);
};

// On a connection of its own, as the daemon would be.
class FakePlasma
{
public:
    // Both objects are exported before the service name is claimed, so a client that sees the name
    // also finds the objects.
    FakePlasma()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-kglobalaccel"_s))
    {
        QVERIFY(m_bus.registerObject(u"/kglobalaccel"_s, &daemon, QDBusConnection::ExportAllSlots));
        QVERIFY(m_bus.registerObject(kComponentPath, &component, QDBusConnection::ExportAllSignals));
        QVERIFY(m_bus.registerService(u"org.kde.kglobalaccel"_s));
    }
    // The connection is closed by its name, so that the next FakePlasma opens a new one instead of
    // getting this one back.
    ~FakePlasma()
    {
        m_bus.unregisterService(u"org.kde.kglobalaccel"_s);
        QDBusConnection::disconnectFromBus(u"fake-kglobalaccel"_s);
    }
    // The signal travels through the bus, so a listener in this process hears it only when the
    // event loop runs again.
    void press(const QString &action)
    {
        Q_EMIT component.globalShortcutPressed(u"app.tolvane.Tolvane"_s, action, 1);
    }

    FakeKGlobalAccel daemon;
    FakeComponent component;

private:
    QDBusConnection m_bus;
};

// Waits for the tool to end. A failed run returns its error text in "(failed: ...)", so the
// comparison that follows fails and shows the reason.
QString gsettings(const QStringList &arguments)
{
    QProcess process;
    process.start(u"gsettings"_s, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        return u"(failed: %1)"_s.arg(QString::fromUtf8(process.readAllStandardError()));
    // Values arrive in GVariant text form: a string keeps its single quotes, which is why the
    // expected values carry them. A successful set prints nothing and gives an empty string.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Qt's Meta is the Super key here, written <Super> in GNOME's bindings.
const QKeyCombination kSuperAltM(Qt::MetaModifier | Qt::AltModifier, Qt::Key_M);

} // namespace

// The GNOME tests work on one keyfile, so a test whose bind succeeds also unbinds and waits for
// its entry to go.
class GlobalShortcutDesktopTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A skip in this function skips all the tests of the class.
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("SKIP: no private session bus (run through run-isolated --session-bus)");
        if (QStandardPaths::findExecutable(u"gsettings"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"glib-compile-schemas"_s).isEmpty())
            QSKIP("SKIP: gsettings is not installed (scripts/bootstrap-test installs libglib2.0-bin)");
        // GNOME's settings daemon's two schemas, as far as custom shortcuts go, compiled into a
        // folder of the test's, on a keyfile under the test's own XDG_CONFIG_HOME.
        QVERIFY(m_schemas.isValid());
        // glib-compile-schemas takes only files whose names end in .gschema.xml.
        QFile schema(m_schemas.filePath(u"media-keys.gschema.xml"_s));
        QVERIFY(schema.open(QIODevice::WriteOnly));
        schema.write(R"(<schemalist>
  <schema id="org.gnome.settings-daemon.plugins.media-keys" path="/org/gnome/settings-daemon/plugins/media-keys/">
    <key name="custom-keybindings" type="as"><default>[]</default></key>
  </schema>
  <schema id="org.gnome.settings-daemon.plugins.media-keys.custom-keybinding">
    <key name="name" type="s"><default>''</default></key>
    <key name="command" type="s"><default>''</default></key>
    <key name="binding" type="s"><default>''</default></key>
  </schema>
</schemalist>
)");
        // Closing writes out the buffered text before the compiler reads the file.
        schema.close();
        QCOMPARE(QProcess::execute(u"glib-compile-schemas"_s, {m_schemas.path()}), 0);
        // The keyfile backend keeps values on disk, so what one gsettings process sets, the next
        // one can get.
        qputenv("GSETTINGS_BACKEND", "keyfile");
        m_noSchemas = qgetenv("GSETTINGS_SCHEMA_DIR");
        qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(m_schemas.path()));
        // The system's own schemas must not answer for the test's.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_schemas.path()));
    }

    void desktop_choosesItsBackEnd_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<int>("kind"); // -1: none
        QTest::newRow("Plasma") << u"KDE"_s << int(GlobalShortcut::Kind::Plasma);
        // XDG_CURRENT_DESKTOP is a colon-separated list, so GNOME has to be recognised as one of
        // its parts.
        QTest::newRow("Ubuntu's GNOME") << u"ubuntu:GNOME"_s << int(GlobalShortcut::Kind::Gnome);
        // Offscreen here, as a Wayland compositor's session without either would be.
        QTest::newRow("sway") << u"sway"_s << -1;
    }
    void desktop_choosesItsBackEnd()
    {
        QFETCH(QString, desktop);
        QFETCH(int, kind);
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        const auto shortcut = GlobalShortcut::forDesktop(QDBusConnection::sessionBus(), u"Compose"_s);
        // Cleared before the comparison, because a failing QCOMPARE returns at once and would
        // leave the variable to later tests.
        qunsetenv("XDG_CURRENT_DESKTOP");
        QCOMPARE(shortcut ? int(shortcut->kind()) : -1, kind);
    }

    void plasma_registersAndHearsThePress()
    {
        // The fake has to own its name before bind, or the back-end's calls would find no one.
        FakePlasma plasma;
        GlobalShortcutPlasma shortcut(QDBusConnection::sessionBus(), u"打开编写窗口"_s);
        QSignalSpy bound(&shortcut, &GlobalShortcut::bound);
        QSignalSpy activated(&shortcut, &GlobalShortcut::activated);
        shortcut.bind(kSuperAltM);
        QVERIFY(bound.wait());
        // kglobalaccel's order for an action id: the component's unique name, the action's unique
        // name, then the readable name of each.
        QCOMPARE(plasma.daemon.registered,
                 QStringList({u"app.tolvane.Tolvane"_s, u"showComposer"_s, u"Tolvane"_s, u"打开编写窗口"_s}));
        // toCombined packs the modifiers and the key into one int, the form setShortcut takes.
        QCOMPARE(plasma.daemon.keys, QList<int>{kSuperAltM.toCombined()});

        // Another action of the same component is not this one.
        plasma.press(u"somethingElse"_s);
        // Signals from one sender arrive in order: when this press is heard, the foreign one has
        // already been delivered, so a count of 1 shows it was ignored.
        plasma.press(u"showComposer"_s);
        QVERIFY(activated.wait());
        QCOMPARE(activated.size(), 1);

        shortcut.unbind();
        // The call reaches the fake through the event loop, so the flag is polled.
        QTRY_VERIFY(plasma.daemon.unregistered);
        plasma.press(u"showComposer"_s);
        // A round trip to the fake: the press, had it been heard, came before the answer.
        QDBusPendingCallWatcher roundTrip(QDBusConnection::sessionBus().asyncCall(
            QDBusMessage::createMethodCall(u"org.kde.kglobalaccel"_s, u"/kglobalaccel"_s,
                                           u"org.kde.KGlobalAccel"_s, u"getComponent"_s)
            << u"x"_s));
        // The watcher reports from the event loop, so a spy made after the call still catches the
        // answer. Waiting this way also lets the fake, in the same thread, handle the call.
        QSignalSpy answered(&roundTrip, &QDBusPendingCallWatcher::finished);
        QVERIFY(answered.wait());
        QCOMPARE(activated.size(), 1);
    }

    void plasma_keysHeldElsewhere_areReportedTaken()
    {
        FakePlasma plasma;
        // Must be set before bind, since the fake compares when the request comes in.
        plasma.daemon.takenKeys = {kSuperAltM.toCombined()};
        GlobalShortcutPlasma shortcut(QDBusConnection::sessionBus(), u"Compose"_s);
        QSignalSpy failed(&shortcut, &GlobalShortcut::failed);
        shortcut.bind(kSuperAltM);
        QVERIFY(failed.wait());
        QCOMPARE(failed.first().first().value<GlobalShortcut::Failure>(), GlobalShortcut::Failure::Taken);
    }

    // With no FakePlasma alive the service name has no owner, and the back-end has to report the
    // failed call as Refused, not as Taken.
    void plasma_noDaemon_isRefused()
    {
        GlobalShortcutPlasma shortcut(QDBusConnection::sessionBus(), u"Compose"_s);
        QSignalSpy failed(&shortcut, &GlobalShortcut::failed);
        shortcut.bind(kSuperAltM);
        QVERIFY(failed.wait());
        QCOMPARE(failed.first().first().value<GlobalShortcut::Failure>(), GlobalShortcut::Failure::Refused);
    }

    void gnome_addsItsShortcut_besideTheUsers_andRemovesIt_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<QString>("binding");
        // Together the rows fix the order Shift, Control, Alt, Super, whatever order the
        // combination was written in. Letters come out in lower case, and other keys under their X
        // names, such as Page_Down.
        QTest::newRow("Super+Alt+M") << kSuperAltM << u"'<Alt><Super>m'"_s;
        QTest::newRow("Ctrl+Shift+F5") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F5)
                                       << u"'<Shift><Control>F5'"_s;
        QTest::newRow("Ctrl+Alt+Page Down")
            << QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_PageDown)
            << u"'<Control><Alt>Page_Down'"_s;
    }
    void gnome_addsItsShortcut_besideTheUsers_andRemovesIt()
    {
        QFETCH(QKeyCombination, keys);
        QFETCH(QString, binding);
        const QString users =
            u"['/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/']"_s;
        // Puts a user's own shortcut in the list first, to show that binding appends to it and
        // unbinding leaves it alone.
        QCOMPARE(gsettings({u"set"_s, kMediaKeys, u"custom-keybindings"_s, users}), QString());

        GlobalShortcutGnome shortcut(u"打开编写窗口"_s);
        QSignalSpy bound(&shortcut, &GlobalShortcut::bound);
        QSignalSpy failed(&shortcut, &GlobalShortcut::failed);
        shortcut.bind(keys);
        QVERIFY(bound.wait());
        QVERIFY(failed.isEmpty());
        QCOMPARE(gsettings({u"get"_s, kMediaKeys, u"custom-keybindings"_s}),
                 u"['/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/', "
                 "'/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/tolvane/']"_s);
        QCOMPARE(gsettings({u"get"_s, kBinding, u"binding"_s}), binding);
        QCOMPARE(gsettings({u"get"_s, kBinding, u"name"_s}), u"'打开编写窗口'"_s);
        // This test's executable is not on the PATH: the shortcut names the file itself.
        QCOMPARE(gsettings({u"get"_s, kBinding, u"command"_s}),
                 u"'%1'"_s.arg(QCoreApplication::applicationFilePath()));

        // Bound again (keys changed in Preferences): listed once.
        shortcut.bind(keys);
        // Waits for a second emission. The shortcut's path contains "tolvane" once, so a count of
        // 1 means one entry.
        QVERIFY(bound.wait());
        QCOMPARE(gsettings({u"get"_s, kMediaKeys, u"custom-keybindings"_s}).count(u"tolvane"_s), 1);

        shortcut.unbind();
        // Polled, as no signal is watched for the removal. The list must return to exactly the
        // user's entry, and the binding to the schema's empty default.
        QTRY_COMPARE(gsettings({u"get"_s, kMediaKeys, u"custom-keybindings"_s}), users);
        QTRY_COMPARE(gsettings({u"get"_s, kBinding, u"binding"_s}), u"''"_s);
    }

    void gnome_quickOffAndOn_endsBound()
    {
        GlobalShortcutGnome shortcut(u"Compose"_s);
        QSignalSpy bound(&shortcut, &GlobalShortcut::bound);
        // The three calls follow each other with no event loop between them, so the last one has
        // to win over work still under way from the first two.
        shortcut.bind(kSuperAltM);
        shortcut.unbind();
        shortcut.bind(kSuperAltM);
        QVERIFY(bound.wait());
        QCOMPARE(bound.size(), 1);
        QVERIFY(gsettings({u"get"_s, kMediaKeys, u"custom-keybindings"_s}).contains(u"/tolvane/"_s));
        QCOMPARE(gsettings({u"get"_s, kBinding, u"binding"_s}), u"'<Alt><Super>m'"_s);
        shortcut.unbind();
        QTRY_VERIFY(!gsettings({u"get"_s, kMediaKeys, u"custom-keybindings"_s}).contains(u"/tolvane/"_s));
    }

    void gnome_withoutTheSettingsDaemon_isUnsupported()
    {
        const QTemporaryDir empty;
        // GLib also looks in glib-2.0/schemas under XDG_DATA_DIRS, but the test's folder has no
        // such subfolder, so the schemas are not found at all.
        qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(empty.path()));
        GlobalShortcutGnome shortcut(u"Compose"_s);
        QSignalSpy failed(&shortcut, &GlobalShortcut::failed);
        shortcut.bind(kSuperAltM);
        QVERIFY(failed.wait());
        // Put back only after the answer, so that every gsettings process of this bind sees the
        // empty folder.
        qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(m_schemas.path()));
        QCOMPARE(failed.first().first().value<GlobalShortcut::Failure>(),
                 GlobalShortcut::Failure::Unsupported);
    }

    // A list that could not be read may still hold the shortcut: it is not reported gone.
    void gnome_removalWithoutReadingTheList_isRefused()
    {
        const QTemporaryDir bin;
        QFile broken(bin.filePath(u"gsettings"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("#!/bin/sh\nexit 1\n");
        // A file still open for writing cannot be executed on Linux.
        broken.close();
        QVERIFY(broken.setPermissions(broken.permissions() | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // Put in front, so the failing script is found before the real gsettings.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        GlobalShortcutGnome shortcut(u"Compose"_s);
        QSignalSpy failed(&shortcut, &GlobalShortcut::failed);
        shortcut.unbind();
        // Kept in a variable so that PATH is restored before a failed check can return.
        const bool answered = failed.wait();
        qputenv("PATH", path);
        QVERIFY(answered);
        QCOMPARE(failed.first().first().value<GlobalShortcut::Failure>(), GlobalShortcut::Failure::Refused);
    }

    void keysWithoutCtrlAltOrSuper_areNotBound_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::newRow("a letter") << QKeyCombination(Qt::Key_M);
        QTest::newRow("Shift and a letter") << QKeyCombination(Qt::ShiftModifier, Qt::Key_M);
        // This row does have Ctrl: it is turned down because the key has no X name, even on
        // Plasma.
        QTest::newRow("a key without an X name") << QKeyCombination(Qt::ControlModifier, Qt::Key_Launch0);
    }
    void keysWithoutCtrlAltOrSuper_areNotBound()
    {
        QFETCH(QKeyCombination, keys);
        FakePlasma plasma;
        GlobalShortcutPlasma shortcut(QDBusConnection::sessionBus(), u"Compose"_s);
        QSignalSpy failed(&shortcut, &GlobalShortcut::failed);
        shortcut.bind(keys);
        // Checked without waiting: unusable keys must be reported from within bind itself.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().value<GlobalShortcut::Failure>(),
                 GlobalShortcut::Failure::Unsupported);
        QVERIFY(plasma.daemon.registered.isEmpty());
    }

private:
    // Must outlive the tests, since GSETTINGS_SCHEMA_DIR points into it; the folder is deleted
    // with the object.
    QTemporaryDir m_schemas;
    QByteArray m_noSchemas;
};

// D-Bus and child processes need only a QCoreApplication, so no display is required.
QTEST_GUILESS_MAIN(GlobalShortcutDesktopTest)
#include "GlobalShortcutDesktopTest.moc"
