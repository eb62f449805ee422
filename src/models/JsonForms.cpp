/*
 * Turns JSON into checked C++ values and back, returning failures as a JsonError. Bytes go through
 * parseDocument, asObject narrows the result, and the field readers take it apart by key;
 * encodeDate, encodeNumber and compact cover the other direction. The field readers share
 * member(), so null and absent are alike: a required reader fails, an optional one returns an
 * empty value and boolOrFalse returns false. A present value of the wrong type is an error in all
 * of them. Dates travel as ISO text or as seconds counted from 2001.
 */
#include "models/JsonForms.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace JsonForms {

namespace {

// Seconds between the Unix epoch and 2001-01-01T00:00:00Z.
constexpr qint64 kReferenceEpochOffset = 978307200;

JsonError missing(const char *key)
{
    return JsonError{QStringLiteral("missing key \"%1\"").arg(QLatin1String(key))};
}

// The expected text brings its own article because it completes the sentence, as in: "count" is
// not an integer.
JsonError wrongType(const char *key, const char *expected)
{
    return JsonError{QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected))};
}

// A member that is absent or null counts as missing.
std::optional<QJsonValue> member(const QJsonObject &object, const char *key)
{
    const auto it = object.constFind(QLatin1String(key));
    if (it == object.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    return *it;
}

// Shared by requiredDate and optionalDate, which have already dealt with absent and null; the key
// only serves the error text.
JsonResult<QDateTime> decodeDate(const QJsonValue &value, const char *key, DateForm form)
{
    if (form == DateForm::Iso) {
        if (!value.isString())
            return std::unexpected(wrongType(key, "an ISO date"));
        auto date = parseIsoDate(value.toString());
        if (!date)
            return std::unexpected(
                JsonError{QStringLiteral("\"%1\" is not an ISO date").arg(QLatin1String(key))});
        return *date;
    }
    if (!value.isDouble())
        return std::unexpected(wrongType(key, "a number of seconds"));
    const double seconds = value.toDouble();
    // The bound keeps the arithmetic below inside qint64: 1e13 seconds is about 1e16 milliseconds,
    // against a limit near 9.2e18.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
        return std::unexpected(wrongType(key, "a date in range"));
    // Moves the count to the Unix epoch, then rounds to whole milliseconds: 0.5 becomes
    // 978307200.5 s and so 978307200500 ms, half a second into 2001.
    const auto msecs = static_cast<qint64>(std::llround((seconds + double(kReferenceEpochOffset)) * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

} // namespace

// Qt writes the hex digits in lower case; this form is upper case, while parseUuid takes either.
QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString &text)
{
    // QUuid::fromString also accepts braces, so the pattern first narrows the input to the plain
    // 36-character form.
    static const QRegularExpression canonical(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    if (!canonical.match(text).hasMatch())
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString signals failure with a null UUID, so a null result counts only if the text really
    // spells it.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

// Fractions of a second are dropped: 12:00:00.900 is written as 12:00:00Z and reads back 900 ms
// earlier.
QString isoDateText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> parseIsoDate(const QString &text)
{
    // RFC 3339 internet date-time with whole seconds and Z, as the writer produces it.
    static const QRegularExpression form(
        QStringLiteral("\\A(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})Z\\z"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern checks only digit counts; QDate and QTime reject impossible values such as
    // 2023-02-29 or 24:00:00.
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

JsonResult<QJsonValue> encodeDate(const QDateTime &date, DateForm form)
{
    if (!date.isValid())
        return std::unexpected(JsonError{QStringLiteral("invalid date")});
    if (form == DateForm::Iso)
        return QJsonValue(isoDateText(date));
    // Inverse of decodeDate: 978307200500 ms gives 0.5. Unlike the ISO form this keeps
    // milliseconds, and dates before 2001 come out negative.
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceEpochOffset);
    return encodeNumber(seconds);
}

JsonResult<QJsonValue> encodeNumber(double value)
{
    // JSON has no NaN or infinity; Qt would write null, which member() then treats as missing.
    if (!std::isfinite(value))
        return std::unexpected(JsonError{QStringLiteral("a number that is not finite cannot be encoded")});
    return QJsonValue(value);
}

JsonResult<QJsonObject> asObject(const QJsonValue &value, const char *what)
{
    if (!value.isObject())
        return std::unexpected(wrongType(what, "an object"));
    return value.toObject();
}

JsonResult<QString> requiredString(const QJsonObject &object, const char *key)
{
    auto value = member(object, key);
    if (!value)
        return std::unexpected(missing(key));
    if (!value->isString())
        return std::unexpected(wrongType(key, "a string"));
    return value->toString();
}

// The outer result carries a type error, the inner optional is empty for an absent or null key. An
// empty string still counts as present.
JsonResult<std::optional<QString>> optionalString(const QJsonObject &object, const char *key)
{
    auto value = member(object, key);
    if (!value)
        return std::optional<QString>{};
    if (!value->isString())
        return std::unexpected(wrongType(key, "a string"));
    return std::optional<QString>{value->toString()};
}

JsonResult<QUuid> requiredUuid(const QJsonObject &object, const char *key)
{
    auto text = requiredString(object, key);
    if (!text)
        return std::unexpected(text.error());
    auto id = parseUuid(*text);
    if (!id)
        return std::unexpected(JsonError{QStringLiteral("\"%1\" is not a UUID").arg(QLatin1String(key))});
    return *id;
}

JsonResult<bool> requiredBool(const QJsonObject &object, const char *key)
{
    auto value = member(object, key);
    if (!value)
        return std::unexpected(missing(key));
    if (!value->isBool())
        return std::unexpected(wrongType(key, "a boolean"));
    return value->toBool();
}

// Only an absent or null key defaults to false; 0 or "false" is an error.
JsonResult<bool> boolOrFalse(const QJsonObject &object, const char *key)
{
    auto value = member(object, key);
    if (!value)
        return false;
    if (!value->isBool())
        return std::unexpected(wrongType(key, "a boolean"));
    return value->toBool();
}

JsonResult<qint64> requiredInteger(const QJsonObject &object, const char *key)
{
    auto value = member(object, key);
    if (!value)
        return std::unexpected(missing(key));
    if (!value->isDouble())
        return std::unexpected(wrongType(key, "an integer"));
    // JSON has one number type, so 3 and 3.0 both pass the check below and 3.5 does not.
    const double number = value->toDouble();
    // Integral and within the range a double holds exactly.
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9007199254740992.0)
        return std::unexpected(wrongType(key, "an integer"));
    return static_cast<qint64>(number);
}

JsonResult<std::optional<double>> optionalNumber(const QJsonObject &object, const char *key)
{
    auto value = member(object, key);
    if (!value)
        return std::optional<double>{};
    if (!value->isDouble())
        return std::unexpected(wrongType(key, "a number"));
    return std::optional<double>{value->toDouble()};
}

JsonResult<QDateTime> requiredDate(const QJsonObject &object, const char *key, DateForm form)
{
    auto value = member(object, key);
    if (!value)
        return std::unexpected(missing(key));
    return decodeDate(*value, key, form);
}

JsonResult<std::optional<QDateTime>> optionalDate(const QJsonObject &object, const char *key, DateForm form)
{
    auto value = member(object, key);
    if (!value)
        return std::optional<QDateTime>{};
    auto date = decodeDate(*value, key, form);
    if (!date)
        return std::unexpected(date.error());
    return std::optional<QDateTime>{*date};
}

JsonResult<QJsonValue> parseDocument(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Checked first, because a failed parse yields a null document, which would otherwise be
    // reported as empty and lose the parser's reason.
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(JsonError{error.errorString()});
    // An empty [] or {} is still a document and is returned as a value.
    if (document.isArray())
        return QJsonValue(document.array());
    if (document.isObject())
        return QJsonValue(document.object());
    return std::unexpected(JsonError{QStringLiteral("empty document")});
}

QByteArray compact(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // Whatever is not an array is written as an object, so a bare string or number comes out as
    // {}.
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace JsonForms
