#include "app/Handover.h"

#include "platform/InstanceClient.h"
#include "platform/InstanceLock.h"
#include "services/L10n.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>

#include <cstdio>
#include <unistd.h>

using InstanceProtocol::Reply;
using InstanceProtocol::Request;

namespace {

constexpr int kRetryMs = 20;
// Far more than any moment; a longer input is refused without reading the rest.
constexpr qint64 kMaximumInputBytes = 256 * 1024;
// A running composer that was asked to quit is waited for this long to let go of the folder.
constexpr int kQuitWaitMs = 5000;

void printLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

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
    }
    if (out.command == Request::Command::Show) {
        // The launcher's token lets the running composer's window come to the front.
        QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
        if (token.isEmpty())
            token = qEnvironmentVariable("DESKTOP_STARTUP_ID");
        out.activationToken = token.left(InstanceProtocol::kMaximumTokenLength);
    }
    return out;
}

// The composer for a `send`, in the tray, detached from this process and its terminal.
bool startBackgroundComposer()
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({QStringLiteral("--background")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setChildProcessModifier([] { ::setsid(); });
    return process.startDetached();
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
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        printLine(stderr, L10n::tr("无法读取标准输入"));
        return false;
    }
    const QByteArray bytes = input.read(kMaximumInputBytes + 1);
    if (bytes.size() > kMaximumInputBytes) {
        printLine(stderr, L10n::tr("内容已超出 720 字上限，请精简后再发"));
        return false;
    }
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
        printLine(stderr, L10n::tr("内容已超出 720 字上限，请精简后再发"));
        return 1;
    }
    QDeadlineTimer deadline(kHandoverTimeoutMs);
    bool startedComposer = false;
    for (;;) {
        const auto remaining = int(std::max<qint64>(1, deadline.remainingTime()));
        const auto reply =
            InstanceClient::exchange(socketPath, handed, {.handoverMs = remaining, .resultMs = 60000});
        if (reply) {
            if (request.mode == LaunchRequest::Mode::Quit) {
                // Saved already; waiting for the lock to come free makes "--quit, then start" safe.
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

        // Nobody listens. If nobody holds the folder either, there is no composer at all. Once
        // this start has started one it leaves the lock alone: taking it even for an instant
        // could make that composer believe another one runs.
        if (!startedComposer && lock.tryAcquire()) {
            lock.release();
            switch (request.mode) {
            case LaunchRequest::Mode::Quit:
                return 0;
            case LaunchRequest::Mode::Show:
            case LaunchRequest::Mode::Background:
                // The composer quit under us: a fresh start of this same command becomes the new one.
                ::execv("/proc/self/exe", argv);
                return notAnswering();
            case LaunchRequest::Mode::Send:
                if (!startBackgroundComposer()) {
                    printLine(stderr, L10n::tr("无法启动 Tolvane"));
                    return 1;
                }
                startedComposer = true;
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
