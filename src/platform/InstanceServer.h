#pragma once

#include "platform/InstanceProtocol.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The running composer's end of the hand-over: a local socket in the user's runtime folder, one
// per data folder. Each connection may bring one request; a valid one is answered "accepted" at
// once and then with what the handler returns. A malformed or oversized request, or one that
// does not arrive in time, is refused and the connection closed.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    // Sends a progress frame ahead of the result while the sender is still connected; only the
    // first call of a request counts, so a sender never reads more than three frames.
    using Progress = std::function<void(const InstanceProtocol::Reply &)>;
    using Handler = std::function<QCoro::Task<InstanceProtocol::Reply>(InstanceProtocol::Request, Progress)>;

    // A whole request must arrive within this.
    static constexpr int kRequestTimeoutMs = 5000;
    // More clients at once than a person could start are not served.
    static constexpr int kMaximumConnections = 32;

    // $XDG_RUNTIME_DIR (private to the user by the system); without it a folder of our own
    // under the temp folder, made 0700 and used only if it is ours alone (our own real directory,
    // mode 0700). When it is not (another user made it first), "TolvaneMac/runtime" in the user's
    // cache folder, checked the same way, with a line on the standard error that says so. Empty
    // when none is safe.
    static QString runtimeDirectory();
    // The socket of the composer of `dataFolder` in the runtime folder; empty without one.
    static QString socketPathFor(const QString &dataFolder);

    explicit InstanceServer(Handler handler, QObject *parent = nullptr);
    ~InstanceServer() override;

    // Call only while holding the instance lock: a socket file left by a composer that was killed
    // is removed first.
    bool listen(const QString &socketPath);
    QString errorString() const;

private:
    void onNewConnection();
    QCoro::Task<> serve(QLocalSocket *socket);
    void finish(QLocalSocket *connection, const InstanceProtocol::Reply &reply);

    Handler m_handler;
    QLocalServer *m_server = nullptr;
    int m_connections = 0;
};
