#pragma once

#include <QUuid>

// What the phone reports for a delivered moment.
struct MomentSendResult
{
    // The id under which the phone keeps the moment.
    QUuid momentId;
    // The phone already had a moment with this id before this delivery.
    bool duplicate = false;

    friend bool operator==(const MomentSendResult &, const MomentSendResult &) = default;
};
