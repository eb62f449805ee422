#include "services/HttpExchange.h"

#include <QNetworkProxy>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <optional>
#include <utility>

namespace HttpExchange {

namespace {

using Result = std::expected<HttpReply, MomentSendError>;

// The state of one exchange. It lives in the frame of performHTTPRequest, which stays suspended
// until finish() has run, so the callbacks below never outlive it.
class Exchange
{
public:
    Exchange(QByteArray request, Endpoint endpoint, std::chrono::milliseconds timeLimit)
        : m_request(std::move(request))
        , m_endpoint(std::move(endpoint))
        , m_timeLimit(timeLimit)
    {}

    ~Exchange()
    {
        // We may be inside a queued call delivered to m_context; deleting it here would pull the
        // object out from under Qt's event dispatch.
        m_context->deleteLater();
    }

    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;

    auto operator co_await()
    {
        struct Awaiter
        {
            Exchange &exchange;
            // Always suspend: the result arrives through a queued call, also when the socket fails
            // before start() returns.
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter)
            {
                exchange.m_waiter = waiter;
                exchange.start();
            }
            Result await_resume() { return std::move(*exchange.m_result); }
        };
        return Awaiter{*this};
    }

private:
    void start()
    {
        m_socket->setProxy(QNetworkProxy::NoProxy);
        // Qt stops reading from the kernel while this much is unread, so memory stays bounded even
        // before drain() has looked at the bytes.
        m_socket->setReadBufferSize(kChunkBytes);

        m_deadline->setSingleShot(true);
        m_deadline->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_deadline, &QTimer::timeout, m_context,
                         [this] { finish(std::unexpected(MomentSendError::timeout())); });
        QObject::connect(m_socket, &QAbstractSocket::connected, m_context, [this] {
            if (m_socket->write(m_request) < 0)
                finish(std::unexpected(MomentSendError::connectionFailed(m_socket->errorString())));
        });
        QObject::connect(m_socket, &QIODevice::readyRead, m_context, [this] { drain(); });
        QObject::connect(m_socket, &QAbstractSocket::errorOccurred, m_context,
                         [this](QAbstractSocket::SocketError error) { handleError(error); });
        QObject::connect(m_socket, &QAbstractSocket::disconnected, m_context, [this] {
            if (drain())
                finishClosed();
        });

        // The limit covers the connection attempt too: start the clock first.
        m_deadline->start(std::max(m_timeLimit, std::chrono::milliseconds::zero()));
        if (!m_endpoint.address.isNull())
            m_socket->connectToHost(m_endpoint.address, m_endpoint.port);
        else
            m_socket->connectToHost(m_endpoint.hostName, m_endpoint.port);
    }

    // Moves what the socket holds into the reply buffer. False when the exchange is over.
    bool drain()
    {
        if (m_finished)
            return false;
        while (m_socket->bytesAvailable() > 0) {
            const QByteArray chunk = m_socket->read(kChunkBytes);
            if (chunk.isEmpty())
                break;
            // One byte past the limit is enough to know it was passed.
            m_buffer.append(
                QByteArrayView(chunk).first(std::min(chunk.size(), m_limit - m_buffer.size() + 1)));
            if (!m_isStatusKnown)
                lookAtStatusLine();
            if (m_buffer.size() > m_limit) {
                if (m_isErrorReply) {
                    m_buffer.truncate(m_limit);
                    finish(HttpReply{std::move(m_buffer), true});
                } else {
                    finish(std::unexpected(MomentSendError::invalidResponse()));
                }
                return false;
            }
        }
        return true;
    }

    // The code is only glanced at, to choose how much to read; the caller parses the reply.
    void lookAtStatusLine()
    {
        const qsizetype lineEnd = m_buffer.indexOf("\r\n");
        if (lineEnd < 0)
            return;
        m_isStatusKnown = true;
        const QList<QByteArray> pieces = m_buffer.first(lineEnd).split(' ');
        QList<QByteArray> words;
        for (const QByteArray &piece : pieces)
            if (!piece.isEmpty())
                words.append(piece);
        if (words.size() < 2)
            return;
        bool isNumber = false;
        const qlonglong code = words.at(1).toLongLong(&isNumber);
        if (isNumber && (code < 200 || code > 299)) {
            m_isErrorReply = true;
            m_limit = kMaxErrorReplyBytes;
        }
    }

    void handleError(QAbstractSocket::SocketError error)
    {
        if (!drain())
            return;
        // The phone frames its reply by closing, and Qt reports that close as an error. A reset
        // looks the same: Qt reports ECONNRESET as this error too.
        if (error == QAbstractSocket::RemoteHostClosedError)
            finishClosed();
        else if (!m_buffer.isEmpty())
            finish(HttpReply{std::move(m_buffer)});
        else
            finish(std::unexpected(MomentSendError::connectionFailed(m_socket->errorString())));
    }

    // The phone closed its side. Only a close after at least one byte ends a reply; one before
    // any byte means the phone dropped the request, which is a broken connection rather than an
    // answer that failed to parse.
    void finishClosed()
    {
        if (m_buffer.isEmpty())
            finish(std::unexpected(MomentSendError::closedWithoutReply()));
        else
            finish(HttpReply{std::move(m_buffer)});
    }

    void finish(Result result)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_deadline->stop();
        QObject::disconnect(m_deadline, nullptr, m_context, nullptr);
        QObject::disconnect(m_socket, nullptr, m_context, nullptr);
        m_socket->abort();
        m_result = std::move(result);
        // Resume from the event loop, not from inside a socket signal: the coroutine destroys this
        // exchange as soon as it runs on.
        QMetaObject::invokeMethod(
            m_context, [this] { std::exchange(m_waiter, {}).resume(); }, Qt::QueuedConnection);
    }

    QByteArray m_request;
    Endpoint m_endpoint;
    std::chrono::milliseconds m_timeLimit;

    QObject *m_context = new QObject;
    QTcpSocket *m_socket = new QTcpSocket(m_context);
    QTimer *m_deadline = new QTimer(m_context);

    QByteArray m_buffer;
    qsizetype m_limit = kMaxReplyBytes;
    bool m_isStatusKnown = false;
    bool m_isErrorReply = false;
    bool m_finished = false;
    std::optional<Result> m_result;
    std::coroutine_handle<> m_waiter;
};

} // namespace

QCoro::Task<std::expected<HttpReply, MomentSendError>>
performHTTPRequest(QByteArray request, Endpoint endpoint, std::chrono::milliseconds timeLimit)
{
    Exchange exchange(std::move(request), std::move(endpoint), timeLimit);
    co_return co_await exchange;
}

} // namespace HttpExchange
