/*
 * Turns requests and replies into compact JSON objects and back, and puts a big-endian length
 * before each body so that a byte stream can be cut into messages again. A sender passes the
 * encoded body to frame(); a receiver feeds arriving bytes to a FrameReader until it is no longer
 * Incomplete, then decodes the body. Decoding is strict: a member of the wrong type gives nullopt,
 * not a half-filled result. Both directions share the key constants and the name functions, so
 * their spellings cannot drift apart.
 */
#include "platform/InstanceProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace InstanceProtocol {

namespace {

// Must stay the size of the quint32 that frame() writes and feed() reads.
constexpr qsizetype kHeaderBytes = 4;

const QString kVersionKey = QStringLiteral("version");
const QString kCommandKey = QStringLiteral("command");
const QString kTextKey = QStringLiteral("text");
const QString kPhotoKey = QStringLiteral("photoPath");
const QString kCardKey = QStringLiteral("showOnCard");
const QString kFilesKey = QStringLiteral("files");
const QString kTokenKey = QStringLiteral("activationToken");
const QString kOutcomeKey = QStringLiteral("outcome");
const QString kMessageKey = QStringLiteral("message");

QString commandName(Request::Command command)
{
    switch (command) {
    case Request::Command::Show:
        return QStringLiteral("show");
    case Request::Command::Quit:
        return QStringLiteral("quit");
    case Request::Command::Send:
        return QStringLiteral("send");
    case Request::Command::Open:
        return QStringLiteral("open");
    }
    return {};
}

// Searches by way of commandName, so each spelling stands in one place. A new command has to join
// this list too, or it could be encoded but would be refused on arrival.
std::optional<Request::Command> commandFromName(const QString &name)
{
    for (const auto command :
         {Request::Command::Show, Request::Command::Quit, Request::Command::Send, Request::Command::Open}) {
        if (commandName(command) == name)
            return command;
    }
    return std::nullopt;
}

QString outcomeName(Reply::Outcome outcome)
{
    switch (outcome) {
    case Reply::Outcome::Accepted:
        return QStringLiteral("accepted");
    case Reply::Outcome::Done:
        return QStringLiteral("done");
    case Reply::Outcome::Delivered:
        return QStringLiteral("delivered");
    case Reply::Outcome::Queued:
        return QStringLiteral("queued");
    case Reply::Outcome::Refused:
        return QStringLiteral("refused");
    case Reply::Outcome::Enqueued:
        return QStringLiteral("enqueued");
    }
    return {};
}

std::optional<QJsonObject> objectOf(const QByteArray &body)
{
    QJsonParseError error{};
    // The parser refuses invalid UTF-8 inside strings, so no text arrives half-decoded.
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON that is an array at the top is refused as well, since the members are looked up
    // by key.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// An optional string member: absent gives the fallback, any other type fails.
std::optional<QString> stringMember(const QJsonObject &object, const QString &key, qsizetype maximumLength)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return QString();
    // A JSON null is not undefined, so it fails here just as a number does. The length counts
    // UTF-16 units.
    if (!value.isString() || value.toString().size() > maximumLength)
        return std::nullopt;
    return value.toString();
}

} // namespace

