/*
 * Answers a small HTTP API on the Qt event loop, stores received moments as files and fails in
 * chosen ways when told to. accept() gives each socket an idle timer, readFrom() gathers bytes
 * until one whole request is there, respond() puts the configured misbehaviour around handle(),
 * and send() writes and closes. The count of wrong codes, the lockout and the set of known ids
 * belong to the object, not to a connection, so wrong codes from one client lock out the others
 * too.
 */
#include "PhoneInbox.h"

#include "models/JsonForms.h"
#include "models/LongStringJson.h"
#include "models/MomentRecords.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// Bounds for what a client may send: a head, and a body big enough for a moment with its photo.
constexpr qsizetype kMaxHeadBytes = 16 * 1024;
// Base64 makes data a third larger, so a body of 32 MiB has room for a photo of just under 24 MiB.
constexpr qsizetype kMaxBodyBytes = 32 * 1024 * 1024;
// A client that sends nothing more for this long is dropped.
constexpr std::chrono::seconds kIdleLimit{30};

// The unfinished request is kept as a dynamic property of its socket, so each connection has its
// own buffer and it goes away with the socket.
constexpr const char *kBufferProperty = "inboxBuffer";

// Callers may ask for a status that is not listed, since the options accept any number; those get
// the neutral phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const QString &message)
{
    return json({{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), message}});
}

// Content-Length counts the bytes of the encoded body, so a body that is changed later needs a new
// reply built around it, as respond() does when it pads.
QByteArray httpReply(int status, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Header text for the log, without anything a terminal would act on.
QString printable(const QByteArray &text)
{
    // At most 64 bytes are kept. Spaces, control bytes and everything outside ASCII become '?', so
    // "my app" is logged as "my?app".
    QString result;
    for (const char c : text.left(64))
        result += (c >= 0x21 && c <= 0x7e) ? QLatin1Char(c) : QLatin1Char('?');
    return result.isEmpty() ? QStringLiteral("(none)") : result;
}

// "/api/v1/ping" gives "ping". Without a slash lastIndexOf returns -1, so the whole path is the
// name.
QString endpointName(const QByteArray &path)
{
    return QString::fromLatin1(path.mid(path.lastIndexOf('/') + 1));
}

} // namespace

PhoneInbox::PhoneInbox(PhoneInboxOptions options, std::function<void(QString)> log, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_log(std::move(log))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &PhoneInbox::accept);
}

bool PhoneInbox::listen(const QHostAddress &address, quint16 port, QString *error)
{
    QDir folder(m_options.folder);
    // Making "." creates the folder itself with any missing parents, and succeeds when it is
    // already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the folder %1").arg(m_options.folder);
        return false;
    }
    // Moments stored by an earlier run still count for duplicate detection.
    const QStringList stored = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    // Dropping the last 5 characters removes ".json". Files whose name is not a UUID are passed
    // over.
    for (const QString &file : stored)
        if (const auto id = JsonForms::parseUuid(file.chopped(5)))
            m_known.insert(*id);
    if (!m_server->listen(address, port)) {
        *error = m_server->errorString();
        return false;
    }
    return true;
}

quint16 PhoneInbox::port() const
{
    return m_server->serverPort();
}

void PhoneInbox::accept()
{
    // One newConnection signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The timer is a child of the socket and is deleted with it. It keeps running after the
        // request is complete, so an answer that is held back or trickled is also cut off 30 s
        // after the last bytes came in.
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start(kIdleLimit);
        // The receiver is the inbox, not the socket: readFrom() relies on that to remove exactly
        // this connection once it has a whole request.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle] {
            idle->start(kIdleLimit);
            readFrom(socket);
        });
    }
}

