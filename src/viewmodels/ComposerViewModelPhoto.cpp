// Bringing in the one photo of a moment: open panel, clipboard, drag and drop.

#include "services/L10n.h"
#include "services/PhotoProcessor.h"
#include "viewmodels/ComposerViewModel.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

const char *const kAddedToast = QT_TRANSLATE_NOOP("L10n", "已添加配图（%@）");
const char *const kPastedToast = QT_TRANSLATE_NOOP("L10n", "已从剪贴板粘贴配图（%@）");

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace

void ComposerViewModel::applyProcessedPhoto(const ProcessedPhoto &photo)
{
    setAttachedImage(photo.previewImage);
    setAttachedPhotoData(photo.jpegData);
    setAttachedPhotoMetadata(photo.metadata);
    persistDraftImmediately();
}

QCoro::Task<> ComposerViewModel::runPhotoIntake(PhotoSource source, const char *successToast)
{
    QPointer<ComposerViewModel> self(this);
    // Decoding a large photo takes long enough to stall the window; it runs on a worker and the
    // result is applied here, on the main thread.
    ++m_photoLoadsInFlight;
    if (m_photoLoadsInFlight == 1)
        Q_EMIT isProcessingPhotoChanged();
    const PhotoProcessor::LoadResult result = co_await PhotoProcessor::loadAsync(source);
    if (!self)
        co_return;
    --m_photoLoadsInFlight;
    if (m_photoLoadsInFlight == 0)
        Q_EMIT isProcessingPhotoChanged();
    if (!result) {
        showToast(QStringLiteral("⚠️ ") + result.error().description());
        co_return;
    }
    applyProcessedPhoto(*result);
    showToast(L10n::format(successToast, {sizeText(result->metadata.byteCount)}));
}

bool ComposerViewModel::refusePhotoWhileSending()
{
    // A delivery that succeeds resets the composer: a photo attached meanwhile would be lost.
    if (!m_isSending)
        return false;
    showToast(L10n::tr("正在发送，请稍候再添加配图"));
    return true;
}

void ComposerViewModel::pickPhoto()
{
    if (!m_photoFilePicker || refusePhotoWhileSending())
        return;
    const std::optional<QString> path = m_photoFilePicker();
    if (!path || path->isEmpty())
        return;
    runPhotoIntake(PhotoSource::file(*path), kAddedToast);
}

bool ComposerViewModel::pastePhotoFromClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *pasteboard = clipboard ? clipboard->mimeData() : nullptr;
    const auto source = PhotoProcessor::imageSourceFromPasteboard(pasteboard);
    if (!source || refusePhotoWhileSending())
        return false;
    runPhotoIntake(*source, kPastedToast);
    return true;
}

bool ComposerViewModel::handleDroppedProviders(const QMimeData *mimeData)
{
    if (!mimeData)
        return false;
    // The first item that is a file decides; a drop of image data alone comes next. Only one
    // photo is taken, whatever else was dropped with it.
    const QList<QUrl> urls = mimeData->urls();
    const auto file = std::find_if(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    if (file != urls.end()) {
        if (refusePhotoWhileSending())
            return false;
        // Accepted either way; a file of another type changes nothing and says nothing.
        if (PhotoProcessor::isSupportedImageURL(*file))
            runPhotoIntake(PhotoSource::file(file->toLocalFile()), kAddedToast);
        return true;
    }
    const auto source = PhotoProcessor::imageSourceFromPasteboard(mimeData);
    if (!source || refusePhotoWhileSending())
        return false;
    PhotoSource named = *source;
    named.fileName = L10n::tr("拖入图片.jpg");
    runPhotoIntake(named, kAddedToast);
    return true;
}

void ComposerViewModel::removePhoto()
{
    setAttachedImage(std::nullopt);
    setAttachedPhotoData(std::nullopt);
    setAttachedPhotoMetadata(std::nullopt);
    setIsShowingPhotoPreview(false);
    persistDraftImmediately();
}
