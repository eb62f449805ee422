/*
 * Records a send or a code check first, then waits as the test has configured, and only then asks
 * the script or gives the default answer. A test can therefore inspect a held call and still
 * change its script before the release. Pings skip the wait.
 */
#include "FakeMomentSender.h"

#include <QCoroSignal>
#include <QCoroTimer>

// Holding takes precedence over the delay, and one release() wakes every call waiting at that
// moment. A release() made directly in a callStarted slot comes too early, since the wait begins
// after that signal.
QCoro::Task<> FakeMomentSender::wait(bool isSend)
{
    Q_EMIT callStarted();
    if (holdReplies || (isSend && holdSends))
        co_await qCoro(this, &FakeMomentSender::released);
    else if (delayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
}

QCoro::Task<std::expected<MomentSendResult, SendFailure>>
FakeMomentSender::send(MomentTransferPayload payload, Endpoint to, QString code)
{
    const SendCall call{payload, to, code};
    sendCalls.append(call);
    co_await wait(true);
    if (sendScript)
        co_return sendScript(call);
    co_return MomentSendResult{payload.id, false};
}

QCoro::Task<std::expected<void, MomentSendError>> FakeMomentSender::verifyPairingCode(Endpoint to,
                                                                                      QString code)
{
    const VerifyCall call{to, code};
    verifyCalls.append(call);
    co_await wait();
    if (verifyScript)
        co_return verifyScript(call);
    co_return std::expected<void, MomentSendError>{};
}

QCoro::Task<std::optional<SyncedPolishConfig>> FakeMomentSender::fetchPolishConfig(Endpoint from)
{
    ++pingCount;
    pingCalls.append(from);
    // A copy: returning a member from a coroutine would move it out.
    std::optional<SyncedPolishConfig> result = pingScript ? pingScript(from) : polishConfig;
    co_return result;
}
