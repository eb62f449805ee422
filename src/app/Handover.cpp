#include "app/Handover.h"

#include "platform/InstanceClient.h"
#include "platform/InstanceLock.h"
#include "services/L10n.h"
#include "services/TextLength.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

using InstanceProtocol::Reply;
using InstanceProtocol::Request;

namespace {

constexpr int kRetryMs = 20;
// Far more than any moment; a longer input is refused without reading the rest.
constexpr qint64 kMaximumInputBytes = qint64{256} * 1024;
constexpr qint64 kInputChunkBytes = qint64{64} * 1024;
// A composer started for `send` that ends before it answers is started once more (another start
// may have held the folder at that moment); a second one that ends means it cannot run here.
constexpr int kComposerStarts = 2;
// A running composer that was asked to quit is waited for this long to let go of the folder.
constexpr int kQuitWaitMs = 5000;

using CommandLine::printLine;

int notAnswering()
{
    printLine(stderr, L10n::tr("正在运行的 Tolvane 没有响应，请稍后再试"));
    return 1;
}

Request protocolRequest(const LaunchRequest &request)
{
    Request out;
    switch (request.mode) {
    case LaunchRequest::Mode::Show:
    case LaunchRequest::Mode::Background:
        out.command = Request::Command::Show;
        break;
    case LaunchRequest::Mode::Quit:
        out.command = Request::Command::Quit;
        break;
    case LaunchRequest::Mode::Send:
        out.command = Request::Command::Send;
        out.text = request.text;
        out.photoPath = request.photoPath;
        out.isProfessionalInterest = request.isProfessionalInterest;
        break;
    case LaunchRequest::Mode::Open:
        out.command = Request::Command::Open;
        out.files = request.files;
        break;
    }
    if (out.command == Request::Command::Show || out.command == Request::Command::Open) {
        // The launcher's token lets the running composer's window come to the front.
        QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
        if (token.isEmpty())
            token = qEnvironmentVariable("DESKTOP_STARTUP_ID");
        out.activationToken = token.left(InstanceProtocol::kMaximumTokenLength);
    }
    return out;
}

// The data folder, named with the reason its lock cannot be made.
int lockFailed(const InstanceLock &lock)
{
    printLine(stderr, CommandLine::lockFailure(lock));
    return 1;
}

// Whether a composer started from here could show anything: a display server to talk to, or a
// Qt platform that draws without one.
bool hasGraphicalSession()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    static constexpr std::array<QStringView, 7> kWithoutDisplay{
        u"offscreen", u"minimal", u"minimalegl", u"eglfs", u"linuxfb", u"vnc", u"vkkhrdisplay"};
    // A list to try in turn ("wayland;xcb"), each perhaps with options ("offscreen:fontengine=…").
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (const QStringView entry : QStringView(platforms).split(u';')) {
        const QStringView name = entry.left(entry.indexOf(u':')).trimmed();
        if (std::ranges::find(kWithoutDisplay, name) != kWithoutDisplay.end())
            return true;
    }
    return false;
}

// A process started from here that has not ended yet. Detached, it is not ours to reap: one that
// has ended may linger as a zombie until whoever adopted it gets round to that.
bool isAlive(qint64 pid)
{
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state …": the name may hold anything, the state follows its last parenthesis.
    const QByteArray line = status.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

// The composer for a `send`, in the tray, detached from this process and its terminal.
bool startBackgroundComposer(qint64 *pid)
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({QStringLiteral("--background")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setChildProcessModifier([] { ::setsid(); });
    return process.startDetached(pid);
}

int report(const Reply &reply)
{
    switch (reply.outcome) {
    case Reply::Outcome::Delivered:
    case Reply::Outcome::Queued:
    case Reply::Outcome::Enqueued:
        printLine(stdout, reply.message);
        return 0;
    case Reply::Outcome::Refused:
        printLine(stderr, reply.message);
        return 1;
    case Reply::Outcome::Accepted:
    case Reply::Outcome::Done:
        return 0;
    }
    return 0;
}

} // namespace

namespace Handover {

bool readStandardInput(LaunchRequest &request)
{
    if (!request.readsStandardInput)
        return true;
    // To its end: a pipe hands its writes over as they come, each read only what is there now.
    QByteArray bytes;
    for (;;) {
        const qsizetype before = bytes.size();
        const qsizetype wanted = std::min(kInputChunkBytes, kMaximumInputBytes + 1 - before);
        bytes.resize(before + wanted);
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + before, size_t(wanted));
        bytes.resize(before + std::max<qsizetype>(got, 0));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Inherited without blocking: wait for more the way a blocking read would.
            pollfd ready{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && (::poll(&ready, 1, -1) >= 0 || errno == EINTR))
                continue;
            printLine(stderr, L10n::tr("无法读取标准输入"));
            return false;
        }
        if (bytes.size() > kMaximumInputBytes) {
            printLine(stderr, TextLength::tooLongRefusal());
            return false;
        }
    }
    // The whole input at once: a character may come split across two reads.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    request.text = decoder.decode(bytes);
    if (decoder.hasError()) {
        printLine(stderr, L10n::tr("文字不是有效的 UTF-8 编码"));
        return false;
    }
    return true;
}

