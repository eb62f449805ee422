#pragma once

#include "services/DiscoveredDevice.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

class QTcpServer;
class QTcpSocket;

// The part the test peers share: a server on a random loopback port that reads one HTTP request
// per connection, whole (head and Content-Length body), and hands it on. What is answered, when
// and how is the owner's. Runs on the event loop of the thread that made it.
class LoopbackHttpServer : public QObject
{
public:
    struct Request
    {
        QByteArray bytes; // head, blank line and body, as received
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };
    // Asked first for every accepted connection; false leaves it unread.
    using ConnectionHandler = std::function<bool(QTcpSocket *)>;
    using RequestHandler = std::function<void(QTcpSocket *, const Request &)>;

    explicit LoopbackHttpServer(RequestHandler onRequest, QObject *parent = nullptr);
    void setOnConnection(ConnectionHandler handler) { m_onConnection = std::move(handler); }

    quint16 port() const;
    // A loopback port that nobody listens on.
    static quint16 unusedPort();
    // "HTTP/1.1 <status> <reason>" with a JSON content type, a Content-Length and the body; the
    // connection closes after it.
    static QByteArray reply(int status, const QByteArray &body, const QByteArray &reason);

private:
    void accept();
    void readRequest(QTcpSocket *socket);

    QTcpServer *m_server;
    RequestHandler m_onRequest;
    ConnectionHandler m_onConnection;
};

// A web service on loopback that answers by path: the reply routed to a request's path, else
// `otherwise`, then it closes. Keeps every request as received.
class RoutedHttpPeer : public QObject
{
public:
    explicit RoutedHttpPeer(QByteArray otherwise, QObject *parent = nullptr);
    void route(const QByteArray &path, const QByteArray &reply) { m_routes.insert(path, reply); }

    Endpoint endpoint() const;
    QList<QByteArray> requests() const { return m_requests; }
    // The request paths, in arrival order.
    QList<QByteArray> paths() const { return m_paths; }

private:
    LoopbackHttpServer *m_server;
    QByteArray m_otherwise;
    QHash<QByteArray, QByteArray> m_routes;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_paths;
};
