#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// What the simulated phone does, and how it misbehaves when asked to.
struct PhoneInboxOptions
{
    QString code;   // the four-digit pairing code it expects
    QString folder; // where moments and photos go
    QString polishLevel = QStringLiteral("moderate");
    QString personalStyle = QStringLiteral("default");
    QString deviceId;
    QString name;
    int maxWrongCodes = 5;
    std::chrono::seconds lockout{30};

    // Misbehaviour, for tests; `only` limits it to one endpoint ("moments", "verify", "ping").
    std::optional<QString> only;
    bool neverAnswer = false;
    bool closeAtOnce = false;
    bool garbage = false;
    qint64 oversizedBytes = 0;
    std::optional<int> status;
    std::optional<QString> errorMessage;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds trickle{0};
};

// A phone's inbox: one HTTP request per connection, closed after the reply.
class PhoneInbox : public QObject
{
public:
    PhoneInbox(PhoneInboxOptions options, std::function<void(QString)> log, QObject *parent = nullptr);

    // False with a message when the folder or the port cannot be had.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

private:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QString note; // what the log line says about it
    };

    void accept();
    void readFrom(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);
    void send(QTcpSocket *socket, const QByteArray &bytes);
    bool misbehavesOn(const QByteArray &path) const;

    Reply handle(const Request &request);
    Reply handleMoment(const Request &request);
    Reply handleVerify(const Request &request);
    Reply handlePing() const;
    // Nothing when the code is accepted; else the refusal (wrong code, or locked out).
    std::optional<Reply> checkCode(const Request &request);

    PhoneInboxOptions m_options;
    std::function<void(QString)> m_log;
    QTcpServer *m_server;
    QSet<QUuid> m_known;
    int m_wrongInARow = 0;
    QDateTime m_lockedUntil;
};
