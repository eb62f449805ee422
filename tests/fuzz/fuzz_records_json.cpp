// Stored files and values as anyone may have left them: the bytes are a JSON document read as every
// record in both date forms, as the stores' arrays and maps of records, and as dates and ids. What
// decodes must encode again and come back equal, through the compact form and the draft file's form.
#include "models/JsonForms.h"
#include "models/MomentRecords.h"
#include "models/PrettyJsonWriter.h"
#include "services/DraftStore.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "fuzz_records_json: %s\n%s\n", what, detail.constData());
    std::abort();
}

// Reference seconds are a double. Past about 1e12 seconds from 2001 (some 30,000 years) the way
// through it may move a date by a millisecond; such a date counts as the same when it is that close.
void alignDate(const QDateTime &expected, QDateTime &actual, DateForm form)
{
    if (form != DateForm::ReferenceSeconds || expected == actual || !expected.isValid() || !actual.isValid())
        return;
    const double seconds = double(expected.toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
    if (std::fabs(seconds) >= 1e12 && std::llabs(expected.msecsTo(actual)) <= 1)
        actual = expected;
}

void alignDate(const std::optional<QDateTime> &expected, std::optional<QDateTime> &actual, DateForm form)
{
    if (expected && actual)
        alignDate(*expected, *actual, form);
}

void alignDates(const DraftPhotoMetadata &expected, DraftPhotoMetadata &actual, DateForm form)
{
    alignDate(expected.captureDate, actual.captureDate, form);
}

void alignDates(const MomentDraft &expected, MomentDraft &actual, DateForm form)
{
    alignDate(expected.updatedAt, actual.updatedAt, form);
    if (expected.photoMetadata && actual.photoMetadata)
        alignDates(*expected.photoMetadata, *actual.photoMetadata, form);
}

void alignDates(const PhotoPayload &expected, PhotoPayload &actual, DateForm form)
{
    alignDate(expected.captureDate, actual.captureDate, form);
}

void alignDates(const MomentTransferPayload &expected, MomentTransferPayload &actual, DateForm form)
{
    alignDate(expected.createdAt, actual.createdAt, form);
    if (expected.photo && actual.photo)
        alignDates(*expected.photo, *actual.photo, form);
}

void alignDates(const PendingMomentItem &expected, PendingMomentItem &actual, DateForm form)
{
    alignDates(expected.payload, actual.payload, form);
    alignDate(expected.enqueuedAt, actual.enqueuedAt, form);
}

void alignDates(const SentMomentRecord &expected, SentMomentRecord &actual, DateForm form)
{
    alignDate(expected.sentAt, actual.sentAt, form);
}

void alignDates(const TrustedPhoneRecord &expected, TrustedPhoneRecord &actual, DateForm form)
{
    alignDate(expected.pairedAt, actual.pairedAt, form);
}

// `write` turns the record into the bytes a store would keep.
template <typename Record, typename Write>
void checkRoundTrip(const Record &decoded, DateForm form, Write write)
{
    const QByteArray bytes = write(decoded);
    if (bytes.isEmpty())
        fail("a decoded record does not encode");
    const auto document = JsonForms::parseDocument(bytes);
    if (!document)
        fail("an encoded record is not JSON", bytes);
    auto again = Record::fromJson(*document, form);
    if (!again)
        fail("an encoded record does not decode", bytes + '\n' + again.error().message.toUtf8());
    Record expected = decoded;
    // The code moved to the credential store; the record's JSON form no longer carries it.
    if constexpr (std::is_same_v<Record, TrustedPhoneRecord>)
        expected.code.clear();
    alignDates(expected, *again, form);
    if (!(*again == expected))
        fail("a record changed on its way through JSON", bytes);
}

template <typename Record> QByteArray compactForm(const Record &record, DateForm form)
{
    const auto object = record.toJson(form);
    return object ? JsonForms::compact(*object) : QByteArray();
}

template <typename Record> void decodeAs(const QJsonValue &value)
{
    for (const DateForm form : {DateForm::Iso, DateForm::ReferenceSeconds}) {
        if (const auto decoded = Record::fromJson(value, form)) {
            checkRoundTrip(*decoded, form, [form](const Record &r) { return compactForm(r, form); });
            if constexpr (std::is_same_v<Record, MomentDraft>) {
                if (form == DateForm::Iso)
                    checkRoundTrip(*decoded, form,
                                   [](const MomentDraft &d) { return DraftStore::encode(d); });
            }
        }
        // The queue and the history are arrays of records, written as one.
        const auto list = JsonForms::decodeArray<Record>(
            value, [form](const QJsonValue &v) { return Record::fromJson(v, form); });
        if (list && !JsonForms::encodeArray(*list, [form](const Record &r) { return r.toJson(form); }))
            fail("a decoded list of records does not encode");
    }
}

// Dates and ids are read only in the one form they are written in.
void checkText(const QString &text)
{
    if (const auto id = JsonForms::parseUuid(text); id && JsonForms::uuidText(*id) != text.toUpper())
        fail("an id was read from a text that is not its own", text.toUtf8());
    if (const auto date = JsonForms::parseIsoDate(text); date && JsonForms::isoDateText(*date) != text)
        fail("a date was read from a text that is not its own", text.toUtf8());
}

void decodeAll(const QJsonValue &value)
{
    decodeAs<DraftPhotoMetadata>(value);
    decodeAs<MomentDraft>(value);
    decodeAs<PhotoPayload>(value);
    decodeAs<MomentTransferPayload>(value);
    decodeAs<PendingMomentItem>(value);
    decodeAs<SentMomentRecord>(value);
    decodeAs<TrustedPhoneRecord>(value);
    if (value.isString())
        checkText(value.toString());
}

// Equal as the records read JSON: numbers as doubles. (Qt keeps an integer literal past 2^53 as the
// exact integer, so "189007199254741000", the shortest form of a double, is not QJsonValue-equal to
// the integer that double holds, though both read as the same double.)
bool sameJson(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameJson(x.at(i), y.at(i)))
                return false;
        return true;
    }
    if (a.isObject() && b.isObject()) {
        // By their own order: QJsonObject orders keys holding unpaired surrogates differently
        // depending on how the document spelt them.
        const auto members = [](const QJsonObject &object) {
            QList<std::pair<QString, QJsonValue>> list;
            for (auto it = object.constBegin(); it != object.constEnd(); ++it)
                list.append({it.key(), it.value()});
            std::sort(list.begin(), list.end(),
                      [](const auto &m, const auto &n) { return m.first < n.first; });
            return list;
        };
        const auto x = members(a.toObject());
        const auto y = members(b.toObject());
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (x.at(i).first != y.at(i).first || !sameJson(x.at(i).second, y.at(i).second))
                return false;
        return true;
    }
    return a == b;
}

void checkPrettyWriter(const QJsonValue &document)
{
    const QByteArray pretty = PrettyJsonWriter::write(document);
    const auto again = JsonForms::parseDocument(pretty);
    if (!again)
        fail("the pretty writer wrote something that is not JSON", pretty);
    if (!sameJson(*again, document))
        fail("a document changed on its way through the pretty writer", pretty);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Raw data, no copy: no terminating zero hides a read past the end from AddressSanitizer.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    if (!decoder.hasError())
        checkText(text);

    const auto document = JsonForms::parseDocument(bytes);
    if (!document)
        return 0;
    checkPrettyWriter(*document);
    decodeAll(*document);
    // One level down: the elements of the stores' arrays, the members of the trusted phone map and
    // of records holding records.
    if (document->isArray()) {
        for (const QJsonValue &element : document->toArray())
            decodeAll(element);
    } else {
        const QJsonObject object = document->toObject();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
            decodeAll(member.value());
            checkText(member.key());
        }
    }
    return 0;
}
