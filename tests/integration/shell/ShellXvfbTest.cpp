// The whole shell on a virtual X server: launch with the splash over a restored draft, every menu
// command from its shortcut in the real composer window, the kept-on-top window level, the tray panel.

#include "app/ComposerFrame.h"
#include "app/ComposerWindow.h"
#include "app/TolvaneApp.h"
#include "app/TrayIcon.h"
#include "support/ComposerTestRig.h"
#include "support/XvfbTesting.h"
#include "views/ComposerCommands.h"
#include "views/SplashView.h"
#include "views/TrayPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Ten characters, the full-width colon included. The tray panel test expects this count in its
// status line.
const QString kDraftText = u"恢复的草稿：海边的风"_s;

// The requires-expression depends on the template parameter, so a view model without pickPhoto()
// gives false here; written directly against the class, the missing member would be a compile
// error.
template <typename Model> constexpr bool kHasPhotoIntake = requires(Model &model)
{
    model.pickPhoto();
};

// QTextEdit and QPlainTextEdit share no editor base class with a text getter, so both are looked
// up, the rich one first. Null means the view holds neither.
QWidget *editorOf(ComposerWindow *window)
{
    if (auto *rich = window->composerView()->findChild<QTextEdit *>())
        return rich;
    return window->composerView()->findChild<QPlainTextEdit *>();
}

QString editorText(ComposerWindow *window)
{
    QWidget *editor = editorOf(window);
    if (auto *rich = qobject_cast<QTextEdit *>(editor))
        return rich->toPlainText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        return plain->toPlainText();
    // Reached for a null editor too, since qobject_cast passes null through both branches. An
    // empty result therefore does not prove that an editor was found.
    return {};
}

} // namespace

// Every test gets a fresh rig, model and shell from init(), with kDraftText already in the draft
// store. The shell is built but not started, so a test can choose between start() and
// startAround() or change the model first.
class ShellXvfbTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<TolvaneApp> m_shell;

    ComposerWindow *composerWindow() const { return m_shell->composerWindow(); }
    QMainWindow *window() const { return composerWindow()->window(); }

    // The shell started and its splash gone, the composer active with the editor in focus.
    void startAndSettle()
    {
        m_shell->start();
        // The spy may come after start(): the splash ends on timers, and those cannot fire until
        // wait() runs the event loop.
        QSignalSpy finished(m_shell.get(), &TolvaneApp::splashFinished);
        QVERIFY(finished.wait(5000));
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QWidget *editor = editorOf(composerWindow());
        QVERIFY(editor);
        // Focus is set by hand because press() sends its keys to whatever widget has it. The state
        // is polled, as focus takes effect only once the window is active.
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
    }

    // Needs a focused widget in the active window, which startAndSettle() provides. The keys pass
    // through Qt's normal key delivery, so the window's own shortcuts have to pick them up.
    void press(const QKeySequence &sequence) { QTest::keySequence(QApplication::focusWidget(), sequence); }

