/*
 * Checks preferences that live in two places: a settings file, and an autostart entry in a folder
 * that the desktop or the user may change too. launch() makes a new ComposerPreferences over the
 * same settings and folder, which plays the part of the next start of the app, so comparing an
 * instance with a later one separates what was stored from what holds for this run alone. Signal
 * spies count the notifications, because setting a value that already holds must stay silent.
 * Every test works in its own folder under one temporary root.
 */
#include "viewmodels/ComposerPreferences.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "platform/XdgAutostart.h"
#include "support/ReadOnlyFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Lets the enum travel through QTest's data table, which stores its columns by meta-type.
Q_DECLARE_METATYPE(ColorSchemeChoice)

class ComposerPreferencesTest : public QObject
{
    Q_OBJECT
private:
    // Lives for the whole run and is deleted with the test object. The sandbox marker sits
    // directly in it and is therefore shared between tests, unlike the folders made by init().
    QTemporaryDir m_root;
    QString m_dir;
    std::unique_ptr<Settings> m_settings;

    // Built anew on each call from the same two paths as the preferences use, so a check through
    // it looks at the disk and not at a state some instance remembers.
    XdgAutostart autostart() const { return XdgAutostart(m_dir, m_root.filePath(u"flatpak-info"_s)); }
    // Whatever a test wants found at startup, be it a setting, an entry or the sandbox marker, has
    // to be in place before this call.
    std::unique_ptr<ComposerPreferences> launch() const
    {
        return std::make_unique<ComposerPreferences>(*m_settings, autostart());
    }
    QString entryPath() const { return autostart().filePath(); }

private Q_SLOTS:
    void initTestCase()
    {
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }

    void init()
    {
        // A fresh name per test, and per data row, keeps entries and settings apart without any
        // cleaning up. Id128 gives plain hex digits, free of braces and dashes.
        const QString base = m_root.filePath(QUuid::createUuid().toString(QUuid::Id128));
        // Named but not created: tests that need the folder make it themselves, and the others
        // show that the first write creates it.
        m_dir = base + u"/config/autostart"_s;
        m_settings = std::make_unique<Settings>(base + u"/settings.conf"_s);
        // Removes the marker the sandbox test leaves in the shared root; otherwise the tests after
        // it would run as if sandboxed.
        QFile::remove(m_root.filePath(u"flatpak-info"_s));
    }

