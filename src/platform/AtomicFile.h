#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// Whole-file reads and crash-safe writes in the app's storage folder. Everything written here is
// private to the user: the folder is 0700 and every file 0600, whatever the umask.
namespace AtomicFile {

// Upper bounds for what a read takes in; a bigger file is never read, only reported unreadable.
inline constexpr qint64 kDraftBound = 16LL * 1024 * 1024;
inline constexpr qint64 kDraftPhotoBound = 200LL * 1000 * 1000;
inline constexpr qint64 kListBound = 512LL * 1024 * 1024;

// The storage folder ($XDG_DATA_HOME/TolvaneMac, else the temp folder + TolvaneMac), resolved
// afresh on every call and created (0700) with its parents when missing. A failure to create it is
// left for the read or write that follows to report.
QString storageDirectory();

// Creates `directory` (0700) with its parents when missing; failures are left to later writes.
void ensureDirectory(const QString &directory);

// Writes `bytes` to `path` through a temporary file (0600) that then replaces it, and syncs the
// folder so the rename itself survives a power cut. A symbolic link at `path` is replaced, never
// written through. On failure the previous file stays whole; the error is a readable description.
std::expected<void, QString> write(const QString &path, const QByteArray &bytes);

struct ReadResult
{
    enum class Status { Missing, Unreadable, Read };
    Status status = Status::Missing;
    QByteArray bytes; // when Read
    QString reason;   // when Unreadable: why, for the log
};

// The whole file when it is a regular file of at most `maximumBytes`. Symbolic links are not
// followed, and a FIFO, a device, a folder or an oversized file is reported unreadable without
// reading from it, so a read never blocks and never takes in more than the bound.
ReadResult read(const QString &path, qint64 maximumBytes);

// Keeps the file at `path` beside itself as "<name>.unreadable-<UTC time>[-NN]" (for example
// draft.json.unreadable-20261230T094501Z) before the caller replaces it, and keeps only the three
// newest such copies of that file (the names that sort last). The new name sorts after every copy
// there is, also one stamped later than the clock says now. Returns the copy's file name only once
// the copy is on disk with the original's bytes; otherwise an error, and the file is left as it
// is. While a copy could not be made, write() and remove() refuse to touch `path`: a file that does
// not decode is never destroyed.
std::expected<QString, QString> keepAside(const QString &path);

// Deletes the file; a missing file or a failure is ignored.
void remove(const QString &path);

// Tightens `directory` to 0700 and every file in it to 0600 where they are looser (files written
// by earlier versions under the umask). Returns the names it changed ("." for the folder itself).
QStringList tightenPermissions(const QString &directory);

} // namespace AtomicFile
