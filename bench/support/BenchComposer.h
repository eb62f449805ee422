#pragma once

#include "support/ComposerTestRig.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

// A composer as the app builds it, in a temporary folder, connected to one trusted phone that the
// fake network browser reports. The phone link is the caller's: the real client against the
// simulated phone, or an instant one.
class BenchComposer
{
public:
    static constexpr const char *kPhoneId = "bench-phone";

    // Stores what `arrange` puts in the rig's stores, then builds the model and waits until the
    // phone at `port` is connected and the stored queue is in. Automatic flushing is off.
    BenchComposer(MomentSender &sender, quint16 port,
                  const std::function<void(ComposerTestRig &)> &arrange = {});
    ~BenchComposer();

    ComposerViewModel &model() { return *m_model; }
    ComposerTestRig &rig() { return m_rig; }
    bool isReady() const { return m_ready; }

private:
    ComposerTestRig m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    bool m_ready = false;
};

// A phone link that answers every delivery with success one event-loop turn later, as a real
// exchange would at the earliest, so what remains is the composer's own cost.
class InstantPhone final : public MomentSender
{
public:
    QCoro::Task<std::expected<MomentSendResult, SendFailure>> send(MomentTransferPayload payload, Endpoint to,
                                                                   QString code) override;
    QCoro::Task<std::expected<void, MomentSendError>> verifyPairingCode(Endpoint to, QString code) override;
    QCoro::Task<std::optional<SyncedPolishConfig>> fetchPolishConfig(Endpoint from) override;
};

// Runs the event loop until `done` holds or `timeoutMs` passes; false on the timeout.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60'000);