void PhoneInbox::readFrom(QTcpSocket *socket)
{
    // Taken out of the property first, so the append grows it in place instead of copying the
    // whole request again for every chunk.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray();
    socket->setProperty(kBufferProperty, QVariant());
    buffer += socket->readAll();
    // Nothing but the raw bytes is kept between chunks, so the head is looked for and parsed again
    // each time more data arrives.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxHeadBytes) {
            m_log(QStringLiteral("request head too large; closing"));
            send(socket, httpReply(431, errorBody(QStringLiteral("request head too large"))));
            return;
        }
        socket->setProperty(kBufferProperty, buffer);
        return;
    }

    Request request;
    // Splitting at '\n' leaves a '\r' at the end of the lines, which the trimming below removes.
    const QList<QByteArray> lines = buffer.first(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Expects method, path and version with single spaces between them; the version itself is not
    // looked at.
    if (requestLine.size() != 3) {
        send(socket, httpReply(400, errorBody(QStringLiteral("malformed request line"))));
        return;
    }
    request.method = requestLine.at(0);
    request.path = requestLine.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon splits, so "Host: phone:80" keeps "phone:80" as its value. Lines
        // without a name are skipped, and of a repeated header the last one counts.
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).first(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
    }
    bool lengthOk = true;
    // A request without the header has an empty body. Text that is not a number is refused with
    // the same 413 as a length over the limit.
    const qint64 length = request.headers.value("content-length", "0").toLongLong(&lengthOk);
    if (!lengthOk || length < 0 || length > kMaxBodyBytes) {
        send(socket, httpReply(413, errorBody(QStringLiteral("bad or too large Content-Length"))));
        return;
    }
    // The 4 is the blank line "\r\n\r\n". With the head ending at byte 100 and a length of 20, the
    // request is complete at 124 bytes.
    if (buffer.size() - headEnd - 4 < length) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    // One request per connection: anything after it is ignored.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->setProperty(kBufferProperty, QVariant());
    request.body = buffer.mid(headEnd + 4, length);
    respond(socket, request);
}

bool PhoneInbox::misbehavesOn(const QByteArray &path) const
{
    // Without `only` the chosen misbehaviour applies to every path, unknown ones included.
    return !m_options.only || endpointName(path) == *m_options.only;
}

// The order of the checks decides what an option leaves behind. Closing, garbage and a fixed
// status come before handle(), so no moment is stored and no wrong code is counted; if several are
// set, the first one wins. Padding, silence, delay and trickle come after it, so the request has
// taken effect even if the client never sees the answer.
void PhoneInbox::respond(QTcpSocket *socket, const Request &request)
{
    const QString line = QString::fromLatin1(request.method + ' ' + request.path);
    const bool misbehave = misbehavesOn(request.path);

    // These stand for a phone that fails before it looks at the request.
    if (misbehave && m_options.closeAtOnce) {
        m_log(line + QStringLiteral(" -> closed without an answer"));
        socket->disconnectFromHost();
        return;
    }
    if (misbehave && m_options.garbage) {
        QByteArray noise(512, Qt::Uninitialized);
        for (char &byte : noise) {
            byte = char(QRandomGenerator::global()->bounded(256));
            // Without any '\r' the noise can never contain the "\r\n\r\n" that ends an HTTP head.
            if (byte == '\r')
                byte = ' ';
        }
        m_log(line + QStringLiteral(" -> garbage"));
        send(socket, noise);
        return;
    }
    if (misbehave && m_options.status) {
        const int status = *m_options.status;
        const QByteArray body = m_options.errorMessage
                                    ? errorBody(*m_options.errorMessage)
                                    : json({{QStringLiteral("status"), QStringLiteral("error")}});
        m_log(line + QStringLiteral(" -> %1 (as told)").arg(status));
        send(socket, httpReply(status, body));
        return;
    }

    Reply reply = handle(request);
    QByteArray bytes = httpReply(reply.status, reply.body);
    if (misbehave && m_options.oversizedBytes > 0) {
        // A valid reply, padded far past what a phone would send.
        const qint64 padding = std::max<qint64>(0, m_options.oversizedBytes - bytes.size() - 16);
        // The 16 bytes held back above make room for the "padding" key with its quotes and comma
        // (13 bytes) and for a longer Content-Length. A reply of 200 bytes asked to be 1000 gets
        // 784 fill characters and ends up close to 1000; the note gives the real size.
        QJsonObject object = QJsonDocument::fromJson(reply.body).object();
        object.insert(QStringLiteral("padding"), QString(padding, QLatin1Char('x')));
        bytes = httpReply(reply.status, json(object));
        reply.note += QStringLiteral(", padded to %1 bytes").arg(bytes.size());
    }
    // Logged before any delay or trickle, since the request has already been handled at this
    // point.
    m_log(line + QStringLiteral(" -> %1 %2").arg(reply.status).arg(reply.note));

    if (misbehave && m_options.neverAnswer)
        return; // the client gives up and closes
    const bool trickle = misbehave && m_options.trickle.count() > 0;
    // Holds its own copy of the bytes, because it may run long after respond() has returned.
    const auto go = [this, socket, bytes, trickle] {
        if (!trickle) {
            send(socket, bytes);
            return;
        }
        auto *timer = new QTimer(socket);
        // The position must outlast this call and change between ticks, so it is shared with the
        // timer's callback.
        auto position = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, bytes, position, timer] {
            if (*position >= bytes.size()) {
                timer->stop();
                // Everything has been written by now; sending nothing just closes the connection.
                send(socket, {});
                return;
            }
            socket->write(bytes.mid((*position)++, 1));
        });
        // The first byte goes out after one interval, so 200 bytes at 10 ms take about 2 s. A
        // delay, if set, comes before that.
        timer->start(m_options.trickle);
    };
    // With the socket as context, a delayed answer is dropped if the client has gone and the
    // socket was deleted.
    if (misbehave && m_options.delay.count() > 0)
        QTimer::singleShot(m_options.delay, socket, go);
    else
        go();
}

