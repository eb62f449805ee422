// The real program started as a login starts it (`tolvane --background`) on a virtual X server
// with no tray: it says by a notification that it runs, and shows its window where nobody takes
// notifications.

#include "../shell/X11Desktop.h"
#include "FakeNotificationServer.h"
#include "platform/AtomicFile.h"
#include "support/TolvaneCommand.h"
#include "support/XvfbTesting.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 20000;

// Ends the program at the end of a test, as a logout would.
auto stopper(QProcess &app)
{
    return qScopeGuard([&app] {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(5000)) {
                app.kill();
                app.waitForFinished(5000);
            }
        }
    });
}

} // namespace

class BackgroundStartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TOLVANE_START_OWN_XVFB(m_xvfb);
        m_display = m_xvfb->display();
    }

    void cleanupTestCase() { m_xvfb.reset(); }

    void init() { QDir(AtomicFile::storageDirectory()).removeRecursively(); }

    void withoutTray_notifiesAndItsClickOpensTheComposer()
    {
        FakeNotificationServer notifications;
        QVERIFY(notifications.isRegistered());
        X11Desktop desktop(m_display);
        QVERIFY(desktop.isOpen());
        QProcess app;
        startInBackground(app);
        const auto stop = stopper(app);

        QTRY_COMPARE_WITH_TIMEOUT(notifications.calls.size(), 1, kWaitMs);
        const FakeNotificationServer::Call call = notifications.calls.first();
        QCOMPARE(call.summary, u"Tolvane 正在后台运行"_s);
        QVERIFY2(call.body.contains(u"托盘"_s), qPrintable(call.body));
        QCOMPARE(call.actions, QStringList({u"default"_s, u"打开"_s, u"open"_s, u"打开"_s}));
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"app.tolvane.Tolvane"_s);
        // Told, and nothing else on screen.
        QCOMPARE(desktop.windowOf(app.processId()), 0UL);

        notifications.invokeAction(call.id, u"default"_s);
        QTRY_VERIFY_WITH_TIMEOUT(desktop.windowOf(app.processId()) != 0, kWaitMs);
    }

    void withoutTrayOrNotifications_showsTheComposer()
    {
        X11Desktop desktop(m_display);
        QVERIFY(desktop.isOpen());
        QProcess app;
        startInBackground(app);
        const auto stop = stopper(app);
        QTRY_VERIFY_WITH_TIMEOUT(desktop.windowOf(app.processId()) != 0, kWaitMs);
    }

private:
    void startInBackground(QProcess &app)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        XvfbTesting::prepareEnvironment(environment);
        // The test's own session bus, where its notification server is (or none is).
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(u"DISPLAY"_s, QString::fromLatin1(m_display));
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(TolvaneCommand::program(), {u"--background"_s});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
    }

    std::unique_ptr<XvfbTesting::XvfbServer> m_xvfb;
    QByteArray m_display;
};

QTEST_GUILESS_MAIN(BackgroundStartTest)
#include "BackgroundStartTest.moc"
