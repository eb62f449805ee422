// The key grab on a virtual X server, pressed by xdotool as a keyboard would: the back-end alone,
// and the whole shell bringing the composer forward with the cursor in the editor.

#include "platform/GlobalShortcutX11.h"

#include "app/ComposerWindow.h"
#include "app/TolvaneApp.h"
#include "platform/StoredSettings.h"
#include "support/ComposerTestRig.h"
#include "support/XvfbTesting.h"
#include "views/ComposerView.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// Alt and Super are Mod1 and Mod4 in the usual X keymap, the two masks the rival client grabs
// below.
const QKeyCombination kSuperAltM(Qt::MetaModifier | Qt::AltModifier, Qt::Key_M);

// Each entry is one chord, pressed and released in turn. The call returns when xdotool has ended;
// Qt reads the resulting events later, from its event loop.
void press(const QStringList &keys)
{
    QCOMPARE(QProcess::execute(u"xdotool"_s, QStringList{u"key"_s} + keys), 0);
}

} // namespace

// The tests share one X server, so a grab or a lock left on would carry over into the next.
class GlobalShortcutX11Test : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            QSKIP("SKIP: xdotool is not installed (scripts/bootstrap-test installs it)");
    }

    // An X grab matches the exact modifier state, and a lock that is on adds its own bit. A grab
    // of Alt and Super alone would therefore miss the keys in the last two rows.
    void grab_hearsTheKeys_whateverTheLocks_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("no lock") << QString();
        QTest::newRow("Caps Lock") << u"Caps_Lock"_s;
        QTest::newRow("Num Lock") << u"Num_Lock"_s;
    }
    void grab_hearsTheKeys_whateverTheLocks()
    {
        QFETCH(QString, lock);
        auto shortcut = GlobalShortcutX11::forThisDisplay();
        QVERIFY(shortcut);
        QSignalSpy bound(shortcut.get(), &GlobalShortcut::bound);
        QSignalSpy activated(shortcut.get(), &GlobalShortcut::activated);
        shortcut->bind(kSuperAltM);
        // No waiting here: the back-end reports the result of the grab before bind returns.
        QCOMPARE(bound.size(), 1);
        if (!lock.isEmpty())
            press({lock});
        // Alt+M alone is the applications' own.
        press({u"alt+m"_s, u"super+alt+m"_s});
        QVERIFY(activated.wait());
        // A second press turns the lock off again for the next row.
        if (!lock.isEmpty())
            press({lock});
        // Alt+M was sent first, so a count of 1 means that it did not activate the shortcut.
        QCOMPARE(activated.size(), 1);

        shortcut->unbind();
        press({u"super+alt+m"_s});
        // Lets the event loop handle what has arrived before the count is checked.
        QTest::qWait(0);
        QCOMPARE(activated.size(), 1);
    }

    void keysHeldByAnotherClient_areReportedTaken()
    {
        // Another program grabs it first, on its own connection to the server.
        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails, so the error has to be asked for.
        QVERIFY(!xcb_connection_has_error(other));
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
        auto shortcut = GlobalShortcutX11::forThisDisplay();
        QSignalSpy bound(shortcut.get(), &GlobalShortcut::bound);
        QSignalSpy failed(shortcut.get(), &GlobalShortcut::failed);
        shortcut->bind(kSuperAltM);
        // Binding once beforehand shows that the keys are free, so the later failure comes from
        // the other client's grab.
        QCOMPARE(bound.size(), 1);
        // Given up first, or the server would refuse the other client's grab.
        shortcut->unbind();
        // The keycode is the same for both: the server's keymap.
        xcb_void_cookie_t cookie =
            xcb_grab_key_checked(other, 0, screen->root, XCB_MOD_MASK_1 | XCB_MOD_MASK_4, XCB_GRAB_ANY,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // The grab covers every key pressed with Mod1 and Mod4 (mask 8 + 64 = 72), so no keycode
        // is needed. Checking the request waits for the server, so the grab is in place before the
        // next bind; the result is null or an error that the caller must free.
        std::free(xcb_request_check(other, cookie));

        shortcut->bind(kSuperAltM);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().value<GlobalShortcut::Failure>(), GlobalShortcut::Failure::Taken);
        // The server drops a client's grabs when its connection closes.
        xcb_disconnect(other);
        // Free again, it binds.
        shortcut->bind(kSuperAltM);
        // Two in all: the first bind and this one, as the refused bind adds none.
        QCOMPARE(bound.size(), 2);
    }

    void shortcut_bringsTheComposerForward_withTheCursorInTheEditor()
    {
        ComposerTestRig rig;
        // Stored before the model and the application are made, so that they start with the
        // shortcut switched on.
        StoredSettings::globalShortcutEnabled.setValue(rig.settings, true);
        auto model = rig.makeModel();
        TolvaneApp app(*model);
        // Both spies exist before start, so neither signal can be missed.
        QSignalSpy launched(&app, &TolvaneApp::launchFinished);
        QSignalSpy splashFinished(&app, &TolvaneApp::splashFinished);
        app.start();
        QVERIFY(launched.wait());
        QVERIFY(app.globalShortcut());
        QVERIFY(model->preferences()->hasGlobalShortcut());
        QVERIFY(splashFinished.wait(5000));

        QMainWindow *window = app.composerWindow()->window();
        auto *view = qobject_cast<ComposerView *>(app.composerWindow()->composerView());
        QVERIFY(view);
        // Put away, the focus left on something else.
        window->centralWidget()->setFocus();
        window->hide();
        QTRY_VERIFY(!window->isVisible());

        press({u"super+alt+m"_s});
        QTRY_VERIFY(window->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget *focused = window->focusWidget();
        // isAncestorOf is false for the editor itself, so the focus has to be on a widget inside
        // it.
        QVERIFY(focused && view->editor()->isAncestorOf(focused));

        // Turned off, the keys are the applications' again.
        window->hide();
        // Goes through the model, as a change of preference would, and not through the shortcut
        // object.
        model->setGlobalShortcutEnabled(false);
        press({u"super+alt+m"_s});
        QTest::qWait(0);
        QVERIFY(!window->isVisible());
    }
};

TOLVANE_XVFB_TEST_MAIN(GlobalShortcutX11Test)
#include "GlobalShortcutX11Test.moc"
