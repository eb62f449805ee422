/*
 * Checks how DraftStore keeps one draft on disk: draft.json holds the text and photo metadata, and
 * draft_photo.jpg the picture. Each test gets its own folder, saves through the store or plants
 * files by hand, and then looks at the result of load() and at what is left in the folder. An
 * unusable file is moved aside under a new name given in the report, and size and length limits
 * apply on loading. A bad draft file costs the whole draft, a bad photo just the picture.
 */
#include "services/DraftStore.h"

#include "platform/AtomicFile.h"
#include "support/PeakMemoryProbe.h"
#include "support/ReadOnlyFolder.h"
#include "support/StdoutCapture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Encodes a real 4 by 3 picture in memory, so loading can decode it and the tests can recognise
// the preview by its width.
QByteArray tinyJpeg()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Chosen to strain the format: non-ASCII text, a line break, quotes, a lower-case id and a time
// with 250 ms, which the saved form does not keep.
MomentDraft sampleDraft()
{
    MomentDraft draft;
    draft.id = QUuid(QStringLiteral("6f1c2b4a-0d3e-4f5a-9b8c-7d6e5f4a3b2c"));
    draft.originalText = QStringLiteral("## 标题\n\"hi\"");
    draft.polishedText = QStringLiteral("润色");
    draft.isUsingPolished = true;
    draft.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30, 250), Qt::UTC);
    return draft;
}

// A file that cannot be opened reads the same as an empty one, so whether a file exists is checked
// separately.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes are flushed when the QFile goes out of scope, so they are on disk once this returns.
// QVERIFY leaves just this helper when it fails, but the test is still marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class DraftStoreTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_dir;
    std::unique_ptr<DraftStore> m_store;

    QString path(const char *name) const { return QDir(m_dir).filePath(QLatin1String(name)); }

