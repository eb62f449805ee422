#include "FakeMomentSender.h"

#include <QCoroSignal>
#include <QCoroTimer>

QCoro::Task<> FakeMomentSender::wait(bool isSend)
{
    Q_EMIT callStarted();
    if (holdReplies || (isSend && holdSends))
        co_await qCoro(this, &FakeMomentSender::released);
    else if (delayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
}

QCoro::Task<std::expected<MomentSendResult, SendFailure>>
FakeMomentSender::send(MomentTransferPayload payload, Endpoint to, QString pin)
{
    const SendCall call{payload, to, pin};
    sendCalls.append(call);
    co_await wait(true);
    if (sendScript)
        co_return sendScript(call);
    co_return MomentSendResult{payload.id, false};
}

QCoro::Task<std::expected<void, MomentSendError>> FakeMomentSender::verifyPin(Endpoint to, QString pin)
{
    const VerifyCall call{to, pin};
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
