/*
 * Drives the whole composer model with photos that come from the file picker, a drop or the
 * clipboard, and checks what ends up in the photo, the toast and the stored draft. Handing a photo
 * over returns before it is processed, so the tests poll for the image or its metadata first.
 * Cancelling, removing and refusing take effect at once and are checked without waiting. init()
 * gives each test its own rig, and the model a test makes is gone before the next rig replaces it.
 */
#include "support/ComposerTestRig.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Encodes a real PNG in memory. The fill matters because a new QImage has undefined pixels, and
// the buffer has to be open for writing before save() can use it.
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

// The QFile closes as it goes out of scope, which flushes it, so the content is on disk by the
// time a caller has the path.
QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Has to format sizes as the toast does: steps of 1000 and one decimal. In the C locale 1500 gives
// "1.5 kB", while 823 gives "823 bytes".
QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace

class ComposerPhotoWorkflowTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void pick_attachesAndSavesWithSizeOfTheJpeg()
    {
        auto model = m_rig->makeModel();
        const QString first = writeFile(m_rig->dir(), QStringLiteral("first.png"), pngBytes(64, 48, Qt::red));
        const QString second = writeFile(m_rig->dir(), QStringLiteral("second.png"), pngBytes(32, 32, Qt::blue));
        QString next = first;
        // Captures the variable by reference, so giving next another path is enough to change what
        // the same picker returns later.
        model->setPhotoFilePicker([&] { return std::optional<QString>(next); });
        model->pickPhoto();
        QTRY_VERIFY(model->photo()->metadata().has_value());
        QVERIFY(!model->photo()->isProcessingPhoto());
        const auto metadata = *model->photo()->metadata();
        QCOMPARE(metadata.originalFileName, std::optional<QString>(QStringLiteral("first.png")));
        // The size is that of the JPEG bytes the photo is kept as, not of the PNG file that was
        // picked.
        QCOMPARE(metadata.byteCount, model->photo()->jpegData()->size());
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("已添加配图（%1）").arg(sizeText(metadata.byteCount))));
        // Read as soon as the metadata appears, with no wait for a typing delay: attaching a photo
        // saves the draft by itself.
        QVERIFY(m_rig->draftStore.load()->photoData.has_value());

        // A second photo replaces the first, saved at once.
        next = second;
        model->pickPhoto();
        // Waits for the width to go from 64 to 32. Waiting for metadata to exist would pass at
        // once, as the first photo has already set it.
        QTRY_COMPARE(model->photo()->metadata()->pixelWidth, 32);
        QCOMPARE(m_rig->draftStore.load()->draft.photoMetadata->originalFileName,
                 std::optional<QString>(QStringLiteral("second.png")));
    }

    void pick_cancelledOrBroken_keepsCurrentPhoto()
    {
        auto model = m_rig->makeModel();
        model->setPhotoFilePicker([] { return std::optional<QString>(); });
        model->pickPhoto();
        // A cancelled dialog gives an empty optional and must stay silent, unlike the file below,
        // whose name promises a JPEG its content does not hold.
        QVERIFY(!model->toast()->message());
        const QString broken = writeFile(m_rig->dir(), QStringLiteral("broken.jpg"), "not an image at all");
        model->setPhotoFilePicker([&] { return std::optional<QString>(broken); });
        model->pickPhoto();
        QTRY_VERIFY(model->toast()->message().has_value());
        QVERIFY(model->toast()->message()->startsWith(QStringLiteral("⚠️ ")));
        QVERIFY(!model->photo()->image());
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
            // The link is called .png but leads to a device that never reaches an end, so reading
            // it through would not finish.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QStringLiteral("fifo")) {
            // Opening a FIFO for reading normally blocks until someone opens it for writing, and
            // nobody does here. mkfifo() takes a byte path, hence encodeName().
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte past the limit, so this also pins the boundary.
            QVERIFY(file.resize(PhotoProcessor::kMaxFileBytes + 1)); // sparse: costs no disk
        }
        auto model = m_rig->makeModel();
        QString next = path;
        model->setPhotoFilePicker([&] { return std::optional<QString>(next); });
        model->pickPhoto();
        // The time limit is part of the check: a worker stuck on the device or the FIFO would keep
        // isProcessingPhoto() true until it runs out.
        QTRY_VERIFY_WITH_TIMEOUT(!model->photo()->isProcessingPhoto(), 3000);
        QVERIFY2(model->toast()->message().value_or(QString()).startsWith(QStringLiteral("⚠️ 无法读取文件“hostile.png”：")),
                 qPrintable(model->toast()->message().value_or(QString())));
        QVERIFY(!model->photo()->image());

        // The same model has to take a good file afterwards, which it could not if the refused one
        // still occupied the processing.
        next = writeFile(m_rig->dir(), QStringLiteral("next.png"), pngBytes(32, 32, Qt::blue));
        model->pickPhoto();
        QTRY_VERIFY_WITH_TIMEOUT(model->photo()->metadata().has_value(), 3000);
        QCOMPARE(model->photo()->metadata()->originalFileName, std::optional<QString>(QStringLiteral("next.png")));
    }

    void drop_takesFirstLocalFileOnly()
    {
        auto model = m_rig->makeModel();
        const QString text = writeFile(m_rig->dir(), QStringLiteral("notes.txt"), "hello");
        const QString image = writeFile(m_rig->dir(), QStringLiteral("photo.png"), pngBytes(10, 10, Qt::green));
        QMimeData textFirst;
        textFirst.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(image)});
        // Accepted, but the first file is no image: nothing happens, nothing is said.
        QVERIFY(model->handleDroppedProviders(&textFirst));
        // A fixed wait, because there is no event to poll for when nothing is supposed to happen.
        // The image second in the list must not be used instead of the text file.
        QTest::qWait(200);
        QVERIFY(!model->photo()->image());
        QVERIFY(!model->toast()->message());

        QMimeData imageFirst;
        imageFirst.setUrls({QUrl::fromLocalFile(image), QUrl::fromLocalFile(text)});
        QVERIFY(model->handleDroppedProviders(&imageFirst));
        QTRY_VERIFY(model->photo()->image().has_value());
        QCOMPARE(model->photo()->metadata()->originalFileName, std::optional<QString>(QStringLiteral("photo.png")));
    }

    void drop_imageDataGetsFixedName()
    {
        auto model = m_rig->makeModel();
        QMimeData data;
        data.setData(QStringLiteral("image/png"), pngBytes(8, 8, Qt::yellow));
        QVERIFY(model->handleDroppedProviders(&data));
        QTRY_VERIFY(model->photo()->image().has_value());
        // Raw image data brings no file name, so a fixed one is used. It ends in .jpg although PNG
        // was dropped, in line with the JPEG bytes the photo is kept as.
        QCOMPARE(model->photo()->metadata()->originalFileName, std::optional<QString>(QStringLiteral("拖入图片.jpg")));
        QMimeData plain;
        plain.setText(QStringLiteral("just text"));
        QVERIFY(!model->handleDroppedProviders(&plain));
    }

    void paste_textOnlyClipboard_returnsFalse()
    {
        auto model = m_rig->makeModel();
        QMimeData text;
        text.setText(QStringLiteral("only text"));
        // False means the clipboard held no photo; a missing clipboard object gets the same
        // answer, and neither case shows a toast.
        QVERIFY(!model->pastePhotoFromClipboard(&text));
        QVERIFY(!model->pastePhotoFromClipboard(nullptr));
        QVERIFY(!model->toast()->message());
        QMimeData data;
        data.setData(QStringLiteral("image/png"), pngBytes(6, 6, Qt::cyan));
        QVERIFY(model->pastePhotoFromClipboard(&data));
        QTRY_VERIFY(model->photo()->image().has_value());
        QVERIFY(model->toast()->message()->startsWith(QStringLiteral("已从剪贴板粘贴配图（")));
    }

    void remove_deletesStoredPhoto()
    {
        auto model = m_rig->makeModel();
        QMimeData data;
        data.setData(QStringLiteral("image/png"), pngBytes(8, 8, Qt::yellow));
        model->handleDroppedProviders(&data);
        QTRY_VERIFY(model->photo()->image().has_value());
        model->removePhoto();
        // All three go together and at once; a leftover piece would leave a photo half attached.
        QVERIFY(!model->photo()->image() && !model->photo()->jpegData() && !model->photo()->metadata());
        QVERIFY(!QFile::exists(m_rig->dir() + QStringLiteral("/draft_photo.jpg")));
    }

    void photoWhileSending_isRefused()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        // The phone is trusted before the model is made and appears afterwards; the model has to
        // count it as online before a send can start.
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
        auto model = m_rig->makeModel();
        m_rig->showPhones({phone});
        QTRY_VERIFY(model->pairing()->isPhoneOnline());
        model->setText(QStringLiteral("x"));
        // Must be set before the tap, so the send stays unfinished while the photo is dropped.
        m_rig->sender.holdReplies = true;
        model->handleSendTapped();
        QMimeData data;
        data.setData(QStringLiteral("image/png"), pngBytes(8, 8, Qt::yellow));
        QVERIFY(!model->handleDroppedProviders(&data));
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral("正在发送，请稍候再添加配图")));
        // Lets the send finish, so the model is not destroyed in the middle of it.
        m_rig->sender.release();
        QTRY_VERIFY(!model->delivery()->isSending());
    }
};

// With Qt Gui linked this creates a GUI application, so a platform plugin is needed even on a
// machine without a display; the offscreen one will do.
QTEST_MAIN(ComposerPhotoWorkflowTest)
#include "ComposerPhotoWorkflowTest.moc"
