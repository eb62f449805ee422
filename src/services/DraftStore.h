#pragma once

#include "models/MomentRecords.h"
#include "services/StoreFiles.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// A restored draft. The photo bytes and the preview come together or not at all, unless the
// preview was left to decodePreview.
struct LoadedDraft
{
    MomentDraft draft;
    std::optional<QByteArray> photoData;
    std::optional<QImage> previewImage;
};

// Keeps the one draft being written: draft.json (pretty, sorted keys, ISO dates) and the photo's
// JPEG bytes in draft_photo.jpg beside it. Reading never fails loudly: a file that cannot be read or
// decoded is kept aside under another name (StoreLoadReport says which) and the composer starts
// without it. A failed save prints one line and is returned to the caller.
class DraftStore
{
public:
    using DirectoryProvider = std::function<QString()>;

    // The default folder is the app's storage folder, resolved afresh on every operation.
    explicit DraftStore(DirectoryProvider directory = {});

    // Neither text of a restored draft may be longer than this (see StoreFiles).
    static constexpr qsizetype kMaximumTextLength = StoreFiles::kMaximumTextLength;

    // Whether load() decodes the photo (a JPEG of up to some megapixels, tens of milliseconds) or
    // leaves that to decodePreview, on another thread.
    enum class Preview { Decoded, Later };

    std::optional<LoadedDraft> load(StoreLoadReport *report = nullptr,
                                    Preview preview = Preview::Decoded) const;
    // The photo's preview (nothing when the bytes are no image), decoded on a pool thread and
    // handed to `done` on the main thread, through the application's event queue. `done` must see
    // for itself whether whoever asked is still there. Main thread only.
    using PreviewDecoded = std::function<void(const std::optional<QImage> &preview)>;
    static void decodePreview(const QByteArray &photoData, PreviewDecoded done);
    // The photo file did not decode after all (decodePreview gave nothing): kept aside like any
    // other unreadable file, and gone from its place.
    void keepUndecodablePhoto(StoreLoadReport *report) const;
    StoreSaveResult save(const MomentDraft &draft, const std::optional<QByteArray> &photoData);
    void clear();

    static QByteArray encode(const MomentDraft &draft, QString *error = nullptr);

private:
    QString filePath(const QString &name) const;

    DirectoryProvider m_directory;
};
