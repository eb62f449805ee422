/*
 * Builds pictures in memory or in a temporary directory, runs them through PhotoProcessor and
 * compares the resulting JPEG, preview and metadata, or the error, with expected values. ExifBlock
 * assembles raw EXIF data that withExif splices into an encoded JPEG, so dates, positions and
 * orientation can be given exactly, malformed ones included. markersOf then reads the output's
 * segments to prove that metadata is gone. Clipboard cases fill a QMimeData and go through
 * loadPasted, which joins picking a source to loading it. The slots share one temporary directory
 * and a time zone set before the first of them runs. Cases that need exiftool or ImageMagick are
 * skipped where those tools are missing.
 */
#include "services/PhotoProcessor.h"

#include "support/ImageBytes.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoroFuture>
#include <QCoroTask>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QUrl>

#include <cmath>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

using ImageBytes::be32;
using ImageBytes::crc32;
using ImageBytes::encoded;
using ImageBytes::gif;
using ImageBytes::pngClaiming;
using ImageBytes::speckled;

// Low byte first, whatever the host's byte order: 0x0112 becomes 12 01.
QByteArray le16(quint16 v)
{
    QByteArray bytes;
    bytes.append(char(v & 0xff)).append(char(v >> 8));
    return bytes;
}

// The low half goes first, so 0x8769 becomes 69 87 00 00.
QByteArray le32(quint32 v)
{
    return le16(quint16(v & 0xffff)) + le16(quint16(v >> 16));
}

// A little-endian TIFF structure with an IFD0 and, when they have entries, the EXIF and GPS IFDs:
// the EXIF block exactly as a test wants it, malformed entries included.
class ExifBlock
{
public:
    // The enumerators index m_entries, so a new IFD also needs a larger array there and its own
    // place in tiff().
    enum Ifd { Main, Exif, Gps };

    // The terminating NUL belongs to the value and is counted, as TIFF demands: "N" is stored with
    // a count of 2, and a 19-character date with a count of 20.
    ExifBlock &ascii(Ifd ifd, quint16 tag, QByteArray text)
    {
        text.append('\0');
        return add(ifd, {tag, 2, quint32(text.size()), text});
    }
    // Type 3 is a 16-bit value. The two missing bytes of its slot are filled in by tiff().
    ExifBlock &shortValue(Ifd ifd, quint16 tag, quint16 value) { return add(ifd, {tag, 3, 1, le16(value)}); }
    // Type 4 is a 32-bit value, which fills the slot of an entry exactly.
    ExifBlock &longValue(Ifd ifd, quint16 tag, quint32 value) { return add(ifd, {tag, 4, 1, le32(value)}); }
    // Rationals (type 5) or signed rationals (type 10), one per pair.
    ExifBlock &rationals(Ifd ifd, quint16 tag, const QList<std::pair<qint32, qint32>> &parts,
                         bool isSigned = false)
    {
        // Each pair takes eight bytes, numerator first. A negative numerator keeps its bit pattern
        // through the cast, so -335 is written as 0xFFFFFEB1 and reads back as -335 when the type
        // is 10.
        QByteArray value;
        for (const auto &[numerator, denominator] : parts)
            value += le32(quint32(numerator)) + le32(quint32(denominator));
        // The count is the number of fractions, not of bytes: degrees, minutes and seconds give 3
        // with 24 bytes of value.
        return add(ifd, {tag, quint16(isSigned ? 10 : 5), quint32(parts.size()), value});
    }

    // Lays the block out as header, IFD0, EXIF IFD, GPS IFD and then the values too long for their
    // entries. Positions are computed before anything is written, so the sizes assumed here must
    // match what writeIfd emits. It works on a copy of the main entries, so calling it twice
    // doesn't add the pointers twice.
    QByteArray tiff() const
    {
        QList<Entry> main = m_entries[Main];
        const QList<Entry> &exif = m_entries[Exif];
        const QList<Entry> &gps = m_entries[Gps];
        // An IFD is a two-byte entry count, twelve bytes per entry and a four-byte link to the
        // next IFD, hence 6 + 12n. An empty one isn't written and takes no room.
        const auto sizeOf = [](const QList<Entry> &ifd) {
            return ifd.isEmpty() ? 0 : 6 + 12 * ifd.size();
        };
        // The pointer entries go in before any offset is computed because they make IFD0 itself
        // longer. Their values stay empty until the offsets are known.
        if (!exif.isEmpty())
            main.append({0x8769, 4, 1, {}});
        if (!gps.isEmpty())
            main.append({0x8825, 4, 1, {}});
        // The 8 is the TIFF header. With a date in IFD0, one EXIF entry and four GPS entries, IFD0
        // has three entries counting the two pointers, so exifAt is 8 + 6 + 36 = 50, gpsAt is 50 +
        // 18 = 68 and dataAt is 68 + 54 = 122.
        const quint32 exifAt = 8 + 6 + 12 * main.size();
        const quint32 gpsAt = exifAt + sizeOf(exif);
        const quint32 dataAt = gpsAt + sizeOf(gps);
        // Entries are recognised by tag number, so 0x8769 and 0x8825 are reserved for the
        // pointers: a value a test gave them in the main IFD would be overwritten here.
        for (Entry &entry : main) {
            if (entry.tag == 0x8769)
                entry.value = le32(exifAt);
            if (entry.tag == 0x8825)
                entry.value = le32(gpsAt);
        }

        // "II" announces little-endian numbers, 42 is the TIFF signature and 8 says that IFD0
        // follows the header at once.
        QByteArray out = "II" + le16(42) + le32(8);
        QByteArray data;
        const auto writeIfd = [&](QList<Entry> ifd) {
            // TIFF wants the entries of an IFD in ascending tag order, while tests add them in any
            // order. The list is taken by value, so sorting leaves m_entries alone.
            std::sort(ifd.begin(), ifd.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
            out += le16(quint16(ifd.size()));
            for (const Entry &entry : ifd) {
                out += le16(entry.tag) + le16(entry.type) + le32(entry.count);
                // A value of up to four bytes sits in the entry itself, left-aligned and
                // zero-filled: orientation 6 becomes 06 00 00 00. A longer one goes to the data
                // area and the entry holds its offset.
                if (entry.value.size() <= 4) {
                    out += entry.value.leftJustified(4, '\0');
                } else {
                    // The offset must be taken before the value is appended, since it is the
                    // data's size so far that tells where this value will begin. The three IFDs
                    // share one data area.
                    out += le32(dataAt + quint32(data.size()));
                    data += entry.value;
                    // TIFF offsets have to be even. A 20-byte date needs no filler, but one with a
                    // trailing space is 21 bytes with its NUL and gets one, which the entry's
                    // count doesn't include.
                    if (data.size() % 2)
                        data += '\0';
                }
            }
            // A zero link ends the chain. The EXIF and GPS IFDs are reached through their pointer
            // entries, not from here.
            out += le32(0);
        };
        // This order must match the one in which exifAt and gpsAt were computed, or the pointers
        // would lead into the wrong IFD.
        writeIfd(main);
        if (!exif.isEmpty())
            writeIfd(exif);
        if (!gps.isEmpty())
            writeIfd(gps);
        // At this point out is exactly dataAt bytes long, which is what makes the offsets written
        // above correct.
        return out + data;
    }

private:
    // One IFD entry before layout. The value holds little-endian bytes, and nothing checks them
    // against type or count, nor the type against what the tag calls for.
    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 count;
        QByteArray value;
    };
    // Entries are appended as they come, so a tag added twice appears twice. Returning the block
    // lets calls be chained on a temporary.
    ExifBlock &add(Ifd ifd, const Entry &entry)
    {
        m_entries[ifd].append(entry);
        return *this;
    }
    // One list per Ifd enumerator, in the order the entries were added.
    QList<Entry> m_entries[3];
};

