#include "models/PrettyJsonWriter.h"

#include "models/JsonForms.h"

#include <QJsonObject>
#include <QMap>
#include <QTest>

namespace {

// By iterating: the order of such keys in a QJsonObject depends on how the document spelt them.
QMap<QString, QJsonValue> members(const QJsonObject &object)
{
    QMap<QString, QJsonValue> map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

class PrettyJsonWriterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Texts that UTF-8 cannot carry as they are, in keys and values: every member comes back with
    // its value. (Qt's own lookup by key misses members of such an object.)
    void write_unpairedSurrogates_readBackTheSame()
    {
        const QByteArray json = R"({"id":"x","boxy":"","c\ude00Izy":"a\ud800","c\ud83d3d\ude00rbody":"",)"
                                "\"c\xF0\x9F\x98\x80r\":\"kept\",\"cna:est\":null}";
        const auto document = JsonForms::parseDocument(json);
        QVERIFY(document);
        const auto again = JsonForms::parseDocument(PrettyJsonWriter::write(*document));
        QVERIFY(again);
        QCOMPARE(members(again->toObject()), members(document->toObject()));
    }
};

QTEST_GUILESS_MAIN(PrettyJsonWriterTest)
#include "PrettyJsonWriterTest.moc"
