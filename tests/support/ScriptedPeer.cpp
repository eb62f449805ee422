/*
 * Plays a scripted server on top of the loopback server. accept() sees each connection first and
 * may close it unread; otherwise received() records the request and resets, stays silent or
 * schedules answer(). That sends the reply trickled, followed by a flood, or in segments, in this
 * order of precedence. The script is read at each of these steps, so a setScript() call also
 * affects connections that have not reached their next step. Whenever the peer ends a connection
 * it marks the socket first, which keeps the count of client closes right.
 */
#include "support/ScriptedPeer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <sys/socket.h>

namespace {
// Set on a socket before the peer closes it; the disconnected handler counts a client close only
// where it is missing.
constexpr const char *kClosingProperty = "scriptedPeerClosing";
} // namespace

ScriptedPeer::Script ScriptedPeer::Script::answering(const QByteArray &reply)
{
    Script s;
    s.reply = reply;
    return s;
}

ScriptedPeer::Script ScriptedPeer::Script::silent()
{
    Script s;
    s.neverAnswer = true;
    return s;
}

ScriptedPeer::Script ScriptedPeer::Script::closingAtOnce()
{
    Script s;
    s.closeAtOnce = true;
    return s;
}

ScriptedPeer::Script ScriptedPeer::Script::resetting()
{
    Script s;
    s.reset = true;
    return s;
}

ScriptedPeer::Script &ScriptedPeer::Script::inSegments(int count, std::chrono::milliseconds pause)
{
    segments = count;
    gap = pause;
    return *this;
}

ScriptedPeer::Script &ScriptedPeer::Script::after(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

ScriptedPeer::Script &ScriptedPeer::Script::trickling(std::chrono::milliseconds interval)
{
    trickle = interval;
    return *this;
}

ScriptedPeer::Script &ScriptedPeer::Script::flooding(qint64 bytes)
{
    flood = bytes;
    return *this;
}

ScriptedPeer::ScriptedPeer(Script script, QObject *parent)
    : QObject(parent)
    , m_script(std::move(script))
    , m_server(new LoopbackHttpServer(
          [this](QTcpSocket *socket, const LoopbackHttpServer::Request &request) {
              received(socket, request);
          },
          this))
{
    m_server->setOnConnection([this](QTcpSocket *socket) { return accept(socket); });
}

ScriptedPeer::~ScriptedPeer() = default;

quint16 ScriptedPeer::port() const
{
    return m_server->port();
}

Endpoint ScriptedPeer::endpoint() const
{
    return Endpoint{QStringLiteral("scripted-peer.local"), QHostAddress(QHostAddress::LocalHost), port()};
}

QByteArray ScriptedPeer::httpReply(int status, const QByteArray &body, const QByteArray &reason)
{
    return LoopbackHttpServer::reply(status, body, reason);
}

Endpoint ScriptedPeer::refusingEndpoint()
{
    return Endpoint{QStringLiteral("refusing.local"), QHostAddress(QHostAddress::LocalHost),
                    LoopbackHttpServer::unusedPort()};
}

bool ScriptedPeer::accept(QTcpSocket *socket)
{
    ++m_connections;
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (!socket->property(kClosingProperty).toBool())
            ++m_closedByClient;
    });
    // The connection is already counted at this point, so connectionCount() includes those closed
    // unread.
    if (m_script.closeAtOnce) {
        closeOurselves(socket);
        return false;
    }
    return true;
}

void ScriptedPeer::received(QTcpSocket *socket, const LoopbackHttpServer::Request &request)
{
    m_requests.append(request.bytes);
    // The option has to be set while the socket still has its descriptor, so before abort().
    if (m_script.reset) {
        // A zero linger time makes the kernel answer the close with RST instead of FIN.
        const linger abortive{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        // abort() emits disconnected during the call, so a mark set after it would come too late.
        socket->setProperty(kClosingProperty, true);
        socket->abort();
        return;
    }
    // With the socket as context, the timer's call is dropped if the socket is destroyed during
    // the delay.
    if (!m_script.neverAnswer)
        QTimer::singleShot(m_script.delay, socket, [this, socket] { answer(socket); });
}

void ScriptedPeer::answer(QTcpSocket *socket)
{
    // A copy of its own: a reply under way stays the same if the script is replaced.
    const QByteArray reply = m_script.reply;
    if (m_script.trickle.count() > 0) {
        // A child of the socket, so the trickle ends with it at the latest.
        auto *timer = new QTimer(socket);
        auto position = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, reply, position] {
            if (reply.isEmpty())
                return;
            // The position wraps round: a reply of 3 bytes goes out as bytes 0, 1, 2, 0, 1 and so
            // on.
            write(socket, reply.mid(*position % reply.size(), 1));
            socket->flush();
            ++*position;
        });
        timer->start(m_script.trickle);
        return;
    }
    if (m_script.flood > 0) {
        write(socket, reply);
        auto remaining = std::make_shared<qint64>(m_script.flood);
        // Each time the socket has passed on some bytes, the queue is filled up again.
        connect(socket, &QTcpSocket::bytesWritten, this,
                [this, socket, remaining] { flood(socket, remaining); });
        // The first filling cannot wait for the signal, because an empty reply would never cause
        // one.
        flood(socket, remaining);
        return;
    }
    const int segments = std::max(1, m_script.segments);
    // Rounded up so that no byte is left over: 10 bytes in 4 segments go out as 3, 3, 3 and 1.
    // With 5 bytes the pieces are 2, 2, 1 and an empty one, whose timer still closes the
    // connection.
    const qsizetype pieceSize = (reply.size() + segments - 1) / segments;
    for (int i = 0; i < segments; ++i) {
        const QByteArray piece = reply.mid(i * pieceSize, pieceSize);
        const bool last = i == segments - 1;
        // All the pieces are scheduled now, piece i at i times the gap; with a gap of 50 ms the
        // third one goes out after 100 ms.
        QTimer::singleShot(m_script.gap * i, socket, [this, socket, piece, last] {
            write(socket, piece);
            socket->flush();
            if (last)
                closeOurselves(socket);
        });
    }
}

void ScriptedPeer::flood(QTcpSocket *socket, std::shared_ptr<qint64> remaining)
{
    static const QByteArray filler(64 * 1024, 'x');
    // A few chunks queued at a time keep loopback busy while the peer itself stays small.
    while (*remaining > 0 && socket->bytesToWrite() < 4 * filler.size()) {
        // A chunk is added while fewer than 262144 bytes are waiting, so filler never brings the
        // queue to 327680. The remainder shrinks even when a write fails, so the loop ends.
        const qint64 size = std::min<qint64>(*remaining, filler.size());
        write(socket, filler.first(size));
        *remaining -= size;
    }
    // The signal keeps coming while the last chunks drain; the mark prevents a second close.
    if (*remaining == 0 && !socket->property(kClosingProperty).toBool())
        closeOurselves(socket);
}

void ScriptedPeer::write(QTcpSocket *socket, const QByteArray &bytes)
{
    // Counts what the socket accepted, filler included; a failed write returns -1 and must not
    // lower the sum.
    if (const qint64 written = socket->write(bytes); written > 0)
        m_bytesSent += written;
}

void ScriptedPeer::closeOurselves(QTcpSocket *socket)
{
    // Marked first, since with nothing left to send the disconnect can be reported during the call
    // below.
    socket->setProperty(kClosingProperty, true);
    // Sends what is still buffered, then closes.
    socket->disconnectFromHost();
}
