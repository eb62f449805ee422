/*
 * Turns times and markdown bodies into short display strings.
 */
#include "views/ComposerFormatters.h"

#include "platform/GraphemeClusters.h"
#include "services/MarkdownTextHelper.h"

namespace ComposerFormatters {

QString savedTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

QString historyTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("MM-dd HH:mm"));
}

QString bodyPreview(const QString &body, qsizetype limit)
{
    QString plain = MarkdownTextHelper::stripMarkdown(body);
    // Replaced before trimming, so blank lines at either end vanish and do not count towards the
    // limit.
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    plain = plain.trimmed();
    if (GraphemeClusters::count(plain) <= limit)
        return plain;
    // prefixLength() turns the limit into a QString length, so an emoji of several code units is
    // not split.
    return plain.left(GraphemeClusters::prefixLength(plain, limit)) + QStringLiteral("\u2026");
}

} // namespace ComposerFormatters
