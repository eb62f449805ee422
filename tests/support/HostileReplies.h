#pragma once

#include "support/ScriptedPeer.h"

#include <QByteArray>
#include <QList>

// Replies of phones that misbehave on purpose, for ScriptedPeer.
namespace HostileReplies {

inline constexpr int kDeepNesting = 100'000;

// A status line, the usual headers and the blank line.
QByteArray head(const QByteArray &statusLine);
// Random bytes from a fixed seed, with no blank line in them.
QByteArray garbage(qsizetype size, quint32 seed);
// JSON nested `depth` levels deep: arrays in arrays, or objects in objects.
QByteArray deepArrays(int depth = kDeepNesting);
QByteArray deepObjects(int depth = kDeepNesting);

// A 200 head that trickles one byte a second.
ScriptedPeer::Script oneByteASecond();
// A 200 head followed by 100 MB of a JSON text that never ends.
ScriptedPeer::Script hundredMegabytes();
// The head cut off in the middle, then the peer closes.
ScriptedPeer::Script closingInTheHead();
// A well-formed reply whose lines end in LF alone.
ScriptedPeer::Script lfLineEnds();
// A status line of 10 000 characters without a space.
ScriptedPeer::Script longStatusLine();

// Web services that are no phone, each answering every path with one reply: a mistyped address,
// or a service that advertises the phone's service type.
struct WebService
{
    const char *name;
    QByteArray reply;
};
QList<WebService> webServices();

} // namespace HostileReplies