int run(const LaunchRequest &request, InstanceLock &lock, const QString &socketPath, char *argv[])
{
    const Request handed = protocolRequest(request);
    if (InstanceProtocol::encodeRequest(handed).size() > InstanceProtocol::kMaximumRequestBytes) {
        printLine(stderr, TextLength::tooLongRefusal());
        return 1;
    }
    QDeadlineTimer deadline(kHandoverTimeoutMs);
    int composerStarts = 0;
    qint64 startedComposer = 0;
    for (;;) {
        const auto remaining = int(std::max<qint64>(1, deadline.remainingTime()));
        const auto reply =
            InstanceClient::exchange(socketPath, handed, {.handoverMs = remaining, .resultMs = 60000});
        if (reply) {
            if (request.mode == LaunchRequest::Mode::Quit) {
                // The composer saves as its event loop ends, then lets go of the folder: waiting for
                // the lock to come free makes "--quit, then start" safe.
                QDeadlineTimer gone(kQuitWaitMs);
                while (!lock.tryAcquire() && !gone.hasExpired())
                    QThread::msleep(kRetryMs);
                lock.release();
            }
            return report(*reply);
        }
        if (reply.error() == InstanceClient::Failure::NoAnswer)
            return notAnswering();
        if (reply.error() == InstanceClient::Failure::ResultLost) {
            // Lost before the composer said the moment was queued: as far as anyone knows it was
            // not, and sending it again is right.
            printLine(stderr, L10n::tr("Tolvane 在完成之前退出了"));
            return 1;
        }

        // Nobody listens. If nobody holds the folder either, there is no composer at all. While
        // the composer this start has started lives, it leaves the lock alone: taking it even for
        // an instant could make that composer believe another one runs.
        const InstanceLock::Attempt probe =
            isAlive(startedComposer) ? InstanceLock::Attempt::HeldElsewhere : lock.acquire();
        if (probe == InstanceLock::Attempt::Failed)
            return lockFailed(lock);
        if (probe == InstanceLock::Attempt::Acquired) {
            lock.release();
            switch (request.mode) {
            case LaunchRequest::Mode::Quit:
                return 0;
            case LaunchRequest::Mode::Show:
            case LaunchRequest::Mode::Background:
            case LaunchRequest::Mode::Open:
                // The composer quit under us: a fresh start of this same command becomes the new one.
                ::execv("/proc/self/exe", argv);
                return notAnswering();
            case LaunchRequest::Mode::Send:
                if (!hasGraphicalSession()) {
                    printLine(
                        stderr,
                        L10n::tr("没有图形会话，无法启动 Tolvane：DISPLAY 与 WAYLAND_DISPLAY 均未设置"));
                    return 1;
                }
                if (composerStarts == kComposerStarts || !startBackgroundComposer(&startedComposer)) {
                    printLine(stderr, L10n::tr("无法启动 Tolvane"));
                    return 1;
                }
                ++composerStarts;
                deadline = QDeadlineTimer(kStartupTimeoutMs);
                break;
            }
        }
        if (deadline.hasExpired())
            return notAnswering();
        QThread::msleep(kRetryMs);
    }
}

} // namespace Handover
