#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// What a store's load found wrong with its file. The damaged file itself is never destroyed: it is
// kept beside itself under `keptAs` before anything replaces it.
struct StoreLoadReport
{
    std::optional<QString> keptAs;    // the kept copy's file name
    qsizetype unreadableElements = 0; // list elements that did not decode (the rest loaded)
    bool isDraftTooLong = false;      // a draft whose text is too long to open was not loaded

    bool hasNotice() const { return keptAs.has_value(); }
};

// A save's outcome: nothing, or why the file could not be written.
using StoreSaveResult = std::expected<void, QString>;

namespace StoreFiles {

// No text the composer writes comes near this; a longer one in a file is damage, and shown it would
// hold up the window for minutes (Qt lays out a paragraph of millions of characters very slowly,
// and one of hundreds of millions overflows its layout).
inline constexpr qsizetype kMaximumTextLength = 100000;

// Keeps the unreadable file at `path` aside (AtomicFile::keepAside), writes the one log line that
// says so with `why`, and notes the copy in `report`. False when no copy could be made; the file
// then stays where it is and is not replaced.
bool keepUnreadable(const QString &path, const QString &why, StoreLoadReport *report);

// Tightens the storage folder to 0700 and its files, and `otherFiles` (the settings file), to 0600
// where they are looser, with one log line naming them. The app calls it once at launch, before the
// stores first read.
void tightenPrivateFiles(const QStringList &otherFiles = {});

} // namespace StoreFiles
