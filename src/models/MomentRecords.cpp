/*
 * Converts the moment records to JSON objects and back, one toJson and fromJson pair per record.
 * Records nest: a draft holds photo metadata, and a pending item holds a payload that may hold a
 * photo, so the outer conversion calls the inner one and passes its date form down. Writing goes
 * through the put helpers, reading through the JsonForms readers. The two macros return the first
 * error to the caller, so a half-built object or record never gets out. Data must be read with the
 * date form it was written with, because the JSON doesn't say which one was used.
 */
#include "models/MomentRecords.h"

using namespace JsonForms;

namespace {

// Unwraps a JsonResult into `name` or returns its error from the enclosing function.
#define TOLVANE_TRY(name, expression)                                                                        \
    auto name##_result = (expression);                                                                       \
    if (!name##_result)                                                                                      \
        return std::unexpected(name##_result.error());                                                       \
    auto name = std::move(*name##_result) // NOLINT(bugprone-macro-parentheses): declares `name`

// Returns the error of a JsonResult<void> from the enclosing function.
#define TOLVANE_CHECK(expression)                                                                            \
    do {                                                                                                     \
        auto check_result = (expression);                                                                    \
        if (!check_result)                                                                                   \
            return std::unexpected(check_result.error());                                                    \
    } while (false)

bool isBlank(const QString &text)
{
    // QString::trimmed removes Unicode White_Space, line and paragraph separators included.
    return text.trimmed().isEmpty();
}

// Encodes before inserting, so a date that can't be written leaves the object as it was.
JsonResult<void> putDate(QJsonObject &object, const char *key, const QDateTime &date, DateForm form)
{
    // The macro rewraps the error in std::unexpected, which lets a failed JsonResult<QJsonValue>
    // leave here as a JsonResult<void>.
    TOLVANE_TRY(value, encodeDate(date, form));
    object.insert(QLatin1String(key), value);
    return {};
}

// An absent date is a success that adds no key, and optionalDate reads the missing key back as
// nullopt. A date that is present but invalid still fails.
JsonResult<void> putOptionalDate(QJsonObject &object, const char *key, const std::optional<QDateTime> &date,
                                 DateForm form)
{
    if (!date)
        return {};
    return putDate(object, key, *date, form);
}

// Goes through encodeNumber because Qt writes a NaN or infinite number as null, which would read
// back as an absent value instead of failing here.
JsonResult<void> putOptionalNumber(QJsonObject &object, const char *key, const std::optional<double> &number)
{
    if (!number)
        return {};
    TOLVANE_TRY(value, encodeNumber(*number));
    object.insert(QLatin1String(key), value);
    return {};
}

} // namespace

// DraftPhotoMetadata

JsonResult<QJsonObject> DraftPhotoMetadata::toJson(DateForm form) const
{
    QJsonObject object;
    TOLVANE_CHECK(putOptionalDate(object, "captureDate", captureDate, form));
    TOLVANE_CHECK(putOptionalNumber(object, "latitude", latitude));
    TOLVANE_CHECK(putOptionalNumber(object, "longitude", longitude));
    // Tests presence, not content: an empty name is still written as "" and stays distinct from an
    // absent one.
    if (originalFileName)
        object.insert(QLatin1String("originalFileName"), *originalFileName);
    object.insert(QLatin1String("pixelWidth"), pixelWidth);
    object.insert(QLatin1String("pixelHeight"), pixelHeight);
    object.insert(QLatin1String("byteCount"), byteCount);
    return object;
}

// Fields are checked in the order below and the first failure is returned, so with both pixelWidth
// and pixelHeight missing the error concerns pixelWidth.
JsonResult<DraftPhotoMetadata> DraftPhotoMetadata::fromJson(const QJsonValue &value, DateForm form)
{
    TOLVANE_TRY(object, asObject(value, "photoMetadata"));
    DraftPhotoMetadata m;
    TOLVANE_TRY(captureDate, optionalDate(object, "captureDate", form));
    // The macro strips only the JsonResult layer, so `latitude` is still an optional here. A
    // missing key gives nullopt, a value of the wrong type returns an error. Latitude and
    // longitude are read independently, so one may be present without the other.
    TOLVANE_TRY(latitude, optionalNumber(object, "latitude"));
    TOLVANE_TRY(longitude, optionalNumber(object, "longitude"));
    TOLVANE_TRY(fileName, optionalString(object, "originalFileName"));
    TOLVANE_TRY(width, requiredInteger(object, "pixelWidth"));
    TOLVANE_TRY(height, requiredInteger(object, "pixelHeight"));
    TOLVANE_TRY(bytes, requiredInteger(object, "byteCount"));
    m.captureDate = captureDate;
    m.latitude = latitude;
    m.longitude = longitude;
    m.originalFileName = fileName;
    m.pixelWidth = width;
    m.pixelHeight = height;
    m.byteCount = bytes;
    return m;
}

// MomentDraft

bool MomentDraft::isEmpty() const
{
    // The id, the date and the two flags don't count. Original text " \n" with no polished text
    // and no photo is empty; the same draft with photo metadata is not.
    return isBlank(originalText) && (!polishedText || isBlank(*polishedText)) && !photoMetadata;
}

JsonResult<QJsonObject> MomentDraft::toJson(DateForm form) const
{
    QJsonObject object;
    object.insert(QLatin1String("id"), uuidText(id));
    object.insert(QLatin1String("originalText"), originalText);
    if (polishedText)
        object.insert(QLatin1String("polishedText"), *polishedText);
    object.insert(QLatin1String("isUsingPolished"), isUsingPolished);
    object.insert(QLatin1String("isProfessionalInterest"), isProfessionalInterest);
    // The Iso form drops fractional seconds, so a draft updated at 08:15:30.250 reads back as
    // 08:15:30 and no longer compares equal to the one written.
    TOLVANE_CHECK(putDate(object, "updatedAt", updatedAt, form));
    if (photoMetadata) {
        // TOLVANE_TRY expands to several statements, so it needs the braces of this block; without
        // them only its first declaration would depend on the condition.
        TOLVANE_TRY(photo, photoMetadata->toJson(form));
        object.insert(QLatin1String("photoMetadata"), photo);
    }
    return object;
}

JsonResult<MomentDraft> MomentDraft::fromJson(const QJsonValue &value, DateForm form)
{
    TOLVANE_TRY(object, asObject(value, "draft"));
    MomentDraft d;
    TOLVANE_TRY(id, requiredUuid(object, "id"));
    TOLVANE_TRY(original, requiredString(object, "originalText"));
    TOLVANE_TRY(polished, optionalString(object, "polishedText"));
    // A missing flag reads as false, although toJson always writes both flags.
    TOLVANE_TRY(usingPolished, boolOrFalse(object, "isUsingPolished"));
    TOLVANE_TRY(professional, boolOrFalse(object, "isProfessionalInterest"));
    TOLVANE_TRY(updated, requiredDate(object, "updatedAt", form));
    d.id = id;
    d.originalText = original;
    d.polishedText = polished;
    d.isUsingPolished = usingPolished;
    d.isProfessionalInterest = professional;
    d.updatedAt = updated;
    // value() gives Undefined for a missing key, so the test below treats a missing key and null
    // alike as no photo. Anything else must decode, and a bad photo fails the whole draft.
    const QJsonValue photo = object.value(QLatin1String("photoMetadata"));
    if (!photo.isNull() && !photo.isUndefined()) {
        TOLVANE_TRY(metadata, DraftPhotoMetadata::fromJson(photo, form));
        d.photoMetadata = metadata;
    }
    return d;
}

// PhotoPayload

JsonResult<QJsonObject> PhotoPayload::toJson(DateForm form) const
{
    QJsonObject object;
    object.insert(QLatin1String("jpegBase64"), jpegBase64);
    TOLVANE_CHECK(putOptionalDate(object, "captureDate", captureDate, form));
    TOLVANE_CHECK(putOptionalNumber(object, "latitude", latitude));
    TOLVANE_CHECK(putOptionalNumber(object, "longitude", longitude));
    return object;
}

JsonResult<PhotoPayload> PhotoPayload::fromJson(const QJsonValue &value, DateForm form)
{
    TOLVANE_TRY(object, asObject(value, "photo"));
    PhotoPayload p;
    TOLVANE_TRY(base64, requiredString(object, "jpegBase64"));
    TOLVANE_TRY(captureDate, optionalDate(object, "captureDate", form));
    TOLVANE_TRY(latitude, optionalNumber(object, "latitude"));
    TOLVANE_TRY(longitude, optionalNumber(object, "longitude"));
    p.jpegBase64 = base64;
    p.captureDate = captureDate;
    p.latitude = latitude;
    p.longitude = longitude;
    return p;
}

// MomentTransferPayload

JsonResult<QJsonObject> MomentTransferPayload::toJson(DateForm form) const
{
    QJsonObject object;
    object.insert(QLatin1String("id"), uuidText(id));
    object.insert(QLatin1String("body"), body);
    TOLVANE_CHECK(putDate(object, "createdAt", createdAt, form));
    if (photo) {
        TOLVANE_TRY(photoObject, photo->toJson(form));
        object.insert(QLatin1String("photo"), photoObject);
    }
    // QJsonObject keeps its keys sorted, so inserting this after the photo has no effect on the
    // written bytes.
    object.insert(QLatin1String("isProfessionalInterest"), isProfessionalInterest);
    return object;
}

JsonResult<MomentTransferPayload> MomentTransferPayload::fromJson(const QJsonValue &value, DateForm form)
{
    TOLVANE_TRY(object, asObject(value, "payload"));
    MomentTransferPayload p;
    TOLVANE_TRY(id, requiredUuid(object, "id"));
    TOLVANE_TRY(body, requiredString(object, "body"));
    TOLVANE_TRY(created, requiredDate(object, "createdAt", form));
    TOLVANE_TRY(professional, boolOrFalse(object, "isProfessionalInterest"));
    p.id = id;
    p.body = body;
    p.createdAt = created;
    p.isProfessionalInterest = professional;
    const QJsonValue photo = object.value(QLatin1String("photo"));
    // A payload without a photo is valid, but a photo that is present and lacks jpegBase64 fails
    // the payload, and with it a pending item that contains it.
    if (!photo.isNull() && !photo.isUndefined()) {
        TOLVANE_TRY(photoPayload, PhotoPayload::fromJson(photo, form));
        p.photo = photoPayload;
    }
    return p;
}

// PendingMomentItem

JsonResult<QJsonObject> PendingMomentItem::toJson(DateForm form) const
{
    QJsonObject object;
    // An error inside the payload or its photo comes up unchanged, with nothing added to say which
    // item it belongs to.
    TOLVANE_TRY(payloadObject, payload.toJson(form));
    object.insert(QLatin1String("payload"), payloadObject);
    TOLVANE_CHECK(putDate(object, "enqueuedAt", enqueuedAt, form));
    if (lastError)
        object.insert(QLatin1String("lastError"), *lastError);
    return object;
}

JsonResult<PendingMomentItem> PendingMomentItem::fromJson(const QJsonValue &value, DateForm form)
{
    TOLVANE_TRY(object, asObject(value, "pending item"));
    PendingMomentItem item;
    // The payload is required, so missing and null are caught here and reported as a missing key
    // before the payload decoder sees the value.
    const QJsonValue payloadValue = object.value(QLatin1String("payload"));
    if (payloadValue.isNull() || payloadValue.isUndefined())
        return std::unexpected(JsonError{QStringLiteral("missing key \"payload\"")});
    TOLVANE_TRY(payload, MomentTransferPayload::fromJson(payloadValue, form));
    TOLVANE_TRY(enqueued, requiredDate(object, "enqueuedAt", form));
    TOLVANE_TRY(lastError, optionalString(object, "lastError"));
    item.payload = payload;
    item.enqueuedAt = enqueued;
    item.lastError = lastError;
    return item;
}

// SentMomentRecord

JsonResult<QJsonObject> SentMomentRecord::toJson(DateForm form) const
{
    QJsonObject object;
    object.insert(QLatin1String("id"), uuidText(id));
    object.insert(QLatin1String("body"), body);
    TOLVANE_CHECK(putDate(object, "sentAt", sentAt, form));
    object.insert(QLatin1String("deviceName"), deviceName);
    object.insert(QLatin1String("hasPhoto"), hasPhoto);
    object.insert(QLatin1String("isProfessionalInterest"), isProfessionalInterest);
    return object;
}

JsonResult<SentMomentRecord> SentMomentRecord::fromJson(const QJsonValue &value, DateForm form)
{
    TOLVANE_TRY(object, asObject(value, "sent record"));
    SentMomentRecord r;
    TOLVANE_TRY(id, requiredUuid(object, "id"));
    TOLVANE_TRY(body, requiredString(object, "body"));
    TOLVANE_TRY(sent, requiredDate(object, "sentAt", form));
    TOLVANE_TRY(deviceName, requiredString(object, "deviceName"));
    // Both flags are required here, unlike in drafts and payloads, where a missing
    // isProfessionalInterest reads as false.
    TOLVANE_TRY(hasPhoto, requiredBool(object, "hasPhoto"));
    TOLVANE_TRY(professional, requiredBool(object, "isProfessionalInterest"));
    r.id = id;
    r.body = body;
    r.sentAt = sent;
    r.deviceName = deviceName;
    r.hasPhoto = hasPhoto;
    r.isProfessionalInterest = professional;
    return r;
}

// TrustedPhoneRecord

JsonResult<QJsonObject> TrustedPhoneRecord::toJson(DateForm form) const
{
    // `code` is left out, so reading an old record and writing it back loses its code; a caller
    // that needs it must take it from the decoded record first. Since operator== compares `code`
    // too, such a record also differs from its own round trip.
    QJsonObject object;
    object.insert(QLatin1String("deviceId"), deviceId);
    object.insert(QLatin1String("name"), name);
    TOLVANE_CHECK(putDate(object, "pairedAt", pairedAt, form));
    return object;
}

JsonResult<TrustedPhoneRecord> TrustedPhoneRecord::fromJson(const QJsonValue &value, DateForm form)
{
    TOLVANE_TRY(object, asObject(value, "trusted phone"));
    TrustedPhoneRecord r;
    TOLVANE_TRY(deviceId, requiredString(object, "deviceId"));
    TOLVANE_TRY(name, requiredString(object, "name"));
    TOLVANE_TRY(paired, requiredDate(object, "pairedAt", form));
    r.deviceId = deviceId;
    r.name = name;
    r.pairedAt = paired;
    // Earlier versions stored the code in the record; whatever its form, it never fails the record.
    const QJsonValue code = object.value(QLatin1String("pin"));
    // Read directly instead of through optionalString, which would fail the record on a wrong
    // type. A code stored as the number 1234 is skipped, not converted, and `code` stays empty.
    if (code.isString())
        r.code = code.toString();
    return r;
}
