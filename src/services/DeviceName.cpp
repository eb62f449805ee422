#include "services/DeviceName.h"

#include <QList>

#include <algorithm>

namespace {

// How many characters of the id stand in for a name with nothing visible left.
constexpr qsizetype kFallbackLength = 8;

bool isHidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        // Format characters Unicode files elsewhere that still take no room.
        return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
    }
}

} // namespace

namespace DeviceName {

QString cut(const QString &name)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    for (qsizetype i = 0; i < name.size();) {
        const char32_t c =
            name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()
                ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1))
                : char32_t(name.at(i).unicode());
        const qsizetype units = c > 0xFFFF ? 2 : 1;
        const qsizetype size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + size > kMaximumBytes)
            break;
        bytes += size;
        i += units;
        end = i;
    }
    return name.left(end);
}

QString cleaned(const QString &name)
{
    QString text;
    text.reserve(name.size());
    for (const uint c : name.toUcs4()) {
        if (!isHidden(c))
            text.append(QStringView(QChar::fromUcs4(c)));
    }
    return text.trimmed();
}

Label label(const QString &name, const QString &deviceId)
{
    QString text = cleaned(name);
    if (!text.isEmpty())
        return {text, false};
    QString id = cleaned(deviceId);
    qsizetype length = std::min(kFallbackLength, id.size());
    // Not between the two halves of a character outside the Basic Multilingual Plane.
    if (length < id.size() && id.at(length).isLowSurrogate())
        --length;
    return {id.left(length), true};
}

QString isolated(const QString &text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

QString forDisplay(const QString &name, const QString &deviceId)
{
    return isolated(label(name, deviceId).text);
}

} // namespace DeviceName