private Q_SLOTS:
    void init()
    {
        // A folder that does not exist yet: the first save must create it with its parents.
        m_dir = m_root.filePath(
            QStringLiteral("share/TolvaneMac-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
        // The store gets a function instead of a path, and the folder comes into being when that
        // function is called. Tests that plant files before using the store therefore call mkpath
        // themselves.
        m_store = std::make_unique<DraftStore>([this] {
            QDir().mkpath(m_dir);
            return m_dir;
        });
    }

    void save_writesPrettySortedLayout()
    {
        MomentDraft draft = sampleDraft();
        // Two optional values are left empty and must produce no key at all, not a null. The byte
        // count of 9 is written as given and is not measured from the photo.
        draft.photoMetadata =
            DraftPhotoMetadata{std::nullopt, 31.5, std::nullopt, QStringLiteral("a.jpg"), 4, 3, 9};
        m_store->save(draft, tinyJpeg());
        QFile file(path("draft.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Fixes the layout byte for byte: keys in alphabetical order, two-space indents, a space
        // on both sides of the colon, an upper-case id, whole seconds in UTC, and no line break at
        // the end.
        const QByteArray expected = "{\n"
                                    "  \"id\" : \"6F1C2B4A-0D3E-4F5A-9B8C-7D6E5F4A3B2C\",\n"
                                    "  \"isProfessionalInterest\" : false,\n"
                                    "  \"isUsingPolished\" : true,\n"
                                    "  \"originalText\" : \"## 标题\\n\\\"hi\\\"\",\n"
                                    "  \"photoMetadata\" : {\n"
                                    "    \"byteCount\" : 9,\n"
                                    "    \"latitude\" : 31.5,\n"
                                    "    \"originalFileName\" : \"a.jpg\",\n"
                                    "    \"pixelHeight\" : 3,\n"
                                    "    \"pixelWidth\" : 4\n"
                                    "  },\n"
                                    "  \"polishedText\" : \"润色\",\n"
                                    "  \"updatedAt\" : \"2025-03-01T08:15:30Z\"\n"
                                    "}";
        QCOMPARE(file.readAll(), expected);
        QVERIFY(QFile::exists(path("draft_photo.jpg")));
    }

    void roundTrip_withPhoto()
    {
        MomentDraft draft = sampleDraft();
        draft.photoMetadata = DraftPhotoMetadata{};
        const QByteArray jpeg = tinyJpeg();
        m_store->save(draft, jpeg);
        const auto loaded = m_store->load();
        QVERIFY(loaded);
        QCOMPARE(loaded->draft.originalText, draft.originalText);
        // Saved as 08:15:30.250 and read back as 08:15:30, because the file holds whole seconds.
        QCOMPARE(loaded->draft.updatedAt, QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30), Qt::UTC));
        QCOMPARE(loaded->photoData, std::optional<QByteArray>(jpeg));
        QVERIFY(loaded->previewImage && loaded->previewImage->width() == 4);
    }

    void roundTrip_keepsUnpairedSurrogates()
    {
        // Lone halves of a pair (a cut paste, a bad conversion) next to a whole pair, and one last.
        MomentDraft draft = sampleDraft();
        // Ordinary conversion to UTF-8 replaces a lone surrogate, so the text comes back equal
        // only if the store takes care of these. A hex escape runs on for as long as hex digits
        // follow, which is why the letters after the escapes are x, y and z and not a to f.
        draft.originalText = QString::fromUtf16(u"x\xD800y\xDC00z\U0001F600\xD83D");
        m_store->save(draft, std::nullopt);
        const auto loaded = m_store->load();
        QVERIFY(loaded);
        QCOMPARE(loaded->draft.originalText, draft.originalText);
    }

    void load_withoutDraftFile_ignoresPhoto()
    {
        QDir().mkpath(m_dir);
        // draft.json decides whether there is a draft; a photo alone is not enough to load one.
        writeFile(path("draft_photo.jpg"), tinyJpeg());
        QVERIFY(!m_store->load());
    }

    void load_badFile_givesNothingAndKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("hello");
        QTest::newRow("truncated") << QByteArray("{\"id\" : \"6F1C2B4A-0D3E");
        QTest::newRow("wrong shape") << QByteArray("[1, 2, 3]");
        // Valid JSON with a good id and date, but the text is a required field.
        QTest::newRow("no originalText") << QByteArray(
            "{\"id\":\"6F1C2B4A-0D3E-4F5A-9B8C-7D6E5F4A3B2C\",\"updatedAt\":\"2025-03-01T08:15:30Z\"}");
        QTest::newRow("empty file") << QByteArray();
    }
    void load_badFile_givesNothingAndKeepsIt()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(m_dir);
        writeFile(path("draft.json"), content);
        StoreLoadReport report;
        QVERIFY(!m_store->load(&report));
        QVERIFY(report.keptAs);
        // keptAs is a bare file name inside the draft folder, so it is joined with the folder
        // here. The copy must hold the original bytes unchanged.
        QCOMPARE(readAll(QDir(m_dir).filePath(*report.keptAs)), content);
        QVERIFY(!QFile::exists(path("draft.json")));
    }

    // The draft is removed from its place only once its copy is on disk under the reported name.
    void load_badFile_isRemovedOnlyOnceKept_data()
    {
        QTest::addColumn<QString>("existingCopy");
        QTest::addColumn<bool>("canKeep");
        // The copies are named by time, yet this one is dated 2099, later than the clock. The new
        // name must still sort after it, so the clock alone cannot supply the name.
        QTest::newRow("a copy from the future")
            << QStringLiteral("draft.json.unreadable-20991231T235959Z") << true;
        // Year 9999 with the suffix 99 is the end of the name range, so no copy can be made and
        // the draft has to stay where it is.
        QTest::newRow("no later name left")
            << QStringLiteral("draft.json.unreadable-99991231T235959Z-99") << false;
    }
    void load_badFile_isRemovedOnlyOnceKept()
    {
        QFETCH(QString, existingCopy);
        QFETCH(bool, canKeep);
        QDir().mkpath(m_dir);
        writeFile(path("draft.json"), "damaged");
        writeFile(QDir(m_dir).filePath(existingCopy), "older");
        StoreLoadReport report;
        QVERIFY(!m_store->load(&report));
        QCOMPARE(report.keptAs.has_value(), canKeep);
        if (canKeep) {
            // Compares the names as text, which matches their age because the time stamp has a
            // fixed width and runs from year to second.
            QVERIFY(*report.keptAs > existingCopy);
            QCOMPARE(readAll(QDir(m_dir).filePath(*report.keptAs)), QByteArray("damaged"));
            QVERIFY(!QFile::exists(path("draft.json")));
        } else {
            QCOMPARE(readAll(path("draft.json")), QByteArray("damaged"));
        }
    }

    // Nothing here may block, be followed, or be read into memory; the test's timeout catches a
    // read that waits on the FIFO or drinks from /dev/zero.
    void load_hostileFiles_areKeptAsideWithoutReading_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        for (const char *file : {"draft.json", "draft_photo.jpg"}) {
            const QString name = QLatin1String(file);
            QTest::addRow("%s FIFO", file) << name << QStringLiteral("fifo");
            QTest::addRow("%s link to /dev/zero", file) << name << QStringLiteral("zero");
            QTest::addRow("%s oversize", file) << name << QStringLiteral("oversize");
        }
    }
    void load_hostileFiles_areKeptAsideWithoutReading()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        MomentDraft draft = sampleDraft();
        draft.photoMetadata = DraftPhotoMetadata{};
        QVERIFY(m_store->save(draft, tinyJpeg()));
        const QString target = QDir(m_dir).filePath(file);
        // mkfifo and link both fail on a path that already exists, so the saved file goes first.
        QFile::remove(target);
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // The first argument is what the link points to, the second is where the link is made.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), target));
        } else {
            QFile big(target);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // Extends the file to one byte over its limit without writing any content, so the size
            // by itself has to be the reason for refusal.
            QVERIFY(big.resize(file == QLatin1String("draft.json") ? AtomicFile::kDraftBound + 1
                                                                   : AtomicFile::kDraftPhotoBound + 1));
        }
        StoreLoadReport report;
        const auto loaded = m_store->load(&report);
        QVERIFY(report.keptAs);
        QVERIFY(report.keptAs->startsWith(file + QStringLiteral(".unreadable-")));
        // exists() follows links and would call a dangling link absent, so the link itself is
        // asked about as well.
        QVERIFY(!QFileInfo::exists(target) && !QFileInfo(target).isSymLink());
        // A bad photo costs the photo only.
        QCOMPARE(loaded.has_value(), file == QLatin1String("draft_photo.jpg"));
        // The picture is gone, but its metadata comes from draft.json and stays with the draft.
        if (loaded)
            QVERIFY(!loaded->photoData && loaded->draft.photoMetadata);
    }

    void load_tooLongText_isRefusedAndKept_data()
    {
        QTest::addColumn<bool>("inPolished");
        QTest::newRow("original") << false;
        QTest::newRow("polished") << true;
    }
    void load_tooLongText_isRefusedAndKept()
    {
        QFETCH(bool, inPolished);
        MomentDraft draft = sampleDraft();
        const QString longText(DraftStore::kMaximumTextLength + 1, QLatin1Char('a'));
        (inPolished ? *draft.polishedText : draft.originalText) = longText;
        // Saving accepts a text over the limit; the limit is applied on loading.
        QVERIFY(m_store->save(draft, std::nullopt));
        const QByteArray bytes = readAll(path("draft.json"));
        StoreLoadReport report;
        QVERIFY(!m_store->load(&report));
        QVERIFY(report.isDraftTooLong && report.keptAs);
        QCOMPARE(readAll(QDir(m_dir).filePath(*report.keptAs)), bytes);

        // Exactly the maximum is still accepted, and each text is measured on its own: both are
        // full here and the draft loads.
        draft.originalText = longText.left(DraftStore::kMaximumTextLength);
        draft.polishedText = draft.originalText;
        QVERIFY(m_store->save(draft, std::nullopt));
        QVERIFY(m_store->load());
    }

    // A draft.json of 190 MB (one line of text) took the app down in Qt's text layout after 20 s
    // and 3.5 GB; now it is refused from its size alone.
    void load_hugeDraft_isRefusedWithoutReading()
    {
        QDir().mkpath(m_dir);
        qint64 size = 0;
        {
            // The inner scope closes the file, so buffered bytes are written out before the store
            // looks at it.
            QFile file(path("draft.json"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "{\"id\":\"6F1C2B4A-0D3E-4F5A-9B8C-7D6E5F4A3B2C\",\"updatedAt\":\"2025-03-01T08:15:30Z\","
                "\"originalText\":\"");
            // One MiB per chunk, so 190 rounds give 199,229,440 bytes of text. With the opening
            // and closing parts around it the file is well-formed JSON, which leaves its size as
            // the ground for refusal.
            const QByteArray chunk(1 << 20, 'a');
            for (int i = 0; i < 190; ++i)
                file.write(chunk);
            file.write("\"}");
            size = file.size();
        }
        PeakMemoryProbe probe;
        StoreLoadReport report;
        QVERIFY(!m_store->load(&report));
        // The growth is logged for the reader and not compared, as peak memory varies between
        // systems.
        qInfo("peak memory growth while loading a 190 MB draft: %lld bytes%s", probe.growthBytes(),
              probe.exact() ? "" : " (at least)");
        QVERIFY(report.keptAs);
        // Compares sizes instead of contents, which spares the test from reading the large file
        // back.
        QCOMPARE(QFileInfo(QDir(m_dir).filePath(*report.keptAs)).size(), size);
    }

    void load_photoMissingOrBroken_keepsMetadata_data()
    {
        QTest::addColumn<bool>("writePhoto");
        // A missing photo and an undecodable one end alike: the draft loads with its metadata,
        // without bytes or preview.
        QTest::newRow("photo file deleted") << false;
        QTest::newRow("photo file not an image") << true;
    }
    void load_photoMissingOrBroken_keepsMetadata()
    {
        QFETCH(bool, writePhoto);
        MomentDraft draft = sampleDraft();
        draft.photoMetadata = DraftPhotoMetadata{};
        m_store->save(draft, tinyJpeg());
        QFile::remove(path("draft_photo.jpg"));
        if (writePhoto)
            writeFile(path("draft_photo.jpg"), "not a jpeg");
        const auto loaded = m_store->load();
        QVERIFY(loaded);
        QVERIFY(loaded->draft.photoMetadata);
        QVERIFY(!loaded->photoData && !loaded->previewImage);
    }

    void saveEmpty_removesBothFiles()
    {
        MomentDraft draft = sampleDraft();
        draft.photoMetadata = DraftPhotoMetadata{};
        m_store->save(draft, tinyJpeg());
        MomentDraft blank;
        blank.id = draft.id;
        // Text made of nothing but white space counts as empty. Without a photo there is nothing
        // to keep, so saving such a draft deletes the files instead of writing a blank one.
        blank.originalText = QStringLiteral("  \n ");
        blank.updatedAt = QDateTime::currentDateTimeUtc();
        m_store->save(blank, std::nullopt);
        QVERIFY(!QFile::exists(path("draft.json")));
        QVERIFY(!QFile::exists(path("draft_photo.jpg")));
    }

    // Previews are decoded elsewhere and handed over on this thread, through its event loop;
    // bytes that are no image give nothing.
    void decodePreview_handsThePreviewOverThroughTheEventLoop()
    {
        // Filled through a reference from the callbacks, so the test waits for both before it goes
        // on. The two decodes may finish in either order, which is why the checks below use
        // contains() and not positions.
        QList<std::optional<QImage>> decoded;
        for (const QByteArray &bytes : {tinyJpeg(), QByteArray("not a jpeg")})
            DraftStore::decodePreview(bytes,
                                      [&](const std::optional<QImage> &preview) { decoded.append(preview); });
        QTRY_COMPARE_WITH_TIMEOUT(decoded.size(), 2, 2000);
        // JPEG is lossy, so the preview is compared with a second decoding of the same bytes and
        // not with the plain red picture.
        QImage expected;
        QVERIFY(expected.loadFromData(tinyJpeg()));
        QVERIFY(decoded.contains(std::optional<QImage>(expected)));
        QVERIFY(decoded.contains(std::optional<QImage>()));
    }

    void saveWithoutPhoto_removesOldPhoto()
    {
        MomentDraft draft = sampleDraft();
        draft.photoMetadata = DraftPhotoMetadata{};
        m_store->save(draft, tinyJpeg());
        draft.photoMetadata.reset();
        // The text stays, so draft.json is rewritten, but a save without photo data must also
        // delete the picture from the earlier save.
        m_store->save(draft, std::nullopt);
        QVERIFY(QFile::exists(path("draft.json")));
        QVERIFY(!QFile::exists(path("draft_photo.jpg")));
    }

    void saveFailure_keepsPreviousFileAndSaysWhy()
    {
        MomentDraft draft = sampleDraft();
        QVERIFY(m_store->save(draft, std::nullopt));
        const QByteArray before = readAll(path("draft.json"));
        ReadOnlyFolder folder(m_dir);
        QString whyNot;
        // Where the folder cannot be made read-only, the save would succeed and prove nothing, so
        // the test is skipped with the reason.
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        draft.originalText = QStringLiteral("changed");
        // Set up after the first save, so it captures just the output of the failing one.
        StdoutCapture output;
        const StoreSaveResult saved = m_store->save(draft, std::nullopt);
        // Write access comes back before the first check, because a failing QVERIFY leaves the
        // function at once.
        folder.makeWritable();
        QVERIFY(!saved);
        QVERIFY(!saved.error().isEmpty());
        // Exactly one line is printed, and it carries the same reason that the caller receives.
        QCOMPARE(output.lines(), QStringList(QStringLiteral("⚠️ 草稿保存失败：") + saved.error()));
        QCOMPARE(readAll(path("draft.json")), before);
    }

    void clear_removesBoth()
    {
        MomentDraft draft = sampleDraft();
        draft.photoMetadata = DraftPhotoMetadata{};
        m_store->save(draft, tinyJpeg());
        m_store->clear();
        QVERIFY(!QFile::exists(path("draft.json")));
        QVERIFY(!QFile::exists(path("draft_photo.jpg")));
        m_store->clear(); // nothing there: still fine
    }
};

// The preview callbacks arrive through the event loop of a QCoreApplication. QImage works without
// a GUI application.
QTEST_GUILESS_MAIN(DraftStoreTest)
#include "DraftStoreTest.moc"
