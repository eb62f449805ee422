// Moments handed in from outside the window: the command line and D-Bus. The checks, the photo
// processing, the payload and the queue are the send button's; only the draft is left alone.

#include "services/DeviceDiscoveryService.h"
#include "services/L10n.h"
#include "services/MomentSender.h"
#include "services/PendingQueueStore.h"
#include "services/PhotoProcessor.h"
#include "services/SentHistoryStore.h"
#include "viewmodels/ComposerViewModel.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longer than any moment can be, even one made mostly of markers; refused before counting.
constexpr qsizetype kMaximumExternalTextLength = 64 * 1024;
// Far above any camera's file; a bigger one is not read into memory at all.
constexpr qint64 kMaximumPhotoFileBytes = 256LL * 1024 * 1024;

using Outcome = ComposerViewModel::ExternalSendOutcome;

Outcome refused(const QString &message)
{
    return Outcome{Outcome::Kind::Refused, message};
}

QString photoRefusal(const PhotoLoadError &error)
{
    return QStringLiteral("⚠️ ") + error.description();
}

// Opened without blocking and checked on the open descriptor, so a FIFO, a device such as
// /dev/zero or a directory is refused at once, even one swapped in after the path was named.
std::expected<QByteArray, PhotoLoadError> readRegularFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::unexpected(
            PhotoLoadError::fileUnreadable(name, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::unexpected(PhotoLoadError::fileUnreadable(name, L10n::tr("不是普通文件")));
    }
    if (info.st_size > kMaximumPhotoFileBytes) {
        ::close(fd);
        return std::unexpected(PhotoLoadError::fileUnreadable(name, L10n::tr("文件过大")));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::unexpected(PhotoLoadError::fileUnreadable(name, file.errorString()));
    }
    // Bounded even if the file grows while it is read.
    QByteArray bytes = file.read(kMaximumPhotoFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(PhotoLoadError::fileUnreadable(name, file.errorString()));
    if (bytes.size() > kMaximumPhotoFileBytes)
        return std::unexpected(PhotoLoadError::fileUnreadable(name, L10n::tr("文件过大")));
    return bytes;
}

QFuture<std::expected<QByteArray, PhotoLoadError>> readRegularFileAsync(const QString &path)
{
    auto promise = std::make_shared<QPromise<std::expected<QByteArray, PhotoLoadError>>>();
    auto future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(readRegularFile(path));
        promise->finish();
    });
    return future;
}

} // namespace

QCoro::Task<ComposerViewModel::ExternalSendOutcome>
ComposerViewModel::sendExternalMoment(QString text, QString photoPath, bool showOnCard)
{
    QPointer<ComposerViewModel> self(this);
    if (text.size() > kMaximumExternalTextLength)
        co_return refused(L10n::tr("内容已超出 720 字上限，请精简后再发"));
    if (const auto refusal = textRefusal(text))
        co_return refused(*refusal);

    std::optional<ProcessedPhoto> photo;
    if (!photoPath.isEmpty()) {
        // The caller's working folder is not ours: a relative path would name another file.
        if (!QDir::isAbsolutePath(photoPath))
            co_return refused(L10n::format("照片路径须为绝对路径：%@", {photoPath}));
        const auto bytes = co_await readRegularFileAsync(photoPath);
        if (!self)
            co_return refused({});
        if (!bytes)
            co_return refused(photoRefusal(bytes.error()));
        // The composer's own photo worker: the same decoding, bounds and metadata as a picked file.
        const auto loaded =
            co_await PhotoProcessor::loadAsync(PhotoSource::bytes(*bytes, QFileInfo(photoPath).fileName()));
        if (!self)
            co_return refused({});
        if (!loaded)
            co_return refused(photoRefusal(loaded.error()));
        photo = *loaded;
    }

    const MomentTransferPayload payload = makeTransferPayload(
        QUuid::createUuid(), text.trimmed(), photo ? std::optional(photo->jpegData) : std::nullopt,
        photo ? std::optional(photo->metadata) : std::nullopt, showOnCard);
    // Queued first: from here on the moment survives a quit, a crash or a failed delivery.
    insertIntoPendingQueue(payload, std::nullopt);

    const auto device = m_discoveryService->selectedDevice();
    if (!device || m_pairingPin.size() != kPairingCodeLength) {
        showToast(queuedToast());
        co_return Outcome{Outcome::Kind::Queued, L10n::tr("已暂存待发队列")};
    }

    const auto result = co_await m_sender.send(payload, device->endpoint, m_pairingPin);
    if (!self)
        co_return Outcome{Outcome::Kind::Queued, L10n::tr("已暂存待发队列")};
    QList<PendingMomentItem> queue = m_pendingQueue;
    if (result) {
        recordSentHistory(payload, device->name, false);
        queue.removeIf([&](const PendingMomentItem &item) { return item.id() == payload.id; });
        setPendingQueue(queue);
        // A delivered moment that comes back after a crash is sent again; the phone reports it as
        // a duplicate.
        m_pendingQueueStore.saveAllInBackground(m_pendingQueue);
        showToast(L10n::format("✅ 已同步到「%@」", {device->name}));
        co_return Outcome{Outcome::Kind::Delivered, L10n::format("已送达「%@」", {device->name})};
    }

    // Unlike the send button's failure this opens no dialog and forgets no phone: nobody may be
    // looking at the window. The error stays on the queued moment, as a failed flush leaves it.
    const QString description =
        std::visit([](const auto &error) { return error.description(); }, result.error());
    const auto failed = std::find_if(queue.begin(), queue.end(),
                                     [&](const PendingMomentItem &item) { return item.id() == payload.id; });
    if (failed != queue.end()) {
        failed->lastError = description;
        setPendingQueue(queue);
        m_pendingQueueStore.saveAll(m_pendingQueue);
    }
    showToast(QStringLiteral("⚠️ ") + description);
    co_return Outcome{Outcome::Kind::Queued, L10n::tr("已暂存待发队列")};
}

void ComposerViewModel::saveBeforeQuit()
{
    if (m_saveTimer.isActive()) {
        m_saveTimer.stop();
        persistDraftImmediately();
    }
    m_pendingQueueStore.waitForPendingWrites();
    m_sentHistoryStore.waitForPendingWrites();
}