void PhoneInbox::send(QTcpSocket *socket, const QByteArray &bytes)
{
    socket->write(bytes);
    // Flushes what is buffered, then closes: the close is what ends the reply.
    socket->disconnectFromHost();
}

PhoneInbox::Reply PhoneInbox::handle(const Request &request)
{
    const bool isMoments = request.path == "/api/v1/moments";
    const bool isVerify = request.path == "/api/v1/verify";
    const bool isPing = request.path == "/api/v1/ping";
    // Paths must match exactly, so a trailing slash or a query gives 404. The path is checked
    // before the method, and 405 is kept for known paths.
    if (!isMoments && !isVerify && !isPing)
        return {404, errorBody(QStringLiteral("not found")), QStringLiteral("unknown path")};
    const QByteArray method = isPing ? "GET" : "POST";
    if (request.method != method)
        return {405, errorBody(QStringLiteral("use ") + QString::fromLatin1(method)),
                QStringLiteral("wrong method")};
    if (isMoments)
        return handleMoment(request);
    if (isVerify)
        return handleVerify(request);
    // The ping is the one endpoint that asks for no pairing code.
    return handlePing();
}

std::optional<PhoneInbox::Reply> PhoneInbox::checkCode(const Request &request)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The lockout is tested before the code, so even the right code gets 429 while it lasts, and
    // tries made meanwhile are not counted.
    if (m_lockedUntil.isValid() && now < m_lockedUntil) {
        // secsTo drops fractions, so the last part of a second would read as 0; the client is told
        // at least 1.
        const qint64 seconds = std::max<qint64>(1, now.secsTo(m_lockedUntil));
        return Reply{429, errorBody(QStringLiteral("配对码错误次数过多，请 %1 秒后重试").arg(seconds)),
                     QStringLiteral("locked out for %1 s more").arg(seconds)};
    }
    // The lockout is over: the count starts from zero again, which gives the client the full
    // number of tries.
    if (m_lockedUntil.isValid()) {
        m_lockedUntil = {};
        m_wrongInARow = 0;
    }
    if (request.headers.value("x-tolvane-pin") == m_options.code.toLatin1()) {
        m_wrongInARow = 0;
        return std::nullopt;
    }
    ++m_wrongInARow;
    QString note = QStringLiteral("wrong code (%1 in a row)").arg(m_wrongInARow);
    // With a limit of 5, the fifth wrong code is still answered with 401; 429 starts with the
    // request after it.
    if (m_wrongInARow >= m_options.maxWrongCodes) {
        m_lockedUntil = now.addSecs(m_options.lockout.count());
        note += QStringLiteral(", locked out for %1 s").arg(m_options.lockout.count());
    }
    return Reply{401, errorBody(QStringLiteral("配对码不正确")), note};
}

