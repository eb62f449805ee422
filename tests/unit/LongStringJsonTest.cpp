#include "models/LongStringJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Shorter than in use, so the fixtures stay small.
constexpr qsizetype kMinimum = 32;

// The seed is fixed, so every run and every call gives the same text. Base64 makes 4 characters of
// 3 bytes: 300 bytes become 400 characters, 200 bytes become 268 with padding.
QByteArray base64(qsizetype bytes)
{
    // Left unfilled because the loop below writes every byte.
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char &c : raw)
        c = char(random.bounded(256));
    return raw.toBase64();
}

// Every string of the tree (keys aside) through resolve().
QJsonValue resolved(const QJsonValue &value, const LongStringJson::Document &document)
{
    if (value.isString())
        return document.resolve(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(resolved(element, document));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        // Held in a variable because begin() and end() must come from the same object, and each
        // toObject() call returns a new one.
        const QJsonObject original = value.toObject();
        for (auto it = original.begin(); it != original.end(); ++it)
            object.insert(it.key(), resolved(it.value(), document));
        return object;
    }
    return value;
}

// Every string of the tree (keys aside) through standIn().
QJsonValue standingIn(const QJsonValue &value, LongStringJson::Writer &writer)
{
    // The writer keeps what it replaced, so the resulting tree can be written only by this same
    // writer.
    if (value.isString())
        return writer.standIn(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(standingIn(element, writer));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject original = value.toObject();
        for (auto it = original.begin(); it != original.end(); ++it)
            object.insert(it.key(), standingIn(it.value(), writer));
        return object;
    }
    return value;
}

} // namespace

class LongStringJsonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_givesWhatQtGives_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray photo = base64(300);
        // JSON allows "\/" for a slash. The bytes in the input then differ from the string they
        // mean, so they cannot be handed on as they are.
        const QByteArray escaped = QByteArray(photo).replace("/", "\\/");
        QTest::newRow("two photos") << "[{\"p\":{\"jpegBase64\":\"" + photo +
                                           "\",\"x\":1}},{\"jpegBase64\":\"" + base64(200) + "\"}]";
        QTest::newRow("slashes escaped, as Apple's encoder writes them")
            << "{\"jpegBase64\":\"" + escaped + "\"}";
        QTest::newRow("spaces around the colon") << "{ \"jpegBase64\" \n:\t\"" + photo + "\" }";
        // Eight characters, below kMinimum.
        QTest::newRow("short value") << QByteArray("{\"jpegBase64\":\"/9j/4AAQ\"}");
        QTest::newRow("long value of another key") << "{\"body\":\"" + photo + "\",\"jpegBase64\":null}";
        QTest::newRow("key as a value") << "[\"jpegBase64\",\"" + photo + "\"]";
        // 80 characters in 240 bytes of UTF-8: past the minimum by either count, but not plain
        // ASCII.
        QTest::newRow("non-ASCII") << "{\"jpegBase64\":\"" + QStringLiteral("照片").repeated(40).toUtf8() +
                                          "\"}";
        QTest::newRow("value in an array") << "{\"jpegBase64\":[\"" + photo + "\"]}";
        QTest::newRow("escaped key") << "{\"jpeg\\u0042ase64\":\"" + photo + "\"}";
        // The JSON has \" twice inside the first value; taking either for the end of the string
        // would put the search for the key out of step.
        QTest::newRow("escaped quote before the photo")
            << "{\"b\":\"x\\\"\\\"y\",\"jpegBase64\":\"" + photo + "\"}";
        // The opposite case: the JSON has two backslashes, which are one escaped backslash, so the
        // quote after them does end the string.
        QTest::newRow("string ending in a backslash before the photo")
            << "{\"b\":\"x\\\\\",\"jpegBase64\":\"" + photo + "\"}";
        QTest::newRow("looks like a stand-in") << QByteArray("{\"jpegBase64\":\"~lsj-0000000000000000~0\"}");
        // From here on the JSON is malformed around a value long enough to be taken out. Taking it
        // out must not hide the error.
        QTest::newRow("bad: cut inside the photo") << "{\"jpegBase64\":\"" + photo.first(100);
        QTest::newRow("bad: cut after the photo") << "{\"jpegBase64\":\"" + photo + "\"";
        QTest::newRow("bad: line break inside") << "{\"jpegBase64\":\"" + photo + "\n" + photo + "\"}";
        QTest::newRow("bad: invalid UTF-8 inside") << "{\"jpegBase64\":\"" + photo + "\xff\"}";
        QTest::newRow("bad: photo as a key") << "{\"jpegBase64\":\"" + photo + "\":1}";
        QTest::newRow("bad: trailing garbage") << "{\"jpegBase64\":\"" + photo + "\"} x";
    }
    void parse_givesWhatQtGives()
    {
        QFETCH(QByteArray, json);
        const auto expected = JsonForms::parseDocument(json);
        const auto parsed = LongStringJson::Document::parse(json, QLatin1StringView("jpegBase64"), kMinimum);
        // Both must agree on whether the input is valid. A mismatch ends the test here, so parsed
        // is safe to dereference below whenever expected has a value.
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(resolved(parsed->value(), *parsed), *expected);
    }

    void parse_takesPhotoOutOfQtsWay()
    {
        const QByteArray photo = base64(300);
        const auto parsed = LongStringJson::Document::parse("{\"jpegBase64\":\"" + photo + "\"}",
                                                            QLatin1StringView("jpegBase64"), kMinimum);
        QVERIFY(parsed);
        const QString inDocument = parsed->value()[QLatin1String("jpegBase64")].toString();
        QVERIFY(inDocument.size() < 40);
        QCOMPARE(parsed->resolve(inDocument), QString::fromLatin1(photo));
    }

    void writer_givesQtsBytes_data()
    {
        QTest::addColumn<QJsonValue>("document");
        // The writer tests use the real minimum. Base64 of that many bytes is about a third longer
        // than the minimum, so the photo qualifies.
        const QString photo = QString::fromLatin1(base64(LongStringJson::kMinimumLength));
        const QString longText = QStringLiteral("a").repeated(LongStringJson::kMinimumLength + 3);
        QTest::newRow("photos in an array") << QJsonValue(
            QJsonArray{QJsonObject{{QStringLiteral("jpegBase64"), photo}, {QStringLiteral("n"), 1.5}},
                       QJsonObject{{QStringLiteral("jpegBase64"), photo + photo}}});
        // Both strings are long enough, so only the character that needs escaping sets them apart
        // from a photo.
        QTest::newRow("quote and backslash")
            << QJsonValue(QJsonObject{{QStringLiteral("a"), longText + QStringLiteral("\"")},
                                      {QStringLiteral("b"), QStringLiteral("\\") + longText}});
        QTest::newRow("control characters")
            << QJsonValue(QJsonObject{{QStringLiteral("a"), longText + QStringLiteral("\n\t\x01")}});
        QTest::newRow("non-ASCII") << QJsonValue(
            QJsonObject{{QStringLiteral("a"), longText + QStringLiteral("é😀\x7f")}});
        QTest::newRow("short strings only")
            << QJsonValue(QJsonArray{QStringLiteral("x"), QStringLiteral("~lsj-")});
        QTest::newRow("one below the minimum")
            << QJsonValue(QJsonArray{QStringLiteral("b").repeated(LongStringJson::kMinimumLength - 1)});
    }
    void writer_givesQtsBytes()
    {
        QFETCH(QJsonValue, document);
        LongStringJson::Writer writer;
        // The argument is evaluated first, so the writer has seen every string before compact()
        // starts.
        QCOMPARE(writer.compact(standingIn(document, writer)), JsonForms::compact(document));
    }

    void writer_standsInOnlyForLongPlainText()
    {
        LongStringJson::Writer writer;
        const QString photo = QString::fromLatin1(base64(LongStringJson::kMinimumLength));
        QVERIFY(writer.standIn(photo).size() < 40);
        const QString withQuote = photo + QStringLiteral("\"");
        // Getting the same string back means that it was not replaced: one quote is enough,
        // whatever the length.
        QCOMPARE(writer.standIn(withQuote), withQuote);
        const QString shortText = photo.first(LongStringJson::kMinimumLength - 1);
        QCOMPARE(writer.standIn(shortText), shortText);
    }
};

QTEST_GUILESS_MAIN(LongStringJsonTest)
#include "LongStringJsonTest.moc"
