/*
 * Counts and measures grapheme clusters in UTF-16 text with an ICU break iterator, and falls back
 * on Qt's boundary finder where ICU cannot serve. Both public functions take the calling thread's
 * iterator, point it at the text, step from boundary to boundary and detach it again. Calls in a
 * thread share that iterator, so each one has to set its own text before stepping.
 */
#include "platform/GraphemeClusters.h"

#include <QTextBoundaryFinder>

#include <limits>
#include <memory>
#include <unicode/ubrk.h>

namespace {

struct BreakIteratorCloser
{
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};

// Opening an iterator loads the rules; one per thread is kept and given each new text.
UBreakIterator *characterIterator()
{
    // The lambda runs once per thread. A failed opening is kept as null and not retried, so that
    // thread stays with the Qt fallback.
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator *opened = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(opened);
            opened = nullptr;
        }
        return std::unique_ptr<UBreakIterator, BreakIteratorCloser>(opened);
    }();
    return iterator.get();
}

// Only for an ICU without its data or a text beyond ICU's 32-bit lengths.
qsizetype countWithQt(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

qsizetype prefixLengthWithQt(QStringView text, qsizetype clusters)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype position = 0;
    for (qsizetype i = 0; i < clusters; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // Leaving before the assignment keeps the end marker -1 out of the result.
        if (next == -1)
            break;
        position = next;
    }
    return position;
}

} // namespace

namespace GraphemeClusters {

qsizetype count(QStringView text)
{
    if (text.isEmpty())
        return 0;
    UBreakIterator *iterator = characterIterator();
    // The size has to be checked before it is narrowed to int32_t below.
    if (!iterator || text.size() > std::numeric_limits<int32_t>::max())
        return countWithQt(text);
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator, text.utf16(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return countWithQt(text);
    // Iteration starts at 0 and each step ends one cluster: "e", U+0301, "x" has boundaries at 2
    // and 3, so the count is 2.
    qsizetype count = 0;
    while (ubrk_next(iterator) != UBRK_DONE)
        ++count;
    // The iterator must not keep pointing into a text that is about to go away.
    status = U_ZERO_ERROR;
    ubrk_setText(iterator, u"", 0, &status);
    return count;
}

qsizetype prefixLength(QStringView text, qsizetype clusters)
{
    if (clusters <= 0 || text.isEmpty())
        return 0;
    UBreakIterator *iterator = characterIterator();
    if (!iterator || text.size() > std::numeric_limits<int32_t>::max())
        return prefixLengthWithQt(text, clusters);
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator, text.utf16(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return prefixLengthWithQt(text, clusters);
    // For "e", U+0301, "x", one cluster gives 2; five clusters stop at the end with 3.
    qsizetype position = 0;
    for (qsizetype i = 0; i < clusters; ++i) {
        const int32_t next = ubrk_next(iterator);
        if (next == UBRK_DONE)
            break;
        position = next;
    }
    // The position is a plain offset, so it outlives the detaching.
    status = U_ZERO_ERROR;
    ubrk_setText(iterator, u"", 0, &status);
    return position;
}

} // namespace GraphemeClusters
