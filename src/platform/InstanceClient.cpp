#include "platform/InstanceClient.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

using namespace InstanceProtocol;

namespace InstanceClient {

namespace {

std::optional<Reply> readReply(QLocalSocket &socket, FrameReader &reader, const QDeadlineTimer &deadline)
{
    while (reader.state() == FrameReader::State::Incomplete) {
        if (socket.bytesAvailable() == 0) {
            if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
                return std::nullopt;
            if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))) &&
                socket.bytesAvailable() == 0)
                return std::nullopt;
        }
        reader.feed(socket.readAll());
    }
    if (reader.state() != FrameReader::State::Complete)
        return std::nullopt;
    return decodeReply(reader.body());
}

} // namespace

std::expected<Reply, Failure> exchange(const QString &socketPath, const Request &request,
                                       const Timeouts &timeouts)
{
    QLocalSocket socket;
    const QDeadlineTimer handover(timeouts.handoverMs);
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(std::max<qint64>(1, handover.remainingTime()))))
        return std::unexpected(Failure::NotListening);

    socket.write(frame(encodeRequest(request)));
    while (socket.bytesToWrite() > 0) {
        if (handover.hasExpired() ||
            !socket.waitForBytesWritten(int(std::max<qint64>(1, handover.remainingTime()))))
            return std::unexpected(Failure::NoAnswer);
    }

    // One reader per frame; bytes of the result that came with the first frame carry over.
    FrameReader first(kMaximumReplyBytes);
    const auto accepted = readReply(socket, first, handover);
    if (!accepted)
        return std::unexpected(Failure::NoAnswer);
    if (accepted->outcome != Reply::Outcome::Accepted)
        return *accepted;

    const QDeadlineTimer result(timeouts.resultMs);
    FrameReader second(kMaximumReplyBytes);
    second.feed(first.remainder());
    auto reply = readReply(socket, second, result);
    if (!reply || reply->outcome != Reply::Outcome::Enqueued)
        return reply ? std::expected<Reply, Failure>(*reply) : std::unexpected(Failure::ResultLost);

    // The moment is in the queue file: whatever becomes of the composer now, it is not lost, and
    // the sender must not send it again.
    const Reply queued{Reply::Outcome::Queued, reply->message};
    FrameReader third(kMaximumReplyBytes);
    third.feed(second.remainder());
    reply = readReply(socket, third, result);
    // Past this point only a delivery changes the answer.
    if (!reply || reply->outcome != Reply::Outcome::Delivered)
        return queued;
    return *reply;
}

} // namespace InstanceClient