    void canKeepOnTopOn_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("honoured");
        QTest::newRow("xcb") << u"xcb"_s << true;
        QTest::newRow("offscreen") << u"offscreen"_s << true;
        QTest::newRow("wayland") << u"wayland"_s << false;
        // The name carries a suffix, so comparing with "wayland" alone would wrongly allow staying
        // on top here.
        QTest::newRow("wayland-egl") << u"wayland-egl"_s << false;
    }

    void canKeepOnTopOn()
    {
        QFETCH(QString, platform);
        QTEST(ComposerPreferences::canKeepOnTopOn(platform), "honoured");
    }

    // Where the compositor decides the window order, a window kept on top would only look so.
    void withoutKeepOnTop_keepingOnTopIsRefusedAndAKeptWindowLetsGo()
    {
        auto preferences = launch();
        QVERIFY(preferences->canKeepOnTop());
        // Set before the spy exists, so the single signal counted below is the one for letting go.
        preferences->setIsKeptOnTop(true);
        QSignalSpy keptOnTop(preferences.get(), &ComposerPreferences::isKeptOnTopChanged);

        preferences->setCanKeepOnTop(false);
        QVERIFY(!preferences->isKeptOnTop());
        QCOMPARE(keptOnTop.size(), 1);
        // Refused without a signal: the state did not change, so the count stays at 1.
        preferences->setIsKeptOnTop(true);
        QVERIFY(!preferences->isKeptOnTop());
        QCOMPARE(keptOnTop.size(), 1);
    }

    // Checking writes the entry, unchecking removes it, and the next launch finds what was left.
    void toggle_writesAndRemovesTheEntry_andALaunchReadsIt()
    {
        auto preferences = launch();
        QVERIFY(preferences->canStartAtLogin());
        QVERIFY(!preferences->startsAtLogin());
        QSignalSpy changed(preferences.get(), &ComposerPreferences::startsAtLoginChanged);
        QSignalSpy failed(preferences.get(), &ComposerPreferences::startsAtLoginFailed);

        preferences->setStartsAtLogin(true);
        QVERIFY(preferences->startsAtLogin());
        QCOMPARE(changed.size(), 1);
        QVERIFY(QFileInfo::exists(entryPath()));
        // Running the test binary from the build tree: it is no session's `tolvane`.
        QFile written(entryPath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The line breaks at both ends make this match the whole Exec line, so a different path in
        // front or further arguments behind would fail.
        QVERIFY(written.readAll().contains(
            "\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + " --background\n"));
        // Already on, so there is no second signal.
        preferences->setStartsAtLogin(true);
        QCOMPARE(changed.size(), 1);

        // The first instance is gone before the next one starts, so the checked state can come
        // from the disk alone. Its spies go quiet with it, which is why a new one is made below.
        preferences.reset();
        preferences = launch();
        QVERIFY(preferences->startsAtLogin());

        QSignalSpy changedAgain(preferences.get(), &ComposerPreferences::startsAtLoginChanged);
        preferences->setStartsAtLogin(false);
        QVERIFY(!preferences->startsAtLogin());
        QCOMPARE(changedAgain.size(), 1);
        QVERIFY(!QFileInfo::exists(entryPath()));
        // Another launch, to show that the removal holds beyond the instance that made it.
        QCOMPARE(launch()->startsAtLogin(), false);
        QCOMPARE(failed.size(), 0);
    }

    // Switched off by the desktop's own settings, the entry reads as unchecked; checking it
    // again writes ours over it.
    void aHiddenEntry_readsUnchecked()
    {
        QVERIFY(QDir().mkpath(m_dir));
        QFile file(entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file exists and has an Exec line, so checking for its presence alone would report
        // the app as starting at login; Hidden has to be read as well.
        file.write("[Desktop Entry]\nType=Application\nExec=tolvane --background\nHidden=true\n");
        file.close();
        auto preferences = launch();
        QVERIFY(!preferences->startsAtLogin());
        preferences->setStartsAtLogin(true);
        QVERIFY(preferences->startsAtLogin());
        // Asked of a new object that reads the entry again, so the hidden line must really have
        // been replaced on disk.
        QVERIFY(autostart().isEnabled());
    }

    void colorScheme_readsTheStoredName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ColorSchemeChoice>("choice");
        QTest::newRow("system") << u"system"_s << ColorSchemeChoice::FollowDesktop;
        QTest::newRow("light") << u"light"_s << ColorSchemeChoice::Light;
        QTest::newRow("dark") << u"dark"_s << ColorSchemeChoice::Dark;
        // An unknown name falls back to following the desktop, so a settings file from elsewhere
        // cannot leave the app without a scheme.
        QTest::newRow("a later version's") << u"sepia"_s << ColorSchemeChoice::FollowDesktop;
    }
    void colorScheme_readsTheStoredName()
    {
        QFETCH(QString, stored);
        QFETCH(ColorSchemeChoice, choice);
        m_settings->setString(u"tolvane.mac.colorScheme"_s, stored);
        auto preferences = launch();
        QCOMPARE(preferences->colorSchemeChoice(), choice);
    }

    void colorScheme_setWritesItsNameOnce()
    {
        auto preferences = launch();
        QSignalSpy changed(preferences.get(), &ComposerPreferences::colorSchemeChoiceChanged);
        preferences->setColorSchemeChoice(ColorSchemeChoice::Dark);
        // The repeated choice must not signal again; one change is counted for the two calls.
        preferences->setColorSchemeChoice(ColorSchemeChoice::Dark);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_settings->string(u"tolvane.mac.colorScheme"_s), std::optional<QString>(u"dark"_s));
    }

    void refresh_picksUpAChangeMadeElsewhere()
    {
        auto preferences = launch();
        preferences->setStartsAtLogin(true);
        QSignalSpy changed(preferences.get(), &ComposerPreferences::startsAtLoginChanged);
        // Deletes the entry behind the instance's back. It learns of this from
        // refreshStartsAtLogin(), which signals on a difference and stays silent the second time.
        QVERIFY(QFile::remove(entryPath()));
        preferences->refreshStartsAtLogin();
        QVERIFY(!preferences->startsAtLogin());
        QCOMPARE(changed.size(), 1);
        preferences->refreshStartsAtLogin();
        QCOMPARE(changed.size(), 1);
    }

    void inASandbox_theChoiceIsNotOffered()
    {
        QFile marker(m_root.filePath(u"flatpak-info"_s));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        // The marker is empty: that it exists is enough to count as a sandbox.
        marker.close();
        auto preferences = launch();
        QVERIFY(!preferences->canStartAtLogin());
        preferences->setStartsAtLogin(true);
        QVERIFY(!preferences->startsAtLogin());
        // Not even the folder was created, so the setter gave up before touching the disk.
        QVERIFY(!QFileInfo::exists(m_dir));
    }

    // The folder turns read-only after launch: the failure says what and why, and the state stays
    // what the folder holds.
    void aReadOnlyFolder_givesTheMessageAndKeepsTheState()
    {
        // The folder has to exist before it can be made read-only.
        QVERIFY(QDir().mkpath(m_dir));
        auto preferences = launch();
        QVERIFY(preferences->canStartAtLogin());
        QSignalSpy changed(preferences.get(), &ComposerPreferences::startsAtLoginChanged);
        QSignalSpy failed(preferences.get(), &ComposerPreferences::startsAtLoginFailed);
        ReadOnlyFolder folder(m_dir);
        QString whyNot;
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));

        preferences->setStartsAtLogin(true);
        QVERIFY(!preferences->startsAtLogin());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(failed.size(), 1);
        const QString message = failed.at(0).at(0).toString();
        QVERIFY2(message.startsWith(u"⚠️ 未能设为登录时启动："_s), qPrintable(message));
        // Longer than the fixed opening, so a reason must follow it.
        QVERIFY2(message.size() > u"⚠️ 未能设为登录时启动："_s.size(), qPrintable(message));
        QVERIFY(!QFileInfo::exists(entryPath()));

        folder.makeWritable();
        // Switched on while writing is possible, so the next step has an entry to remove. Removing
        // a file needs write access to its folder, so switching off then fails, the state stays
        // on, and the failures go from 1 to 2.
        preferences->setStartsAtLogin(true);
        QVERIFY(folder.makeReadOnly(&whyNot));
        preferences->setStartsAtLogin(false);
        QVERIFY(preferences->startsAtLogin());
        QCOMPARE(failed.size(), 2);
        QVERIFY(failed.at(1).at(0).toString().startsWith(u"⚠️ 未能取消登录时启动："_s));
        QVERIFY(QFileInfo::exists(entryPath()));
    }

    void globalShortcutKeys_readTheStoredCombination_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QKeySequence>("keys");
        const QKeySequence superAltM(Qt::META | Qt::ALT | Qt::Key_M);
        // A null string marks the row that stores nothing, which the test body tells apart with
        // isNull(); the expected keys are then the default, Super+Alt+M.
        QTest::newRow("none stored") << QString() << superAltM;
        QTest::newRow("another") << u"Ctrl+Alt+F9"_s << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9);
        // Edited by hand into something no desktop would bind.
        QTest::newRow("a bare key") << u"M"_s << superAltM;
        // The modifiers are fine but the key name is not, so the default must be used instead of a
        // half-read combination.
        QTest::newRow("not a combination") << u"Ctrl+Alt+Wobble"_s << superAltM;
    }
    void globalShortcutKeys_readTheStoredCombination()
    {
        QFETCH(QString, stored);
        QFETCH(QKeySequence, keys);
        if (!stored.isNull())
            StoredSettings::globalShortcutKeys.setValue(*m_settings, stored);
        QCOMPARE(launch()->globalShortcutKeys(), keys);
    }

    // A combination the desktops cannot bind is said so, and the stored one stays.
    void globalShortcutKeys_refusesOneWithoutCtrlAltOrSuper()
    {
        auto preferences = launch();
        QSignalSpy changed(preferences.get(), &ComposerPreferences::globalShortcutChanged);
        QSignalSpy failed(preferences.get(), &ComposerPreferences::globalShortcutFailed);
        // Shift alone is not enough of a modifier, as Shift+M is ordinary typing.
        preferences->setGlobalShortcutKeys(QKeySequence(Qt::SHIFT | Qt::Key_M));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(u"Ctrl、Alt 或 Super"_s));
        // Asks whether anything is stored, not for the value, which would give the default either
        // way.
        QVERIFY(!StoredSettings::globalShortcutKeys.isStored(*m_settings));

        // Only the first of several chords is kept.
        preferences->setGlobalShortcutKeys(
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K, QKeyCombination(Qt::Key_J)));
        // Of "Ctrl+Alt+K, J" the first chord is stored and the J is dropped.
        QCOMPARE(StoredSettings::globalShortcutKeys.value(*m_settings), u"Ctrl+Alt+K"_s);
        QCOMPARE(preferences->globalShortcutKeys(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
        // Covers both calls, since the spy has been listening since before the refused one.
        QCOMPARE(changed.size(), 2);
    }

    // Whatever the desktop answered, the shortcut is not shown as on when it is not.
    void globalShortcutFailure_turnsItOffWithAToast()
    {
        auto preferences = launch();
        preferences->setGlobalShortcutEnabled(true);
        QSignalSpy failed(preferences.get(), &ComposerPreferences::globalShortcutFailed);
        preferences->reportGlobalShortcutFailure(GlobalShortcut::Failure::Taken);
        QCOMPARE(failed.size(), 1);
        // The toast names the combination in the desktop's own notation; nothing was stored, so
        // that is the default one.
        QVERIFY(failed.first().first().toString().contains(
            QKeySequence(Qt::META | Qt::ALT | Qt::Key_M).toString(QKeySequence::NativeText)));
        QVERIFY(!preferences->globalShortcutEnabled());
        // This choice was made by hand during the run, so its failure is stored too and the next
        // launch starts with it off.
        QVERIFY(!launch()->globalShortcutEnabled());
    }

    // The bind at launch of the stored choice failed: off for this run, still on for the next.
    void globalShortcutFailure_atLaunchKeepsTheStoredChoice()
    {
        // Written to the settings directly, so the instance finds the shortcut on at startup and
        // never has its setter called. That is what sets this failure apart from the one above.
        StoredSettings::globalShortcutEnabled.setValue(*m_settings, true);
        auto preferences = launch();
        QSignalSpy changed(preferences.get(), &ComposerPreferences::globalShortcutChanged);
        QSignalSpy failed(preferences.get(), &ComposerPreferences::globalShortcutFailed);
        preferences->reportGlobalShortcutFailure(GlobalShortcut::Failure::Refused);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!preferences->globalShortcutEnabled());
        // The stored choice survives, so a desktop that refuses once does not cost the user the
        // setting.
        QVERIFY(launch()->globalShortcutEnabled());

        // Turned on again by hand, it is on.
        preferences->setGlobalShortcutEnabled(true);
        // The stored value was true all along. A setter that compared with it, and not with the
        // state of this run, would see no change and leave the shortcut off.
        QVERIFY(preferences->globalShortcutEnabled());
        QCOMPARE(changed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(ComposerPreferencesTest)
#include "ComposerPreferencesTest.moc"
