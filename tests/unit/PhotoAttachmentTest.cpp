/*
 * Brings photos into an attachment by file picker, drop and paste, and checks the resulting
 * metadata, the toast shown and the draft saved to disk. Decoding finishes after the call returns,
 * so tests wait for the photo, the toast or the end of processing before they look at results.
 * Inputs that fail must leave the current photo in place and the attachment ready for the next
 * one. The last test goes through the whole composer, where a running delivery blocks new photos.
 */
#include "support/ComposerTestRig.h"
#include "support/ImageBytes.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Encodes a plain image in memory. The tests choose different sizes so that the width in the
// metadata tells which picture was taken.
QByteArray pngBytes(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns the full path. The file is closed by then, so its bytes can be read by whoever gets the
// path.
QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Uses steps of 1000 and one decimal in the default locale. The toast is compared as text, so this
// has to match the way it formats sizes.
QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace

// The photo on its own, with the draft that saves it beside it.
struct PhotoParts
{
    // Only the draft is named here; the toast and the photo passed to it are already built,
    // because they are declared before it.
    explicit PhotoParts(DraftStore &store)
        : draft(store, photo, toast, [] { return false; })
    {}
    // The order of the members matters: the photo refers to the toast, and the draft refers to
    // both. Destruction runs the other way round, so nothing outlives what it refers to.
    ComposerToast toast;
    PhotoAttachment photo{toast, [] {
                              return false;
                          }};
    ComposerDraft draft;
};

class PhotoAttachmentTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void pick_attachesAndSavesWithSizeOfTheJpeg()
    {
        PhotoParts parts(m_rig->draftStore);
        const QString first = writeFile(m_rig->dir(), QStringLiteral("first.png"), pngBytes(64, 48, Qt::red));
        const QString second =
            writeFile(m_rig->dir(), QStringLiteral("second.png"), pngBytes(32, 32, Qt::blue));
        QString next = first;
        // The picker refers to the variable, so giving it a new value later changes what the next
        // pick returns.
        parts.photo.setFilePicker([&] { return std::optional<QString>(next); });
        parts.photo.pick();
        QTRY_VERIFY(parts.photo.metadata().has_value());
        QVERIFY(!parts.photo.isProcessingPhoto());
        const auto metadata = *parts.photo.metadata();
        QCOMPARE(metadata.originalFileName, std::optional<QString>(QStringLiteral("first.png")));
        // The count is the size of the JPEG that was produced, not of the PNG file that was
        // picked.
        QCOMPARE(metadata.byteCount, parts.photo.jpegData()->size());
        QCOMPARE(
            parts.toast.message(),
            std::optional<QString>(QStringLiteral("已添加配图（%1）").arg(sizeText(metadata.byteCount))));
        // The test never asks for a save. The draft built beside the photo wrote it when the photo
        // came in.
        QVERIFY(m_rig->draftStore.load()->photoData.has_value());

        // A second photo replaces the first, saved at once.
        next = second;
        parts.photo.pick();
        // Metadata from the first photo is still there, so waiting for its mere presence would
        // succeed too early. The width changes from 64 to 32 only when the second photo is in.
        QTRY_COMPARE(parts.photo.metadata()->pixelWidth, 32);
        QCOMPARE(m_rig->draftStore.load()->draft.photoMetadata->originalFileName,
                 std::optional<QString>(QStringLiteral("second.png")));
    }

    void pick_cancelledOrBroken_keepsCurrentPhoto()
    {
        PhotoParts parts(m_rig->draftStore);
        // An empty optional stands for a cancelled dialog, which is no error and must bring up no
        // toast.
        parts.photo.setFilePicker([] { return std::optional<QString>(); });
        parts.photo.pick();
        QVERIFY(!parts.toast.message());
        const QString broken = writeFile(m_rig->dir(), QStringLiteral("broken.jpg"), "not an image at all");
        parts.photo.setFilePicker([&] { return std::optional<QString>(broken); });
        parts.photo.pick();
        QTRY_VERIFY(parts.toast.message().has_value());
        QVERIFY(parts.toast.message()->startsWith(QStringLiteral("⚠️ ")));
        QVERIFY(!parts.photo.image());
    }

    // What a file dialog or a dropped URL can name besides a photo: none of it is read, and the
    // next photo still comes in.
    void pick_fileThatIsNoPlainPhotoFile_isRefusedAndTheNextOneWorks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symlink to /dev/zero") << QStringLiteral("device");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("past 200 MB") << QStringLiteral("huge");
    }
    void pick_fileThatIsNoPlainPhotoFile_isRefusedAndTheNextOneWorks()
    {
        QFETCH(QString, kind);
        const QString path = m_rig->dir() + QStringLiteral("/hostile.png");
        if (kind == QStringLiteral("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QStringLiteral("fifo")) {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the limit is enough to be refused.
            QVERIFY(file.resize(PhotoProcessor::kMaxFileBytes + 1)); // sparse: costs no disk
        }
        PhotoParts parts(m_rig->draftStore);
        QString next = path;
        parts.photo.setFilePicker([&] { return std::optional<QString>(next); });
        parts.photo.pick();
        // Opening a FIFO can block and /dev/zero has no end, so reading either would keep the
        // processing flag set beyond these three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!parts.photo.isProcessingPhoto(), 3000);
        QVERIFY2(parts.toast.message().value_or(QString()).startsWith(
                     QStringLiteral("⚠️ 无法读取文件“hostile.png”：")),
                 qPrintable(parts.toast.message().value_or(QString())));
        QVERIFY(!parts.photo.image());

        // A good file picked next shows that the refused one left nothing stuck behind it.
        next = writeFile(m_rig->dir(), QStringLiteral("next.png"), pngBytes(32, 32, Qt::blue));
        parts.photo.pick();
        QTRY_VERIFY_WITH_TIMEOUT(parts.photo.metadata().has_value(), 3000);
        QCOMPARE(parts.photo.metadata()->originalFileName,
                 std::optional<QString>(QStringLiteral("next.png")));
    }

    void drop_takesFirstLocalFileOnly()
    {
        PhotoParts parts(m_rig->draftStore);
        const QString text = writeFile(m_rig->dir(), QStringLiteral("notes.txt"), "hello");
        const QString image =
            writeFile(m_rig->dir(), QStringLiteral("photo.png"), pngBytes(10, 10, Qt::green));
        QMimeData textFirst;
        // The second file is a proper image, yet it must not be used in place of the first.
        textFirst.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(image)});
        // Accepted, but the first file is no image: nothing happens, nothing is said.
        QVERIFY(parts.photo.drop(&textFirst));
        // No signal tells that nothing happened, so the test gives a photo that must not appear a
        // fixed time to do so.
        QTest::qWait(200);
        QVERIFY(!parts.photo.image());
        QVERIFY(!parts.toast.message());

        QMimeData imageFirst;
        imageFirst.setUrls({QUrl::fromLocalFile(image), QUrl::fromLocalFile(text)});
        QVERIFY(parts.photo.drop(&imageFirst));
        QTRY_VERIFY(parts.photo.image().has_value());
        QCOMPARE(parts.photo.metadata()->originalFileName,
                 std::optional<QString>(QStringLiteral("photo.png")));
    }

    void drop_imageDataGetsFixedName()
    {
        PhotoParts parts(m_rig->draftStore);
        QMimeData data;
        // Raw image data comes without a file name, so a fixed one is used, with a .jpg ending
        // even though the data was PNG.
        data.setData(QStringLiteral("image/png"), pngBytes(8, 8, Qt::yellow));
        QVERIFY(parts.photo.drop(&data));
        QTRY_VERIFY(parts.photo.image().has_value());
        QCOMPARE(parts.photo.metadata()->originalFileName,
                 std::optional<QString>(QStringLiteral("拖入图片.jpg")));
        QMimeData plain;
        plain.setText(QStringLiteral("just text"));
        // Plain text is not taken, and the return value says so.
        QVERIFY(!parts.photo.drop(&plain));
    }

    void paste_textOnlyClipboard_returnsFalse()
    {
        PhotoParts parts(m_rig->draftStore);
        QMimeData text;
        text.setText(QStringLiteral("only text"));
        QVERIFY(!parts.photo.paste(&text));
        // A null pointer is treated like a clipboard without an image: nothing is attached and no
        // toast appears.
        QVERIFY(!parts.photo.paste(nullptr));
        QVERIFY(!parts.toast.message());
        QMimeData data;
        data.setData(QStringLiteral("image/png"), pngBytes(6, 6, Qt::cyan));
        QVERIFY(parts.photo.paste(&data));
        QTRY_VERIFY(parts.photo.image().has_value());
        // Only the beginning is compared, because the size of the JPEG follows the bracket.
        QVERIFY(parts.toast.message()->startsWith(QStringLiteral("已从剪贴板粘贴配图（")));
    }

    // Whatever the pasted data holds, the photo already attached stays unless a new one comes in,
    // and the toast says why none did.
    void paste_imageData_attachesOrSaysWhy_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes"); // empty: only Qt's image object is offered
        QTest::addColumn<QString>("toast");
        const QByteArray png = pngBytes(64, 48, Qt::red);
        // The GIF is 5 pixels wide, the photo attached before it 32 and the bare image object 3,
        // so the width at the end shows which one was used.
        QTest::newRow("GIF") << QStringLiteral("image/gif") << ImageBytes::gif(5, 4, Qt::green)
                             << QStringLiteral("已从剪贴板粘贴配图（");
        // The first 4000 bytes still hold the PNG header, so the format is recognised and the
        // failure comes from the missing rest.
        QTest::newRow("truncated PNG") << QStringLiteral("image/png")
                                       << ImageBytes::encoded(ImageBytes::speckled(80, 60), "PNG").left(4000)
                                       << QStringLiteral("⚠️ 图片不完整或已损坏");
        // 20000 by 10000 is 200 million pixels, twice the 100 million named in the message.
        QTest::newRow("over the pixel cap")
            << QStringLiteral("image/png") << ImageBytes::pngClaiming(20000, 10000)
            << QStringLiteral("⚠️ 图片超过 1 亿像素");
        // With no encoded bytes beside it, the image object is refused.
        QTest::newRow("image object alone")
            << QString() << QByteArray() << QStringLiteral("⚠️ 无法识别所选图片格式");
    }
    void paste_imageData_attachesOrSaysWhy()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, toast);
        PhotoParts parts(m_rig->draftStore);
        QMimeData first;
        first.setData(QStringLiteral("image/png"), pngBytes(32, 32, Qt::blue));
        QVERIFY(parts.photo.paste(&first));
        QTRY_VERIFY(parts.photo.image().has_value());

        QMimeData pasted;
        // Offered in every row. If it were used when the encoded bytes fail, the width would
        // become 3 and the last check would notice.
        QImage object(3, 3, QImage::Format_RGB32);
        object.fill(Qt::magenta);
        pasted.setImageData(object);
        if (!type.isEmpty())
            pasted.setData(type, bytes);
        QVERIFY(parts.photo.paste(&pasted));
        // The flag is already set when the call returns, so the wait below cannot succeed before
        // the work has begun.
        QVERIFY(parts.photo.isProcessingPhoto());
        QTRY_VERIFY(!parts.photo.isProcessingPhoto());
        QVERIFY2(parts.toast.message().value_or(QString()).startsWith(toast),
                 qPrintable(parts.toast.message().value_or(QString())));
        const bool attached = !toast.startsWith(QStringLiteral("⚠️"));
        // The expected toast decides the outcome: a warning means that the old photo, 32 pixels
        // wide, is still attached.
        QCOMPARE(parts.photo.metadata()->pixelWidth, attached ? 5 : 32);
    }

    void remove_deletesStoredPhoto()
    {
        PhotoParts parts(m_rig->draftStore);
        QMimeData data;
        data.setData(QStringLiteral("image/png"), pngBytes(8, 8, Qt::yellow));
        parts.photo.drop(&data);
        QTRY_VERIFY(parts.photo.image().has_value());
        parts.photo.remove();
        QVERIFY(!parts.photo.image() && !parts.photo.jpegData() && !parts.photo.metadata());
        // Checked without waiting, so the stored file must be gone by the time the removal
        // returns.
        QVERIFY(!QFile::exists(m_rig->dir() + QStringLiteral("/draft_photo.jpg")));
    }

    // The composer takes no photo while a delivery that resets it runs.
    void photoWhileSending_isRefused()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        // Trust has to be stored before the model is made, so that the phone counts as paired once
        // it appears.
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
        auto model = m_rig->makeModel();
        m_rig->showPhones({phone});
        QTRY_VERIFY(model->pairing()->isPhoneOnline());
        model->setText(QStringLiteral("x"));
        // Holding the reply keeps the delivery running while the photo is dropped.
        m_rig->sender.holdReplies = true;
        model->handleSendTapped();
        QMimeData data;
        data.setData(QStringLiteral("image/png"), pngBytes(8, 8, Qt::yellow));
        QVERIFY(!model->handleDroppedMimeData(&data));
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("正在发送，请稍候再添加配图")));
        // The delivery is allowed to end before the model goes out of scope, so no reply is left
        // hanging.
        m_rig->sender.release();
        QTRY_VERIFY(!model->delivery()->isSending());
    }
};

// Runs with a GUI application object, so a machine without a display needs an offscreen platform
// plugin.
QTEST_MAIN(PhotoAttachmentTest)
#include "PhotoAttachmentTest.moc"
