#pragma once

#include "models/JsonForms.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// The records a moment passes through, each with its one JSON form. Optional fields are left out
// when absent; the date form is the caller's (see DateForm).

struct DraftPhotoMetadata
{
    std::optional<QDateTime> captureDate;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> originalFileName;
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    qint64 byteCount = 0;

    friend bool operator==(const DraftPhotoMetadata &, const DraftPhotoMetadata &) = default;

    JsonResult<QJsonObject> toJson(DateForm form) const;
    static JsonResult<DraftPhotoMetadata> fromJson(const QJsonValue &value, DateForm form);
};

struct MomentDraft
{
    QUuid id;
    QString originalText;
    std::optional<QString> polishedText;
    bool isUsingPolished = false;
    bool isProfessionalInterest = false;
    QDateTime updatedAt;
    std::optional<DraftPhotoMetadata> photoMetadata;

    friend bool operator==(const MomentDraft &, const MomentDraft &) = default;

    // Blank original text, blank or absent polished text, and no photo.
    bool isEmpty() const;

    JsonResult<QJsonObject> toJson(DateForm form) const;
    static JsonResult<MomentDraft> fromJson(const QJsonValue &value, DateForm form);
};

struct PhotoPayload
{
    QString jpegBase64;
    std::optional<QDateTime> captureDate;
    std::optional<double> latitude;
    std::optional<double> longitude;

    friend bool operator==(const PhotoPayload &, const PhotoPayload &) = default;

    JsonResult<QJsonObject> toJson(DateForm form) const;
    static JsonResult<PhotoPayload> fromJson(const QJsonValue &value, DateForm form);
};

struct MomentTransferPayload
{
    QUuid id;
    QString body;
    QDateTime createdAt;
    std::optional<PhotoPayload> photo;
    bool isProfessionalInterest = false;

    friend bool operator==(const MomentTransferPayload &, const MomentTransferPayload &) = default;

    JsonResult<QJsonObject> toJson(DateForm form) const;
    static JsonResult<MomentTransferPayload> fromJson(const QJsonValue &value, DateForm form);
};

struct PendingMomentItem
{
    MomentTransferPayload payload;
    QDateTime enqueuedAt;
    std::optional<QString> lastError;

    friend bool operator==(const PendingMomentItem &, const PendingMomentItem &) = default;

    QUuid id() const { return payload.id; }
    bool hasPhoto() const { return payload.photo.has_value(); }

    JsonResult<QJsonObject> toJson(DateForm form) const;
    static JsonResult<PendingMomentItem> fromJson(const QJsonValue &value, DateForm form);
};

struct SentMomentRecord
{
    QUuid id;
    QString body;
    QDateTime sentAt;
    QString deviceName;
    bool hasPhoto = false;
    bool isProfessionalInterest = false;

    friend bool operator==(const SentMomentRecord &, const SentMomentRecord &) = default;

    JsonResult<QJsonObject> toJson(DateForm form) const;
    static JsonResult<SentMomentRecord> fromJson(const QJsonValue &value, DateForm form);
};

// A paired phone. Its pairing code lives in the credential store; the JSON form carries none, but a
// record written by an earlier version may still hold one (under its old key), which fromJson hands
// back in `code`.
struct TrustedPhoneRecord
{
    QString deviceId;
    QString name;
    QString code;
    QDateTime pairedAt;

    friend bool operator==(const TrustedPhoneRecord &, const TrustedPhoneRecord &) = default;

    QString id() const { return deviceId; }

    JsonResult<QJsonObject> toJson(DateForm form) const; // never writes the code
    static JsonResult<TrustedPhoneRecord> fromJson(const QJsonValue &value, DateForm form);
};
