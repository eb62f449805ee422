/*
 * Collects the bytes of each connection until one full HTTP request has arrived, then passes it to
 * a handler that replies on the same socket. Partial requests are kept in a property of the
 * socket, so connections do not mix. RoutedHttpPeer builds on this by choosing a stored reply by
 * path. Everything runs from socket signals and needs a running event loop.
 */
#include "support/LoopbackHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {
constexpr const char *kBufferProperty = "loopbackHttpBuffer";
} // namespace

LoopbackHttpServer::LoopbackHttpServer(RequestHandler onRequest, QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_onRequest(std::move(onRequest))
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    // Port 0 lets the system pick a free port, so servers running side by side do not collide.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("LoopbackHttpServer: cannot listen on loopback");
}

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

quint16 LoopbackHttpServer::unusedPort()
{
    // Bind a free port and let it go again: nothing will be listening there a moment later.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QByteArray LoopbackHttpServer::reply(int status, const QByteArray &body, const QByteArray &reason)
{
    // The length counts the body's bytes: "{}" is announced as 2.
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void LoopbackHttpServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Sockets start out as children of the QTcpServer; from here on they belong to this
        // object, and are deleted earlier once they disconnect.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // When the callback returns false, no request is read from this socket and the handler is
        // not called for it.
        if (m_onConnection && !m_onConnection(socket))
            continue;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // Bytes may have arrived before readyRead was connected, and no signal would repeat for
        // them.
        readRequest(socket);
    }
}

void LoopbackHttpServer::readRequest(QTcpSocket *socket)
{
    // Taken out of the property first, so the append grows it in place instead of copying the
    // whole request again for every chunk.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray();
    socket->setProperty(kBufferProperty, QVariant());
    buffer += socket->readAll();
    socket->setProperty(kBufferProperty, buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.first(headEnd).split('\n');
    qsizetype bodyLength = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // Header names are compared without regard to case. A negative or unreadable length counts
        // as 0, and trimming removes the \r left by the split.
        if (colon > 0 && line.first(colon).trimmed().toLower() == "content-length")
            bodyLength = std::max<qsizetype>(0, line.mid(colon + 1).trimmed().toLongLong());
    }
    const qsizetype bodyStart = headEnd + 4;
    // Waits for the rest of the body: if it starts at byte 54 and 10 bytes are announced, nothing
    // happens until 64 have arrived.
    if (buffer.size() - bodyStart < bodyLength)
        return;
    // One request per connection: later bytes are ignored.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->setProperty(kBufferProperty, QByteArray());
    // value() yields an empty string for a missing part, so a malformed request line still reaches
    // the handler, with an empty method or path.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    m_onRequest(socket, Request{buffer.first(bodyStart + bodyLength), requestLine.value(0),
                                requestLine.value(1), buffer.mid(bodyStart, bodyLength)});
}

RoutedHttpPeer::RoutedHttpPeer(QByteArray otherwise, QObject *parent)
    : QObject(parent)
    , m_otherwise(std::move(otherwise))
{
    m_server = new LoopbackHttpServer(
        [this](QTcpSocket *socket, const LoopbackHttpServer::Request &request) {
            // Recorded before the reply goes out, so a test that has received its answer can
            // already find the request here.
            m_requests.append(request.bytes);
            m_paths.append(request.path);
            // Replies are sent byte for byte, so a route must hold the status line and headers
            // too. Paths must match exactly, including any query; others get the fallback.
            socket->write(m_routes.value(request.path, m_otherwise));
            socket->disconnectFromHost();
        },
        this);
}

Endpoint RoutedHttpPeer::endpoint() const
{
    return Endpoint{QStringLiteral("web-service.local"), QHostAddress(QHostAddress::LocalHost),
                    m_server->port()};
}
