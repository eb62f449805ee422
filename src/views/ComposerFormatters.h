#pragma once

#include <QDateTime>
#include <QString>

// The composer's shared ways of writing times and shortening moment bodies.
namespace ComposerFormatters {

// "HH:mm:ss" in local time: when the draft was last saved.
QString savedTime(const QDateTime &time);
// "MM-dd HH:mm" in local time: when a moment was delivered.
QString historyTime(const QDateTime &time);

// One line of a body for a list: markdown marks removed, line feeds turned into spaces, trimmed,
// and cut to `limit` user-perceived characters followed by "…" when longer.
QString bodyPreview(const QString &body, qsizetype limit);

inline constexpr qsizetype kQueuePreviewLimit = 36;
inline constexpr qsizetype kHistoryPreviewLimit = 42;

} // namespace ComposerFormatters
