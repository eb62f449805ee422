#pragma once

#include "models/JsonForms.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

// JSON documents that carry a few very long strings, the Base64 photos of queued moments. Qt's
// parser and writer look at such a string one character at a time and copy it twice on the way,
// which makes a queue of photos load and save at a few hundred MB/s. These helpers take the long
// strings out of Qt's way and put them back, with the same result as Qt's parser and the same bytes
// as its compact writer. Only plain printable ASCII is taken out (Base64 always is); any other
// string goes through Qt as usual.
namespace LongStringJson {

// The shortest string worth taking out; shorter ones cost more to look for than Qt spends on them.
inline constexpr qsizetype kMinimumLength = 4096;

// While a document is built: stands in for long strings and writes the document with them in place.
class Writer
{
public:
    Writer();

    // What to put in the document in place of `text`: a short stand-in, or `text` itself when it is
    // short or not plain ASCII.
    QString standIn(const QString &text);
    // The bytes JsonForms::compact gives for the document with every stand-in replaced by its text.
    QByteArray compact(const QJsonValue &document) const;

private:
    QString m_prefix;
    QList<QString> m_texts;
};

// A parsed document whose long plain string values of one key were taken out before Qt's parser
// saw them. The document holds a stand-in for each; resolve() gives the text back.
class Document
{
public:
    // Parses like JsonForms::parseDocument: anything but valid JSON fails, with Qt's message.
    static JsonResult<Document> parse(QByteArrayView bytes, QLatin1StringView key,
                                      qsizetype minimumLength = kMinimumLength);

    const QJsonValue &value() const { return m_value; }
    // The text `found` stands for, or `found` itself when it stands for nothing.
    QString resolve(const QString &found) const;

private:
    QJsonValue m_value;
    QString m_prefix;
    QList<QString> m_texts;
};

} // namespace LongStringJson
