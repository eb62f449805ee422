// The composer library's entry points (ComposerModule.h).
#include "app/ComposerModule.h"

#include "app/CommandLine.h"
#include "app/Handover.h"
#include "app/InstanceHost.h"
#include "app/LaunchProbe.h"
#include "app/TolvaneApp.h"
#include "platform/DesktopEntry.h"
#include "platform/InstanceServer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <cstdio>
#include <memory>

namespace {

// The shell with the instance socket, the session bus and the launch check.
class ComposerSession : public QObject
{
public:
    explicit ComposerSession(const ComposerModule::Launch &launch)
        : m_host(m_shell)
    {
        QCommandLineParser parser;
        CommandLine::configure(parser);
        LaunchProbe::addOptions(parser);
        parser.parse(launch.arguments);

        // The socket and the session bus (a thread and round trips to the bus) wait for the first
        // frame. A second start that comes meanwhile finds the folder locked and nobody listening,
        // and tries again until the composer answers.
        const QString socketPath = InstanceServer::socketPathFor(launch.dataFolder);
        connect(&m_shell, &TolvaneApp::launchFinished, this, [this, socketPath] {
            m_host.listen(socketPath);
            m_host.registerOnSessionBus();
        });
        // Looking the icon up in the icon themes takes a while, and a window manager takes a
        // window's icon whenever it changes: it comes with the first frame. (Desktops that go by
        // the desktop file name have it from there at once.)
        connect(&m_shell, &TolvaneApp::launchFinished, this, [] {
            QApplication::setWindowIcon(
                QIcon::fromTheme(QString(DesktopEntry::kName), QIcon(QStringLiteral(":/tolvane.svg"))));
        });
        // Files this start was given go in once the composer is up, as a running one takes them.
        if (launch.request.mode == LaunchRequest::Mode::Open) {
            connect(&m_shell, &TolvaneApp::launchFinished, this,
                    [this, files = launch.request.files] { openFiles(files); });
        }
        m_probe = LaunchProbe::fromParser(parser, m_shell);
        if (launch.window)
            m_shell.startAround(std::unique_ptr<QMainWindow>(launch.window), launch.splash);
        else
            m_shell.start(launch.request.mode != LaunchRequest::Mode::Background);
        if (m_probe)
            m_probe->start();
    }

private:
    QCoro::Task<> openFiles(QStringList files)
    {
        QPointer<ComposerSession> self(this);
        const QStringList refusals = co_await m_host.open(std::move(files), {});
        if (!self)
            co_return;
        // Whoever started this composer from a terminal hears of it as a running one would say.
        for (const QString &refusal : refusals)
            CommandLine::printLine(stderr, refusal);
    }

    TolvaneApp m_shell;
    InstanceHost m_host;
    std::unique_ptr<LaunchProbe> m_probe;
};

QObject *startComposer(const ComposerModule::Launch &launch)
{
    return new ComposerSession(launch);
}

int handOver(LaunchRequest request, InstanceLock &lock, const QString &dataFolder, char **argv)
{
    if (!Handover::readStandardInput(request))
        return 1;
    return Handover::run(request, lock, InstanceServer::socketPathFor(dataFolder), argv);
}

constexpr ComposerModule::EntryPoints kEntryPoints{&startComposer, &handOver};

} // namespace

extern "C" __attribute__((visibility("default"))) const ComposerModule::EntryPoints *
tolvane_composer_entry_points()
{
    return &kEntryPoints;
}
