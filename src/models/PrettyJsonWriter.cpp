#include "models/PrettyJsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace PrettyJsonWriter {

namespace {

void writeUtf8(QByteArray &out, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            if (byte < 0x20) {
                char escaped[7];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out.append(escaped);
            } else {
                out.append(c);
            }
        }
    }
}

void writeString(QByteArray &out, const QString &text)
{
    out.append('"');
    // UTF-8 has no form for a surrogate without its partner (toUtf8 writes "?"), JSON's \u escape
    // has, and the compact writer uses it: so the text reads back as it was.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        writeUtf8(out, QStringView(text).sliced(start, i - start));
        char escaped[7];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c.unicode()));
        out.append(escaped);
        start = i + 1;
    }
    writeUtf8(out, QStringView(text).sliced(start));
    out.append('"');
}

void writeNumber(QByteArray &out, double number)
{
    // Integral values within the exactly representable range print without a fraction; others in
    // the shortest form that reads back to the same double.
    if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0)
        out.append(QByteArray::number(static_cast<qint64>(number)));
    else
        out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

void writeValue(QByteArray &out, const QJsonValue &value, int depth)
{
    const QByteArray indent(qsizetype{2} * (depth + 1), ' ');
    const QByteArray closingIndent(qsizetype{2} * depth, ' ');
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        writeNumber(out, value.toDouble());
        break;
    case QJsonValue::String:
        writeString(out, value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out.append("[\n\n").append(closingIndent).append(']');
            break;
        }
        out.append("[\n");
        for (qsizetype i = 0; i < array.size(); ++i) {
            out.append(indent);
            writeValue(out, array.at(i), depth + 1);
            out.append(i + 1 < array.size() ? ",\n" : "\n");
        }
        out.append(closingIndent).append(']');
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) {
            out.append("{\n\n").append(closingIndent).append('}');
            break;
        }
        // Members are taken by iterating, not looked up by key: Qt 6.4 misses keys by lookup in an
        // object that also holds a key with an unpaired surrogate, and would write null for them.
        QList<std::pair<QString, QJsonValue>> members;
        members.reserve(object.size());
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            members.append({it.key(), it.value()});
        std::sort(members.begin(), members.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        out.append("{\n");
        for (qsizetype i = 0; i < members.size(); ++i) {
            out.append(indent);
            writeString(out, members.at(i).first);
            out.append(" : ");
            writeValue(out, members.at(i).second, depth + 1);
            out.append(i + 1 < members.size() ? ",\n" : "\n");
        }
        out.append(closingIndent).append('}');
        break;
    }
    }
}

} // namespace

QByteArray write(const QJsonValue &value)
{
    QByteArray out;
    writeValue(out, value, 0);
    return out;
}

} // namespace PrettyJsonWriter
