#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

// Whole-file reads and crash-safe writes in the app's storage folder.
namespace AtomicFile {

// The storage folder ($XDG_DATA_HOME/TolvaneMac, else the temp folder + TolvaneMac), resolved
// afresh on every call and created with its parents when missing. A failure to create it is left
// for the read or write that follows to report.
QString storageDirectory();

// Writes `bytes` to `path` through a temporary file that then replaces it, and syncs the folder so
// the rename itself survives a power cut. On failure the previous file stays whole; the error is a
// readable description.
std::expected<void, QString> write(const QString &path, const QByteArray &bytes);

// The whole file, or nothing when it is missing or unreadable.
std::optional<QByteArray> read(const QString &path);

// Deletes the file; a missing file or a failure is ignored.
void remove(const QString &path);

} // namespace AtomicFile
