/*
 * Runs the desktop notification code against a fake notification server on the session bus, first
 * alone and then driven by the app shell. The first tests post directly and match the number
 * post() returns with the signals that follow, and the server's own id with the actions it sends
 * back. The shell tests start the app without showing it, emit notices from the model and read
 * what reached the server. Each test makes its own objects, and a test that makes no server is the
 * case where nobody takes the post.
 */
#include "platform/DesktopNotifications.h"

#include "FakeNotificationServer.h"
#include "app/ComposerWindow.h"
#include "app/TolvaneApp.h"
#include "support/ComposerTestRig.h"

#include <QApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class DesktopNotificationsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void post_carriesWhatTheDesktopNeeds()
    {
        FakeNotificationServer server;
        QVERIFY(server.isRegistered());
        DesktopNotifications notifications(QDBusConnection::sessionBus());
        QSignalSpy posted(&notifications, &DesktopNotifications::posted);

        const quint64 post = notifications.post(u"Summary"_s, u"Body <b>plain</b>"_s, u"Open it"_s);

        // The spy's wait() counts only a signal emitted after it begins, so posted has to come
        // from the event loop, not from inside post().
        QVERIFY(posted.wait());
        QCOMPARE(posted.first().at(0).value<quint64>(), post);
        QCOMPARE(server.calls.size(), 1);
        const FakeNotificationServer::Call &call = server.calls.first();
        // Two numbers are in play: post() gives a local one at once, and the server's id arrives
        // with posted. Actions refer to the server's id.
        QCOMPARE(posted.first().at(1).toUInt(), call.id);
        QCOMPARE(call.appName, u"Tolvane"_s);
        QCOMPARE(call.appIcon, u"app.tolvane.Tolvane"_s);
        QCOMPARE(call.summary, u"Summary"_s);
        QCOMPARE(call.body, u"Body <b>plain</b>"_s);
        // The list is flat pairs of key and label, so one label appears under both keys.
        QCOMPARE(call.actions, QStringList({u"default"_s, u"Open it"_s, u"open"_s, u"Open it"_s}));
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"app.tolvane.Tolvane"_s);
    }

    void actions_openOnlyForOurOwn_data()
    {
        QTest::addColumn<QString>("actionKey");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<bool>("opens");
        QTest::newRow("click") << u"default"_s << true << true;
        QTest::newRow("Open") << u"open"_s << true << true;
        QTest::newRow("another app's") << u"default"_s << false << false;
    }
    void actions_openOnlyForOurOwn()
    {
        QFETCH(QString, actionKey);
        QFETCH(bool, ours);
        QFETCH(bool, opens);
        FakeNotificationServer server;
        DesktopNotifications notifications(QDBusConnection::sessionBus());
        QSignalSpy posted(&notifications, &DesktopNotifications::posted);
        QSignalSpy opened(&notifications, &DesktopNotifications::openRequested);
        notifications.post(u"S"_s, u"B"_s, u"Open"_s);
        // The second post gives an id whose action must open in every row, which makes a row that
        // expects silence provable without a fixed delay.
        notifications.post(u"Barrier"_s, u"B"_s, u"Open"_s);
        QTRY_COMPARE(posted.size(), 2);
        const uint id = posted.at(0).at(1).toUInt();
        const uint barrier = posted.at(1).at(1).toUInt();

        // An id that neither post received: with a barrier of 2 it is 102.
        server.invokeAction(ours ? id : barrier + 100, actionKey);
        // Then one of ours that always opens, so the first one's answer is in before it.
        server.invokeAction(barrier, u"open"_s);

        QVERIFY(opened.wait());
        // An action that opens gives two signals, its own and the barrier's; a foreign one leaves
        // just the barrier's.
        if (opens)
            QTRY_COMPARE(opened.size(), 2);
        else
            QCOMPARE(opened.size(), 1);
    }

    void withoutServer_failsAtOnceWithoutError()
    {
        DesktopNotifications notifications(QDBusConnection::sessionBus());
        QSignalSpy failed(&notifications, &DesktopNotifications::postFailed);
        const quint64 post = notifications.post(u"S"_s, u"B"_s, u"Open"_s);
        QVERIFY(failed.wait());
        QCOMPARE(failed.first().at(0).value<quint64>(), post);
    }

    void shell_tellsOnlyWhileTheComposerIsNotActive()
    {
        FakeNotificationServer server;
        ComposerTestRig rig;
        auto model = rig.makeModel();
        TolvaneApp app(*model);
        QSignalSpy launched(&app, &TolvaneApp::launchFinished);
        app.start(false);
        QVERIFY(launched.wait());
        // No tray here: the start in the background says so first.
        QTRY_COMPARE(server.calls.size(), 1);
        // The window may not have been created yet, so either no window or a hidden one passes.
        QVERIFY(app.composerWindow() == nullptr || !app.composerWindow()->window()->isVisible());

        Q_EMIT model->noticeWorthTelling(u"Delivered"_s, u"2 moments"_s);
        QTRY_COMPARE(server.calls.size(), 2);
        QCOMPARE(server.calls.last().summary, u"Delivered"_s);
        QCOMPARE(server.calls.last().body, u"2 moments"_s);
        // Skips the default key and its label, leaving the pair for the button.
        QCOMPARE(server.calls.last().actions.mid(2), QStringList({u"open"_s, u"打开"_s}));

        // The Open action brings the composer, which then tells by its toasts alone.
        server.invokeAction(server.calls.last().id, u"open"_s);
        QTRY_VERIFY(app.composerWindow() && app.composerWindow()->window()->isVisible());
        QTRY_VERIFY(app.isComposerActive());
        // If this were told by mistake it would be the third call, ahead of the next notice, and
        // the summary check at the end would fail.
        Q_EMIT model->noticeWorthTelling(u"While active"_s, u"not told"_s);
        app.composerWindow()->window()->hide();
        Q_EMIT model->noticeWorthTelling(u"Hidden again"_s, u"told"_s);
        QTRY_COMPARE(server.calls.size(), 3);
        QCOMPARE(server.calls.last().summary, u"Hidden again"_s);
    }

    void shell_withoutTrayOrServer_showsTheComposer()
    {
        ComposerTestRig rig;
        auto model = rig.makeModel();
        TolvaneApp app(*model);
        app.start(false);
        QTRY_VERIFY(app.composerWindow() && app.composerWindow()->window()->isVisible());
    }
};

QTEST_MAIN(DesktopNotificationsTest)
#include "DesktopNotificationsTest.moc"
