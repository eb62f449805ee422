#pragma once

#include <QFuture>
#include <QString>

#include <expected>

// The text of a plain text file handed in from outside (Open With, the command line), for the
// editor. Only a regular file of at most kMaxFileBytes that is valid UTF-8 without NUL
// characters is taken; the error is the user-facing reason it was not.
namespace TextFileImport {

// Far more than a moment holds: the editor shows what is over the limit, and the user trims it.
inline constexpr qint64 kMaxFileBytes = qint64{256} * 1024;

using Result = std::expected<QString, QString>;

// Blocks for as long as the file system takes (bounded by the photo files' stall limit).
Result read(const QString &path);
// The same on a worker thread; the future can be awaited with QCoro.
QFuture<Result> readAsync(const QString &path);

} // namespace TextFileImport
