#pragma once

#include "models/JsonForms.h"

#include <QLatin1StringView>
#include <QLoggingCategory>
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

// The stores' one-line reports: a failed save, a file kept aside, files made private.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace StoreFiles {

// No text the composer writes comes near this; a longer one in a file is damage, and shown it would
// hold up the window for minutes (Qt lays out a paragraph of millions of characters very slowly,
// and one of hundreds of millions overflows its layout).
inline constexpr qsizetype kMaximumTextLength = 100000;

// Keeps the unreadable file at `path` aside (AtomicFile::keepAside), writes the one log line that
// says so with `why`, and notes the copy in `report`. False when no copy could be made; the file
// then stays where it is and is not replaced.
bool keepUnreadable(const QString &path, const QString &why, StoreLoadReport *report);

// Whatever is wrong with the file, it is kept aside and then gone from its place, so the next
// launch does not report it again; the copy holds every byte of it. Without a copy it stays.
void giveUp(const QString &path, const QString &why, StoreLoadReport *report);

// Refuses a decoded element whose body (bodyOf) is too long to show: it is damage, like one that
// does not decode.
template <typename T, typename BodyOf> JsonResult<T> refuseLongBody(JsonResult<T> element, BodyOf bodyOf)
{
    if (element && bodyOf(*element).size() > kMaximumTextLength)
        return std::unexpected(JsonError{QStringLiteral("body too long")});
    return element;
}

// The elements of a list file that decoded. When some did not, the file as it was is kept aside
// (the copy keeps the unreadable ones) and only then rewritten with the readable ones by `rewrite`:
// without a copy on disk the unreadable ones would be lost. `what` names the elements in the log.
template <typename T, typename Rewrite>
QList<T> salvage(const QString &path, JsonForms::SalvagedArray<T> salvaged, QLatin1StringView what,
                 StoreLoadReport *report, Rewrite rewrite)
{
    if (salvaged.failed > 0) {
        if (report)
            report->unreadableElements = salvaged.failed;
        const QString why = QStringLiteral("%1 unreadable %2").arg(QString::number(salvaged.failed), what);
        if (keepUnreadable(path, why, report))
            rewrite(salvaged.items);
    }
    return std::move(salvaged.items);
}

// Tightens the storage folder to 0700 and its files, and `otherFiles` (the settings file), to 0600
// where they are looser, with one log line naming them. The app calls it once at launch, before the
// stores first read.
void tightenPrivateFiles(const QStringList &otherFiles = {});

} // namespace StoreFiles
