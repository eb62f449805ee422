#pragma once

#include "services/MomentSender.h"

#include <QByteArray>
#include <QUuid>

#include <chrono>

class Settings;

// How long each kind of exchange may take, connection included. Tests shorten them.
struct MomentSenderLimits
{
    std::chrono::milliseconds delivery{12'000};
    std::chrono::milliseconds check{4'000}; // the pairing check and the ping
};

// The client of the phone's HTTP inbox: writes each request by hand, runs it over its own
// connection (HttpExchange) and maps the phone's status and JSON reply to a result or an error.
// Nothing of the service is used after a call's wait, so it may go away while calls are in flight.
class MomentSenderService final : public MomentSender
{
public:
    // The Host line names this fixed name; the phone does not look at it.
    static constexpr const char *kHostName = "tolvane-inbox.local";

    explicit MomentSenderService(Settings &settings, MomentSenderLimits limits = {});

    QCoro::Task<std::expected<MomentSendResult, SendFailure>> send(MomentTransferPayload payload, Endpoint to,
                                                                   QString code) override;
    QCoro::Task<std::expected<void, MomentSendError>> verifyPairingCode(Endpoint to, QString code) override;
    QCoro::Task<std::optional<SyncedPolishConfig>> fetchPolishConfig(Endpoint from) override;
    // Only a 2xx whose body names the phone's settings counts as a phone.
    QCoro::Task<std::expected<SyncedPolishConfig, MomentSendError>> ping(Endpoint at) override;

    // Reads a delivery's reply; `fallbackId` stands in when the phone names no usable id.
    static std::expected<MomentSendResult, MomentSendError> parseResponse(const QByteArray &reply,
                                                                          const QUuid &fallbackId);
    // Reads a ping's reply.
    static std::expected<SyncedPolishConfig, MomentSendError> parsePingResponse(const QByteArray &reply);

private:
    // This computer's id for the phone, created and stored on first use.
    QString clientId();

    Settings &m_settings;
    MomentSenderLimits m_limits;
};
