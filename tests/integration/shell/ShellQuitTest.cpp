// The real tolvane executable on a virtual X server, quit every way a user or a session can quit
// it, right after typing: whatever the editor held is in the draft file once the process is gone.

#include "X11Desktop.h"
#include "platform/AtomicFile.h"
#include "platform/InstanceServer.h"
#include "services/DraftStore.h"
#include "support/TolvaneCommand.h"
#include "support/XvfbTesting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Quit { CloseLastWindow, QuitShortcut, TrayMenu, QuitOption, Signal };

constexpr int kWaitMs = 20000;

} // namespace

Q_DECLARE_METATYPE(Quit)

class ShellQuitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TOLVANE_START_OWN_XVFB(m_xvfb);
        m_display = m_xvfb->display();
    }

    void cleanupTestCase() { m_xvfb.reset(); }

    void quitRightAfterTyping_keepsTheText_data()
    {
        QTest::addColumn<Quit>("quit");
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("last window closed, no tray") << Quit::CloseLastWindow << 0;
        QTest::newRow("Ctrl+Q") << Quit::QuitShortcut << 0;
        QTest::newRow("the tray's Quit") << Quit::TrayMenu << 0;
        QTest::newRow("tolvane --quit") << Quit::QuitOption << 0;
        QTest::newRow("SIGTERM") << Quit::Signal << int(SIGTERM);
        QTest::newRow("SIGINT") << Quit::Signal << int(SIGINT);
        QTest::newRow("SIGHUP") << Quit::Signal << int(SIGHUP);
    }

    void quitRightAfterTyping_keepsTheText()
    {
        QFETCH(Quit, quit);
        QFETCH(int, signalNumber);
        const QString dataFolder = AtomicFile::storageDirectory();
        QDir(dataFolder).removeRecursively();

        // A desktop of its own for every start: the tray is one only where it is wanted.
        X11Desktop desktop(m_display);
        QVERIFY(desktop.isOpen());
        if (quit == Quit::TrayMenu)
            QVERIFY(desktop.ownSystemTray());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        XvfbTesting::prepareEnvironment(environment);
        environment.insert(u"DISPLAY"_s, QString::fromLatin1(m_display));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // As a desktop starts it: a test run in the background would pass SIGINT on ignored.
        app.setChildProcessModifier([] {
            for (const int number : {SIGTERM, SIGINT, SIGHUP})
                std::signal(number, SIG_DFL);
        });
        app.start(TolvaneCommand::program(), QStringList());
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        const auto stop = qScopeGuard([&] {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished(5000);
            }
        });

        // The composer listens once it is in the window with the editor focused.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(InstanceServer::socketPathFor(dataFolder)), kWaitMs);
        unsigned long window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = desktop.windowOf(app.processId())) != 0, kWaitMs);
        unsigned long trayIcon = 0;
        if (quit == Quit::TrayMenu)
            QVERIFY2((trayIcon = desktop.dockedIcon(kWaitMs)) != 0, "the icon never asked to be docked");

        const QString text = u"typed just before quitting"_s;
        desktop.type(window, text);
        // Copying it back proves the editor has every key before the quit begins.
        desktop.pressWithControl(window, 'a');
        desktop.pressWithControl(window, 'c');
        QTRY_COMPARE_WITH_TIMEOUT(desktop.clipboardText(1000), std::optional<QString>(text), kWaitMs);

        switch (quit) {
        case Quit::CloseLastWindow:
            desktop.pressWithControl(window, 'w');
            break;
        case Quit::QuitShortcut:
            desktop.pressWithControl(window, 'q');
            break;
        case Quit::TrayMenu:
            // Quit is the context menu's last item; the menu takes the keys while it is open.
            desktop.rightClick(trayIcon);
            desktop.pressKey(window, "Up");
            desktop.pressKey(window, "Return");
            break;
        case Quit::QuitOption: {
            const TolvaneCommand command = TolvaneCommand::run({u"--quit"_s}, {}, kWaitMs, environment);
            QVERIFY2(command.finished, "tolvane --quit did not return");
            QCOMPARE(command.exitCode, 0);
            break;
        }
        case Quit::Signal:
            QCOMPARE(::kill(pid_t(app.processId()), signalNumber), 0);
            break;
        }

        // --quit returns once the composer is gone, and its wait may have seen it end already.
        QVERIFY2(app.state() == QProcess::NotRunning || app.waitForFinished(kWaitMs),
                 "the composer did not quit");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        const auto draft = DraftStore().load();
        QVERIFY2(draft.has_value(), "no draft was written");
        QCOMPARE(draft->draft.originalText, text);
    }

private:
    std::unique_ptr<XvfbTesting::XvfbServer> m_xvfb;
    QByteArray m_display;
};

QTEST_GUILESS_MAIN(ShellQuitTest)
#include "ShellQuitTest.moc"
