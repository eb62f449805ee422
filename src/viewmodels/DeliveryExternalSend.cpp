// Moments handed in from outside the window: the command line and D-Bus. The checks, the photo
// processing, the payload and the queue are the send button's; only the draft is left alone.

#include "services/DeviceName.h"
#include "services/L10n.h"
#include "services/MomentSender.h"
#include "services/PendingQueueStore.h"
#include "services/PhotoProcessor.h"
#include "services/TextLength.h"
#include "viewmodels/ComposerToast.h"
#include "viewmodels/Delivery.h"
#include "viewmodels/Pairing.h"

#include <QCoroFuture>
#include <QDir>
#include <QPointer>

namespace {

// Longer than any moment can be, even one made mostly of markers; refused before counting.
constexpr qsizetype kMaximumExternalTextLength = qsizetype{64} * 1024;

using Outcome = Delivery::ExternalSendOutcome;

Outcome refused(const QString &message)
{
    return Outcome{Outcome::Kind::Refused, message};
}

QString photoRefusal(const PhotoLoadError &error)
{
    return QStringLiteral("⚠️ ") + error.description();
}

} // namespace

QCoro::Task<Delivery::ExternalSendOutcome> Delivery::sendExternalMoment(QString text, QString photoPath,
                                                                        bool isProfessionalInterest,
                                                                        QueuedCallback onQueued)
{
    QPointer<Delivery> self(this);
    if (text.size() > kMaximumExternalTextLength)
        co_return refused(TextLength::tooLongRefusal());
    // The command line refuses a lone surrogate as invalid UTF-8, but a NUL from standard input
    // and the socket's JSON escapes still bring them here: the send button's checks refuse them.
    if (const auto refusal = textRefusal(text))
        co_return refused(*refusal);

    std::optional<ProcessedPhoto> photo;
    if (!photoPath.isEmpty()) {
        // The caller's working folder is not ours: a relative path would name another file.
        if (!QDir::isAbsolutePath(photoPath))
            co_return refused(L10n::format("照片路径须为绝对路径：%@", {photoPath}));
        // The composer's own photo intake: the same file checks, decoding, bounds and metadata as
        // a picked file.
        const auto loaded = co_await PhotoProcessor::loadAsync(PhotoSource::file(photoPath));
        if (!self)
            co_return refused({});
        if (!loaded)
            co_return refused(photoRefusal(loaded.error()));
        photo = *loaded;
    }

    const MomentTransferPayload payload = makeTransferPayload(
        QUuid::createUuid(), text.trimmed(), photo ? std::optional(photo->jpegData) : std::nullopt,
        photo ? std::optional(photo->metadata) : std::nullopt, isProfessionalInterest);
    // Queued first: from here on the moment survives a quit, a crash or a failed delivery. Not on
    // disk, it is refused rather than reported as queued.
    const auto saved = co_await insertIntoPendingQueue(payload, std::nullopt);
    if (!saved)
        co_return refused(saved.error().isQueueFull ? QStringLiteral("⚠️ ") + saved.error().description
                                                    : L10n::format("⚠️ 待发队列未能保存：%@",
                                                                   {saved.error().description}));
    // On disk now: the caller may stop waiting for the rest, whatever becomes of the composer.
    if (onQueued)
        onQueued(L10n::tr("已暂存待发队列"));
    if (!self)
        co_return Outcome{Outcome::Kind::Queued, L10n::tr("已暂存待发队列")};

    // The phone and its own code together: a code being typed for another phone never goes out.
    const auto phone = m_pairing.selectedPhoneWithPairingCode();
    if (!phone || !phone->hasCompletePairingCode()) {
        m_toast.show(queuedToast());
        co_return Outcome{Outcome::Kind::Queued, L10n::tr("已暂存待发队列")};
    }
    const DiscoveredDevice &device = phone->device;

    const auto result = co_await m_sender.send(payload, device.endpoint, phone->code);
    if (!self)
        co_return Outcome{Outcome::Kind::Queued, L10n::tr("已暂存待发队列")};
    QList<PendingMomentItem> queue = m_pendingQueue;
    if (result) {
        const DeviceName::Label label = DeviceName::label(device.name, device.id);
        const bool historySaved = recordSentHistory(payload, label.text, false);
        queue.removeIf([&](const PendingMomentItem &item) { return item.id() == payload.id; });
        setPendingQueue(queue);
        // A delivered moment that comes back after a crash is sent again; the phone reports it as
        // a duplicate.
        savePendingQueueInBackground();
        const QString phone = DeviceName::forDisplay(device.name, device.id);
        m_toast.show(historySaved ? L10n::format("✅ 已同步到「%@」", {phone})
                                  : L10n::format("⚠️ 已同步到「%@」，但发送记录未能保存",
                                                 {phone}));
        co_return Outcome{Outcome::Kind::Delivered, L10n::format("已送达「%@」", {label.text})};
    }

    // Unlike the send button's failure this opens no dialog and forgets no phone: nobody may be
    // looking at the window. The error stays on the queued moment, as a failed flush leaves it.
    const QString description =
        std::visit([](const auto &error) { return error.description(); }, result.error());
    const auto failed = std::find_if(queue.begin(), queue.end(),
                                     [&](const PendingMomentItem &item) { return item.id() == payload.id; });
    if (failed != queue.end()) {
        failed->lastError = description;
        // The moment itself is on disk already; only its error would be missing after a restart,
        // so the rewrite (long for a large queue) need not hold the window.
        setPendingQueue(queue);
        savePendingQueueInBackground();
    }
    m_toast.show(QStringLiteral("⚠️ ") + description);
    Q_EMIT noticeWorthTelling(L10n::tr("感悟未能送达"), flushFailureNotice(description));
    co_return Outcome{Outcome::Kind::Queued, L10n::tr("已暂存待发队列")};
}
