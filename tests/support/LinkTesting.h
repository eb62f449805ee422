#pragma once

#include "services/MomentSendError.h"

#include <QString>

#include <expected>

// Readable comparisons of phone-link outcomes: "ok", or the error's case and message.
namespace LinkTesting {

QString outcome(const MomentSendError &error);

template <typename T> QString outcome(const std::expected<T, MomentSendError> &result)
{
    return result ? QStringLiteral("ok") : outcome(result.error());
}

} // namespace LinkTesting
