#include "services/MomentSenderService.h"

#include "models/LongStringJson.h"
#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "services/HttpExchange.h"
#include "services/L10n.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>

#include <limits>

namespace {

// The JSON object the phone puts in a reply body. Missing and null keys are absent; a value of the
// wrong JSON type makes the whole body unreadable.
struct ServerResponse
{
    std::optional<QString> status;
    std::optional<QString> momentId;
    std::optional<bool> duplicate;
    std::optional<QString> error;
    std::optional<QString> polishLevel;
    std::optional<QString> personalStyle;
};

std::optional<ServerResponse> decodeServerResponse(const QByteArray &body)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    bool readable = true;
    const auto text = [&](const char *key) -> std::optional<QString> {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString()) {
            readable = false;
            return std::nullopt;
        }
        return value.toString();
    };

    ServerResponse response;
    response.status = text("status");
    response.momentId = text("momentId");
    response.error = text("error");
    response.polishLevel = text("polishLevel");
    response.personalStyle = text("personalStyle");
    const QJsonValue duplicate = object.value(QLatin1String("duplicate"));
    if (duplicate.isBool())
        response.duplicate = duplicate.toBool();
    else if (!duplicate.isUndefined() && !duplicate.isNull())
        readable = false;
    if (!readable)
        return std::nullopt;
    return response;
}

// A reply cut at its first blank line.
struct SplitReply
{
    // None when the head is not UTF-8 or its status line names no integer code.
    std::optional<qint64> status;
    std::optional<ServerResponse> response;
};

// An optional sign and decimal digits, nothing else; a value past 64 bits is no integer.
std::optional<qint64> parseStatusCode(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate negatively so that the most negative value fits as well.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

// None when the reply holds no CR LF CR LF at all.
std::optional<SplitReply> splitReply(const QByteArray &reply)
{
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    SplitReply split;
    split.response = decodeServerResponse(reply.mid(headEnd + 4));

    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString head = decoder(QByteArrayView(reply).first(headEnd));
    if (decoder.hasError())
        return split;
    const QString statusLine = head.section(QStringLiteral("\r\n"), 0, 0);
    const QStringList pieces = statusLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() >= 2)
        split.status = parseStatusCode(pieces.at(1));
    return split;
}

// A cut-off error reply keeps its head; what came of its body is no JSON to read.
QByteArray readableReply(const HttpExchange::HttpReply &reply)
{
    if (!reply.truncated)
        return reply.bytes;
    const qsizetype headEnd = reply.bytes.indexOf("\r\n\r\n");
    return headEnd < 0 ? reply.bytes : reply.bytes.first(headEnd + 4);
}

QString phoneMessageOr(const SplitReply &split, const QString &fallback)
{
    if (split.response && split.response->error)
        return *split.response->error;
    return fallback;
}

