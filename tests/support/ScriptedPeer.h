#pragma once

#include "services/DiscoveredDevice.h"
#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>

class QTcpSocket;

// A phone stand-in on a random loopback port that answers every connection by a script: the
// reply in segments, late, trickled, never, or not at all. Runs on the caller's event loop.
class ScriptedPeer : public QObject
{
public:
    struct Script
    {
        // Sent once the whole request is in, then the peer closes.
        QByteArray reply;
        // The reply goes out in this many pieces...
        int segments = 1;
        // ...with this pause between them.
        std::chrono::milliseconds gap{0};
        // Before the first byte.
        std::chrono::milliseconds delay{0};
        // When set, the reply goes out one byte per interval, over and over, until the client hangs up.
        std::chrono::milliseconds trickle{0};
        // Read the request, then stay silent with the connection open.
        bool neverAnswer = false;
        // Close as soon as the connection is accepted, reading nothing.
        bool closeAtOnce = false;
        // Read the request, then drop the connection with a reset (RST) rather than a close (FIN).
        bool reset = false;
        // After the reply, this many filler bytes, written only as fast as the client takes them
        // (never held in memory at once), then the peer closes.
        qint64 flood = 0;

        static Script answering(const QByteArray &reply);
        static Script silent();
        static Script closingAtOnce();
        static Script resetting();
        Script &inSegments(int count, std::chrono::milliseconds pause);
        Script &after(std::chrono::milliseconds wait);
        Script &trickling(std::chrono::milliseconds interval);
        Script &flooding(qint64 bytes);
    };

    explicit ScriptedPeer(Script script, QObject *parent = nullptr);
    ~ScriptedPeer() override;

    void setScript(const Script &script) { m_script = script; }
    quint16 port() const;
    Endpoint endpoint() const;

    // Every request received in full (head and Content-Length body), in arrival order.
    QList<QByteArray> requests() const { return m_requests; }
    int connectionCount() const { return m_connections; }
    // Connections the client closed while the peer still held them open.
    int closedByClient() const { return m_closedByClient; }
    // Reply bytes handed to the network so far, over all connections.
    qint64 bytesSent() const { return m_bytesSent; }

    // "HTTP/1.1 <status> <reason>" with a Content-Length and the body.
    static QByteArray httpReply(int status, const QByteArray &body = {}, const QByteArray &reason = "OK");
    // A loopback port that nobody listens on.
    static Endpoint refusingEndpoint();

private:
    // False when the script closes the connection unread.
    bool accept(QTcpSocket *socket);
    void received(QTcpSocket *socket, const LoopbackHttpServer::Request &request);
    void answer(QTcpSocket *socket);
    void flood(QTcpSocket *socket, std::shared_ptr<qint64> remaining);
    void write(QTcpSocket *socket, const QByteArray &bytes);
    void closeOurselves(QTcpSocket *socket);

    Script m_script;
    LoopbackHttpServer *m_server;
    QList<QByteArray> m_requests;
    int m_connections = 0;
    int m_closedByClient = 0;
    qint64 m_bytesSent = 0;
};
