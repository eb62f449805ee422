// Moment texts as anything may hand them over: typed, pasted, restored from a draft or a queue.
// The input is three bytes of editing choices and the text:
//   byte 0  bits 0-2: the format action applied afterwards (0-4, anything else none);
//           bit 3: the text is UTF-16 (little-endian) rather than UTF-8, so lone surrogates occur
//   byte 1, byte 2: anchor and position of the action's selection, modulo the text's length + 1
#include "services/MarkdownTextHelper.h"
#include "services/TextLength.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "fuzz_markdown: %s\n%s\n", what, text.toUtf8().toPercentEncoding().constData());
    std::abort();
}

QString roundTrip(const QString &markdown)
{
    return MarkdownTextHelper::markdown(MarkdownTextHelper::documentFromMarkdown(markdown).get());
}

// Lines as the styled text has them: CR LF, CR and LF end one, and so do U+0085, U+2028, U+2029
// and Qt's frame markers U+FDD0 and U+FDD1, at which QTextCursor starts a new block.
qsizetype lineEnds(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 ||
            c == 0xFDD1)
            ++count;
    }
    return count;
}

QString decodeText(const std::uint8_t *data, std::size_t size, bool isUtf16)
{
    if (!isUtf16)
        return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[2 * i] | (data[2 * i + 1] << 8)));
    return text;
}

} // namespace

// Qt's font database is never torn down (the application lives until exit), so fontconfig's own
// allocations are still around when LeakSanitizer looks at exit.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Formats need fonts, and fonts a QGuiApplication; one for the whole run, never destroyed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_markdown";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int action = data[0] & 0x7;
    const QString text = decodeText(data + 3, size - 3, (data[0] & 0x8) != 0);

    const QString markdown = roundTrip(text);
    if (roundTrip(markdown) != markdown)
        fail("the markdown of a document does not come back the same", text);
    if (markdown.count(u'\n') != lineEnds(text))
        fail("the round trip changed the number of lines", text);

    const QString stripped = MarkdownTextHelper::stripMarkdown(text);
    if (stripped.count(u'\n') != lineEnds(text))
        fail("stripping the markers changed the number of lines", text);
    if (TextLength::momentLength(text) > stripped.size())
        fail("more visible characters than UTF-16 units", text);

    const QList<MarkdownFormatAction> actions = MarkdownTypes::allFormatActions();
    if (action < actions.size()) {
        const auto document = MarkdownTextHelper::documentFromMarkdown(text);
        const int length = document->characterCount() - 1;
        MarkdownEditTarget target{QTextCursor(document.get()), {}, true};
        target.cursor.setPosition(data[1] % (length + 1));
        target.cursor.setPosition(data[2] % (length + 1), QTextCursor::KeepAnchor);
        target.typingFormat = target.cursor.charFormat();
        MarkdownTextHelper::apply(actions[action], target);
        const QString edited = roundTrip(MarkdownTextHelper::markdown(document.get()));
        if (roundTrip(edited) != edited)
            fail("the markdown of an edited document does not come back the same", text);
    }
    return 0;
}