// These four belong to the main and EXIF IFDs. The IFD is chosen separately at each call, so a tag
// has to be paired with the right one by hand.
constexpr quint16 kTagOrientation = 0x0112;
constexpr quint16 kTagDateTime = 0x0132;
constexpr quint16 kTagDateTimeOriginal = 0x9003;
constexpr quint16 kTagDateTimeDigitized = 0x9004;
// GPS tags are numbered within their own IFD, which is why they are so small. They mean latitude
// and longitude only when added with ExifBlock::Gps.
constexpr quint16 kTagLatitudeRef = 1;
constexpr quint16 kTagLatitude = 2;
constexpr quint16 kTagLongitudeRef = 3;
constexpr quint16 kTagLongitude = 4;

// The three channels lie far apart, so a result with red and blue swapped would miss any tolerance
// used with it here.
const QColor kFill(90, 140, 200);

// The format has no alpha channel, so transparency never plays a part in tests that use it.
QImage filled(int width, int height, QColor colour = kFill)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// The JPEG with an EXIF block as its first segment.
QByteArray withExif(const QByteArray &jpeg, const QByteArray &tiff)
{
    // The length is given because the literal contains NULs and would otherwise end after "Exif".
    // Offsets inside the TIFF block count from behind these six bytes.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment's length covers its own two bytes but not the marker, and is stored high byte
    // first. It has 16 bits, so the payload may be at most 65533 bytes.
    const quint16 length = quint16(payload.size() + 2);
    const QByteArray segment = QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + payload;
    // The first two bytes are the start-of-image marker, which must stay in front. The rest of the
    // file follows the new segment unchanged.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray jpegWithExif(const ExifBlock &block)
{
    return withExif(encoded(filled(32, 24), "JPEG"), block.tiff());
}

// The markers of a JPEG up to its first scan.
QList<quint8> markersOf(const QByteArray &jpeg)
{
    // Walks from segment to segment by their lengths, starting behind the two-byte start-of-image
    // marker. It ends early when fewer than four bytes remain or when no 0xff stands where a
    // marker is due.
    QList<quint8> markers;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xff) {
        const quint8 marker = quint8(jpeg[at + 1]);
        markers.append(marker);
        // 0xda starts the scan. Compressed picture data follows it, which can't be walked by
        // segment lengths.
        if (marker == 0xda)
            break;
        // The length counts its own two bytes but not the marker's two, so a segment of length 16
        // is followed by the next marker 18 bytes on.
        at += 2 + ((quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]));
    }
    return markers;
}

// The PNG with one more chunk right after its header chunk.
QByteArray pngWithChunk(const QByteArray &png, const QByteArray &type, const QByteArray &data)
{
    // A PNG chunk's checksum covers its type and data but not its length. The 33 bytes kept in
    // front are the 8-byte signature and the header chunk: 4 for length, 4 for type, 13 of data
    // and 4 of checksum.
    const QByteArray body = type + data;
    return png.left(33) + be32(quint32(data.size())) + body + be32(crc32(body)) + png.mid(33);
}

// Each channel may be off by the tolerance, inclusive, which leaves room for JPEG losses. Alpha
// isn't compared.
bool closeTo(QRgb pixel, QColor expected, int tolerance)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

QString describe(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Runs a fixture tool; an empty result means it is not installed.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// Gives the program a minute. A program that can't be started, runs over the minute, crashes or
// exits with a code other than zero counts as a failure alike.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A file that can't be opened reads as empty. The processor refuses empty input, so the calling
// test still fails at its check for a photo.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The zone is named rather than local, so the expected moment doesn't depend on initTestCase
// having taken effect, and a processor that read the date as UTC would be eight hours off.
QDateTime shanghai(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Asia/Shanghai"));
}

// A paste as the composer takes it: what the clipboard offers, loaded; nothing when it offers none.
std::expected<std::optional<ProcessedPhoto>, PhotoLoadError> loadPasted(const QMimeData *mimeData)
{
    const std::optional<PhotoSource> source = PhotoProcessor::imageSourceFromMimeData(mimeData);
    // An empty optional inside a successful result keeps "no picture offered" apart from "a
    // picture that failed to load".
    if (!source)
        return std::optional<ProcessedPhoto>();
    auto result = PhotoProcessor::load(*source);
    if (!result)
        return std::unexpected(result.error());
    return std::optional<ProcessedPhoto>(std::move(*result));
}

// Mime data that notes every type asked of it. Asking for the toolkit's image object would make Qt
// decode the picture in the composer, as it does for a clipboard of another program.
class WatchedMimeData : public QMimeData
{
public:
    // Mutable because Qt asks for data through a const method.
    mutable QStringList asked;

protected:
    // Qt routes its data lookups through this method, so noting the type here catches indirect
    // requests too. The answer itself is left to QMimeData.
    QVariant retrieveData(const QString &type, QMetaType metaType) const override
    {
        asked.append(type);
        return QMimeData::retrieveData(type, metaType);
    }
};

// The same text is paired with Case::InvalidImageData in process_refusesWhatIsNoImage.
const QString kUnrecognised = QStringLiteral("无法识别所选图片格式");

} // namespace

