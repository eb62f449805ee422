#pragma once

#include "services/MomentSender.h"

#include <QList>
#include <QObject>

#include <functional>

// A phone for the composer's tests: every call is recorded and answered by a script, after an
// optional delay or when the test releases it.
class FakeMomentSender : public QObject, public MomentSender
{
    Q_OBJECT
public:
    struct SendCall
    {
        MomentTransferPayload payload;
        Endpoint to;
        QString code;
    };
    struct VerifyCall
    {
        Endpoint to;
        QString code;
    };

    using SendScript = std::function<std::expected<MomentSendResult, SendFailure>(const SendCall &)>;
    using VerifyScript = std::function<std::expected<void, MomentSendError>(const VerifyCall &)>;

    SendScript sendScript;     // default: success, not a duplicate
    VerifyScript verifyScript; // default: accepted
    std::optional<SyncedPolishConfig> polishConfig;
    // Answers the ping per endpoint; without it every ping gets polishConfig.
    std::function<std::optional<SyncedPolishConfig>(const Endpoint &)> pingScript;
    int delayMs = 0;
    // While set, calls wait for release().
    bool holdReplies = false;
    // While set, deliveries wait for release(); code checks and pings answer as usual.
    bool holdSends = false;

    QList<SendCall> sendCalls;
    QList<VerifyCall> verifyCalls;
    int pingCount = 0;
    QList<Endpoint> pingCalls;

    QCoro::Task<std::expected<MomentSendResult, SendFailure>> send(MomentTransferPayload payload, Endpoint to,
                                                                   QString code) override;
    QCoro::Task<std::expected<void, MomentSendError>> verifyPairingCode(Endpoint to, QString code) override;
    QCoro::Task<std::optional<SyncedPolishConfig>> fetchPolishConfig(Endpoint from) override;

    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
    void callStarted();

private:
    QCoro::Task<> wait(bool isSend = false);
};
