#include "app/InstanceHost.h"

#include "app/CommandLine.h"
#include "app/DBusInterface.h"
#include "app/TolvaneApp.h"
#include "platform/InstanceServer.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QTimer>

#include <unistd.h>

using InstanceProtocol::Reply;
using InstanceProtocol::Request;

namespace {

// Long enough for the answer to leave through the bus's own thread before the process ends.
constexpr int kQuitDelayMs = 100;

Reply::Outcome replyOutcome(ComposerViewModel::ExternalSendOutcome::Kind kind)
{
    switch (kind) {
    case ComposerViewModel::ExternalSendOutcome::Kind::Delivered:
        return Reply::Outcome::Delivered;
    case ComposerViewModel::ExternalSendOutcome::Kind::Queued:
        return Reply::Outcome::Queued;
    case ComposerViewModel::ExternalSendOutcome::Kind::Refused:
        return Reply::Outcome::Refused;
    }
    return Reply::Outcome::Refused;
}

} // namespace

InstanceHost::InstanceHost(TolvaneApp &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_exitsAfterQueueing(qEnvironmentVariableIsSet("TOLVANE_TEST_EXIT_AFTER_QUEUEING"))
    , m_server(std::make_unique<InstanceServer>([this](Request request, InstanceServer::Progress progress) {
        return handle(std::move(request), std::move(progress));
    }))
{}

InstanceHost::~InstanceHost()
{
    if (m_dbus) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QString::fromLatin1(kBusName));
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

bool InstanceHost::listen(const QString &socketPath)
{
    return m_server->listen(socketPath);
}

bool InstanceHost::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto adaptor = std::make_unique<DBusInterface>(*this);
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), adaptor.get(),
                            QDBusConnection::ExportScriptableSlots))
        return false;
    if (!bus.registerService(QString::fromLatin1(kBusName))) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    m_dbus = std::move(adaptor);
    return true;
}

void InstanceHost::show(const QString &activationToken)
{
    // The platform plugin takes the token from the environment when the window asks to be
    // activated: xdg-activation on Wayland, the startup notification id on X11.
    if (!activationToken.isEmpty()) {
        const bool isWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        qputenv(isWayland ? "XDG_ACTIVATION_TOKEN" : "DESKTOP_STARTUP_ID", activationToken.toUtf8());
    }
    // Whoever asks for the composer (the launcher, its "New Moment" action) means to write: the
    // shell puts the cursor in the editor.
    m_shell.showComposer();
}

void InstanceHost::quitSoon()
{
    // The shell saves as its event loop ends; the caller waits for the folder's lock to come free.
    QTimer::singleShot(kQuitDelayMs, &m_shell, &TolvaneApp::quit);
}

QCoro::Task<ComposerViewModel::ExternalSendOutcome> InstanceHost::send(QString text, QString photoPath,
                                                                       bool isProfessionalInterest,
                                                                       Delivery::QueuedCallback onQueued)
{
    return m_shell.viewModel().sendExternalMoment(std::move(text), std::move(photoPath),
                                                  isProfessionalInterest, std::move(onQueued));
}

QCoro::Task<QStringList> InstanceHost::open(QStringList files, QString activationToken)
{
    // The command line and the socket refuse more at their end; D-Bus callers are held to it here.
    if (files.size() > InstanceProtocol::kMaximumFileCount)
        co_return QStringList{CommandLine::tooManyFiles()};
    show(activationToken);
    co_return co_await m_shell.viewModel().openFiles(std::move(files));
}

QCoro::Task<Reply> InstanceHost::handle(Request request, std::function<void(const Reply &)> progress)
{
    switch (request.command) {
    case Request::Command::Show:
        show(request.activationToken);
        co_return Reply{Reply::Outcome::Done, {}};
    case Request::Command::Quit:
        quitSoon();
        co_return Reply{Reply::Outcome::Done, {}};
    case Request::Command::Send: {
        const bool exitsAfterQueueing = m_exitsAfterQueueing;
        const auto onQueued = [progress, exitsAfterQueueing](const QString &message) {
            if (progress)
                progress(Reply{Reply::Outcome::Enqueued, message});
            if (exitsAfterQueueing)
                ::_exit(3);
        };
        const auto outcome =
            co_await send(request.text, request.photoPath, request.isProfessionalInterest, onQueued);
        co_return Reply{replyOutcome(outcome.kind), outcome.message};
    }
    case Request::Command::Open: {
        const QStringList refusals = co_await open(request.files, request.activationToken);
        co_return refusals.isEmpty() ? Reply{Reply::Outcome::Done, {}}
                                     : Reply{Reply::Outcome::Refused, refusals.join(u'\n')};
    }
    }
    co_return Reply{Reply::Outcome::Refused, {}};
}
