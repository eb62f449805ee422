/*
 * Checks how the moment records are read from and written to JSON, and which input they refuse.
 * Decoding gives an empty optional on the first thing that does not fit, and a bad nested object
 * or array element fails the whole value. Dates have two forms, ISO text and seconds counted from
 * 2001, and the caller passes the same DateForm for writing and reading. Most tests build JSON by
 * joining fragments, so an object often stays open until a row adds its last fields and the
 * closing brace.
 */
#include "models/MomentRecords.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Dereferences the parse result directly, so it is meant for literals that are known to be valid
// JSON.
QJsonValue parse(const char *json)
{
    return *JsonForms::parseDocument(QByteArray(json));
}

// A bare key and value without braces or commas, to be joined into larger objects. The UUID is in
// upper case, the form in which records write it.
const char *kId = "\"id\":\"6F1C2B4A-0D3E-4F5A-9B8C-7D6E5F4A3B2C\"";

} // namespace

class MomentRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void draftDecode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        const QByteArray id(kId);
        // Holds all required fields but no closing brace, so a row can add one more field and then
        // close the object.
        const QByteArray base = "{" + id + ",\"originalText\":\"hi\",\"updatedAt\":\"2025-03-01T08:15:30Z\"";
        // Neither flag is present, and decoding must still succeed: a missing flag takes its
        // default.
        QTest::newRow("minimal, flags default") << base + "}" << true;
        // For an optional field, null means the same as leaving it out; for a required one,
        // further down, it is an error.
        QTest::newRow("null optional") << base + ",\"polishedText\":null,\"photoMetadata\":null}" << true;
        QTest::newRow("unknown keys ignored") << base + ",\"mood\":42}" << true;
        // Reading accepts either case, although writing always gives upper case.
        QTest::newRow("lower-case uuid")
            << QByteArray("{\"id\":\"6f1c2b4a-0d3e-4f5a-9b8c-7d6e5f4a3b2c\",\"originalText\":\"\","
                          "\"updatedAt\":\"2025-03-01T08:15:30Z\"}")
            << true;
        QTest::newRow("missing updatedAt") << "{" + id + ",\"originalText\":\"hi\"}" << false;
        QTest::newRow("missing originalText")
            << "{" + id + ",\"updatedAt\":\"2025-03-01T08:15:30Z\"}" << false;
        QTest::newRow("null required")
            << "{" + id + ",\"originalText\":null,\"updatedAt\":\"2025-03-01T08:15:30Z\"}" << false;
        // A default applies to a missing flag only. One that is present with the wrong type fails
        // the draft.
        QTest::newRow("flag as string") << base + ",\"isUsingPolished\":\"true\"}" << false;
        QTest::newRow("text as number")
            << "{" + id + ",\"originalText\":5,\"updatedAt\":\"2025-03-01T08:15:30Z\"}" << false;
        // QUuid itself can read the braced form, so refusing it takes a stricter check than a
        // plain conversion.
        QTest::newRow("braced uuid")
            << QByteArray("{\"id\":\"{6F1C2B4A-0D3E-4F5A-9B8C-7D6E5F4A3B2C}\",\"originalText\":\"\","
                          "\"updatedAt\":\"2025-03-01T08:15:30Z\"}")
            << false;
        QTest::newRow("bad uuid") << QByteArray("{\"id\":\"nope\",\"originalText\":\"\","
                                                "\"updatedAt\":\"2025-03-01T08:15:30Z\"}")
                                  << false;
        // The ISO form takes whole seconds in UTC with a "Z"; an offset, or a fraction as in the
        // next row, is refused and not converted.
        QTest::newRow("date with offset")
            << "{" + id + ",\"originalText\":\"\",\"updatedAt\":\"2025-03-01T08:15:30+01:00\"}" << false;
        QTest::newRow("date with fraction")
            << "{" + id + ",\"originalText\":\"\",\"updatedAt\":\"2025-03-01T08:15:30.5Z\"}" << false;
        // The text has the right pattern, but February 2025 has 28 days, so matching the pattern
        // alone would not be enough.
        QTest::newRow("impossible date")
            << "{" + id + ",\"originalText\":\"\",\"updatedAt\":\"2025-02-30T08:15:30Z\"}" << false;
        // A number is a date in the reference-seconds form only, and this test decodes with the
        // ISO form.
        QTest::newRow("date as number") << "{" + id + ",\"originalText\":\"\",\"updatedAt\":12}" << false;
        // The photo data is optional as a whole, but once present it must be complete; otherwise
        // the entire draft is refused.
        QTest::newRow("photo without byteCount")
            << base + ",\"photoMetadata\":{\"pixelWidth\":1,\"pixelHeight\":1}}" << false;
        QTest::newRow("photo with fractional width")
            << base + ",\"photoMetadata\":{\"pixelWidth\":1.5,\"pixelHeight\":1,\"byteCount\":3}}" << false;
        QTest::newRow("not an object") << QByteArray("[1,2]") << false;
    }
    void draftDecode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const auto document = JsonForms::parseDocument(json);
        // Every row is valid JSON, so a refusal below comes from the draft's own rules and not
        // from the parser.
        QVERIFY(document);
        const auto draft = MomentDraft::fromJson(*document, DateForm::Iso);
        QCOMPARE(draft.has_value(), decodes);
        // None of the accepted rows gives a real value for these two fields, so missing and null
        // must both end up as absent.
        if (draft) {
            QVERIFY(!draft->polishedText);
            QVERIFY(!draft->photoMetadata);
        }
    }

    void draftEncode_leavesOutAbsentOptionals()
    {
        // Filled by position: the two nullopt values are the polished text and the photo metadata,
        // and the two false values are the flags.
        MomentDraft draft{QUuid::createUuid(),
                          QStringLiteral("x"),
                          std::nullopt,
                          false,
                          false,
                          QDateTime::currentDateTimeUtc(),
                          std::nullopt};
        const QJsonObject object = *draft.toJson(DateForm::Iso);
        QVERIFY(!object.contains(QLatin1String("polishedText")));
        QVERIFY(!object.contains(QLatin1String("photoMetadata")));
        // Absent optionals are left out, but a false flag is still written.
        QCOMPARE(object.value(QLatin1String("isUsingPolished")), QJsonValue(false));
        QCOMPARE(object.value(QLatin1String("id")).toString(), JsonForms::uuidText(draft.id));
        QCOMPARE(object.value(QLatin1String("id")).toString(),
                 object.value(QLatin1String("id")).toString().toUpper());
    }

    void dates_dropFractionalSeconds_data()
    {
        QTest::addColumn<int>("form");
        // The enum is passed as int, which needs no metatype registration, and is cast back in the
        // test.
        QTest::newRow("iso") << int(DateForm::Iso);
        QTest::newRow("reference seconds") << int(DateForm::ReferenceSeconds);
    }
    void dates_dropFractionalSeconds()
    {
        QFETCH(int, form);
        // The 750 milliseconds tell cutting from rounding: in ISO form 12:00:00.750 must come back
        // as 12:00:00, whereas rounding would give 12:00:01.
        const QDateTime written(QDate(2025, 3, 1), QTime(12, 0, 0, 750), Qt::UTC);
        SentMomentRecord record{
            QUuid::createUuid(), QStringLiteral("b"), written, QStringLiteral("P"), false, true};
        const auto back = SentMomentRecord::fromJson(*record.toJson(DateForm(form)), DateForm(form));
        QVERIFY(back);
        if (DateForm(form) == DateForm::Iso) {
            QCOMPARE(back->sentAt, QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC));
        } else {
            // The number form keeps the fraction.
            QCOMPARE(back->sentAt, written);
        }
    }

    void referenceSeconds_countFrom2001()
    {
        // One minute after the start of 2001 in UTC, so the number written must be exactly 60.
        TrustedPhoneRecord phone{QStringLiteral("d1"), QStringLiteral("Phone"), QStringLiteral("1234"),
                                 QDateTime(QDate(2001, 1, 1), QTime(0, 1, 0), Qt::UTC)};
        const QJsonObject object = *phone.toJson(DateForm::ReferenceSeconds);
        QCOMPARE(object.value(QLatin1String("pairedAt")).toDouble(), 60.0);
        // The older key is understood when reading but is not written any more.
        QVERIFY(!object.contains(QLatin1String("pin")));
    }

    // A code stored under "pin" ends up in the code field. Without one the record still decodes,
    // with an empty code.
    void trustedPhone_acceptsLegacyCode()
    {
        const auto with = TrustedPhoneRecord::fromJson(
            parse("{\"deviceId\":\"d\",\"name\":\"n\",\"pairedAt\":1.5,\"pin\":\"4321\"}"),
            DateForm::ReferenceSeconds);
        QVERIFY(with);
        QCOMPARE(with->code, QStringLiteral("4321"));
        const auto without = TrustedPhoneRecord::fromJson(
            parse("{\"deviceId\":\"d\",\"name\":\"n\",\"pairedAt\":1.5}"), DateForm::ReferenceSeconds);
        QVERIFY(without);
        QVERIFY(without->code.isEmpty());
    }

    void payload_decodeCases()
    {
        // Left open like the draft's base text; each call adds its own ending.
        const QByteArray head =
            QByteArray("{") + kId + ",\"body\":\"b\",\"createdAt\":\"2025-03-01T08:15:30Z\"";
        auto decode = [](const QByteArray &json) {
            return MomentTransferPayload::fromJson(*JsonForms::parseDocument(json), DateForm::Iso);
        };
        const auto plain = decode(head + "}");
        QVERIFY(plain);
        QVERIFY(!plain->isProfessionalInterest);
        const auto nullPhoto = decode(head + ",\"photo\":null}");
        QVERIFY(nullPhoto);
        QVERIFY(!nullPhoto->photo);
        // A photo without its image data is an error that fails the payload, unlike the null photo
        // above, which just means there is none.
        QVERIFY(!decode(head + ",\"photo\":{\"latitude\":1}}"));
        // One coordinate without the other is accepted.
        QVERIFY(decode(head + ",\"photo\":{\"jpegBase64\":\"AA==\",\"latitude\":1}}")->photo->latitude ==
                1.0);
    }

    void payloadEquality_includesFlag()
    {
        MomentTransferPayload a{QUuid::createUuid(), QStringLiteral("b"), QDateTime::currentDateTimeUtc(),
                                std::nullopt, false};
        // The copy shares the id and date, so the flag is the only difference once it is changed.
        MomentTransferPayload b = a;
        QCOMPARE(a, b);
        b.isProfessionalInterest = true;
        QVERIFY(!(a == b));
    }

    // JSON has no way to write infinity, so encoding gives an empty optional instead of a changed
    // value. The payload check shows that the failure of the nested photo is passed up.
    void nonFiniteNumber_failsEncoding()
    {
        PhotoPayload photo{QStringLiteral("AA=="), std::nullopt, std::numeric_limits<double>::infinity(),
                           1.0};
        QVERIFY(!photo.toJson(DateForm::Iso));
        MomentTransferPayload payload{QUuid::createUuid(), QStringLiteral("b"),
                                      QDateTime::currentDateTimeUtc(), photo, false};
        QVERIFY(!payload.toJson(DateForm::Iso));
    }

    // These decimals have no exact binary form, so the text has to show the short digits as given
    // here, not a neighbour such as 31.230415999.
    void numbers_roundTripShortest()
    {
        PhotoPayload photo{QStringLiteral("AA=="), std::nullopt, 31.230416, 121.473701};
        const QByteArray compact = JsonForms::compact(*photo.toJson(DateForm::Iso));
        QVERIFY2(compact.contains("31.230416") && compact.contains("121.473701"), compact.constData());
    }

    void historyArray_oneBadElementFailsAll()
    {
        const QByteArray good = QByteArray("{") + kId +
                                ",\"body\":\"b\",\"sentAt\":\"2025-03-01T08:15:30Z\",\"deviceName\":\"P\","
                                "\"hasPhoto\":false,\"isProfessionalInterest\":false}";
        // Differs from the good element in one point: "hasPhoto" is missing. That flag is required
        // here, whereas a draft's flags have defaults.
        const QByteArray bad = QByteArray("{") + kId +
                               ",\"body\":\"b\",\"sentAt\":\"2025-03-01T08:15:30Z\",\"deviceName\":\"P\","
                               "\"isProfessionalInterest\":false}";
        auto decode = [](const QByteArray &json) {
            return JsonForms::decodeArray<SentMomentRecord>(
                *JsonForms::parseDocument(json),
                [](const QJsonValue &v) { return SentMomentRecord::fromJson(v, DateForm::Iso); });
        };
        // Both elements carry the same id, so decoding does not reject or merge duplicates.
        QCOMPARE(decode("[" + good + "," + good + "]")->size(), 2);
        QVERIFY(!decode("[" + good + "," + bad + "]"));
    }

    void isEmpty_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("polished"); // "-" = absent
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("empty");
        QTest::newRow("blank") << QStringLiteral("  \n ") << QStringLiteral("-") << false << true;
        QTest::newRow("blank with photo") << QStringLiteral("  \n ") << QStringLiteral("-") << true << false;
        QTest::newRow("polished only") << QString() << QStringLiteral("text") << false << false;
        // U+2028, the line separator, counts as white space, so polished text made only of it is
        // as good as none.
        QTest::newRow("blank polished") << QString() << QStringLiteral("\u2028 ") << false << true;
        QTest::newRow("ideographic space")
            << QStringLiteral("\u3000") << QStringLiteral("-") << false << true;
    }
    void isEmpty()
    {
        QFETCH(QString, original);
        QFETCH(QString, polished);
        QFETCH(bool, photo);
        QFETCH(bool, empty);
        MomentDraft draft;
        draft.originalText = original;
        // Sets the optional for an empty string too, so "-" is the only way for a row to leave it
        // absent.
        if (polished != QLatin1String("-"))
            draft.polishedText = polished;
        // The metadata holds just default values: that a photo is present is what makes the draft
        // non-empty, not its size.
        if (photo)
            draft.photoMetadata = DraftPhotoMetadata{};
        QCOMPARE(draft.isEmpty(), empty);
    }
};

// Nothing here needs a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(MomentRecordsTest)
#include "MomentRecordsTest.moc"
