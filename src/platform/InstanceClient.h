#pragma once

#include "platform/InstanceProtocol.h"

#include <QString>

#include <expected>

// The second start's end of the hand-over, blocking: it is all that process does.
namespace InstanceClient {

enum class Failure {
    // Nobody listens on the socket (no composer, or one still starting or already gone).
    NotListening,
    // Connected, but no "accepted" came in time, or the answer was not one.
    NoAnswer,
    // Accepted, but the connection ended before the result, with nothing queued as far as the
    // composer said. Lost after the composer reported the moment queued, the result is Queued.
    ResultLost,
};

struct Timeouts
{
    // Connecting plus the "accepted" frame.
    int handoverMs = 5000;
    // The result after that: a delivery may take the phone link's whole time limit.
    int resultMs = 60000;
};

// Hands `request` over and waits for the result.
std::expected<InstanceProtocol::Reply, Failure>
exchange(const QString &socketPath, const InstanceProtocol::Request &request, const Timeouts &timeouts);

} // namespace InstanceClient
