/*
 * Makes repeatable photo data for the benchmarks. photoImage() draws the picture from a fixed
 * seed, photoJpeg() searches for the JPEG quality that fits a byte budget and keeps the result,
 * and photoMoment() and photoQueue() wrap those bytes in queue items with fixed dates.
 */
#include "BenchFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace BenchFixtures {

namespace {

QImage photoImage()
{
    QImage image(2048, 1536, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(1, QColor(230, 200, 160));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(11);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 200; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 200, 90));
        painter.drawEllipse(QPoint(random.bounded(image.width()), random.bounded(image.height())),
                            random.bounded(300), random.bounded(300));
    }
    // The painter has to let go of the image before its pixels are written directly.
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Between -10 and 9, added equally to red, green and blue, so the grain changes
            // brightness rather than hue until a channel is clamped.
            const int grain = int(random.bounded(20)) - 10;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    return image;
}

QByteArray encode(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

} // namespace

QByteArray photoJpeg(qsizetype targetBytes)
{
    static QByteArray cached;
    static qsizetype cachedTarget = -1;
    // Only the latest target is remembered; alternating between two sizes encodes anew each time.
    if (cachedTarget == targetBytes)
        return cached;
    const QImage image = photoImage();
    // Size grows with quality: the highest quality that stays within the target.
    int low = 10;
    int high = 100;
    // Quality 10 is the fallback: if even that exceeds the target, it is returned anyway.
    QByteArray best = encode(image, low);
    while (low < high) {
        // Rounded up so the range shrinks on every pass: with low 54 and high 55 this tries 55,
        // while rounding down would try 54 again without end.
        const int middle = (low + high + 1) / 2;
        QByteArray bytes = encode(image, middle);
        if (bytes.size() <= targetBytes) {
            low = middle;
            best = std::move(bytes);
        } else {
            high = middle - 1;
        }
    }
    cached = best;
    cachedTarget = targetBytes;
    return cached;
}

PendingMomentItem photoMoment(const QByteArray &jpeg, int index)
{
    const QDateTime base(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
    MomentTransferPayload payload;
    payload.id = QUuid::createUuid();
    payload.body = QStringLiteral("## 第 %1 条\n海边的风很大，**阳光特别好**。").arg(index);
    // Index 3 gives 08:03 UTC.
    payload.createdAt = base.addSecs(60 * index);
    PhotoPayload photo;
    photo.jpegBase64 = QString::fromLatin1(jpeg.toBase64());
    photo.captureDate = base.addDays(-1);
    photo.latitude = 35.6586;
    photo.longitude = 139.7454;
    payload.photo = photo;
    return PendingMomentItem{payload, payload.createdAt, std::nullopt};
}

QList<PendingMomentItem> photoQueue(int count, const QByteArray &jpeg)
{
    QList<PendingMomentItem> items;
    items.reserve(count);
    // One Base64 text shared by every item, as the same photo queued twice would be.
    const PendingMomentItem first = photoMoment(jpeg, 0);
    // Counts down to put the newest first: a count of 3 gives items dated 08:02, 08:01 and 08:00.
    for (int i = count - 1; i >= 0; --i) {
        PendingMomentItem item = photoMoment({}, i);
        // QString shares its data until changed, so the items add no copies of the text. A
        // 1,500,000-byte JPEG is 2,000,000 Base64 characters, about 4 MB in memory.
        item.payload.photo = first.payload.photo;
        items.append(item);
    }
    return items;
}

} // namespace BenchFixtures
