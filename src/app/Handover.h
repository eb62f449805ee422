#pragma once

#include "app/CommandLine.h"

class InstanceLock;

// A start that is not the composer: hands its request to the running one and reports the result.
// For `send` it starts a composer in the background when none runs. Writes no file of the data
// folder.
namespace Handover {

// How long a start waits for a running composer to take its request.
inline constexpr int kHandoverTimeoutMs = 5000;
// How long a composer started for `send` may take to come up.
inline constexpr int kStartupTimeoutMs = 15000;

// Reads the text of a `send` from standard input when it asks for that. False, with the message
// printed, when the input is refused.
bool readStandardInput(LaunchRequest &request);

// The exit status of this start. Needs a QCoreApplication; `lock` is the data folder's, not held.
// When the composer goes away meanwhile and this start would show it, the program runs itself
// again with the same arguments (`argv`), so that a fresh start becomes the composer.
int run(const LaunchRequest &request, InstanceLock &lock, const QString &socketPath, char *argv[]);

} // namespace Handover