QByteArray encodeRequest(const Request &request)
{
    QJsonObject object{{kVersionKey, kVersion}, {kCommandKey, commandName(request.command)}};
    if (request.command == Request::Command::Send) {
        object.insert(kTextKey, request.text);
        // Left out when empty; decodeRequest reads the missing member back as an empty string.
        if (!request.photoPath.isEmpty())
            object.insert(kPhotoKey, request.photoPath);
        object.insert(kCardKey, request.isProfessionalInterest);
    }
    if (request.command == Request::Command::Open)
        object.insert(kFilesKey, QJsonArray::fromStringList(request.files));
    if (!request.activationToken.isEmpty())
        object.insert(kTokenKey, request.activationToken);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Request> decodeRequest(const QByteArray &body)
{
    const auto object = objectOf(body);
    if (!object)
        return std::nullopt;
    const QJsonValue version = object->value(kVersionKey);
    // Compared as a double, so a fractional version is refused instead of being cut down to a
    // matching whole number.
    if (!version.isDouble() || version.toDouble() != kVersion)
        return std::nullopt;
    const QJsonValue command = object->value(kCommandKey);
    const auto parsed = command.isString() ? commandFromName(command.toString()) : std::nullopt;
    if (!parsed)
        return std::nullopt;

    Request request;
    request.command = *parsed;
    // Read before the commands part ways, because each of them may carry a token.
    const auto token = stringMember(*object, kTokenKey, kMaximumTokenLength);
    if (!token)
        return std::nullopt;
    request.activationToken = *token;
    if (request.command == Request::Command::Open) {
        // Absolute paths only: the composer's working folder is not the sender's.
        const QJsonValue files = object->value(kFilesKey);
        const QJsonArray paths = files.toArray();
        // toArray() gives an empty array for anything else, so reading it before the type check
        // does no harm. The count is checked before any path is looked at.
        if (!files.isArray() || paths.isEmpty() || paths.size() > kMaximumFileCount)
            return std::nullopt;
        for (const QJsonValue file : paths) {
            const QString path = file.toString();
            // One bad path refuses the whole request; the good ones before it are not opened on
            // their own.
            if (!file.isString() || path.size() > kMaximumPathLength || !path.startsWith(u'/'))
                return std::nullopt;
            request.files.append(path);
        }
        return request;
    }
    if (request.command != Request::Command::Send)
        return request;

    const QJsonValue text = object->value(kTextKey);
    // The text must be present, unlike the photo path, though it may be empty.
    if (!text.isString())
        return std::nullopt;
    request.text = text.toString();
    const auto photo = stringMember(*object, kPhotoKey, kMaximumPathLength);
    if (!photo)
        return std::nullopt;
    request.photoPath = *photo;
    const QJsonValue card = object->value(kCardKey);
    // A missing member means false; any other type, null included, refuses the request.
    if (!card.isUndefined() && !card.isBool())
        return std::nullopt;
    request.isProfessionalInterest = card.toBool(false);
    return request;
}

QByteArray encodeReply(const Reply &reply)
{
    const QJsonObject object{{kOutcomeKey, outcomeName(reply.outcome)}, {kMessageKey, reply.message}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Reply> decodeReply(const QByteArray &body)
{
    const auto object = objectOf(body);
    if (!object)
        return std::nullopt;
    const QJsonValue outcome = object->value(kOutcomeKey);
    const QJsonValue message = object->value(kMessageKey);
    if (!outcome.isString() || !message.isString())
        return std::nullopt;
    // An outcome missing from this list would be encoded by encodeReply but come back as nullopt
    // here.
    for (const auto candidate : {Reply::Outcome::Accepted, Reply::Outcome::Done, Reply::Outcome::Delivered,
                                 Reply::Outcome::Queued, Reply::Outcome::Refused, Reply::Outcome::Enqueued}) {
        if (outcomeName(candidate) == outcome.toString())
            return Reply{candidate, message.toString()};
    }
    return std::nullopt;
}

QByteArray frame(const QByteArray &body)
{
    // Left uninitialised because the next line overwrites all four bytes: a body of 300 bytes gets
    // the header 00 00 01 2C.
    QByteArray bytes(kHeaderBytes, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), bytes.data());
    bytes.append(body);
    return bytes;
}

FrameReader::State FrameReader::feed(const QByteArray &bytes)
{
    // Complete and Invalid are final and later bytes are ignored, so each further frame needs a
    // new reader, started with the remainder of this one.
    if (m_state != State::Incomplete)
        return m_state;
    m_buffer.append(bytes);
    if (m_buffer.size() < kHeaderBytes)
        return m_state;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // Judged as soon as the header is in, so the reader does not go on collecting a body that is
    // too long. A length of zero is refused too, as an empty body is not a JSON object.
    if (length == 0 || length > m_maximumBytes) {
        m_buffer.clear();
        return m_state = State::Invalid;
    }
    if (m_buffer.size() < kHeaderBytes + qsizetype(length))
        return m_state;
    m_body = m_buffer.mid(kHeaderBytes, length);
    // What is left belongs to the next frame: with 320 bytes buffered and a length of 300, 304 go
    // and 16 stay.
    m_buffer.remove(0, kHeaderBytes + length);
    return m_state = State::Complete;
}

} // namespace InstanceProtocol
