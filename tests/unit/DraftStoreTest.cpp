#include "services/DraftStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
        m_dir = m_root.filePath(QStringLiteral("share/TolvaneMac-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
        m_store = std::make_unique<DraftStore>([this] {
            QDir().mkpath(m_dir);
            return m_dir;
        });
    }

    void save_writesPrettySortedLayout()
    {
        MomentDraft draft = sampleDraft();
        draft.photoMetadata = DraftPhotoMetadata{std::nullopt, 31.5, std::nullopt, QStringLiteral("a.jpg"), 4, 3, 9};
        m_store->save(draft, tinyJpeg());
        QFile file(path("draft.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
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
        QCOMPARE(loaded->draft.updatedAt, QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30), Qt::UTC));
        QCOMPARE(loaded->photoData, std::optional<QByteArray>(jpeg));
        QVERIFY(loaded->previewImage && loaded->previewImage->width() == 4);
    }

    void roundTrip_keepsUnpairedSurrogates()
    {
        // Lone halves of a pair (a cut paste, a bad conversion) next to a whole pair, and one last.
        MomentDraft draft = sampleDraft();
        draft.originalText = QString::fromUtf16(u"x\xD800y\xDC00z\U0001F600\xD83D");
        m_store->save(draft, std::nullopt);
        const auto loaded = m_store->load();
        QVERIFY(loaded);
        QCOMPARE(loaded->draft.originalText, draft.originalText);
    }

    void load_withoutDraftFile_ignoresPhoto()
    {
        QDir().mkpath(m_dir);
        writeFile(path("draft_photo.jpg"), tinyJpeg());
        QVERIFY(!m_store->load());
    }

    void load_badFile_givesNothingAndKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("hello");
        QTest::newRow("truncated") << QByteArray("{\"id\" : \"6F1C2B4A-0D3E");
        QTest::newRow("wrong shape") << QByteArray("[1, 2, 3]");
        QTest::newRow("no originalText")
            << QByteArray("{\"id\":\"6F1C2B4A-0D3E-4F5A-9B8C-7D6E5F4A3B2C\",\"updatedAt\":\"2025-03-01T08:15:30Z\"}");
        QTest::newRow("empty file") << QByteArray();
    }
    void load_badFile_givesNothingAndKeepsIt()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(m_dir);
        writeFile(path("draft.json"), content);
        QVERIFY(!m_store->load());
        QVERIFY(QFile::exists(path("draft.json")));
    }

    void load_photoMissingOrBroken_keepsMetadata_data()
    {
        QTest::addColumn<bool>("writePhoto");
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
        blank.originalText = QStringLiteral("  \n ");
        blank.updatedAt = QDateTime::currentDateTimeUtc();
        m_store->save(blank, std::nullopt);
        QVERIFY(!QFile::exists(path("draft.json")));
        QVERIFY(!QFile::exists(path("draft_photo.jpg")));
    }

    void saveWithoutPhoto_removesOldPhoto()
    {
        MomentDraft draft = sampleDraft();
        draft.photoMetadata = DraftPhotoMetadata{};
        m_store->save(draft, tinyJpeg());
        draft.photoMetadata.reset();
        m_store->save(draft, std::nullopt);
        QVERIFY(QFile::exists(path("draft.json")));
        QVERIFY(!QFile::exists(path("draft_photo.jpg")));
    }

    void saveFailure_keepsPreviousFile()
    {
        MomentDraft draft = sampleDraft();
        m_store->save(draft, std::nullopt);
        const QByteArray before = [&] {
            QFile f(path("draft.json"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // A read-only folder makes the atomic write fail; root ignores permissions, so skip there.
        QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(path("probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running as root: permissions do not make writes fail");
        }
        draft.originalText = QStringLiteral("changed");
        m_store->save(draft, std::nullopt);
        QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile f(path("draft.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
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

QTEST_GUILESS_MAIN(DraftStoreTest)
#include "DraftStoreTest.moc"
