#pragma once

#include "services/DiscoveredDevice.h"
#include "services/MomentSendError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QtGlobal>

#include <chrono>
#include <expected>

// One request to the phone over its own TCP connection: connect, send every byte, collect the reply
// until the phone closes. Paths, headers and status codes are the caller's business.
namespace HttpExchange {

// Most bytes taken from the socket at once; the socket's own buffer is held to the same size.
inline constexpr qint64 kChunkBytes = 65536;
// The phone answers with small JSON objects; a reply larger than this is not one of them, and
// stopping here keeps a misbehaving peer from filling memory before the time limit.
inline constexpr qsizetype kMaxReplyBytes = qsizetype{1024} * 1024;

// A reply whose status line names a code outside 200-299 is read only this far: its status is
// what the caller acts on, and the message in its body is a line or two. A phone that sends a
// megabyte of "message" is not waited for, nor is the megabyte kept.
inline constexpr qsizetype kMaxErrorReplyBytes = qsizetype{16} * 1024;

// Everything the phone sent: status line, headers and body, unparsed. (A struct rather than bare
// bytes: QCoro's task awaiter does not compile with std::expected<QByteArray, ...> under GCC 12.)
struct HttpReply
{
    QByteArray bytes;
    // An error reply cut at kMaxErrorReplyBytes; the connection was closed on the rest.
    bool truncated = false;
};

// The reply's raw bytes (at least one), or `timeout` when the whole exchange, from before
// connecting to the last byte, took longer than `timeLimit`, or `connectionFailed` with the
// network's description (MomentSendError::closedWithoutReply() when the phone closed before
// sending a byte), or `invalidResponse` for a reply past kMaxReplyBytes. An error reply past
// kMaxErrorReplyBytes is its first kMaxErrorReplyBytes, marked truncated. Never blocks; exactly
// one result per call.
QCoro::Task<std::expected<HttpReply, MomentSendError>>
performHTTPRequest(QByteArray request, Endpoint endpoint, std::chrono::milliseconds timeLimit);

} // namespace HttpExchange