QString httpCodeText(qint64 status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

bool isFourDigitCode(const QString &code)
{
    if (code.size() != 4)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QByteArray hostLine()
{
    return QByteArray("Host: ") + MomentSenderService::kHostName + "\r\n";
}

QByteArray deliveryRequest(const QByteArray &body, const QString &code, const QString &clientId)
{
    QByteArray request;
    request.reserve(body.size() + 320);
    request += "POST /api/v1/moments HTTP/1.1\r\n";
    request += hostLine();
    request += "Content-Type: application/json; charset=utf-8\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "X-Tolvane-Pin: " + code.toUtf8() + "\r\n";
    request += "X-Tolvane-Client: " + clientId.toUtf8() + "\r\n";
    request += "Connection: close\r\n";
    request += "\r\n";
    request += body;
    return request;
}

QByteArray checkRequest(const QString &code, const QString &clientId)
{
    QByteArray request;
    request += "POST /api/v1/verify HTTP/1.1\r\n";
    request += hostLine();
    request += "Content-Length: 0\r\n";
    request += "X-Tolvane-Pin: " + code.toUtf8() + "\r\n";
    request += "X-Tolvane-Client: " + clientId.toUtf8() + "\r\n";
    request += "Connection: close\r\n";
    request += "\r\n";
    return request;
}

QByteArray pingRequest()
{
    QByteArray request;
    request += "GET /api/v1/ping HTTP/1.1\r\n";
    request += hostLine();
    request += "Connection: close\r\n";
    request += "\r\n";
    return request;
}

QString rateLimitFallback()
{
    return L10n::tr("配对码错误次数过多，请稍后重试");
}

} // namespace

MomentSenderService::MomentSenderService(Settings &settings, MomentSenderLimits limits)
    : m_settings(settings)
    , m_limits(limits)
{}

QString MomentSenderService::clientId()
{
    // The id goes into a header line as it is; anything but a UUID (an edited file, a line break)
    // is replaced rather than sent.
    if (const auto stored = StoredSettings::clientId.stored(m_settings);
        stored && JsonForms::parseUuid(*stored))
        return *stored;
    QString fresh = JsonForms::uuidText(QUuid::createUuid());
    StoredSettings::clientId.setValue(m_settings, fresh);
    m_settings.sync();
    return fresh;
}

QCoro::Task<std::expected<MomentSendResult, SendFailure>>
MomentSenderService::send(MomentTransferPayload payload, Endpoint to, QString code)
{
    // The photo's Base64 goes into the body past Qt's JSON writer, which takes a few milliseconds
    // per megabyte over it on the main thread.
    LongStringJson::Writer writer;
    MomentTransferPayload written = payload;
    if (written.photo)
        written.photo->jpegBase64 = writer.standIn(written.photo->jpegBase64);
    const auto json = written.toJson(DateForm::Iso);
    if (!json)
        co_return std::unexpected(SendFailure(json.error()));
    // Every code the phone shows has four digits; anything else could only be refused, and a line
    // break in it would let the text write headers of its own.
    if (!isFourDigitCode(code))
        co_return std::unexpected(SendFailure(MomentSendError::invalidPairingCode()));
    const QUuid fallbackId = payload.id;
    QByteArray request = deliveryRequest(writer.compact(*json), code, clientId());

    const auto reply =
        co_await HttpExchange::performHTTPRequest(std::move(request), std::move(to), m_limits.delivery);
    if (!reply)
        co_return std::unexpected(SendFailure(reply.error()));
    auto result = parseResponse(readableReply(*reply), fallbackId);
    if (!result)
        co_return std::unexpected(SendFailure(result.error()));
    co_return *result;
}

std::expected<MomentSendResult, MomentSendError> MomentSenderService::parseResponse(const QByteArray &reply,
                                                                                    const QUuid &fallbackId)
{
    const auto split = splitReply(reply);
    if (!split || !split->status)
        return std::unexpected(MomentSendError::invalidResponse());
    const qint64 status = *split->status;

    if (status >= 200 && status <= 299) {
        MomentSendResult result;
        result.momentId = fallbackId;
        if (split->response) {
            if (split->response->momentId)
                if (const auto id = JsonForms::parseUuid(*split->response->momentId))
                    result.momentId = *id;
            result.duplicate = split->response->duplicate.value_or(false);
        }
        return result;
    }
    if (status == 401 || status == 403)
        return std::unexpected(MomentSendError::invalidPairingCode());
    if (status == 429)
        return std::unexpected(MomentSendError::rateLimited(phoneMessageOr(*split, rateLimitFallback())));
    if (status >= 400 && status <= 499)
        return std::unexpected(MomentSendError::badRequest(phoneMessageOr(*split, httpCodeText(status))));
    return std::unexpected(MomentSendError::serverError(phoneMessageOr(*split, httpCodeText(status))));
}

QCoro::Task<std::expected<void, MomentSendError>> MomentSenderService::verifyPairingCode(Endpoint to,
                                                                                         QString code)
{
    if (!isFourDigitCode(code))
        co_return std::unexpected(MomentSendError::invalidPairingCode());
    QByteArray request = checkRequest(code, clientId());
    const std::chrono::milliseconds limit = m_limits.check;

    // The code goes only to something that has answered like a phone: a web server on a mistyped
    // address would otherwise learn it, and might say yes to anything.
    const auto pinged = co_await HttpExchange::performHTTPRequest(pingRequest(), to, limit);
    if (!pinged)
        co_return std::unexpected(pinged.error());
    if (const auto phone = parsePingResponse(readableReply(*pinged)); !phone)
        co_return std::unexpected(phone.error());

    const auto reply = co_await HttpExchange::performHTTPRequest(std::move(request), std::move(to), limit);
    if (!reply)
        co_return std::unexpected(reply.error());
    const auto split = splitReply(readableReply(*reply));
    if (!split || !split->status)
        co_return std::unexpected(MomentSendError::invalidResponse());
    const qint64 status = *split->status;

    if (status >= 200 && status <= 299)
        co_return {};
    // Every phone has the check; one that says it has none cannot have seen the code.
    if (status == 404)
        co_return std::unexpected(MomentSendError::notAPhone());
    if (status == 401 || status == 403)
        co_return std::unexpected(MomentSendError::invalidPairingCode());
    if (status == 429)
        co_return std::unexpected(MomentSendError::rateLimited(phoneMessageOr(*split, rateLimitFallback())));
    co_return std::unexpected(MomentSendError::serverError(phoneMessageOr(*split, httpCodeText(status))));
}

std::expected<SyncedPolishConfig, MomentSendError>
MomentSenderService::parsePingResponse(const QByteArray &reply)
{
    const auto split = splitReply(reply);
    if (!split || !split->status)
        return std::unexpected(MomentSendError::invalidResponse());
    const qint64 status = *split->status;
    // A phone that holds back for a while says so; anything else is no phone.
    if (status == 429)
        return std::unexpected(MomentSendError::rateLimited(phoneMessageOr(*split, rateLimitFallback())));
    // The phone's ping says "ok" and names its settings; an unknown value of one is a newer
    // phone's, read as the default.
    const auto &response = split->response;
    const bool phoneShaped = status >= 200 && status <= 299 && response &&
                             response->status == QLatin1String("ok") &&
                             (response->polishLevel || response->personalStyle);
    if (!phoneShaped)
        return std::unexpected(MomentSendError::notAPhone());
    return SyncedPolishConfig::fromRawValues(response->polishLevel, response->personalStyle);
}

QCoro::Task<std::expected<SyncedPolishConfig, MomentSendError>> MomentSenderService::ping(Endpoint at)
{
    const auto reply =
        co_await HttpExchange::performHTTPRequest(pingRequest(), std::move(at), m_limits.check);
    if (!reply)
        co_return std::unexpected(reply.error());
    co_return parsePingResponse(readableReply(*reply));
}

QCoro::Task<std::optional<SyncedPolishConfig>> MomentSenderService::fetchPolishConfig(Endpoint from)
{
    const auto config = co_await ping(std::move(from));
    if (!config)
        co_return std::nullopt;
    co_return *config;
}
