#include "platform/InstanceServer.h"

#include <QCoroIODevice>
#include <QCoroLocalSocket>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace InstanceProtocol;

namespace {

Q_LOGGING_CATEGORY(lcInstance, "tolvane.instance")

// A folder only this user can enter: ours, a real directory (not a link to one), mode 0700.
bool isPrivateFolder(const QString &path)
{
    struct stat info
    {
    };
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

// Made 0700 where missing; whether it is private then.
bool makePrivateFolder(const QString &path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return isPrivateFolder(path);
}

} // namespace

QString InstanceServer::runtimeDirectory()
{
    QString fromSession = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromSession.isEmpty() && QDir::isAbsolutePath(fromSession) && QFileInfo(fromSession).isDir())
        return fromSession;
    QString shared = QDir(QDir::tempPath()).filePath(QStringLiteral("tolvane-runtime-%1").arg(::geteuid()));
    if (makePrivateFolder(shared))
        return shared;
    // Another user may make the name in the temp folder first. The cache folder is ours: nobody
    // else can make a folder in it before us, and every start of this user finds the same one.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(QDir(cache).filePath(QStringLiteral("TolvaneMac"))))
        return {};
    QString own = QDir(cache).filePath(QStringLiteral("TolvaneMac/runtime"));
    if (!makePrivateFolder(own))
        return {};
    qCWarning(lcInstance).noquote() << QDir::toNativeSeparators(shared)
                                    << "is not private to this user; the instance socket is in"
                                    << QDir::toNativeSeparators(own);
    return own;
}

QString InstanceServer::socketPathFor(const QString &dataFolder)
{
    const QString runtime = runtimeDirectory();
    if (runtime.isEmpty())
        return {};
    QString folder = QFileInfo(dataFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QDir(dataFolder).absolutePath());
    // Short and fixed in length: a socket path may hold only 107 bytes.
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(runtime).filePath(QStringLiteral("tolvane-%1.socket").arg(QString::fromLatin1(digest)));
}

InstanceServer::InstanceServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString &socketPath)
{
    if (socketPath.isEmpty()) {
        qCWarning(lcInstance) << "no private folder for the instance socket";
        return false;
    }
    QLocalServer::removeServer(socketPath);
    if (m_server->listen(socketPath))
        return true;
    qCWarning(lcInstance).noquote() << "cannot listen on" << socketPath << u':' << m_server->errorString();
    return false;
}

QString InstanceServer::errorString() const
{
    return m_server->errorString();
}

void InstanceServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_connections >= kMaximumConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        serve(socket);
    }
}

QCoro::Task<> InstanceServer::serve(QLocalSocket *socket)
{
    QPointer<InstanceServer> self(this);
    QPointer<QLocalSocket> connection(socket);
    const QDeadlineTimer deadline(kRequestTimeoutMs);
    FrameReader reader(kMaximumRequestBytes);
    while (reader.state() == FrameReader::State::Incomplete && !deadline.hasExpired()) {
        if (connection->bytesAvailable() == 0) {
            const bool ready = co_await qCoro(connection.data())
                                   .waitForReadyRead(std::chrono::milliseconds(
                                       std::max<qint64>(1, deadline.remainingTime())));
            if (!self || !connection)
                co_return;
            if (!ready)
                break;
        }
        reader.feed(connection->readAll());
    }

    const auto request =
        reader.state() == FrameReader::State::Complete ? decodeRequest(reader.body()) : std::nullopt;
    if (!request) {
        // Nothing of it is acted on; the sender learns why, if it still listens.
        finish(connection, {Reply::Outcome::Refused, QStringLiteral("malformed request")});
        co_return;
    }

    connection->write(frame(encodeReply({Reply::Outcome::Accepted, {}})));
    connection->flush();
    auto progressSent = std::make_shared<bool>(false);
    const Progress progress = [connection, progressSent](const Reply &update) {
        if (*progressSent || !connection || connection->state() != QLocalSocket::ConnectedState)
            return;
        *progressSent = true;
        connection->write(frame(encodeReply(update)));
        // Out of the process at once: the sender relies on it even if the composer ends next.
        connection->flush();
    };
    const Reply reply = co_await m_handler(*request, progress);
    if (!self || !connection)
        co_return;
    finish(connection, reply);
}

void InstanceServer::finish(QLocalSocket *connection, const Reply &reply)
{
    if (connection->state() != QLocalSocket::ConnectedState) {
        connection->deleteLater();
        return;
    }
    // Gone once the answer is out and the peer hung up; a peer that never reads it is dropped.
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    QTimer::singleShot(kRequestTimeoutMs, connection, &QObject::deleteLater);
    connection->write(frame(encodeReply(reply)));
    connection->flush();
    connection->disconnectFromServer();
}
