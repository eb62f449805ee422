/*
 * Answers each HTTP request by testing method and path from top to bottom and building JSON from
 * members the test has set. Those members are read when a request is handled, so a setter also
 * affects requests on a server already in use. Within the chat route the switches are tested in a
 * fixed order, and the first that applies hides those after it. Ordinary replies are written whole
 * and then the connection is closed, while streamed ones are driven by signals on the socket or by
 * a timer.
 */
#include "FakeModelServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {
// A status without its own phrase still gets a complete status line: 429 goes out as "HTTP/1.1 429
// Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}
} // namespace

// m_server is the first member, so it is already listening while the later members are being
// initialised. That is harmless because the handler runs only when the event loop delivers a
// connection.
FakeModelServer::FakeModelServer(QObject *parent)
    : QObject(parent)
    , m_server([this](QTcpSocket *socket, const LoopbackHttpServer::Request &request) {
        handle(socket, request.method, request.path, request.body);
    })
{}

QUrl FakeModelServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server.port()));
}

QUrl FakeModelServer::deadUrl()
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(LoopbackHttpServer::unusedPort()));
}

QJsonObject FakeModelServer::lastChatRequest() const
{
    // A body that is not JSON, or no chat request so far, gives an empty object.
    return QJsonDocument::fromJson(m_lastChatBody).object();
}

void FakeModelServer::handle(QTcpSocket *socket, const QByteArray &method, const QByteArray &path,
                             const QByteArray &body)
{
    if (method == "GET" && path == "/v1/models") {
        ++m_modelsRequests;
        // Returning without a write leaves the socket open, so the client waits until it gives up
        // by itself.
        if (m_modelsNeverAnswer)
            return;
        if (m_modelsStatus != 200) {
            reply(socket, m_modelsStatus, R"({"error":{"code":503,"message":"Loading model"}})");
            return;
        }
        QJsonArray data;
        for (const QString &id : std::as_const(m_models))
            data.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("object"), QStringLiteral("model")},
                                    {QStringLiteral("owned_by"), m_ownedBy}});
        const QJsonObject list{{QStringLiteral("object"), QStringLiteral("list")},
                               {QStringLiteral("data"), data}};
        reply(socket, 200, QJsonDocument(list).toJson(QJsonDocument::Compact));
        return;
    }
    // The flag decides, not the array: setOllamaTags with an empty array answers with an empty
    // list, while a server that was never given tags falls through to the 404.
    if (method == "GET" && path == "/api/tags" && m_answersOllama) {
        reply(socket, 200, QJsonDocument(QJsonObject{{QStringLiteral("models"), m_ollamaTags}}).toJson());
        return;
    }
    if (method == "GET" && path == "/api/v0/models" && m_answersLmStudio) {
        const QJsonObject list{{QStringLiteral("object"), QStringLiteral("list")},
                               {QStringLiteral("data"), m_lmStudioModels}};
        reply(socket, 200, QJsonDocument(list).toJson());
        return;
    }
    if (method == "POST" && path == "/v1/chat/completions") {
        // Counted and stored before any switch is looked at, so requests that are dropped or left
        // unanswered show up too.
        ++m_chatRequests;
        m_lastChatBody = body;
        if (m_chatNeverAnswer)
            return;
        // abort() closes at once with nothing written, so the client sees the connection end
        // before any status line.
        if (m_chatDrop) {
            socket->abort();
            return;
        }
        // -1 means no streaming, whereas 0 streams an answer with empty content. Streaming wins
        // over an error status and a raw body set at the same time.
        if (m_streamBytes >= 0) {
            stream(socket);
            return;
        }
        if (m_chatStatus != 200) {
            reply(socket, m_chatStatus, m_chatErrorBody);
            return;
        }
        // An empty raw body counts as not set, and the built answer is sent.
        if (!m_chatRawBody.isEmpty()) {
            reply(socket, 200, m_chatRawBody);
            return;
        }
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), m_content}};
        const QJsonObject choice{{QStringLiteral("index"), 0},
                                 {QStringLiteral("message"), message},
                                 {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
        const QJsonObject completion{{QStringLiteral("object"), QStringLiteral("chat.completion")},
                                     {QStringLiteral("choices"), QJsonArray{choice}}};
        reply(socket, 200, QJsonDocument(completion).toJson(QJsonDocument::Compact));
        return;
    }
    reply(socket, 404, R"({"error":{"message":"not found"}})");
}

void FakeModelServer::reply(QTcpSocket *socket, int status, const QByteArray &body)
{
    socket->write(LoopbackHttpServer::reply(status, body, reasonPhrase(status)));
    // Pending bytes are still sent before the socket closes, so the reply is not cut short.
    socket->disconnectFromHost();
}

// Sends the head and the start of the JSON, then feeds the letters from signals, so the method
// returns long before a large answer is complete.
void FakeModelServer::stream(QTcpSocket *socket)
{
    const QByteArray prefix = R"({"choices":[{"message":{"role":"assistant","content":")";
    const QByteArray suffix = R"("}}]})";
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // The length is declared before the letters exist, so it has to be exact: prefix and suffix
    // take 54 + 5 bytes, and 10 letters give 69. Each letter is one byte and needs no JSON escape.
    head += "Content-Length: " + QByteArray::number(prefix.size() + m_streamBytes + suffix.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + prefix);

    // Shared pointers, because the lambdas outlive this call and their copies must all see the
    // same count and flag.
    auto remaining = std::make_shared<qint64>(m_streamBytes);
    auto done = std::make_shared<bool>(false);
    // The server's own close emits disconnected as well. The flag, set before that close, keeps a
    // completed answer from being counted as abandoned.
    connect(socket, &QTcpSocket::disconnected, this, [this, done] {
        if (!*done)
            ++m_chatAbandoned;
    });
    // Writing the suffix triggers bytesWritten, which leads back here through refill; the flag
    // stops a second suffix.
    const auto finishIfDone = [socket, remaining, done, suffix] {
        if (*remaining > 0 || *done)
            return;
        *done = true;
        socket->write(suffix);
        socket->disconnectFromHost();
    };
    if (m_streamInterval.count() > 0) {
        // As a child of the socket the timer goes away with it, so no tick can touch a deleted
        // socket.
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, remaining, finishIfDone] {
            if (*remaining > 0) {
                socket->write("a");
                --*remaining;
            }
            finishIfDone();
        });
        timer->start(m_streamInterval);
        return;
    }
    static constexpr qint64 kChunk = 64 * 1024;
    const auto refill = [socket, remaining, finishIfDone] {
        static const QByteArray letters(kChunk, 'a');
        // Tops up only while less than 256 KiB is waiting in the socket, which bounds memory
        // whatever the total size. 150,000 letters go out as 65,536, 65,536 and 18,928.
        while (*remaining > 0 && socket->bytesToWrite() < 4 * kChunk) {
            const qint64 n = std::min(kChunk, *remaining);
            socket->write(letters.constData(), n);
            *remaining -= n;
        }
        finishIfDone();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, refill);
    // Starts the flow directly; with zero letters this call already writes the suffix and closes.
    refill();
}
