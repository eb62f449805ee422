/*
 * Stands up a fake settings portal on the session bus and checks that the desktop's colour scheme
 * is read at start, followed through change signals, and dropped in favour of the user's own
 * choice. FakePortal owns the portal's bus name over a second connection, so DesktopAppearance
 * meets it purely as D-Bus replies and signals. Those arrive through the event loop, which is why
 * the results are polled with the QTRY macros. The last test runs a whole TolvaneApp against the
 * same fake and reads the outcome from the palettes.
 */
#include "platform/DesktopAppearance.h"

#include "app/TolvaneApp.h"
#include "platform/StoredSettings.h"
#include "support/ComposerTestRig.h"
#include "views/PreferencesWindow.h"
#include "views/ViewStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
const QString kNamespace = u"org.freedesktop.appearance"_s;

// The portal's Settings interface as versions before 1.15 have it: Read only, and the value
// wrapped in one variant more than it should be.
class OldSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Has to stay an unsigned integer, because its C++ type decides the D-Bus type sent. The tests
    // expect 1 to read as dark, 2 as light and 0 as no preference.
    uint colorScheme = 0;

public Q_SLOTS:
    // QVariant::fromValue keeps the inner QDBusVariant as a value of its own, so a scheme of 1
    // travels as a variant holding a variant holding 1.
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        // Another key gets an empty string, wrapped just as deeply, instead of a D-Bus error.
        if (nameSpace != kNamespace || key != u"color-scheme"_s)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    }
};

// And as current portals have it.
class SettingsPortal : public OldSettingsPortal
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public Q_SLOTS:
    // Wraps once, so a scheme of 1 travels as a variant holding 1 directly.
    QDBusVariant ReadOne(const QString &, const QString &) { return QDBusVariant(colorScheme); }
};

// The portal on a connection of its own, as another process on the bus would be.
class FakePortal
{
public:
    explicit FakePortal(bool old)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-portal"_s))
    {
        m_portal = old ? std::make_unique<OldSettingsPortal>() : std::make_unique<SettingsPortal>();
        // The object goes up before the name is claimed, so whoever finds the name owned also
        // finds the object behind it.
        QVERIFY(m_bus.registerObject(kPath, m_portal.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(m_bus.registerService(kService));
    }
    ~FakePortal()
    {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
        // connectToBus returns an existing connection if the name is taken, so the name is
        // released here for the next FakePortal to start afresh.
        QDBusConnection::disconnectFromBus(u"fake-portal"_s);
    }

    // For the real namespace the stored value changes before the signal goes out, so a later read
    // agrees with it. Another namespace gets the signal alone.
    void setColorScheme(uint value, const QString &nameSpace = kNamespace)
    {
        if (nameSpace == kNamespace)
            m_portal->colorScheme = value;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, u"SettingChanged"_s);
        signal << nameSpace << u"color-scheme"_s << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(m_bus.send(signal));
    }
    // Sends no signal, so a DesktopAppearance made afterwards can learn the value just by reading
    // it.
    void setInitial(uint value) { m_portal->colorScheme = value; }

private:
    QDBusConnection m_bus;
    // Owned here, since registerObject does not take ownership.
    std::unique_ptr<OldSettingsPortal> m_portal;
};

} // namespace

class DesktopAppearanceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("SKIP: no private session bus (run through run-isolated --session-bus)");
    }

    void portal_isReadAndFollowed_data()
    {
        QTest::addColumn<bool>("old");
        QTest::newRow("ReadOne") << false;
        QTest::newRow("Read only") << true;
    }
    void portal_isReadAndFollowed()
    {
        QFETCH(bool, old);
        FakePortal portal(old);
        portal.setInitial(1);
        DesktopAppearance appearance(QDBusConnection::sessionBus());
        QTRY_VERIFY(appearance.hasAnswered());
        QCOMPARE(appearance.colorScheme(), DesktopAppearance::ColorScheme::Dark);

        portal.setColorScheme(2);
        QTRY_COMPARE(appearance.colorScheme(), DesktopAppearance::ColorScheme::Light);
        // Another namespace's key of the same name, then a value the portal does not define.
        portal.setColorScheme(1, u"org.gnome.desktop.interface"_s);
        portal.setColorScheme(7);
        // Messages of one connection arrive in order, so this 0 comes last and the scheme must
        // leave Light for NoPreference.
        portal.setColorScheme(0);
        QTRY_COMPARE(appearance.colorScheme(), DesktopAppearance::ColorScheme::NoPreference);
    }

    void noPortal_meansNoPreference()
    {
        DesktopAppearance appearance(QDBusConnection::sessionBus());
        // A failed read has to count as an answer too, or this wait would time out.
        QTRY_VERIFY(appearance.hasAnswered());
        QCOMPARE(appearance.colorScheme(), DesktopAppearance::ColorScheme::NoPreference);
    }

    void openPreferences_followTheDesktop_unlessAnotherSchemeIsChosen()
    {
        FakePortal portal(false);
        portal.setInitial(2);
        ComposerTestRig rig;
        auto model = rig.makeModel();
        TolvaneApp app(*model);
        // Connected before start(), so a launch that finishes early is still recorded.
        QSignalSpy launched(&app, &TolvaneApp::launchFinished);
        app.start(false);
        QVERIFY(launched.wait());
        QTRY_VERIFY(app.desktopAppearance()->hasAnswered());
        model->requestPreferences();
        PreferencesWindow *window = app.preferencesWindow();
        QVERIFY(window && window->isVisible());
        QVERIFY(!ViewStyle::isDark(window->palette()));

        portal.setColorScheme(1);
        QTRY_VERIFY(ViewStyle::isDark(window->palette()));
        QVERIFY(ViewStyle::isDark(QApplication::palette()));

        // Chosen in the window itself: light whatever the desktop says, and kept.
        auto *scheme = window->findChild<QComboBox *>(u"colorSchemeBox"_s);
        scheme->setFocus();
        QTest::keyClick(scheme, Qt::Key_Down);
        QCOMPARE(scheme->currentText(), u"浅色"_s);
        QCOMPARE(StoredSettings::colorScheme.value(rig.settings), u"light"_s);
        QTRY_VERIFY(!ViewStyle::isDark(window->palette()));
        portal.setColorScheme(2);
        portal.setColorScheme(1);
        // DesktopAppearance keeps reporting the desktop's scheme, Dark; the chosen light scheme
        // shows in the palette alone.
        QTRY_COMPARE(app.desktopAppearance()->colorScheme(), DesktopAppearance::ColorScheme::Dark);
        QVERIFY(!ViewStyle::isDark(QApplication::palette()));

        // Back to following it.
        QTest::keyClick(scheme, Qt::Key_Up);
        // No signal is sent for this step: the desktop's last value, 1, has to be applied again as
        // soon as the choice is undone.
        QTRY_VERIFY(ViewStyle::isDark(window->palette()));

        // Asked again, the one window comes forward.
        model->requestPreferences();
        QCOMPARE(app.preferencesWindow(), window);
    }
};

// Widgets and palettes need the full QApplication that QTEST_MAIN creates here.
QTEST_MAIN(DesktopAppearanceTest)
#include "DesktopAppearanceTest.moc"
