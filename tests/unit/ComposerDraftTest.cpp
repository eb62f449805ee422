/*
 * Follows a draft's life on disk without the rest of the composer: saves that wait for a pause,
 * saves that happen at once, restoring on construction, and files that cannot be read or written.
 * Each test gets a fresh rig from init(), and makeDraft() builds the parts over that rig's store,
 * so whatever is to be restored must be on disk before makeDraft() runs. Delayed saves and preview
 * decoding finish through the event loop, so the tests wait or poll before judging them.
 */
#include "support/ComposerTestRig.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Has to name the same file the store writes. With another name, the checks that no file exists
// would pass for nothing.
QString draftPath(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("draft.json"));
}

} // namespace

// The draft on its own, with the photo it saves and the toast it reports to; made like the
// composer makes it at launch, restoring what is stored.
struct DraftParts
{
    explicit DraftParts(DraftStore &store)
        : draft(store, photo, toast, [] { return false; })
    {
        // Restoring inside the constructor means that a test holding a DraftParts already sees the
        // stored text and mode; only the photo's preview and the re-save come later.
        draft.restoreIfNeeded();
    }
    // Members are built in declaration order, whatever the initialiser list says: the photo takes
    // the toast, and the draft takes both. Reordering them would hand out references to objects
    // not yet built; destruction runs the other way round, draft first.
    ComposerToast toast;
    PhotoAttachment photo{toast, [] {
                              return false;
                          }};
    ComposerDraft draft;
};

class ComposerDraftTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    Settings *m_settings = nullptr;
    // Points into m_rig and owns nothing, so init() has to set it again whenever it replaces the
    // rig.
    DraftStore *m_store = nullptr;

    std::unique_ptr<DraftParts> makeDraft() { return std::make_unique<DraftParts>(*m_store); }
    QString dir() const { return m_rig->dir(); }

    // Call this before makeDraft(), which restores at construction. std::nullopt stores a draft
    // that has no polished text; the tests below rely on the text "original", the professional
    // interest flag and a photo coming with it.
    MomentDraft storedDraft(bool usingPolished, const std::optional<QString> &polished)
    {
        return m_rig->storeDraft(usingPolished, polished);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Where this cannot be had, the tests that need it skip with the reason.
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }

    void init()
    {
        // The new rig is built before the old one is released. The parts a test made are local to
        // it, so they are gone by then and do not outlive their store.
        m_rig = std::make_unique<ComposerTestRig>();
        m_settings = &m_rig->settings;
        m_store = &m_rig->draftStore;
    }

    // Each keystroke has to restart the delay. The strokes fall at about 0, 100 and 200 ms and the
    // file is checked at about 450 ms, so a delay counted from the first stroke would save the
    // burst too early if it were, say, 400 ms.
    void typingBurst_savesOnceAfterDebounce()
    {
        auto parts = makeDraft();
        QSignalSpy saved(&parts->draft, &ComposerDraft::lastSavedAtChanged);
        parts->draft.setText(QStringLiteral("a"));
        QTest::qWait(100);
        parts->draft.setText(QStringLiteral("ab"));
        QTest::qWait(100);
        parts->draft.setText(QStringLiteral("abc"));
        // Only about 250 ms have passed since the last stroke, so the delay must be longer than
        // that; the wait below then allows it up to another second.
        QTest::qWait(250);
        QVERIFY(!QFile::exists(draftPath(dir())));
        QVERIFY(saved.wait(1000));
        QCOMPARE(saved.count(), 1);
        QVERIFY(QFile::exists(draftPath(dir())));
        QVERIFY(parts->draft.lastSavedAt());
        QCOMPARE(parts->draft.originalText(), QStringLiteral("abc"));
        // Leaves time for a second save, should an earlier keystroke have left a timer of its own
        // running.
        QTest::qWait(500);
        QCOMPARE(saved.count(), 1);
    }

    void sameText_schedulesNoSave()
    {
        auto parts = makeDraft();
        QSignalSpy textSpy(&parts->draft, &ComposerDraft::textChanged);
        // A new draft is empty and a null QString compares equal to an empty one, so this is no
        // change and must not start the save delay.
        parts->draft.setText(QString());
        QTest::qWait(500);
        QCOMPARE(textSpy.count(), 0);
        QVERIFY(!parts->draft.lastSavedAt());
    }

    void deletingAllText_removesDraft()
    {
        auto parts = makeDraft();
        parts->draft.setText(QStringLiteral("hello"));
        // Waiting for the file first makes its later absence a removal, not a save that never
        // happened.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(draftPath(dir())), 2000);
        parts->draft.setText(QString());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(draftPath(dir())), 2000);
        QVERIFY(!parts->draft.lastSavedAt());
    }

    void polishedMode_typingChangesPolishedOnly()
    {
        auto parts = makeDraft();
        parts->draft.setText(QStringLiteral("mine"));
        // Puts a rewrite in place without running a polish; from the next line on, setText() goes
        // to the rewrite instead of the original.
        ComposerTestAccess::setPolishedText(parts->draft, QStringLiteral("theirs"));
        ComposerTestAccess::setSelectedMode(parts->draft, PolishMode::Polished);
        parts->draft.setText(QStringLiteral("theirs, edited"));
        QCOMPARE(parts->draft.originalText(), QStringLiteral("mine"));
        QCOMPARE(parts->draft.polishedText(), std::optional<QString>(QStringLiteral("theirs, edited")));
    }

    void hasAnyContent_blankTextWithPhoto()
    {
        auto parts = makeDraft();
        QVERIFY(!parts->draft.hasAnyContent());
        parts->draft.setText(QStringLiteral("  \n "));
        QVERIFY(!parts->draft.hasAnyContent());
        QImage image(1, 1, QImage::Format_RGB32);
        // The bytes and metadata are left at their defaults, so the image alone has to count as
        // content, even beside text that is all white space.
        ComposerTestAccess::setPhoto(parts->photo, AttachedPhoto{image, {}, {}});
        QVERIFY(parts->draft.hasAnyContent());
    }

    void professionalInterest_savesAtOnce()
    {
        auto parts = makeDraft();
        parts->draft.setText(QStringLiteral("x"));
        parts->draft.setIsProfessionalInterest(true);
        // No event loop runs between the setter and this check, so the save must happen inside
        // setIsProfessionalInterest(); one left to the typing delay would fail here.
        QVERIFY(QFile::exists(draftPath(dir())));
        QVERIFY(parts->draft.lastSavedAt());
    }

    void restore_polishedDraft()
    {
        const MomentDraft draft = storedDraft(true, QStringLiteral("polished"));
        auto parts = makeDraft();
        QCOMPARE(parts->draft.draftId(), draft.id);
        QCOMPARE(parts->draft.selectedMode(), PolishMode::Polished);
        QCOMPARE(parts->draft.text(), QStringLiteral("polished"));
        QCOMPARE(parts->draft.originalText(), QStringLiteral("original"));
        QVERIFY(parts->draft.isProfessionalInterest());
        // The image is tested as an optional here: it has a value at once, though the picture in
        // it may still be null until the preview is decoded.
        QVERIFY(parts->photo.image() && parts->photo.jpegData() && parts->photo.metadata());
        // Must come before anything that runs the event loop, since the re-save replaces the
        // stored time.
        QCOMPARE(parts->draft.lastSavedAt(), std::optional<QDateTime>(draft.updatedAt));
        // The restored text is re-saved once, a little after launch, with a new time.
        QTRY_VERIFY_WITH_TIMEOUT(parts->draft.lastSavedAt() != std::optional<QDateTime>(draft.updatedAt),
                                 2000);
        // The re-save keeps the id, so it updates the same draft instead of starting another.
        QCOMPARE(m_store->load()->draft.id, draft.id);
    }

    // The restored photo is attached at once (it is saved and sent from its bytes); its preview
    // is decoded off the main thread and follows.
    void restore_photo_previewFollowsTheBytes()
    {
        storedDraft(false, std::nullopt);
        auto parts = makeDraft();
        QVERIFY(parts->photo.hasPhoto() && parts->photo.jpegData() && parts->photo.metadata());
        // Dereferencing is fine because the optional is already filled; what is awaited is the
        // null picture inside it being replaced.
        QTRY_VERIFY_WITH_TIMEOUT(!parts->photo.image()->isNull(), 2000);
        QImage decoded;
        QVERIFY(decoded.loadFromData(*parts->photo.jpegData()));
        // QImage compares size and pixels, so a preview that had been scaled or taken from other
        // bytes would fail.
        QCOMPARE(*parts->photo.image(), decoded);
    }

    // Bytes that are no image cost the photo only: kept aside, said once, the text restored.
    void restore_photoThatIsNoImage_isKeptAsideAndGoes()
    {
        // Stores a whole draft first and then spoils the photo's bytes alone, so the text and
        // metadata stay readable.
        storedDraft(false, std::nullopt);
        const QString photoPath = QDir(dir()).filePath(QStringLiteral("draft_photo.jpg"));
        QFile photo(photoPath);
        QVERIFY(photo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        photo.write("not a jpeg");
        photo.close();

        auto parts = makeDraft();
        // The text is there straight after construction, while the photo goes only once decoding
        // has failed, hence the polling on the next line.
        QCOMPARE(parts->draft.text(), QStringLiteral("original"));
        QTRY_VERIFY_WITH_TIMEOUT(!parts->photo.hasPhoto(), 2000);
        QVERIFY2(parts->toast.message() &&
                     parts->toast.message()->startsWith(QStringLiteral(
                         "⚠️ 有文件已损坏，已另存为 draft_photo.jpg.unreadable-")),
                 qPrintable(parts->toast.message().value_or(QString())));
        QVERIFY(!QFile::exists(photoPath));
        // Cuts the new file name out of the toast, from "draft_photo.jpg" to the end. This works
        // as long as the message ends with the name; words added after it would make the open
        // below fail.
        const QString kept =
            parts->toast.message()->mid(parts->toast.message()->indexOf(QStringLiteral("draft_photo.jpg")));
        QFile copy(QDir(dir()).filePath(kept));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("not a jpeg"));
    }

    // A photo the user attaches before the restored one's preview is there stays.
    void restore_photoReplacedBeforeItsPreview_keepsTheNewOne()
    {
        storedDraft(false, std::nullopt);
        auto parts = makeDraft();
        QImage other(3, 3, QImage::Format_RGB32);
        other.fill(Qt::red);
        const AttachedPhoto replacement{other, QByteArray("other"), DraftPhotoMetadata{}};
        // Nothing has run the event loop since the restore, so the replacement is in place before
        // a preview can be delivered to the main thread.
        ComposerTestAccess::setPhoto(parts->photo, replacement);
        // Gives the outdated preview time to arrive and do its damage, if it were going to.
        QTest::qWait(200);
        QCOMPARE(parts->photo.jpegData(), std::optional<QByteArray>(QByteArray("other")));
        QCOMPARE(*parts->photo.image(), other);
    }

    void restore_usingPolishedWithoutPolishedText_showsOriginal()
    {
        storedDraft(true, std::nullopt);
        auto parts = makeDraft();
        // The stored flag asks for a rewrite that does not exist; following it would show an empty
        // editor while the user's words sit in the original.
        QCOMPARE(parts->draft.selectedMode(), PolishMode::Original);
        QCOMPARE(parts->draft.text(), QStringLiteral("original"));
    }

    // A draft that cannot be shown starts the composer blank, is kept aside (never destroyed)
    // and is mentioned once. A text of a million characters on one line froze the editor for
    // minutes; one of 190 MB crashed it.
    void restore_badDraft_givesBlankComposerAndKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("toastStart");
        // The closing brace is missing. Each expected toast stops before the suffix that makes the
        // file name unique.
        QTest::newRow("not JSON") << QByteArray("{\"id\": 1")
                                  << QStringLiteral(
                                         "⚠️ 有文件已损坏，已另存为 draft.json.unreadable-");
        // This one is valid JSON, so it gets past parsing and is turned away for its length:
        // 1,000,000 characters against the 100,000 named in the toast.
        QTest::newRow("a million characters")
            << QByteArray(
                   "{\"id\":\"6F1C2B4A-0D3E-4F5A-9B8C-7D6E5F4A3B2C\",\"updatedAt\":\"2025-03-01T08:15:30Z\","
                   "\"originalText\":\"") +
                   QByteArray(1000000, 'a') + "\"}"
            << QStringLiteral(
                   "⚠️ 草稿超过 10 万字，未载入，已另存为 draft.json.unreadable-");
    }
    void restore_badDraft_givesBlankComposerAndKeepsIt()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, toastStart);
        QFile f(draftPath(dir()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        auto parts = makeDraft();
        QVERIFY(parts->draft.text().isEmpty());
        QVERIFY(!parts->draft.lastSavedAt());
        QVERIFY2(parts->toast.message() && parts->toast.message()->startsWith(toastStart),
                 qPrintable(parts->toast.message().value_or(QString())));
        const QString kept =
            parts->toast.message()->mid(parts->toast.message()->indexOf(QStringLiteral("draft.json")));
        QFile copy(QDir(dir()).filePath(kept));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Compares every byte, so keeping the file aside must not rewrite or shorten it, even when
        // it could be parsed.
        QCOMPARE(copy.readAll(), content);
    }

    // A failed save is never shown as saved; the next save that reaches the disk clears it.
    void draftSaveFailure_showsUntilASaveSucceeds()
    {
        auto parts = makeDraft();
        parts->draft.setText(QStringLiteral("first"));
        QTRY_VERIFY_WITH_TIMEOUT(parts->draft.lastSavedAt(), 2000);
        // Kept as the reference for both halves: a failed save must leave this time alone, and the
        // one that succeeds must change it.
        const auto savedAt = parts->draft.lastSavedAt();

        ReadOnlyFolder folder(dir());
        QString whyNot;
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        parts->draft.setText(QStringLiteral("second"));
        QTRY_VERIFY_WITH_TIMEOUT(parts->draft.draftSaveError(), 2000);
        QVERIFY(!parts->draft.draftSaveError()->isEmpty());
        QCOMPARE(parts->draft.lastSavedAt(), savedAt);
        // Reads the disk again: the failed save must leave the earlier file whole, not truncated
        // or half written.
        QCOMPARE(m_store->load()->draft.originalText, QStringLiteral("first"));

        folder.makeWritable();
        parts->draft.setText(QStringLiteral("third"));
        QTRY_VERIFY_WITH_TIMEOUT(!parts->draft.draftSaveError(), 2000);
        QVERIFY(parts->draft.lastSavedAt() != savedAt);
        QCOMPARE(m_store->load()->draft.originalText, QStringLiteral("third"));
    }
};

// A core application is enough, as QImage and the timers need no GUI. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ComposerDraftTest)
#include "ComposerDraftTest.moc"
