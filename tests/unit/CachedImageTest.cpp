/*
 * Stores an image under a text key in a cache file and checks what loading gives back: the same
 * image for the same key, and a null image for another key or for a file that is cut short,
 * foreign or absurd in size. Each test works in a temporary folder of its own, and the damage is
 * done to the file behind the cache's back.
 */
#include "platform/CachedImage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Unequal sides and values that vary with x and y make swapped dimensions or shifted rows visible;
// alpha falls from 200 to 80 across a row.
QImage sample()
{
    QImage image(7, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 30, y * 80, 90, 200 - x * 20));
    image.setDevicePixelRatio(2);
    return image;
}

} // namespace

class CachedImageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedImage_comesBackUnderItsKeyOnly()
    {
        QTemporaryDir folder;
        // The subfolder does not exist yet, so store() has to create it.
        const CachedImage cache(QStringLiteral("title.cache"), folder.filePath(QStringLiteral("deeper")));
        QVERIFY(cache.load(u"k"_s).isNull());
        cache.store(u"title\nfont 20\n#e0000000\n2"_s, sample());

        const QImage loaded = cache.load(u"title\nfont 20\n#e0000000\n2"_s);
        QCOMPARE(loaded, sample());
        QCOMPARE(loaded.devicePixelRatio(), 2.0);
        QVERIFY(cache.load(u"title\nfont 20\n#e0000000\n1"_s).isNull());
    }

    void brokenFile_readsAsNothing_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("empty") << 0 << QByteArray();
        QTest::newRow("cut in the header") << 6 << QByteArray();
        QTest::newRow("cut in the pixels") << -5 << QByteArray();
        QTest::newRow("another file") << 0 << QByteArray("\x89PNG\r\n\x1a\n not ours");
    }

    void brokenFile_readsAsNothing()
    {
        QFETCH(int, keep);
        QFETCH(QByteArray, tail);
        QTemporaryDir folder;
        const CachedImage cache(QStringLiteral("title.cache"), folder.path());
        cache.store(u"k"_s, sample());
        QFile file(cache.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // A keep of 6 leaves the first six bytes, while -5 cuts the last five.
        bytes = (keep >= 0 ? bytes.left(keep) : bytes.left(bytes.size() + keep)) + tail;
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QVERIFY(cache.load(u"k"_s).isNull());
    }

    void absurdSize_isRefusedBeforeAllocating()
    {
        QTemporaryDir folder;
        const CachedImage cache(QStringLiteral("title.cache"), folder.path());
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // At four bytes a pixel these sides would take 40 GB, yet only 16 bytes of data follow.
        // The key matches the one asked for, so a differing key cannot explain the refusal.
        out << quint32(0x544c5649) << quint32(1) << u"k"_s << qint32(100000) << qint32(100000) << 1.0
            << QByteArray(16, 'x');
        QFile file(cache.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(cache.load(u"k"_s).isNull());
    }
};

QTEST_GUILESS_MAIN(CachedImageTest)
#include "CachedImageTest.moc"