PhoneInbox::Reply PhoneInbox::handleVerify(const Request &request)
{
    if (auto refusal = checkCode(request))
        return *refusal;
    return {200, json({{QStringLiteral("status"), QStringLiteral("ok")}}),
            QStringLiteral("code accepted for client %1")
                .arg(printable(request.headers.value("x-tolvane-client")))};
}

PhoneInbox::Reply PhoneInbox::handlePing() const
{
    return {200,
            json({{QStringLiteral("status"), QStringLiteral("ok")},
                  {QStringLiteral("polishLevel"), m_options.polishLevel},
                  {QStringLiteral("personalStyle"), m_options.personalStyle},
                  {QStringLiteral("deviceId"), m_options.deviceId},
                  {QStringLiteral("name"), m_options.name}}),
            QStringLiteral("polish %1 / %2").arg(m_options.polishLevel, m_options.personalStyle)};
}

PhoneInbox::Reply PhoneInbox::handleMoment(const Request &request)
{
    // Checked before the body is parsed, so a client without the code causes no parsing and no
    // files.
    if (auto refusal = checkCode(request))
        return *refusal;
    // The photo's Base64 stays out of Qt's parser, which is slow on long strings.
    const auto document = LongStringJson::Document::parse(request.body, QLatin1StringView("jpegBase64"));
    if (!document)
        return {400, errorBody(QStringLiteral("body is not JSON: ") + document.error().message),
                QStringLiteral("body is not JSON")};
    auto payload = MomentTransferPayload::fromJson(document->value(), DateForm::Iso);
    if (!payload)
        return {400, errorBody(QStringLiteral("not a moment: ") + payload.error().message),
                QStringLiteral("not a moment")};
    if (payload->photo)
        payload->photo->jpegBase64 = document->resolve(payload->photo->jpegBase64);

    // The file names come from the id, which fromJson has checked to be a UUID.
    const QString idText = JsonForms::uuidText(payload->id);
    const auto okBody = [&](bool duplicate) {
        return json({{QStringLiteral("status"), QStringLiteral("ok")},
                     {QStringLiteral("momentId"), idText},
                     {QStringLiteral("duplicate"), duplicate}});
    };
    // Answered as a success, so a client that missed the first reply can send again without harm.
    // The files already stored stay as they are.
    if (m_known.contains(payload->id))
        return {200, okBody(true), QStringLiteral("duplicate of %1").arg(idText)};

    const QDir folder(m_options.folder);
    QString note = QStringLiteral("stored %1 (%2 characters").arg(idText).arg(payload->body.size());
    if (payload->photo) {
        // By default Qt skips characters that are not Base64; aborting turns a damaged photo into
        // a 400 instead of a broken file.
        const auto photo = QByteArray::fromBase64Encoding(payload->photo->jpegBase64.toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!photo)
            return {400, errorBody(QStringLiteral("photo is not Base64")),
                    QStringLiteral("photo is not Base64")};
        // The photo is written before the JSON, because listen() takes the .json files as the list
        // of stored moments. If the second write fails, the id stays unknown and a retry writes
        // both files again.
        if (const auto written = AtomicFile::write(folder.filePath(idText + QStringLiteral(".jpg")), *photo);
            !written)
            return {500, errorBody(written.error()), QStringLiteral("could not store the photo")};
        note += QStringLiteral(", photo of %1 bytes").arg(photo.decoded.size());
    }
    // Stored as it came, compact: writing a photo's Base64 anew through Qt's writer takes longer
    // than all the rest of the request.
    if (const auto written =
            AtomicFile::write(folder.filePath(idText + QStringLiteral(".json")), request.body);
        !written)
        return {500, errorBody(written.error()), QStringLiteral("could not store the moment")};
    // Only after both writes have succeeded, so a moment that got a 500 is not taken for a
    // duplicate when it is sent again.
    m_known.insert(payload->id);
    return {200, okBody(false), note + QLatin1Char(')')};
}