// Qt Test calls initTestCase first and then the other private slots in the order they are
// declared. A slot whose name ends in _data supplies the rows for the slot of the same name
// without it, which then runs once per row.
class PhotoProcessorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // EXIF dates are local time; a zone away from UTC shows that they are read as such.
        qputenv("TZ", "Asia/Shanghai");
        // Changing the environment isn't enough by itself: tzset makes the C library take up the
        // new zone. It has to happen before any test converts a date.
        tzset();
        // A failure here stops the whole run, since the later slots build their paths from this
        // directory.
        QVERIFY(m_dir.isValid());
    }

    // The longer side is limited to 2048 and the other follows in proportion: 4032 × 3024 becomes
    // 2048 × 1536, and 4096 × 1024 becomes 2048 × 512. A picture at or below the limit keeps its
    // size and is never enlarged.
    void process_scalesDownOnlyAndKeepsAspect_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("12 MP landscape JPEG") << encoded(filled(4032, 3024), "JPEG") << QSize(2048, 1536);
        QTest::newRow("12 MP portrait JPEG") << encoded(filled(3024, 4032), "JPEG") << QSize(1536, 2048);
        QTest::newRow("small JPEG stays") << encoded(filled(800, 600), "JPEG") << QSize(800, 600);
        QTest::newRow("exactly the limit") << encoded(filled(2048, 900), "JPEG") << QSize(2048, 900);
        QTest::newRow("wide PNG") << encoded(filled(4096, 1024), "PNG") << QSize(2048, 512);
    }
    void process_scalesDownOnlyAndKeepsAspect()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, expected);
        const auto photo = PhotoProcessor::process(bytes, QStringLiteral("a.jpg"));
        QVERIFY(photo);
        // Size is reported in three places, the metadata, the preview and the JPEG itself, and
        // they must agree.
        QCOMPARE(QSize(int(photo->metadata.pixelWidth), int(photo->metadata.pixelHeight)), expected);
        QCOMPARE(photo->previewImage.size(), expected);
        QCOMPARE(QImage::fromData(photo->jpegData, "JPEG").size(), expected);
        // The count is that of the compressed output, not of the bytes handed in.
        QCOMPARE(photo->metadata.byteCount, photo->jpegData.size());
        // The preview is the whole bitmap, every row of it, not just the JPEG's size.
        for (int y = 0; y < expected.height(); y += 37) {
            // Steps of 53 and 37 spread samples over the whole bitmap without reading millions of
            // pixels. A preview with missing or shifted rows would show up as a wrong colour, and
            // the message says where.
            for (int x = 0; x < expected.width(); x += 53)
                QVERIFY2(closeTo(photo->previewImage.pixel(x, y), kFill, 3),
                         qPrintable(QStringLiteral("(%1, %2) is %3")
                                        .arg(x)
                                        .arg(y)
                                        .arg(describe(photo->previewImage.pixel(x, y)))));
        }
        // The steps above needn't land on the last row and column. At 2048 × 1536 they end at x
        // 2014 and y 1517, so the far corner gets its own check.
        QVERIFY(closeTo(photo->previewImage.pixel(expected.width() - 1, expected.height() - 1), kFill, 3));
        QCOMPARE(photo->metadata.originalFileName, QStringLiteral("a.jpg"));
    }

    // EXIF orientation 6 asks for a quarter turn clockwise, which brings the stored left edge to
    // the top, so red ends up above blue. Orientation 8 turns the other way and puts blue on top.
    void process_appliesOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        // Stored landscape: left half red, right half blue.
        QTest::newRow("6: turn clockwise") << 6 << QColor(Qt::red) << QColor(Qt::blue);
        QTest::newRow("8: turn anticlockwise") << 8 << QColor(Qt::blue) << QColor(Qt::red);
    }
    void process_appliesOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        QImage sideways = filled(120, 80, Qt::red);
        // The start colour is red, so painting columns 60 to 119 leaves two halves that meet at x
        // = 60.
        for (int y = 0; y < 80; ++y)
            for (int x = 60; x < 120; ++x)
                sideways.setPixelColor(x, y, Qt::blue);
        const QByteArray bytes =
            withExif(encoded(sideways, "JPEG"),
                     ExifBlock().shortValue(ExifBlock::Main, kTagOrientation, quint16(orientation)).tiff());

        const auto photo = PhotoProcessor::process(bytes, std::nullopt);
        QVERIFY(photo);
        // The stored 120 × 80 must be reported as 80 × 120, the size after turning.
        QCOMPARE(photo->metadata.pixelWidth, 80);
        QCOMPARE(photo->metadata.pixelHeight, 120);
        const QImage upright = QImage::fromData(photo->jpegData, "JPEG");
        // Rows 20 and 100 lie well inside the two halves, which meet at row 60. JPEG smears colour
        // at such an edge, and pure red and blue lose some accuracy, hence the wide tolerance.
        QVERIFY2(closeTo(upright.pixel(40, 20), top, 24), qPrintable(describe(upright.pixel(40, 20))));
        QVERIFY2(closeTo(upright.pixel(40, 100), bottom, 24), qPrintable(describe(upright.pixel(40, 100))));
        QVERIFY(closeTo(photo->previewImage.pixel(40, 20), top, 24));
        // Turned in the pixels, so no orientation tag may remain to turn it again.
        QVERIFY(!markersOf(photo->jpegData).contains(0xe1));
    }

    // Both containers carry the colour profile in a different way, PNG in a chunk and JPEG in a
    // segment, so both are covered.
    void process_convertsWideGamutToSrgb_data()
    {
        QTest::addColumn<QColorSpace>("space");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("Display P3 PNG") << QColorSpace(QColorSpace::DisplayP3) << QByteArray("PNG");
        QTest::newRow("Display P3 JPEG") << QColorSpace(QColorSpace::DisplayP3) << QByteArray("JPEG");
        QTest::newRow("Adobe RGB PNG") << QColorSpace(QColorSpace::AdobeRgb) << QByteArray("PNG");
    }
    void process_convertsWideGamutToSrgb()
    {
        QFETCH(QColorSpace, space);
        QFETCH(QByteArray, format);
        const QColor colour(200, 60, 40);
        QImage image = filled(64, 64, colour);
        // This labels the pixels without changing them. It must come before the conversion,
        // because Qt converts nothing in an image that has no colour space.
        image.setColorSpace(QColorSpace::SRgb);
        image.convertToColorSpace(space);
        // Same look, other numbers: without the conversion the profile-less output would be off.
        QVERIFY(!closeTo(image.pixel(1, 1), colour, 8));

        const auto photo = PhotoProcessor::process(encoded(image, format.constData()), std::nullopt);
        QVERIFY(photo);
        const QImage output = QImage::fromData(photo->jpegData, "JPEG");
        // The output has no profile, so its plain numbers must be the sRGB ones. The tolerance of
        // 4 is tighter than the gap of more than 8 checked above, so pixels left in the wide space
        // would not pass.
        QVERIFY2(closeTo(output.pixel(32, 32), colour, 4), qPrintable(describe(output.pixel(32, 32))));
        QVERIFY(closeTo(photo->previewImage.pixel(32, 32), colour, 4));
        // 0xe2 is the APP2 segment, where JPEG keeps ICC profiles.
        QVERIFY(!markersOf(photo->jpegData).contains(0xe2)); // no ICC profile left
    }

    void process_outputIsBaselineJpegWithoutMetadata()
    {
        const QByteArray source =
            jpegWithExif(ExifBlock()
                             .ascii(ExifBlock::Main, kTagDateTime, "2020:01:02 03:04:05")
                             .ascii(ExifBlock::Exif, kTagDateTimeOriginal, "2020:01:02 03:04:05")
                             .ascii(ExifBlock::Gps, kTagLatitudeRef, "N")
                             .rationals(ExifBlock::Gps, kTagLatitude, {{48, 1}, {51, 1}, {0, 1}})
                             .ascii(ExifBlock::Gps, kTagLongitudeRef, "E")
                             .rationals(ExifBlock::Gps, kTagLongitude, {{2, 1}, {21, 1}, {0, 1}}));
        const auto photo = PhotoProcessor::process(source, std::nullopt);
        QVERIFY(photo);
        // Shows that the position was readable in the source. Without this, a malformed EXIF block
        // would let the checks for its absence pass for nothing.
        QVERIFY(photo->metadata.latitude);
        const QList<quint8> markers = markersOf(photo->jpegData);
        // 0xc0 is the frame header of a baseline JPEG and 0xc2 that of a progressive one. Either
        // stands before the first scan, so markersOf sees it.
        QVERIFY2(markers.contains(0xc0), "not a baseline JPEG");
        QVERIFY(!markers.contains(0xc2));
        // 0xe0 stays allowed, as it is the APP0 segment of the ordinary JFIF header.
        for (quint8 marker : markers) {
            // APP1 to APP15 hold EXIF, XMP, ICC and the like; COM a comment.
            QVERIFY2(!(marker >= 0xe1 && marker <= 0xef) && marker != 0xfe,
                     qPrintable(QStringLiteral("metadata segment 0x%1").arg(marker, 2, 16)));
        }
        // Searches all the bytes, including those from the first scan on, which markersOf doesn't
        // reach.
        QVERIFY(!photo->jpegData.contains("Exif"));
    }

    void process_leavesNoLocationFromRealTools()
    {
        const QString exiftool = tool(QStringLiteral("exiftool"));
        if (exiftool.isEmpty())
            QSKIP("exiftool is not installed (libimage-exiftool-perl)");
        const QString path = m_dir.filePath(QStringLiteral("located.jpg"));
        QVERIFY(filled(320, 240).save(path, "JPEG"));
        // The position is written both as EXIF and as XMP, with an IPTC city and a comment beside
        // them, so that four separate kinds of metadata have to disappear. The -overwrite_original
        // option keeps exiftool from leaving a backup copy in the directory.
        QVERIFY(run(exiftool, {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                               QStringLiteral("-GPSLatitude=35.6586"), QStringLiteral("-GPSLatitudeRef=N"),
                               QStringLiteral("-GPSLongitude=139.7454"), QStringLiteral("-GPSLongitudeRef=E"),
                               QStringLiteral("-XMP:GPSLatitude=35.6586 N"),
                               QStringLiteral("-XMP:GPSLongitude=139.7454 E"),
                               QStringLiteral("-IPTC:City=Tokyo"), QStringLiteral("-Comment=secret"), path}));

        const auto photo = PhotoProcessor::process(readFile(path), std::nullopt);
        QVERIFY(photo);
        // The value is tested for presence before it is read. The tolerance allows for the
        // rounding of a decimal degree stored as fractions.
        QVERIFY(photo->metadata.latitude && std::abs(*photo->metadata.latitude - 35.6586) < 1e-3);
        const QString outPath = m_dir.filePath(QStringLiteral("out.jpg"));
        QFile out(outPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(photo->jpegData);
        // Closing flushes the data, which must be on disk before exiftool opens the file.
        out.close();
        QProcess reader;
        // exiftool prints a line for each tag it finds in the groups asked for, so empty output
        // means that none was left.
        reader.start(exiftool,
                     {QStringLiteral("-s"), QStringLiteral("-G"), QStringLiteral("-EXIF:all"),
                      QStringLiteral("-XMP:all"), QStringLiteral("-IPTC:all"), QStringLiteral("-GPS:all"),
                      QStringLiteral("-ICC_Profile:all"), QStringLiteral("-Comment"), outPath});
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), QString());
    }

    // A text under DateTimeOriginal wins, and DateTimeDigitized is used when there is no such
    // text. If the chosen one doesn't parse, the TIFF date is tried next, never the other EXIF
    // date. The rows give competing dates different years, so the result shows which one was
    // taken.
    void process_readsCaptureDateByFallbacks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDateTime>("expected"); // invalid: no date
        const auto original = [](ExifBlock &b, const char *t) -> ExifBlock & {
            return b.ascii(ExifBlock::Exif, kTagDateTimeOriginal, t);
        };
        const auto digitized = [](ExifBlock &b, const char *t) -> ExifBlock & {
            return b.ascii(ExifBlock::Exif, kTagDateTimeDigitized, t);
        };
        const auto tiffDate = [](ExifBlock &b, const char *t) -> ExifBlock & {
            return b.ascii(ExifBlock::Main, kTagDateTime, t);
        };
        {
            ExifBlock b;
            original(b, "2021:05:06 07:08:09");
            digitized(b, "2022:01:01 00:00:00");
            tiffDate(b, "2023:01:01 00:00:00");
            QTest::newRow("original first") << jpegWithExif(b) << shanghai(2021, 5, 6, 7, 8, 9);
        }
        {
            ExifBlock b;
            digitized(b, "2022:02:03 04:05:06");
            tiffDate(b, "2023:01:01 00:00:00");
            QTest::newRow("digitised without original") << jpegWithExif(b) << shanghai(2022, 2, 3, 4, 5, 6);
        }
        {
            ExifBlock b;
            original(b, "yesterday");
            digitized(b, "2022:02:03 04:05:06");
            tiffDate(b, "2023:07:08 09:10:11");
            QTest::newRow("bad original falls to TIFF, not digitised")
                << jpegWithExif(b) << shanghai(2023, 7, 8, 9, 10, 11);
        }
        {
            ExifBlock b;
            // The extra space makes the text 20 characters long instead of 19. The digitised date
            // is valid but must not be used, because the original was present as a text.
            original(b, "2021:05:06 07:08:09 ");
            digitized(b, "2022:02:03 04:05:06");
            QTest::newRow("trailing text does not parse, no TIFF date") << jpegWithExif(b) << QDateTime();
        }
        {
            ExifBlock b;
            // The tag is there but holds a number. That counts as absent, so the digitised date
            // steps in, unlike for a text that can't be parsed.
            b.longValue(ExifBlock::Exif, kTagDateTimeOriginal, 20210506);
            digitized(b, "2022:02:03 04:05:06");
            QTest::newRow("original not a text") << jpegWithExif(b) << shanghai(2022, 2, 3, 4, 5, 6);
        }
        {
            ExifBlock b;
            tiffDate(b, "2019:12:31 23:59:59");
            QTest::newRow("TIFF date alone") << jpegWithExif(b) << shanghai(2019, 12, 31, 23, 59, 59);
        }
        {
            ExifBlock b;
            // Month and day zero form no valid date, so the field must stay empty rather than hold
            // some default.
            original(b, "0000:00:00 00:00:00");
            QTest::newRow("blank camera clock") << jpegWithExif(b) << QDateTime();
        }
        QTest::newRow("no EXIF at all") << encoded(filled(16, 16), "JPEG") << QDateTime();
    }
    void process_readsCaptureDateByFallbacks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QDateTime, expected);
        const auto photo = PhotoProcessor::process(bytes, std::nullopt);
        QVERIFY(photo);
        if (!expected.isValid()) {
            QVERIFY2(!photo->metadata.captureDate,
                     qPrintable(photo->metadata.captureDate->toString(Qt::ISODate)));
            // Returning here keeps the lines below from reading an optional that is expected to be
            // empty.
            return;
        }
        QVERIFY(photo->metadata.captureDate);
        QCOMPARE(*photo->metadata.captureDate, expected);
    }

    // The number gives only the size and the reference letter alone the sign. S makes a latitude
    // negative and W a longitude, in either case of letter. Anything else, a missing reference
    // included, gives a positive value, so -335/10 with N reads as 33.5.
    void process_readsPositionBySignRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariant>("latitude"); // null: absent
        QTest::addColumn<QVariant>("longitude");
        // A single fraction for the whole angle, 335/10 = 33.5 degrees, with neither minutes nor
        // seconds. Readers that insist on three parts would drop it.
        const QList<std::pair<qint32, qint32>> lat335{{335, 10}};
        const QList<std::pair<qint32, qint32>> lon1512{{1512, 10}};
        QTest::newRow("lower-case s") << jpegWithExif(ExifBlock()
                                                          .ascii(ExifBlock::Gps, kTagLatitudeRef, "s")
                                                          .rationals(ExifBlock::Gps, kTagLatitude, lat335))
                                      << QVariant(-33.5) << QVariant();
        QTest::newRow("negative with N")
            << jpegWithExif(ExifBlock()
                                .ascii(ExifBlock::Gps, kTagLatitudeRef, "N")
                                .rationals(ExifBlock::Gps, kTagLatitude, {{-335, 10}}, true))
            << QVariant(33.5) << QVariant();
        QTest::newRow("negative without reference")
            << jpegWithExif(ExifBlock().rationals(ExifBlock::Gps, kTagLatitude, {{-335, 10}}, true))
            << QVariant(33.5) << QVariant();
        QTest::newRow("W and w") << jpegWithExif(ExifBlock()
                                                     .ascii(ExifBlock::Gps, kTagLongitudeRef, "w")
                                                     .rationals(ExifBlock::Gps, kTagLongitude, lon1512))
                                 << QVariant() << QVariant(-151.2);
        QTest::newRow("E stays positive")
            << jpegWithExif(ExifBlock()
                                .ascii(ExifBlock::Gps, kTagLongitudeRef, "E")
                                .rationals(ExifBlock::Gps, kTagLongitude, lon1512))
            << QVariant() << QVariant(151.2);
        QTest::newRow("S on the longitude means nothing")
            << jpegWithExif(ExifBlock()
                                .ascii(ExifBlock::Gps, kTagLongitudeRef, "S")
                                .rationals(ExifBlock::Gps, kTagLongitude, lon1512))
            << QVariant() << QVariant(151.2);
        // Minutes count as sixtieths and seconds as 3600ths: 33 + 51/60 + 35.82/3600 is 33.85995,
        // made negative by the S.
        QTest::newRow("degrees minutes seconds")
            << jpegWithExif(ExifBlock()
                                .ascii(ExifBlock::Gps, kTagLatitudeRef, "S")
                                .rationals(ExifBlock::Gps, kTagLatitude, {{33, 1}, {51, 1}, {3582, 100}})
                                .ascii(ExifBlock::Gps, kTagLongitudeRef, "E")
                                .rationals(ExifBlock::Gps, kTagLongitude, {{151, 1}, {12, 1}, {3624, 100}}))
            << QVariant(-(33 + 51 / 60.0 + 35.82 / 3600)) << QVariant(151 + 12 / 60.0 + 36.24 / 3600);
        // A latitude that can't be used must not take the longitude down with it: the two are read
        // independently.
        QTest::newRow("latitude as text is no number")
            << jpegWithExif(ExifBlock()
                                .ascii(ExifBlock::Gps, kTagLatitude, "33.5")
                                .ascii(ExifBlock::Gps, kTagLongitudeRef, "W")
                                .rationals(ExifBlock::Gps, kTagLongitude, lon1512))
            << QVariant() << QVariant(-151.2);
        // A fraction over zero has no value, so the position is absent rather than infinite or
        // zero.
        QTest::newRow("zero denominator")
            << jpegWithExif(ExifBlock().rationals(ExifBlock::Gps, kTagLatitude, {{33, 0}})) << QVariant()
            << QVariant();
        QTest::newRow("reference without number")
            << jpegWithExif(ExifBlock().ascii(ExifBlock::Gps, kTagLatitudeRef, "S")) << QVariant()
            << QVariant();
    }
    void process_readsPositionBySignRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QVariant, latitude);
        QFETCH(QVariant, longitude);
        const auto photo = PhotoProcessor::process(bytes, std::nullopt);
        QVERIFY(photo);
        // A null QVariant stands for "must be absent", which is different from an expected value
        // of 0. Numbers only need to agree to 1e-9, since fractions such as 35.82/3600 have no
        // exact binary form.
        const auto check = [](const std::optional<double> &actual, const QVariant &expected) {
            if (expected.isNull())
                return !actual.has_value();
            return actual.has_value() && std::abs(*actual - expected.toDouble()) < 1e-9;
        };
        // A missing value is shown as nan in the message, so a failure tells absent from wrong.
        QVERIFY2(check(photo->metadata.latitude, latitude),
                 qPrintable(QStringLiteral("latitude %1").arg(photo->metadata.latitude.value_or(NAN))));
        QVERIFY2(check(photo->metadata.longitude, longitude),
                 qPrintable(QStringLiteral("longitude %1").arg(photo->metadata.longitude.value_or(NAN))));
    }

    // Every container keeps EXIF in its own place; exiftool puts it where cameras and phones do.
    void process_readsMetadataOfEveryFormat_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("JPEG") << QStringLiteral("jpg");
        QTest::newRow("PNG") << QStringLiteral("png");
        QTest::newRow("TIFF") << QStringLiteral("tif");
        QTest::newRow("WebP") << QStringLiteral("webp");
        QTest::newRow("HEIC") << QStringLiteral("heic");
    }
    void process_readsMetadataOfEveryFormat()
    {
        QFETCH(QString, extension);
        const QString convert = tool(QStringLiteral("convert"));
        const QString exiftool = tool(QStringLiteral("exiftool"));
        if (convert.isEmpty() || exiftool.isEmpty())
            QSKIP("needs ImageMagick's convert and exiftool (imagemagick, libimage-exiftool-perl)");
        const QString path = m_dir.filePath(QStringLiteral("meta.") + extension);
        // Clears the path first, so a picture found there afterwards can only come from this call
        // of convert.
        QFile::remove(path);
        // Support for writing WebP or HEIC depends on how ImageMagick was built. QSKIP gives up
        // the current row only, and the other formats still run.
        if (!run(convert, {QStringLiteral("-size"), QStringLiteral("300x200"),
                           QStringLiteral("gradient:red-blue"), path}))
            QSKIP(qPrintable(QStringLiteral("convert cannot write %1 here").arg(extension)));
        // Unlike a failing convert, a failure here fails the test, because exiftool is known to be
        // present and the picture was just written.
        QVERIFY(run(exiftool,
                    {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                     QStringLiteral("-DateTimeOriginal=2024:03:04 05:06:07"),
                     QStringLiteral("-GPSLatitude=12.25"), QStringLiteral("-GPSLatitudeRef=S"),
                     QStringLiteral("-GPSLongitude=45.5"), QStringLiteral("-GPSLongitudeRef=W"), path}));

        const auto photo = PhotoProcessor::process(readFile(path), QStringLiteral("meta.") + extension);
        QVERIFY(photo);
        QCOMPARE(QSize(int(photo->metadata.pixelWidth), int(photo->metadata.pixelHeight)), QSize(300, 200));
        QVERIFY(!QImage::fromData(photo->jpegData, "JPEG").isNull());
        QVERIFY(photo->metadata.captureDate);
        QCOMPARE(*photo->metadata.captureDate, shanghai(2024, 3, 4, 5, 6, 7));
        // South and west are negative, so the position is expected at -12.25 and -45.5. Adding the
        // positive number brings the difference to zero.
        QVERIFY(photo->metadata.latitude && std::abs(*photo->metadata.latitude + 12.25) < 1e-6);
        QVERIFY(photo->metadata.longitude && std::abs(*photo->metadata.longitude + 45.5) < 1e-6);
    }

    void process_downscalesHeic()
    {
        const QString convert = tool(QStringLiteral("convert"));
        if (convert.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        const QString path = m_dir.filePath(QStringLiteral("big.heic"));
        if (!run(convert,
                 {QStringLiteral("-size"), QStringLiteral("2560x1440"), QStringLiteral("gradient:red-blue"),
                  QStringLiteral("-quality"), QStringLiteral("50"), path}))
            QSKIP("convert cannot write HEIC here (libheif without an encoder)");
        // The name given differs from the file's own name on disk. It must come back as passed in,
        // extension included, although the output is a JPEG.
        const auto photo = PhotoProcessor::process(readFile(path), QStringLiteral("IMG_0001.HEIC"));
        QVERIFY(photo);
        // 2048 / 2560 is 0.8, and 0.8 × 1440 is 1152.
        QCOMPARE(photo->previewImage.size(), QSize(2048, 1152));
        QCOMPARE(QImage::fromData(photo->jpegData, "JPEG").size(), QSize(2048, 1152));
        QCOMPARE(photo->metadata.originalFileName, QStringLiteral("IMG_0001.HEIC"));
    }

    void process_brokenColourProfile_keepsThePhoto()
    {
        // A real profile whose tags hold noise: no transform can be built from it, but the pixels
        // are still good.
        QByteArray icc = QColorSpace(QColorSpace::SRgb).iccProfile();
        // An ICC profile begins with a 128-byte header, followed by the number of tags as a
        // big-endian 32-bit value.
        const quint32 tagCount = quint32(quint8(icc[128]) << 24 | quint8(icc[129]) << 16 |
                                         quint8(icc[130]) << 8 | quint8(icc[131]));
        // The tag table has twelve bytes per tag, so with 9 tags the data would begin at 132 + 108
        // = 240. Header and table are left intact, which keeps the profile recognisable as one.
        const qsizetype tagData = 132 + 12 * tagCount;
        for (qsizetype i = tagData; i < icc.size(); ++i)
            icc[i] = char(0xa5);
        // qCompress puts a four-byte length of its own before the zlib stream. PNG expects the
        // bare stream, so those bytes are cut off.
        const QByteArray profile = qCompress(icc).mid(4);
        // An iCCP chunk holds a name, a NUL, one byte for the compression method, here 0, and the
        // compressed profile. The explicit 8 covers the six letters of the name and both zero
        // bytes. The chunk must stand before the picture data, as pngWithChunk places it.
        const QByteArray png =
            pngWithChunk(encoded(filled(64, 48), "PNG"), "iCCP", QByteArray("broken\0\0", 8) + profile);
        const auto photo = PhotoProcessor::process(png, std::nullopt);
        QVERIFY(photo);
        QCOMPARE(photo->previewImage.size(), QSize(64, 48));
        QVERIFY(closeTo(photo->previewImage.pixel(10, 10), kFill, 3));
    }

    void process_flattensTransparencyOnWhite()
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        // Fully transparent pixels here have zero in their colour channels as well. Merely
        // dropping the alpha channel would turn the picture black, so white proves that it was
        // laid on a background.
        image.fill(Qt::transparent);
        const auto photo = PhotoProcessor::process(encoded(image, "PNG"), std::nullopt);
        QVERIFY(photo);
        QVERIFY(closeTo(QImage::fromData(photo->jpegData, "JPEG").pixel(20, 20), Qt::white, 3));
    }

    void process_refusesWhatIsNoImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello, this is not a photo");
        // The first 30 bytes still look like a JPEG but end before the frame header that gives the
        // size. A file cut later, with its header whole, gets a different error in
        // process_truncatedImage_isRefused.
        QTest::newRow("cut after the header") << encoded(filled(64, 64), "JPEG").left(30);
        // A loader libvips does not trust with outside input.
        QTest::newRow("SVG") << QByteArray(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
            "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>");
    }
    void process_refusesWhatIsNoImage()
    {
        QFETCH(QByteArray, bytes);
        const auto photo = PhotoProcessor::process(bytes, std::nullopt);
        QVERIFY(!photo);
        QCOMPARE(photo.error().errorCase, PhotoProcessorError::Case::InvalidImageData);
        QCOMPARE(photo.error().description(), QStringLiteral("无法识别所选图片格式"));
        // Wrapping the error for loading must not alter the text shown to the user.
        QCOMPARE(PhotoLoadError(photo.error()).description(), QStringLiteral("无法识别所选图片格式"));
    }

    // Cut short, the loaders would hand out the missing rows as grey or black.
    void process_truncatedImage_isRefused_data()
    {
        QTest::addColumn<QByteArray>("whole");
        QTest::newRow("PNG") << encoded(speckled(160, 120), "PNG");
        QTest::newRow("JPEG") << encoded(speckled(160, 120), "JPEG");
    }
    void process_truncatedImage_isRefused()
    {
        QFETCH(QByteArray, whole);
        // The whole picture has to pass first, so that the refusal below can only be due to the
        // cut.
        QVERIFY(PhotoProcessor::process(whole, std::nullopt));
        const auto photo = PhotoProcessor::process(whole.left(whole.size() / 2), std::nullopt);
        QVERIFY(!photo);
        // Half the file still contains a readable header, so the message speaks of an incomplete
        // or damaged picture and not of an unknown format.
        QCOMPARE(photo.error().description(), QStringLiteral("图片不完整或已损坏"));
    }

    void process_overThePixelCap_saysSo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 10000 × 10001 is 100,010,000 pixels, a single row above the 100 million named in the
        // message. This pins the limit closely from above.
        QTest::newRow("100 MP and one row") << pngClaiming(10000, 10001);
        QTest::newRow("200 MP") << pngClaiming(20000, 10000);
    }
    void process_overThePixelCap_saysSo()
    {
        QFETCH(QByteArray, bytes);
        const auto photo = PhotoProcessor::process(bytes, std::nullopt);
        QVERIFY(!photo);
        QCOMPARE(photo.error().description(), QStringLiteral("图片超过 1 亿像素"));
    }

    void errors_haveTheirTexts()
    {
        // The error is built directly, so its text is checked without having to make an encoder
        // fail.
        QCOMPARE(PhotoProcessorError{PhotoProcessorError::Case::EncodingFailed}.description(),
                 QStringLiteral("图片压缩编码失败"));
    }

    // The decision rests on the file name alone, whatever the case of its extension. None of these
    // paths has to exist.
    void isSupportedImageURL_byExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("supported");
        QTest::newRow("jpg") << QStringLiteral("/p/a.jpg") << true;
        QTest::newRow("upper-case JPG") << QStringLiteral("/p/IMG_1.JPG") << true;
        QTest::newRow("heic") << QStringLiteral("/p/IMG_2.HEIC") << true;
        QTest::newRow("png") << QStringLiteral("/p/a.png") << true;
        QTest::newRow("tiff") << QStringLiteral("/p/a.tiff") << true;
        QTest::newRow("webp") << QStringLiteral("/p/a.webp") << true;
        QTest::newRow("pdf") << QStringLiteral("/p/a.pdf") << false;
        QTest::newRow("text") << QStringLiteral("/p/notes.txt") << false;
        QTest::newRow("no extension") << QStringLiteral("/p/photo") << false;
        QTest::newRow("missing file is fine") << QStringLiteral("/nowhere/at/all.png") << true;
    }
    void isSupportedImageURL_byExtension()
    {
        QFETCH(QString, path);
        QFETCH(bool, supported);
        QCOMPARE(PhotoProcessor::isSupportedImageURL(QUrl::fromLocalFile(path)), supported);
    }

    // The remote URL is passed over, then the file named as text, and the first local file with an
    // image extension is taken. It also wins over the image data offered beside it. The widths 10,
    // 30 and 50 tell which picture was loaded.
    void mimeData_takesFirstImageFileByItsName()
    {
        const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
        const QString png = m_dir.filePath(QStringLiteral("截图 1.png"));
        // The format is named because Qt otherwise derives it from the extension, and .txt stands
        // for none.
        QVERIFY(filled(10, 10).save(text, "PNG")); // an image inside, but the name says text
        QVERIFY(filled(30, 20).save(png, "PNG"));
        QMimeData mimeData;
        mimeData.setUrls({QUrl(QStringLiteral("https://example.com/a.png")), QUrl::fromLocalFile(text),
                          QUrl::fromLocalFile(png)});
        mimeData.setData(QStringLiteral("image/png"), encoded(filled(50, 50), "PNG"));

        QVERIFY(PhotoProcessor::mimeDataContainsImage(&mimeData));
        const auto photo = loadPasted(&mimeData);
        QVERIFY(photo);
        QVERIFY(photo->has_value());
        QCOMPARE((*photo)->metadata.originalFileName, QStringLiteral("截图 1.png"));
        QCOMPARE((*photo)->metadata.pixelWidth, 30);
    }

    void mimeData_otherFileAndImageData_givesTheData()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("paper.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        QMimeData mimeData;
        mimeData.setUrls({QUrl::fromLocalFile(pdf)});
        // PNG comes before JPEG, whatever order they were put in.
        mimeData.setData(QStringLiteral("image/jpeg"), encoded(filled(40, 40), "JPEG"));
        mimeData.setData(QStringLiteral("image/png"), encoded(filled(24, 12), "PNG"));

        QVERIFY(PhotoProcessor::mimeDataContainsImage(&mimeData));
        const auto photo = loadPasted(&mimeData);
        QVERIFY(photo && photo->has_value());
        // Image data has no file name, so a fixed one is given. It ends in .jpg although the data
        // taken here is PNG.
        QCOMPARE((*photo)->metadata.originalFileName, QStringLiteral("剪贴板图片.jpg"));
        // The PNG is 24 wide and the JPEG 40, so the width shows which was preferred.
        QCOMPARE((*photo)->metadata.pixelWidth, 24);
    }

    // Pasted or dropped image data of any type reaches the worker as the bytes the other program
    // offered; Qt's image object (listed beside them, as for every clipboard that offers a picture)
    // is never asked for.
    void mimeData_imageData_goesToTheWorkerAsBytes_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<QByteArray>>("payloads");
        QTest::addColumn<int>("taken");     // the payload handed on, or -1 for none
        QTest::addColumn<QSize>("decoded"); // invalid: refused as unrecognised
        const QByteArray png = encoded(filled(24, 12), "PNG");
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";
        QTest::newRow("screenshot PNG") << QStringList{u"image/png"_s} << QList{png} << 0 << QSize(24, 12);
        QTest::newRow("GIF") << QStringList{u"image/gif"_s} << QList{gif(7, 5, Qt::red)} << 0 << QSize(7, 5);
        QTest::newRow("WebP") << QStringList{u"image/webp"_s} << QList{encoded(filled(9, 6), "WEBP")} << 0
                              << QSize(9, 6);
        // Being handed on and being decoded are separate matters: ICO, SVG and BMP data count as
        // an image and reach load, which then refuses them as unrecognised.
        QTest::newRow("ICO") << QStringList{u"image/vnd.microsoft.icon"_s}
                             << QList{encoded(filled(16, 16), "ICO")} << 0 << QSize();
        QTest::newRow("SVG") << QStringList{u"image/svg+xml"_s} << QList{svg} << 0 << QSize();
        QTest::newRow("BMP") << QStringList{u"image/bmp"_s} << QList{encoded(filled(8, 8), "BMP")} << 0
                             << QSize();
        // The type decides, not its place in the list: PNG is chosen over SVG, and GIF over BMP
        // below, though both are listed second.
        QTest::newRow("PNG beside SVG, listed after it")
            << QStringList{u"image/svg+xml"_s, u"image/png"_s} << QList{svg, png} << 1 << QSize(24, 12);
        QTest::newRow("GIF before BMP, whatever the order")
            << QStringList{u"image/bmp"_s, u"image/gif"_s}
            << QList{encoded(filled(8, 8), "BMP"), gif(3, 3, Qt::blue)} << 1 << QSize(3, 3);
        // A type that is listed but delivers no bytes is passed over for the next one in
        // preference.
        QTest::newRow("empty PNG, then JPEG")
            << QStringList{u"image/png"_s, u"image/jpeg"_s}
            << QList{QByteArray(), encoded(filled(20, 10), "JPEG")} << 1 << QSize(20, 10);
        // The clipboard still counts as holding an image here, so a source is returned, but with
        // empty data. Loading it then gives the ordinary error for an unrecognised picture.
        QTest::newRow("the image object alone") << QStringList{} << QList<QByteArray>{} << -1 << QSize();
    }
    void mimeData_imageData_goesToTheWorkerAsBytes()
    {
        QFETCH(QStringList, types);
        QFETCH(QList<QByteArray>, payloads);
        QFETCH(int, taken);
        QFETCH(QSize, decoded);
        WatchedMimeData mimeData;
        // Adds the image object to the offered types. Its 33 × 22 size matches no row, so decoding
        // it by mistake would also show in the size check.
        mimeData.setImageData(filled(33, 22));
        for (qsizetype i = 0; i < types.size(); ++i)
            mimeData.setData(types[i], payloads[i]);

        QVERIFY(PhotoProcessor::mimeDataContainsImage(&mimeData));
        const std::optional<PhotoSource> source = PhotoProcessor::imageSourceFromMimeData(&mimeData);
        QVERIFY(source);
        QCOMPARE(source->data, taken < 0 ? QByteArray() : payloads[taken]);
        QCOMPARE(source->fileName, std::optional<QString>(QStringLiteral("剪贴板图片.jpg")));
        const auto photo = PhotoProcessor::load(*source);
        if (decoded.isValid()) {
            QVERIFY(photo);
            QCOMPARE(photo->previewImage.size(), decoded);
        } else {
            QVERIFY(!photo);
            QCOMPARE(photo.error().description(), kUnrecognised);
        }
        // Checked last, so that the image test, the choice of source and the loading have all had
        // their chance to ask for it.
        QVERIFY2(!mimeData.asked.contains(u"application/x-qt-image"_s),
                 qPrintable(mimeData.asked.join(u' ')));
    }

    void mimeData_withoutImage_givesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::newRow("only text") << QStringLiteral("just words") << QList<QUrl>{};
        // A remote address isn't treated as an image, even with a matching extension.
        QTest::newRow("remote image URL")
            << QString() << QList<QUrl>{QUrl(QStringLiteral("https://example.com/a.jpg"))};
        QTest::newRow("a text file") << QString()
                                     << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))};
    }
    void mimeData_withoutImage_givesNothing()
    {
        QFETCH(QString, text);
        QFETCH(QList<QUrl>, urls);
        QMimeData mimeData;
        // Set only when the row has a value, so that each clipboard offers just the kind of
        // content under test.
        if (!text.isEmpty())
            mimeData.setText(text);
        if (!urls.isEmpty())
            mimeData.setUrls(urls);
        QVERIFY(!PhotoProcessor::mimeDataContainsImage(&mimeData));
        const auto photo = loadPasted(&mimeData);
        QVERIFY(photo);
        QVERIFY(!photo->has_value());
    }

    void mimeData_unreadableFile_failsWithFileError()
    {
        QMimeData mimeData;
        // The file is never created. The clipboard must still count as holding an image, and the
        // failure appears only on loading.
        mimeData.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("gone.png")))});
        QVERIFY(PhotoProcessor::mimeDataContainsImage(&mimeData)); // by name, unread
        const auto photo = loadPasted(&mimeData);
        QVERIFY(!photo);
        // No processor error is attached, because reading failed before there was anything to
        // decode. The description names the file instead.
        QVERIFY(!photo.error().processorError());
        QVERIFY2(photo.error().description().contains(QStringLiteral("gone.png")),
                 qPrintable(photo.error().description()));
    }

    void mimeData_fileThatIsNoImage_failsWithProcessorError()
    {
        const QString fake = m_dir.filePath(QStringLiteral("fake.jpg"));
        QFile file(fake);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not really");
        // Closes the file so that its bytes are on disk before loading reads them.
        file.close();
        QMimeData mimeData;
        mimeData.setUrls({QUrl::fromLocalFile(fake)});
        const auto photo = loadPasted(&mimeData);
        QVERIFY(!photo);
        // Here the file could be read and its content was refused, so the processor's own error
        // must come through the loading error.
        QCOMPARE(photo.error().processorError(),
                 PhotoProcessorError{PhotoProcessorError::Case::InvalidImageData});
    }

    // Starts two loads before waiting for either, one that succeeds and one that fails. Neither
    // may disturb the other, and the coroutine must go on in the thread that awaits.
    void loadAsync_resumesTheAwaitingThread()
    {
        const QString path = m_dir.filePath(QStringLiteral("async.png"));
        QVERIFY(filled(2100, 700).save(path, "PNG"));
        QFuture<PhotoProcessor::LoadResult> first = PhotoProcessor::loadAsync(PhotoSource::file(path));
        QFuture<PhotoProcessor::LoadResult> second =
            PhotoProcessor::loadAsync(PhotoSource::bytes("garbage", QStringLiteral("拖入图片.jpg")));
        QThread *resumedOn = nullptr;
        const auto awaitBoth =
            [&]() -> QCoro::Task<std::pair<PhotoProcessor::LoadResult, PhotoProcessor::LoadResult>> {
            auto photo = co_await first;
            // Recorded right after the first wait, which is where a resumption in some other
            // thread would show.
            resumedOn = QThread::currentThread();
            auto garbage = co_await second;
            co_return std::pair{photo, garbage};
        };
        // Runs an event loop in this thread until the task is finished. The locals captured by
        // reference therefore outlive the coroutine.
        const auto [photo, garbage] = QCoro::waitFor(awaitBoth());

        QCOMPARE(resumedOn, QThread::currentThread());
        QVERIFY(photo);
        QCOMPARE(photo->metadata.originalFileName, QStringLiteral("async.png"));
        // 700 × 2048 / 2100 is 682.67, so the height must be rounded to 683 and not cut to 682.
        QCOMPARE(photo->previewImage.size(), QSize(2048, 683));
        QVERIFY(!garbage);
        QCOMPARE(garbage.error().description(), QStringLiteral("无法识别所选图片格式"));
    }

private:
    // Removed with its contents when the test object goes. The slots share it, so their file names
    // have to differ unless overwriting is intended.
    QTemporaryDir m_dir;
};

// Provides a core application without a GUI, enough for QImage and for the event loop that the
// coroutine test needs, so no display is required.
QTEST_GUILESS_MAIN(PhotoProcessorTest)
#include "PhotoProcessorTest.moc"
