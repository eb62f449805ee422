#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

// The value forms every record shares inside its JSON: dates in one of two forms, UUIDs, strict
// JSON types. Decoding is strict: a wrong JSON type, a bad UUID or a bad date fails the whole
// document; null counts as a missing key; unknown keys are ignored.
enum class DateForm {
    Iso,              // 2025-03-01T08:15:30Z, whole seconds, UTC
    ReferenceSeconds, // seconds since 2001-01-01T00:00:00Z, a JSON number
};

struct JsonError
{
    QString message;
    QString description() const { return message; }
};

template <typename T> using JsonResult = std::expected<T, JsonError>;

namespace JsonForms {

QString uuidText(const QUuid &id);                   // upper-case 8-4-4-4-12
std::optional<QUuid> parseUuid(const QString &text); // case-insensitive, canonical form only

QString isoDateText(const QDateTime &date); // fractional seconds dropped
std::optional<QDateTime> parseIsoDate(const QString &text);

// Encoding fails for a date that cannot be written (invalid, or non-finite seconds).
JsonResult<QJsonValue> encodeDate(const QDateTime &date, DateForm form);
JsonResult<QJsonValue> encodeNumber(double value); // non-finite numbers fail

// Reading members. `required` ones fail when missing or null; optional ones give nullopt then.
JsonResult<QJsonObject> asObject(const QJsonValue &value, const char *what);
JsonResult<QString> requiredString(const QJsonObject &object, const char *key);
JsonResult<std::optional<QString>> optionalString(const QJsonObject &object, const char *key);
JsonResult<QUuid> requiredUuid(const QJsonObject &object, const char *key);
JsonResult<bool> requiredBool(const QJsonObject &object, const char *key);
JsonResult<bool> boolOrFalse(const QJsonObject &object, const char *key);
JsonResult<qint64> requiredInteger(const QJsonObject &object, const char *key);
JsonResult<std::optional<double>> optionalNumber(const QJsonObject &object, const char *key);
JsonResult<QDateTime> requiredDate(const QJsonObject &object, const char *key, DateForm form);
JsonResult<std::optional<QDateTime>> optionalDate(const QJsonObject &object, const char *key, DateForm form);

// Parses a whole document; anything but valid JSON fails.
JsonResult<QJsonValue> parseDocument(const QByteArray &bytes);
QByteArray compact(const QJsonValue &value);

// Decodes every element of an array with `decode`; one bad element fails the whole array.
template <typename T, typename Decode>
JsonResult<QList<T>> decodeArray(const QJsonValue &value, Decode decode)
{
    if (!value.isArray())
        return std::unexpected(JsonError{QStringLiteral("expected an array")});
    QList<T> result;
    const QJsonArray array = value.toArray();
    result.reserve(array.size());
    for (const QJsonValue element : array) {
        auto decoded = decode(element);
        if (!decoded)
            return std::unexpected(decoded.error());
        result.append(std::move(*decoded));
    }
    return result;
}

// Decodes an array element by element: the elements that decode, in order, and how many did not.
// Only a value that is not an array fails as a whole.
template <typename T> struct SalvagedArray
{
    QList<T> items;
    qsizetype failed = 0;
};

template <typename T, typename Decode>
JsonResult<SalvagedArray<T>> decodeEach(const QJsonValue &value, Decode decode)
{
    if (!value.isArray())
        return std::unexpected(JsonError{QStringLiteral("expected an array")});
    SalvagedArray<T> result;
    const QJsonArray array = value.toArray();
    result.items.reserve(array.size());
    for (const QJsonValue element : array) {
        auto decoded = decode(element);
        if (decoded)
            result.items.append(std::move(*decoded));
        else
            ++result.failed;
    }
    return result;
}

template <typename T, typename Encode>
JsonResult<QJsonArray> encodeArray(const QList<T> &items, Encode encode)
{
    QJsonArray array;
    for (const T &item : items) {
        auto encoded = encode(item);
        if (!encoded)
            return std::unexpected(encoded.error());
        array.append(*encoded);
    }
    return array;
}

} // namespace JsonForms
