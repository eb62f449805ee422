// The photo worker as the composer meets it: whatever goes wrong inside it comes back as the
// processor's error while the composer carries on, and its sandbox holds.
#include "platform/ImageCodecProcess.h"
#include "services/PhotoProcessor.h"
#include "support/ImageBytes.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

// Lets the failure code travel through QVariant, which is how a test table column stores its cells
// and QFETCH reads them back.
Q_DECLARE_METATYPE(ImageCodecFailure)

namespace {

using ImageBytes::encoded;
using ImageBytes::pngClaiming;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The worker runs without its address-space limit there (the shadow memory would not fit).
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif

// The 64 by 48 size is repeated as the expected preview size in the recovery check below, so the
// two have to change together.
QByteArray smallJpeg()
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(QColor(90, 140, 200));
    return encoded(image, "JPEG");
}

// Built from the processor's own constants, so the tests that call the codec process directly stay
// under the caps the processor publishes.
ImageCodecProcess::Limits photoLimits()
{
    ImageCodecProcess::Limits limits;
    limits.maxSide = PhotoProcessor::kMaxPixelSide;
    limits.quality = PhotoProcessor::kJpegQuality;
    limits.maxPixels = PhotoProcessor::kMaxSourcePixels;
    return limits;
}

PhotoProcessor::LoadResult loadLikeTheComposer(const QByteArray &bytes)
{
    // The closure is a named local because a lambda coroutine reads its captures through the
    // closure object, which must outlive a suspended task. waitFor runs an event loop and returns
    // only when the task is done, so the reference to bytes stays valid as well.
    const auto load = [&]() -> QCoro::Task<PhotoProcessor::LoadResult> {
        co_return co_await PhotoProcessor::loadAsync(
            PhotoSource::bytes(bytes, QStringLiteral("拖入图片.jpg")));
    };
    return QCoro::waitFor(load());
}

// The inode of this link identifies a network namespace: two processes see the same number exactly
// when they share one. A failed stat gives -1.
qint64 networkNamespaceInode()
{
    struct stat info = {};
    return stat("/proc/self/ns/net", &info) == 0 ? qint64(info.st_ino) : -1;
}

} // namespace

class PhotoWorkerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A failed check here makes Qt Test skip the test functions, so a worker that was not built
    // shows up as one clear failure with its path.
    void initTestCase()
    {
        m_worker = ImageCodecProcess::locateWorker();
        QVERIFY2(QFileInfo(m_worker).isExecutable(), qPrintable(m_worker));
        m_photo = smallJpeg();
    }

    // The default options are shared by the whole process, and a failed QVERIFY leaves a test
    // early. Resetting here, after each row, keeps a broken worker from leaking into the next
    // test.
    void cleanup() { ImageCodecProcess::setDefaultOptionsForTesting(std::nullopt); }

    void failure_givesUnreadableError_andTheNextPhotoWorks_data()
    {
        QTest::addColumn<QString>("testSwitch");
        QTest::addColumn<bool>("workerMissing");
        QTest::addColumn<ImageCodecFailure>("failure");
        QTest::newRow("crash") << QStringLiteral("crash") << false << ImageCodecFailure::Crashed;
        QTest::newRow("hang past the deadline")
            << QStringLiteral("hang") << false << ImageCodecFailure::TimedOut;
        // abort() when the allocation fails; without the limit it would succeed and carry on.
        QTest::newRow("memory beyond the limit")
            << QStringLiteral("memory") << false << ImageCodecFailure::Crashed;
        QTest::newRow("garbage reply") << QStringLiteral("garbage") << false << ImageCodecFailure::BadReply;
        QTest::newRow("truncated reply")
            << QStringLiteral("truncated") << false << ImageCodecFailure::BadReply;
        // The empty switch adds no argument; the row fails through its path alone.
        QTest::newRow("worker missing") << QString() << true << ImageCodecFailure::NoWorker;
    }
    void failure_givesUnreadableError_andTheNextPhotoWorks()
    {
        QFETCH(QString, testSwitch);
        QFETCH(bool, workerMissing);
        QFETCH(ImageCodecFailure, failure);
        if (testSwitch == QLatin1String("memory") && !kAddressSpaceLimited)
            QSKIP("the sanitizers' shadow memory leaves no room for an address-space limit");

        ImageCodecProcess::Options options;
        options.workerPath =
            workerMissing ? QDir::temp().filePath(QStringLiteral("no-such-worker")) : m_worker;
        if (!testSwitch.isEmpty())
            options.workerArguments = {QStringLiteral("--test-switch=") + testSwitch};
        // Bounds the hang row, which can end only through this deadline; the other rows have to
        // fail in their own way before it passes.
        options.deadline = std::chrono::milliseconds(1500);

        // The direct call pins the exact cause. The processor reports the same InvalidImageData
        // for each row, so the second half alone could not tell a timeout from a crash.
        const auto direct = ImageCodecProcess::encodeJpegThumbnail(m_photo, photoLimits(), options);
        QVERIFY(!direct);
        QCOMPARE(direct.error(), failure);

        // The loader takes no options, so the broken worker reaches it through the process-wide
        // defaults.
        ImageCodecProcess::setDefaultOptionsForTesting(options);
        const PhotoProcessor::LoadResult failed = loadLikeTheComposer(m_photo);
        QVERIFY(!failed);
        QCOMPARE(failed.error().processorError(),
                 PhotoProcessorError{PhotoProcessorError::Case::InvalidImageData});
        QCOMPARE(failed.error().description(), QStringLiteral("无法识别所选图片格式"));

        // Reset here rather than left to cleanup(), because the next photo must meet the real
        // worker within the same row.
        ImageCodecProcess::setDefaultOptionsForTesting(std::nullopt);
        const PhotoProcessor::LoadResult next = loadLikeTheComposer(m_photo);
        QVERIFY(next);
        QCOMPARE(next->previewImage.size(), QSize(64, 48));
    }

    void sandbox_deniesWhatDecodingDoesNotNeed_data()
    {
        QTest::addColumn<QString>("testSwitch");
        const QString secret = QDir::home().filePath(QStringLiteral("secret.txt"));
        QTest::newRow("open a file in HOME") << QStringLiteral("open:") + secret;
        QTest::newRow("create a socket") << QStringLiteral("socket");
        QTest::newRow("start a program") << QStringLiteral("exec");
    }
    void sandbox_deniesWhatDecodingDoesNotNeed()
    {
        QFETCH(QString, testSwitch);
        // The file has to exist first: opening a missing one would fail with ENOENT and say
        // nothing about the sandbox.
        QFile secret(QDir::home().filePath(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("the user's own words");
        secret.close();

        ImageCodecProcess::Options options;
        options.workerPath = m_worker;
        options.workerArguments = {QStringLiteral("--test-switch=") + testSwitch};
        const auto probe = ImageCodecProcess::probe(options);
        QVERIFY(probe);
        // Allowed while the worker starts (so the probe itself works), refused once it is locked.
        QCOMPARE(probe->first, 0);
        QCOMPARE(probe->second, qint64(EPERM));
    }

    void sandbox_hasANetworkOfItsOwn()
    {
        ImageCodecProcess::Options options;
        options.workerPath = m_worker;
        options.workerArguments = {QStringLiteral("--test-switch=network")};
        const auto probe = ImageCodecProcess::probe(options);
        QVERIFY(probe);
        // For this switch the pair holds namespace inodes, not errno values. The first must equal
        // the composer's, which shows that the worker reports real inodes; only then does a
        // different second value prove that it moved.
        QCOMPARE(probe->first, networkNamespaceInode());
        QVERIFY2(probe->second != probe->first, "still in the composer's network namespace");
    }

    void decompressionBomb_isRefusedByThePixelCapBeforeDecoding()
    {
        // The header claims 900,000,000 pixels, nine times the 100 million named in the message
        // below.
        const QByteArray bomb = pngClaiming(30000, 30000);
        const auto direct = ImageCodecProcess::encodeJpegThumbnail(bomb, photoLimits());
        QVERIFY(!direct);
        // Refused for its header, not because decoding it ran out of memory.
        QCOMPARE(direct.error(), ImageCodecFailure::TooManyPixels);
        const auto photo = PhotoProcessor::process(bomb, std::nullopt);
        QVERIFY(!photo);
        QCOMPARE(photo.error().description(), QStringLiteral("图片超过 1 亿像素"));
    }

    void composer_mapsNoImageCodec()
    {
        // A photo is processed first, so a codec library loaded on demand would already be mapped
        // when the list is read.
        QVERIFY(PhotoProcessor::process(m_photo, std::nullopt));
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        for (const char *library : {"libvips", "libexif", "libheif"})
            QVERIFY2(!mapped.contains(library), library);
    }

private:
    QString m_worker;
    QByteArray m_photo;
};

// Supplies a QCoreApplication, which the event loop in loadLikeTheComposer needs, without
// requiring a display.
QTEST_GUILESS_MAIN(PhotoWorkerTest)
#include "PhotoWorkerTest.moc"
