#include "models/LongStringJson.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <cstdint>
#include <cstring>

namespace LongStringJson {

namespace {

// A stand-in is the prefix and the text's index. The prefix holds 64 random bits, new for every
// document, so no string of the document itself can be mistaken for one.
QString randomPrefix()
{
    return QStringLiteral("~lsj-%1~").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// Printable ASCII but for '"' and '\\': what Qt's writer copies as it is.
bool isPlainText(QStringView text)
{
    // Four UTF-16 units at a time: a unit below 0x20, or one of 0x7f and up, sets its top bit in
    // `bad`.
    constexpr std::uint64_t ones = 0x0001000100010001;
    constexpr std::uint64_t highs = 0x8000800080008000;
    std::uint64_t bad = 0;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    for (; end - p >= 4; p += 4) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        bad |= ((word - 0x20 * ones) & ~word) | ((word + 0x7f81 * ones) | word);
    }
    if ((bad & highs) != 0)
        return false;
    for (; p != end; ++p)
        if (*p < 0x20 || *p > 0x7e)
            return false;
    return !text.contains(u'"') && !text.contains(u'\\');
}

bool isPrintableAscii(const char *begin, const char *end)
{
    // Eight bytes at a time: a byte below 0x20, or one of 0x7f and up, sets its top bit in `bad`.
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    std::uint64_t bad = 0;
    const char *p = begin;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        bad |= ((word - 0x20 * ones) & ~word) | ((word + ones) | word);
    }
    if ((bad & highs) != 0)
        return false;
    for (; p != end; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7e)
            return false;
    return true;
}

// The index a stand-in with this prefix names, when `text` is exactly one.
std::optional<qsizetype> standInIndex(QStringView text, QStringView prefix, qsizetype count)
{
    if (!text.startsWith(prefix))
        return std::nullopt;
    const QStringView digits = text.sliced(prefix.size());
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    qsizetype index = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        index = index * 10 + (c.unicode() - u'0');
    }
    if (index >= count || QString::number(index) != digits)
        return std::nullopt;
    return index;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

Writer::Writer()
    : m_prefix(randomPrefix())
{}

QString Writer::standIn(const QString &text)
{
    if (text.size() < kMinimumLength || !isPlainText(text))
        return text;
    m_texts.append(text);
    return m_prefix + QString::number(m_texts.size() - 1);
}

QByteArray Writer::compact(const QJsonValue &document) const
{
    QByteArray written = JsonForms::compact(document);
    if (m_texts.isEmpty())
        return written;
    // Qt writes a stand-in as it is: printable ASCII. Find each, then copy around them.
    const QByteArray prefix = m_prefix.toLatin1();
    struct Splice
    {
        qsizetype begin; // the stand-in's first byte
        qsizetype end;   // one past its last
        qsizetype index;
    };
    QList<Splice> splices;
    qsizetype total = written.size();
    for (qsizetype from = 0;;) {
        const qsizetype found = written.indexOf(prefix, from);
        if (found < 0)
            break;
        qsizetype end = found + prefix.size();
        while (end < written.size() && written.at(end) >= '0' && written.at(end) <= '9')
            ++end;
        const auto index =
            standInIndex(QString::fromLatin1(written.sliced(found, end - found)), m_prefix, m_texts.size());
        if (index) {
            splices.append({found, end, *index});
            total += m_texts.at(*index).size() - (end - found);
        }
        from = end;
    }
    QByteArray bytes(total, Qt::Uninitialized);
    char *out = bytes.data();
    qsizetype copied = 0;
    // Pure ASCII, so UTF-8 is the same bytes; Qt converts ASCII to UTF-8 faster than to Latin-1.
    QStringEncoder ascii(QStringConverter::Utf8);
    for (const Splice &splice : splices) {
        std::memcpy(out, written.constData() + copied, size_t(splice.begin - copied));
        out += splice.begin - copied;
        out = ascii.appendToBuffer(out, m_texts.at(splice.index));
        copied = splice.end;
    }
    std::memcpy(out, written.constData() + copied, size_t(written.size() - copied));
    return bytes;
}

JsonResult<Document> Document::parse(QByteArrayView bytes, QLatin1StringView key, qsizetype minimumLength)
{
    Document document;
    document.m_prefix = randomPrefix();
    const QByteArray prefix = document.m_prefix.toLatin1();

    // Only the strings are looked at: outside them a '"' always opens one, so finding each string's
    // closing quote is enough to walk any valid document. What the walk does to an invalid one does
    // not matter: a taken-out string becomes another string, so Qt still refuses the document.
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    QByteArray shrunk;
    const char *copied = begin;
    bool afterKey = false;
    for (const char *cursor = begin; cursor < end;) {
        const auto *open = static_cast<const char *>(std::memchr(cursor, '"', size_t(end - cursor)));
        if (!open)
            break;
        const char *close = nullptr;
        bool escaped = false;
        for (const char *from = open + 1; from < end;) {
            const auto *quote = static_cast<const char *>(std::memchr(from, '"', size_t(end - from)));
            if (!quote)
                break;
            const auto *backslash = static_cast<const char *>(std::memchr(from, '\\', size_t(quote - from)));
            if (!backslash) {
                close = quote;
                break;
            }
            escaped = true;
            from = backslash + 2;
        }
        if (!close)
            break;
        const char *next = close + 1;
        while (next < end && isJsonSpace(*next))
            ++next;
        const qsizetype length = close - open - 1;
        if (next < end && *next == ':') {
            afterKey =
                !escaped && length == key.size() && std::memcmp(open + 1, key.data(), size_t(length)) == 0;
        } else {
            if (afterKey && !escaped && length >= minimumLength && isPrintableAscii(open + 1, close)) {
                shrunk.append(copied, open + 1 - copied);
                shrunk.append(prefix);
                shrunk.append(QByteArray::number(document.m_texts.size()));
                document.m_texts.append(QString::fromLatin1(open + 1, length));
                copied = close;
            }
            afterKey = false;
        }
        cursor = close + 1;
    }

    QByteArray parsed;
    if (document.m_texts.isEmpty()) {
        parsed = QByteArray::fromRawData(begin, bytes.size());
    } else {
        shrunk.append(copied, end - copied);
        parsed = std::move(shrunk);
    }
    auto value = JsonForms::parseDocument(parsed);
    if (!value)
        return std::unexpected(value.error());
    document.m_value = std::move(*value);
    return document;
}

QString Document::resolve(const QString &found) const
{
    if (const auto index = standInIndex(found, m_prefix, m_texts.size()))
        return m_texts.at(*index);
    return found;
}

} // namespace LongStringJson
