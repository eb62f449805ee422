#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// What a second start hands to the running composer over its local socket, and what comes back.
// Every message is one frame: a 4-byte big-endian length, then that many bytes of a JSON object.
// The composer answers a valid request at once with an "accepted" frame (the hand-over), then
// with the result. Between the two a send may bring one "enqueued" frame, as soon as the moment
// is in the queue file: a sender that loses the result after it knows the moment is kept. A
// composer from before that frame simply never sends it. Anything malformed, oversized or of an
// unknown version is refused whole.
namespace InstanceProtocol {

inline constexpr int kVersion = 1;
// A moment is at most 720 characters; the rest is room for markers, a path and the token.
inline constexpr qint64 kMaximumRequestBytes = qint64{1024} * 1024;
inline constexpr qint64 kMaximumReplyBytes = qint64{64} * 1024;
inline constexpr qsizetype kMaximumPathLength = 4096;
inline constexpr qsizetype kMaximumTokenLength = 4096;
// More files than a file manager hands over at once; each is a path of at most kMaximumPathLength.
inline constexpr qsizetype kMaximumFileCount = 64;

struct Request
{
    // Open shows the composer with the files (absolute paths) attached or inserted, never sent.
    enum class Command { Show, Quit, Send, Open };
    Command command = Command::Show;
    // Send only.
    QString text;
    QString photoPath;
    bool isProfessionalInterest = false;
    // Show and Open: the launcher's XDG_ACTIVATION_TOKEN or DESKTOP_STARTUP_ID, if it gave one.
    QString activationToken;
    // Open only.
    QStringList files;

    friend bool operator==(const Request &, const Request &) = default;
};

struct Reply
{
    // Enqueued is progress, not a result: the result still follows.
    enum class Outcome { Accepted, Done, Delivered, Queued, Refused, Enqueued };
    Outcome outcome = Outcome::Done;
    QString message;

    friend bool operator==(const Reply &, const Reply &) = default;
};

QByteArray encodeRequest(const Request &request);
std::optional<Request> decodeRequest(const QByteArray &body);
QByteArray encodeReply(const Reply &reply);
std::optional<Reply> decodeReply(const QByteArray &body);

// `body` with its length in front.
QByteArray frame(const QByteArray &body);

// Collects one frame from bytes as they arrive.
class FrameReader
{
public:
    enum class State { Incomplete, Complete, Invalid };

    explicit FrameReader(qint64 maximumBytes)
        : m_maximumBytes(maximumBytes)
    {}

    // Adds bytes; once Complete or Invalid, later bytes are ignored.
    State feed(const QByteArray &bytes);
    State state() const { return m_state; }
    // The frame's body once Complete.
    QByteArray body() const { return m_body; }
    // Bytes that came after the frame: the start of the next one.
    QByteArray remainder() const { return m_buffer; }

private:
    qint64 m_maximumBytes;
    QByteArray m_buffer;
    QByteArray m_body;
    State m_state = State::Incomplete;
};

} // namespace InstanceProtocol
