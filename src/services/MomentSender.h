#pragma once

#include "models/JsonForms.h"
#include "models/MomentRecords.h"
#include "services/DiscoveredDevice.h"
#include "services/MomentSendError.h"
#include "services/MomentSendResult.h"
#include "services/PolishVocabulary.h"

#include <QCoroTask>
#include <QString>

#include <expected>
#include <optional>
#include <variant>

// A delivery fails with the phone link's error, or before anything is sent when the payload cannot
// be written as JSON. Both have description().
using SendFailure = std::variant<MomentSendError, JsonError>;

// The phone's inbox as the composer uses it. MomentSenderService talks to a real phone; tests hand
// the composer a fake. Arguments are taken by value: they must outlive the caller's statement.
class MomentSender
{
public:
    virtual ~MomentSender() = default;

    // Delivers one moment.
    virtual QCoro::Task<std::expected<MomentSendResult, SendFailure>> send(MomentTransferPayload payload,
                                                                           Endpoint to, QString code) = 0;
    // Succeeds when the phone accepts the pairing code.
    virtual QCoro::Task<std::expected<void, MomentSendError>> verifyPairingCode(Endpoint to,
                                                                                QString code) = 0;
    // The phone's polish level and style, or nothing when they cannot be had. Never fails.
    virtual QCoro::Task<std::optional<SyncedPolishConfig>> fetchPolishConfig(Endpoint from) = 0;
    // The same question, asked to learn whether a phone answers there at all: the settings, or
    // why there are none (notAPhone when something else answered). A sender that only knows the
    // settings reports their absence as no answer in time.
    virtual QCoro::Task<std::expected<SyncedPolishConfig, MomentSendError>> ping(Endpoint at)
    {
        const std::optional<SyncedPolishConfig> config = co_await fetchPolishConfig(std::move(at));
        if (!config)
            co_return std::unexpected(MomentSendError::timeout());
        co_return *config;
    }
};