private Q_SLOTS:
    // A failure here keeps all the tests from running. On another platform plugin, such as
    // offscreen, the checks on exposure, activation and native window flags would say nothing
    // about X11.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), u"xcb"_s); }

    void init()
    {
        m_rig = std::make_unique<ComposerTestRig>();
        MomentDraft draft;
        draft.id = QUuid::createUuid();
        draft.originalText = kDraftText;
        draft.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // Saved before the model and shell exist, so the launch finds it as a draft left by an
        // earlier run.
        m_rig->draftStore.save(draft, std::nullopt);
        m_model = m_rig->makeModel();
        m_shell = std::make_unique<TolvaneApp>(*m_model);
    }

    void cleanup()
    {
        // The reverse of the order in init(): the shell was given a reference to the model, and
        // the model was made by the rig, so each goes before what it was built on.
        m_shell.reset();
        m_model.reset();
        m_rig.reset();
    }

    void launch_showsTheSplashOverTheRestoredDraft()
    {
        // Started before the shell, so the time measured takes in the whole life of the splash and
        // any launch work before it.
        QElapsedTimer clock;
        clock.start();
        QSignalSpy finished(m_shell.get(), &TolvaneApp::splashFinished);
        m_shell->start();

        QMainWindow *composer = window();
        QVERIFY(composer);
        QCOMPARE(composer->windowTitle(), u"Tolvane·随笔"_s);
        QCOMPARE(composer->size(), QSize(820, 520));
        QCOMPARE(composerWindow()->composerView()->minimumSize(), QSize(780, 460));
        // Where there is no tray, the window is the application.
        QVERIFY(!m_shell->trayIcon());
        QVERIFY(QApplication::quitOnLastWindowClosed());

        QWidget *splash = m_shell->splash();
        QVERIFY(qobject_cast<SplashView *>(splash));
        QVERIFY(QTest::qWaitForWindowExposed(composer));
        // The card covers the whole window, menu bar included, and is on top of the composer ...
        QCOMPARE(splash->geometry(), composer->rect());
        QVERIFY(splash->isVisible());
        // childAt() gives the topmost visible child at a point, so this fails if the composer view
        // were stacked above the card.
        QCOMPARE(composer->childAt(composer->rect().center()), splash);
        // A point in the top left corner, where the menu bar lies. A splash laid over just the
        // central widget would leave the menu bar to be found here.
        QCOMPARE(composer->childAt(QPoint(10, 5)), splash);
        // ... which already holds the restored draft.
        QCOMPARE(editorText(composerWindow()), kDraftText);
        QCOMPARE(m_model->draft()->text(), kDraftText);

        // wait() counts only emissions that arrive while it runs, so the splash must still be up
        // after all the checks above.
        QVERIFY(finished.wait(5000));
        // 0.45 s up and 0.28 s fading; coarse timers may fire a little early.
        QVERIFY2(clock.elapsed() >= 650, qPrintable(QString::number(clock.elapsed())));
        // A false return means that no splash was put up: this launch has had its one.
        QVERIFY(!m_shell->showSplash());
        // Polled, because the shell may let go of the splash a little after announcing its end.
        QTRY_VERIFY(!m_shell->splash());
        QVERIFY(composer->childAt(composer->rect().center()) != nullptr);
        QVERIFY(!qobject_cast<SplashView *>(composer->childAt(composer->rect().center())));
        QCOMPARE(editorText(composerWindow()), kDraftText);

        // Once per launch: showing the composer again brings no second splash.
        composer->hide();
        m_shell->showComposer();
        QVERIFY(!m_shell->splash());
        QVERIFY(QTest::qWaitForWindowActive(composer));
        QVERIFY(composer->findChildren<SplashView *>().isEmpty());
    }

    // The program shows the window with its splash before the composer is loaded; the shell then
    // fills that same window under the splash.
    void startAround_fillsTheShownWindowUnderItsSplash()
    {
        std::unique_ptr<QMainWindow> frame = ComposerFrame::make();
        // Kept as a plain pointer because the frame is moved into the shell below; the window
        // itself stays the same object and outlives the move.
        QMainWindow *shown = frame.get();
        // The QPointer turns null when the card is deleted, which is how the end of the test tells
        // deletion from mere hiding.
        QPointer<SplashView> splash = new SplashView(shown);
        connect(splash, &SplashView::finished, splash, &QObject::deleteLater);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // Both spies exist before the shell takes over, so neither signal can slip past.
        QSignalSpy launched(m_shell.get(), &TolvaneApp::launchFinished);
        QSignalSpy finished(m_shell.get(), &TolvaneApp::splashFinished);

        m_shell->startAround(std::move(frame), splash);

        QCOMPARE(window(), shown);
        // wait() does not count an emission made inside startAround() itself, so the launch has to
        // finish later, from the event loop. That gap is what lets the splash be painted while the
        // composer loads.
        QVERIFY(launched.wait(2000));
        QCOMPARE(shown->windowTitle(), u"Tolvane·随笔"_s);
        // The shell has adopted the card it was handed and not made a second one.
        QCOMPARE(m_shell->splash(), splash.data());
        QCOMPARE(shown->childAt(shown->rect().center()), splash.data());
        QCOMPARE(editorText(composerWindow()), kDraftText);
        // The menu bar belongs to the frame, but its menus arrive with the composer.
        QVERIFY(!shown->menuBar()->actions().isEmpty());

        QVERIFY(finished.wait(5000));
        QVERIFY(!splash);
        QVERIFY(!m_shell->splash());
        QVERIFY(!m_shell->showSplash());
        QCOMPARE(editorText(composerWindow()), kDraftText);
    }

    void startAround_aSplashAlreadyGoneIsNotShownAgain()
    {
        std::unique_ptr<QMainWindow> frame = ComposerFrame::make();
        QMainWindow *shown = frame.get();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));

        m_shell->startAround(std::move(frame), nullptr);

        // The null splash counts as this launch's splash having been shown, so asking for another
        // is refused.
        QVERIFY(!m_shell->showSplash());
        // Hiding and showing again is the other way a second splash could turn up.
        shown->hide();
        m_shell->showComposer();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QVERIFY(shown->findChildren<SplashView *>().isEmpty());
        QCOMPARE(editorText(composerWindow()), kDraftText);
    }

    void shortcuts_runEveryCommandInTheComposerWindow()
    {
        startAndSettle();
        // Replaces the restored draft, so the text expected below can come only from the commands.
        m_model->setText(u"今天的风很温柔"_s);

        press(QKeySequence(u"Ctrl+Shift+P"_s));
        QTRY_COMPARE(m_model->draft()->text(), u"polished text"_s);
        QCOMPARE(m_model->draft()->selectedMode(), PolishMode::Polished);

        // A different answer from the first, so the new text proves that a second request was made
        // and not that the first result was left standing.
        m_rig->model.answer = u"second rewrite"_s;
        press(QKeySequence(u"Ctrl+Shift+R"_s));
        QTRY_COMPARE(m_model->draft()->text(), u"second rewrite"_s);
        // One prompt for the polish and one for the rewrite.
        QCOMPARE(m_rig->model.prompts.size(), 2);
        QCOMPARE(editorText(composerWindow()), u"second rewrite"_s);

        // Text without an image: the paste command must explain itself in a toast and leave the
        // photo empty.
        QApplication::clipboard()->setText(u"只是一段文字"_s);
        press(QKeySequence(u"Ctrl+Shift+V"_s));
        QCOMPARE(m_model->toast()->message(), std::optional<QString>(u"剪贴板中未检测到图片"_s));
        QVERIFY(!m_model->photo()->image());

        // No phone on the network: the moment is parked in the queue and the composer is emptied.
        press(QKeySequence(u"Ctrl+Return"_s));
        QCOMPARE(m_model->delivery()->pendingQueue().size(), 1);
        QCOMPARE(m_model->delivery()->pendingQueue().first().payload.body, u"second rewrite"_s);
        QCOMPARE(m_model->draft()->text(), QString());

        m_model->setText(u"不要了"_s);
        // Puts the text in the store at once. Without this, the empty store checked after Ctrl+N
        // could just mean that nothing had been saved yet.
        m_model->persistDraftImmediately();
        press(QKeySequence(u"Ctrl+N"_s));
        QCOMPARE(m_model->draft()->text(), QString());
        QCOMPARE(m_model->toast()->message(), std::optional<QString>(u"已清空当前草稿"_s));
        QVERIFY(!m_rig->draftStore.load().has_value());
        QCOMPARE(editorText(composerWindow()), QString());

        // Connected on its own, so it still counts after the shell's connection to the same signal
        // is cut.
        QSignalSpy quit(composerWindow(), &ComposerWindow::quitRequested);
        // Only the request is checked here; ending the test process would end the test.
        disconnect(composerWindow(), &ComposerWindow::quitRequested, m_shell.get(), nullptr);
        press(QKeySequence(u"Ctrl+Q"_s));
        QCOMPARE(quit.count(), 1);

        // Last, because it hides the window and press() would have no focused editor to send to
        // afterwards.
        press(QKeySequence(u"Ctrl+W"_s));
        QTRY_VERIFY(!window()->isVisible());
    }

    void pickPhotoShortcut_opensTheChooserOverTheWindow()
    {
        startAndSettle();
        QTemporaryDir dir;
        const QString photo = dir.filePath(u"小猫.png"_s);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(photo));
        QList<QWidget *> parents;
        // Stands in for the file dialog, which would block the test, and records the parent it is
        // given.
        composerWindow()->setPhotoFileChooser([&](QWidget *parent) -> std::optional<QString> {
            parents.append(parent);
            return photo;
        });
        QSignalSpy triggered(composerWindow()->commands()->pickPhotoAction(), &QAction::triggered);

        press(QKeySequence(u"Ctrl+Shift+I"_s));

        // Checked before the possible skip, so the shortcut itself is covered even when the view
        // model cannot take a photo.
        QCOMPARE(triggered.count(), 1);
        if (!kHasPhotoIntake<ComposerViewModel>)
            QSKIP("the view model has no photo intake yet");
        // One entry means the chooser ran once; its value means the dialog would open over the
        // composer window.
        QCOMPARE(parents, QList<QWidget *>{window()});
        // Polled, since the photo may be read after the command has returned.
        QTRY_VERIFY(m_model->photo()->image().has_value());
        QCOMPARE(m_model->photo()->metadata()->originalFileName, std::optional<QString>(u"小猫.png"_s));
    }

    void keptOnTop_floatsTheShownWindowInPlace()
    {
        startAndSettle();
        QMainWindow *composer = window();
        // Taken before the change for the comparison below. QWidget::setWindowFlags() hides a
        // shown widget, so the flag has to reach the window in a way that avoids this.
        QWindow *native = composer->windowHandle();
        QVERIFY(!composerWindow()->isFloating());

        m_model->setIsKeptOnTop(true);
        QVERIFY(composerWindow()->isFloating());
        QVERIFY(native->flags().testFlag(Qt::WindowStaysOnTopHint));
        // The same native window, still shown: no flicker, no lost position.
        QCOMPARE(composer->windowHandle(), native);
        QVERIFY(composer->isVisible());
        QCOMPARE(m_model->draft()->text(), kDraftText);

        m_model->setIsKeptOnTop(false);
        QVERIFY(!composerWindow()->isFloating());
        QVERIFY(!native->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(composer->isVisible());
    }

    void keptOnTopBeforeTheFirstShow_startsFloating()
    {
        // Set while nothing is shown yet, so the level has to be read from the model at launch and
        // not just followed when it changes.
        m_model->setIsKeptOnTop(true);
        m_shell->start();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(window()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void trayIcon_isTheApplicationsOwn_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("resource");
        // XDG_CURRENT_DESKTOP is a colon-separated list, so GNOME has to be recognised as one
        // entry in "ubuntu:GNOME", not as the whole value.
        QTest::newRow("GNOME") << u"ubuntu:GNOME"_s << u":/tolvane-symbolic.svg"_s;
        QTest::newRow("Plasma") << u"KDE"_s << u":/tolvane.svg"_s;
        QTest::newRow("none") << QString() << u":/tolvane.svg"_s;
    }

    void trayIcon_isTheApplicationsOwn()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, resource);
        const QByteArray saved = qgetenv("XDG_CURRENT_DESKTOP");
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        // The variable holds the test value only while the tray icon is constructed, so the choice
        // of icon must be made in the constructor.
        TrayIcon tray(
            *m_model, [] {}, [] {});
        qputenv("XDG_CURRENT_DESKTOP", saved);
        // The test's icon theme has none of ours: the bundled file is what shows.
        const QImage shown = tray.systemTrayIcon()->icon().pixmap(QSize(32, 32)).toImage();
        const QImage bundled = QIcon(resource).pixmap(QSize(32, 32)).toImage();
        // Two null images compare equal, so a resource that failed to load would otherwise pass.
        QVERIFY(!shown.isNull());
        // QImage equality takes the pixel format into account, so both sides are brought to the
        // same one first.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 bundled.convertToFormat(QImage::Format_ARGB32));
    }

    void trayPanel_opensByTheIconAndBringsUpTheComposer()
    {
        startAndSettle();
        QMainWindow *composer = window();
        composer->hide();
        int quits = 0;
        // Built by hand because the shell makes no tray icon where there is no tray. The callbacks
        // replace the shell's own, so quitting is counted and does not end the test.
        TrayIcon extra(
            *m_model, [this] { m_shell->showComposer(); }, [&quits] { ++quits; });
        TrayPanel *panel = extra.panel();

        // Emitted by the test in place of a tray host, as if the icon had been clicked.
        Q_EMIT extra.systemTrayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QVERIFY(panel->isWindow());
        QVERIFY(panel->windowFlags().testFlag(Qt::Popup));
        QVERIFY(panel->screen()->availableGeometry().contains(panel->frameGeometry()));
        // The restored draft has 10 characters: five, the colon, then four more.
        QCOMPARE(panel->statusSummary(), u"草稿进行中：10 / 720 字"_s);

        // The one click has to do both: close the panel and bring back the composer hidden above.
        QTest::mouseClick(panel->findChild<QPushButton *>(u"openComposerButton"_s), Qt::LeftButton);
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(composer));
        QVERIFY(composer->isVisible());

        // The same icon click closes an open panel.
        extra.showPanel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        extra.togglePanel();
        QVERIFY(!panel->isVisible());

        // The context menu for trays that show only menus.
        QStringList items;
        // Separators have no text of their own to compare and are left out.
        for (const QAction *action : extra.contextMenu()->actions())
            if (!action->isSeparator())
                items.append(action->text());
        QCOMPARE(items, (QStringList{u"打开写作窗口"_s, u"退出Tolvane·随笔"_s}));
        // Quit must stay last: ShellQuitTest reaches it in the real menu with a single Up key.
        extra.contextMenu()->actions().last()->trigger();
        QCOMPARE(quits, 1);
    }
};

TOLVANE_XVFB_TEST_MAIN(ShellXvfbTest)
#include "ShellXvfbTest.moc"
