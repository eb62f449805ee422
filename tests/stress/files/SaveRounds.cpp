/*
 * Computes what the queue, history and draft files hold after any given round, from the round
 * number alone, so separate processes arrive at the same content. The queue and history can be
 * built in two ways that must agree: from scratch for a round, or by advancing the previous
 * round's list by one step. A round is stored as a time, n seconds after a fixed start, and the
 * roundOf functions turn that time back into the number. Changing a formula here changes it for
 * writer and checker alike.
 */
#include "SaveRounds.h"

#include <QBuffer>
#include <QImage>

namespace SaveRounds {

namespace {

constexpr qsizetype kHistoryLength = 20;
const QUuid kNamespace = QUuid::fromString(QLatin1String("6f1c2b9e-3d4a-4e5f-9a8b-7c6d5e4f3a2b"));

// One round is one whole second, so the number survives a file that keeps no fractions.
QDateTime momentOf(qint64 n)
{
    return QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n);
}

qint64 roundOf(const QDateTime &date)
{
    return momentOf(0).secsTo(date);
}

// A version 5 UUID is a hash of namespace and name: "queued-5" gives the same id in every run, and
// "sent-5" a different one.
QUuid idOf(const char *kind, qint64 n)
{
    return QUuid::createUuidV5(kNamespace, QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n));
}

// Bytes that differ from round to round, so no two rounds write the same file.
QByteArray filler(qint64 n, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The multiplier is odd, so round numbers below 2^32 all start from different states.
    quint32 state = quint32(n) * 2654435761u + 1u;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after very few
        // steps.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// A real JPEG, so the draft's loader decodes it; what follows its end marker tells the rounds apart.
QByteArray baseJpeg()
{
    // Encoded once per process and then reused.
    static const QByteArray jpeg = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                image.setPixel(x, y, qRgb(x * 16, y * 16, 128));
        // The default resolution follows the screen, which a process without one guesses differently.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return bytes;
    }();
    return jpeg;
}

} // namespace

qint64 queueLifetime(qint64 n)
{
    // Since 7 and 11 share no factor, any 11 rounds in a row get each lifetime from 1 to 11 once.
    // Moment 1 waits 8 rounds and leaves at round 9; moment 2 waits 4 and leaves at round 6,
    // before the older one.
    return 1 + (n * 7) % 11;
}

PendingMomentItem queuedMoment(qint64 n)
{
    MomentTransferPayload payload;
    payload.id = idOf("queued", n);
    payload.body =
        QStringLiteral("排队的第 %1 条感悟 ").arg(n) + QStringLiteral("字").repeated((n * 37) % 700);
    payload.createdAt = momentOf(n);
    // Every fourth moment has a photo of varying size: for n = 4, 418916 % 60000 gives 58916 bytes
    // before Base64.
    if (n % 4 == 0)
        payload.photo = PhotoPayload{QString::fromLatin1(filler(n, (n * 104729) % 60000).toBase64()),
                                     momentOf(n), 31.25, 121.5};
    payload.isProfessionalInterest = n % 3 == 0;
    return PendingMomentItem{payload, momentOf(n),
                             n % 5 == 0 ? std::optional(QStringLiteral("连接超时")) : std::nullopt};
}

QList<PendingMomentItem> queueAt(qint64 round)
{
    QList<PendingMomentItem> queue;
    // Looking back 11 rounds is enough, as the longest lifetime is 11: moment round - 11 is gone
    // by now at the latest. Raising the longest lifetime means widening this window.
    for (qint64 n = round; n >= 1 && n > round - 11; --n) {
        if (n + queueLifetime(n) > round)
            queue.append(queuedMoment(n));
    }
    return queue;
}

void advanceQueue(QList<PendingMomentItem> &queue, qint64 round)
{
    // Rounds must be applied one after another, as a skipped round's moment would be missing. The
    // removal test is the exact opposite of the one in queueAt, which keeps the two in agreement.
    queue.prepend(queuedMoment(round));
    queue.removeIf([&](const PendingMomentItem &item) {
        const qint64 n = roundOf(item.payload.createdAt);
        return n + queueLifetime(n) <= round;
    });
}

qint64 roundOfQueue(const QList<PendingMomentItem> &queue)
{
    qint64 newest = 0;
    // Takes the largest round instead of trusting the first item, so the answer does not depend on
    // the order of the list.
    for (const PendingMomentItem &item : queue)
        newest = std::max(newest, roundOf(item.payload.createdAt));
    return newest;
}

SentMomentRecord sentRecord(qint64 n)
{
    return SentMomentRecord{idOf("sent", n), QStringLiteral("已发送的第 %1 条").arg(n),
                            momentOf(n),     QStringLiteral("压力测试 iPhone"),
                            n % 2 == 0,      n % 3 == 0};
}

QList<SentMomentRecord> historyAt(qint64 round)
{
    QList<SentMomentRecord> history;
    for (qint64 n = round; n >= 1 && history.size() < kHistoryLength; --n)
        history.append(sentRecord(n));
    return history;
}

void advanceHistory(QList<SentMomentRecord> &history, qint64 round)
{
    const SentMomentRecord record = sentRecord(round);
    // Removing the same id first means that applying a round twice does not leave its record in
    // the list twice.
    history.removeIf([&](const SentMomentRecord &r) { return r.id == record.id; });
    history.prepend(record);
    if (history.size() > kHistoryLength)
        history.resize(kHistoryLength);
}

qint64 roundOfHistory(const QList<SentMomentRecord> &history)
{
    // Relies on the newest record being at the front, where both historyAt and advanceHistory put
    // it.
    return history.isEmpty() ? 0 : roundOf(history.first().sentAt);
}

std::optional<QByteArray> photoAt(qint64 round)
{
    if (round == 0 || round % 3 == 0)
        return std::nullopt;
    // The size varies with the round: 7919 filler bytes in round 1, 15838 in round 2, always below
    // 150000.
    return baseJpeg() + QByteArrayLiteral("round ") + QByteArray::number(round) +
           filler(round, (round * 7919) % 150000);
}

std::optional<MomentDraft> draftAt(qint64 round)
{
    if (round == 0)
        return std::nullopt;
    MomentDraft draft;
    // The id is the same in every round, since it is one draft being rewritten.
    draft.id = idOf("draft", 1);
    draft.originalText =
        QStringLiteral("草稿第 %1 版 ").arg(round) + QStringLiteral("写").repeated((round * 53) % 700);
    if (round % 2 == 1) {
        draft.polishedText = QStringLiteral("润色后的第 %1 版").arg(round);
        draft.isUsingPolished = true;
    }
    draft.isProfessionalInterest = round % 5 == 0;
    draft.updatedAt = momentOf(round);
    if (const auto photo = photoAt(round)) {
        DraftPhotoMetadata metadata;
        metadata.captureDate = momentOf(round);
        metadata.latitude = 31.25;
        metadata.longitude = 121.5;
        metadata.originalFileName = QStringLiteral("round-%1.jpg").arg(round);
        metadata.pixelWidth = 16;
        metadata.pixelHeight = 16;
        metadata.byteCount = photo->size();
        draft.photoMetadata = metadata;
    }
    return draft;
}

qint64 roundOfDraft(const MomentDraft &draft)
{
    return roundOf(draft.updatedAt);
}

} // namespace SaveRounds
