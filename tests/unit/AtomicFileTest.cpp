/*
 * Exercises AtomicFile on real files, links, FIFOs and folders, and looks at the result on disk as
 * well as at the returned value. Three concerns run through the tests: reads are bounded and
 * refuse whatever is not a regular file, a damaged file is copied aside under a sortable name
 * before it may be replaced, and modes end up private to the user. init() gives each run its own
 * folder, while files placed directly in the shared root play the part of things outside it. The
 * read-only cases skip themselves where a folder cannot be made read-only.
 */
#include "platform/AtomicFile.h"

#include "platform/Settings.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Status = AtomicFile::ReadResult::Status;

// A failed open records a test failure but returns only from this helper, so the calling test runs
// on. The bytes reach the disk when the QFile is destroyed at the end.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array both for an empty file and for one that cannot be opened, so callers
// compare against non-empty contents. It follows symlinks, which is why link tests also check
// isSymLink().
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    // lstat reports on a link itself and not on its target. The 0 returned on failure matches none
    // of the modes the tests expect, so a missing file shows up as a mismatch.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Drops the file type bits and keeps the permission, setuid, setgid and sticky bits, so that
    // 0100600 compares as 0600.
    return status.st_mode & 07777;
}

} // namespace

class AtomicFileTest : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object, so files put directly in it remain from one test to the
    // next; those fixtures therefore use a different name in each test.
    QTemporaryDir m_root;
    QString m_dir;
    QString path(const QString &name) const { return QDir(m_dir).filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // Where this cannot be had, the tests that need it skip with the reason.
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }

    // Runs before each test function and each data row. The fresh folder keeps copies left by one
    // row out of the listings, and out of the pruning, of the next.
    void init()
    {
        m_dir = m_root.filePath(QUuid::createUuid().toString(QUuid::Id128));
        QVERIFY(QDir().mkpath(m_dir));
    }

    void read_missingAndRegular()
    {
        QCOMPARE(AtomicFile::read(path(QStringLiteral("none")), 100).status, Status::Missing);
        writeFile(path(QStringLiteral("f")), "hello");
        // The bound equals the five bytes of "hello", which shows that it is inclusive; the
        // oversize row further down covers one byte more.
        const auto read = AtomicFile::read(path(QStringLiteral("f")), 5);
        QCOMPARE(read.status, Status::Read);
        QCOMPARE(read.bytes, QByteArray("hello"));
    }

    // None of these may block, be followed or be read into memory. The suite's timeout catches a
    // read that waits on the FIFO or drinks from /dev/zero.
    void read_whatIsNotAFileOfOursIsUnreadable_data()
    {
        // The rows carry words instead of paths because a _data function runs before init() has
        // made the folder of the row.
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("link to a file elsewhere") << QStringLiteral("outside");
        QTest::newRow("dangling link") << QStringLiteral("dangling");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("one byte past the bound") << QStringLiteral("oversize");
    }
    void read_whatIsNotAFileOfOursIsUnreadable()
    {
        QFETCH(QString, kind);
        const QString target = path(QStringLiteral("draft.json"));
        const QByteArray native = QFile::encodeName(target);
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), target));
        } else if (kind == QLatin1String("outside")) {
            writeFile(m_root.filePath(QStringLiteral("elsewhere")), "{}");
            QVERIFY(QFile::link(m_root.filePath(QStringLiteral("elsewhere")), target));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(m_root.filePath(QStringLiteral("gone")), target));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(target));
        } else {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(AtomicFile::kDraftBound + 1)); // sparse: no disk used
        }
        // All kinds share one outcome: Unreadable rather than Missing, even for the dangling link,
        // with no bytes and with a reason to show.
        const auto read = AtomicFile::read(target, AtomicFile::kDraftBound);
        QCOMPARE(read.status, Status::Unreadable);
        QVERIFY(read.bytes.isEmpty());
        QVERIFY(!read.reason.isEmpty());
    }

    void write_replacesASymlinkInsteadOfWritingThroughIt()
    {
        const QString outside = m_root.filePath(QStringLiteral("victim"));
        writeFile(outside, "keep me");
        const QString target = path(QStringLiteral("draft.json"));
        QVERIFY(QFile::link(outside, target));
        QVERIFY(AtomicFile::write(target, "new"));
        QCOMPARE(readFile(outside), QByteArray("keep me"));
        // Reading the target back would give "new" through a link as well, so the path itself must
        // be shown to be no link any more.
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(readFile(target), QByteArray("new"));
    }

    // Five rounds damage the file with the contents 0 to 4, keep it aside and replace it. Rounds
    // that fall within the same second must still get distinct, ascending names, because the
    // sorted listing is compared with the order in which the names were handed out.
    void keepAside_keepsTheOriginalBytesAndTheThreeNewest()
    {
        const QString target = path(QStringLiteral("pending_queue.json"));
        QStringList kept;
        for (int n = 0; n < 5; ++n) {
            writeFile(target, QByteArray::number(n));
            const auto name = AtomicFile::keepAside(target);
            QVERIFY2(name, qPrintable(name.error()));
            QVERIFY(name->startsWith(QStringLiteral("pending_queue.json.unreadable-")));
            QCOMPARE(readFile(path(*name)), QByteArray::number(n));
            // Still in place until its successor replaces it.
            QCOMPARE(readFile(target), QByteArray::number(n));
            QVERIFY(AtomicFile::write(target, "replaced"));
            // Read a second time after the replacement: the copy must not change along with the
            // file it was made from.
            QCOMPARE(readFile(path(*name)), QByteArray::number(n));
            kept.append(*name);
        }
        const QStringList left = QDir(m_dir).entryList({QStringLiteral("pending_queue.json.unreadable-*")},
                                                       QDir::Files, QDir::Name);
        // Of the five names, mid(2) leaves those of rounds 2, 3 and 4; the copies holding 0 and 1
        // must have been pruned.
        QCOMPARE(left, kept.mid(2));
    }

    // Copies stamped later than now (the clock went back, or the folder came from another
    // machine): the new copy still sorts after all of them, so it is the one pruning spares.
    void keepAside_sortsAfterEveryCopyWhateverTheClock_data()
    {
        QTest::addColumn<QStringList>("stamps");
        QTest::newRow("one from the future") << QStringList{QStringLiteral("20991231T235959Z")};
        // The two-digit counter is used up for that second, so a later name needs a later
        // timestamp and not a suffix of -100, which the pattern below would reject.
        QTest::newRow("the last counter of a future second")
            << QStringList{QStringLiteral("20991231T235959Z"), QStringLiteral("20991231T235959Z-99")};
        QTest::newRow("three from the future")
            << QStringList{QStringLiteral("20990101T000000Z"), QStringLiteral("20990101T000000Z-01"),
                           QStringLiteral("20990101T000000Z-02")};
        QTest::newRow("one far in the past") << QStringList{QStringLiteral("19700101T000000Z")};
    }
    void keepAside_sortsAfterEveryCopyWhateverTheClock()
    {
        QFETCH(QStringList, stamps);
        const QString target = path(QStringLiteral("sent_history.json"));
        const QString prefix = QStringLiteral("sent_history.json.unreadable-");
        QStringList before;
        for (const QString &stamp : stamps) {
            writeFile(path(prefix + stamp), stamp.toLatin1());
            before.append(prefix + stamp);
        }
        writeFile(target, "damaged");

        const auto name = AtomicFile::keepAside(target);
        QVERIFY2(name, qPrintable(name.error()));
        // Fixed-width digits make plain string order agree with time order, and a name with a
        // counter sorts after the same stamp without one, as "Z-01" does after "Z".
        QVERIFY2(
            QRegularExpression(QStringLiteral("^sent_history\\.json\\.unreadable-\\d{8}T\\d{6}Z(-\\d\\d)?$"))
                .match(*name)
                .hasMatch(),
            qPrintable(*name));
        for (const QString &older : before)
            QVERIFY2(*name > older, qPrintable(*name + QStringLiteral(" <= ") + older));
        QCOMPARE(readFile(path(*name)), QByteArray("damaged"));
        QVERIFY(AtomicFile::write(target, "replaced"));
        QCOMPARE(readFile(path(*name)), QByteArray("damaged"));
        const QStringList left = QDir(m_dir).entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
        // At most three copies remain, the new one included. With three older copies, mid(1) drops
        // the first of them; with one or two, the start is clamped to 0 and all of them stay.
        QCOMPARE(left, (before + QStringList{*name}).mid(std::max<qsizetype>(0, before.size() - 2)));
    }

    // Nothing may happen to a damaged file while no copy of it can be made: it is not moved,
    // replaced or deleted, and no copy is claimed.
    void keepAside_withoutAPossibleCopy_leavesTheFile_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("existing");
        QTest::newRow("read-only folder") << true << QString();
        QTest::newRow("read-only folder, a copy from the future")
            << true << QStringLiteral("draft.json.unreadable-20991231T235959Z");
        // This is the greatest name the format can express, so nothing can sort after it. The copy
        // has to fail here although the folder is writable.
        QTest::newRow("no later name left")
            << false << QStringLiteral("draft.json.unreadable-99991231T235959Z-99");
    }
    void keepAside_withoutAPossibleCopy_leavesTheFile()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, existing);
        const QString target = path(QStringLiteral("draft.json"));
        writeFile(target, "damaged");
        if (!existing.isEmpty())
            writeFile(path(existing), "older");
        // Taken after the fixtures and before the attempt, so the comparison at the end also
        // catches a partial copy or temporary file left behind.
        const QStringList before = QDir(m_dir).entryList(QDir::Files, QDir::Name);
        ReadOnlyFolder folder(m_dir);
        QString whyNot;
        if (readOnly && !folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));

        const auto kept = AtomicFile::keepAside(target);
        QVERIFY(!kept);
        QVERIFY(!kept.error().isEmpty());
        folder.makeWritable();
        // Left out for the read-only rows: once their folder is writable again, a write can make
        // the missing copy and succeed, as keepAsideFailure_protectsTheFileUntilACopyIsMade shows.
        if (!readOnly) {
            // The folder takes writes, yet the file is still not replaced or removed.
            QVERIFY(!AtomicFile::write(target, "new"));
            AtomicFile::remove(target);
        }
        QCOMPARE(readFile(target), QByteArray("damaged"));
        QCOMPARE(QDir(m_dir).entryList(QDir::Files, QDir::Name), before);
    }

    void keepAside_nameCarriesTheUtcTime()
    {
        const QString target = path(QStringLiteral("draft.json"));
        writeFile(target, "x");
        const auto name = AtomicFile::keepAside(target);
        QVERIFY(name);
        // The stamp is 16 characters long: 8 for the date, the T, 6 for the time and the Z.
        // Cutting there leaves out a counter that may follow.
        const QString stamp = name->mid(QStringLiteral("draft.json.unreadable-").size(), 16);
        const QDateTime when = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        QVERIFY2(when.isValid(), qPrintable(*name));
        // The quoted Z in the format is a mere literal, so the parsed value counts as local time.
        // Rebuilding it as UTC avoids an error of the zone's offset, 7200 s at UTC+2, against a
        // tolerance of 60 s.
        QVERIFY(qAbs(QDateTime(when.date(), when.time(), Qt::UTC).secsTo(QDateTime::currentDateTimeUtc())) <
                60);
    }

    void keepAside_ofALinkKeepsTheLinkAndLeavesItsTarget()
    {
        const QString outside = m_root.filePath(QStringLiteral("target-of-link"));
        writeFile(outside, "theirs");
        QVERIFY(::chmod(QFile::encodeName(outside).constData(), 0644) == 0);
        const QString target = path(QStringLiteral("draft.json"));
        QVERIFY(QFile::link(outside, target));
        const auto name = AtomicFile::keepAside(target);
        QVERIFY(name);
        QVERIFY(QFileInfo(path(*name)).isSymLink());
        // Tightening the copy through the link would have turned this into 0600; the file outside
        // must keep its own mode.
        QCOMPARE(modeOf(outside), mode_t(0644));
        QCOMPARE(readFile(outside), QByteArray("theirs"));
    }

    // A damaged file whose copy could not be made (no writing in the folder) is not replaced
    // later either: the first write that can proceed makes the copy first.
    void keepAsideFailure_protectsTheFileUntilACopyIsMade()
    {
        const QString target = path(QStringLiteral("sent_history.json"));
        writeFile(target, "damaged");
        ReadOnlyFolder folder(m_dir);
        QString whyNot;
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        QVERIFY(!AtomicFile::keepAside(target));
        folder.makeWritable();

        QVERIFY(AtomicFile::write(target, "new"));
        QCOMPARE(readFile(target), QByteArray("new"));
        const QStringList copies = QDir(m_dir).entryList({QStringLiteral("sent_history.json.unreadable-*")});
        // The failed call left no copy, so this one was made by the write itself before it
        // replaced the damaged contents.
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(path(copies.first())), QByteArray("damaged"));
    }

    // With a umask of 022, files and folders created in the ordinary way would get 0644 and 0755,
    // so the 0600 and 0700 expected below must be set on purpose.
    void modes_arePrivateWhateverTheUmask()
    {
        const mode_t saved = ::umask(022);
        const QString folder = path(QStringLiteral("share/TolvaneMac"));
        AtomicFile::ensureDirectory(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("draft.json"));
        // The umask belongs to the whole process and a failing QVERIFY returns at once. Results
        // are therefore only stored here, and checked after the old umask is back.
        const bool written = AtomicFile::write(file, "{}").has_value();
        const auto kept = AtomicFile::keepAside(file);
        const QString ini = path(QStringLiteral("config/Tolvane/TolvaneMac.conf"));
        {
            Settings settings(ini);
            settings.setString(QStringLiteral("tolvane.mac.clientId"), QStringLiteral("x"));
            settings.sync();
        }
        ::umask(saved);
        QVERIFY(written && kept);
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(file), mode_t(0600));
        QCOMPARE(modeOf(QDir(folder).filePath(*kept)), mode_t(0600));
        QVERIFY(readFile(ini).contains("clientId"));
        QCOMPARE(modeOf(ini), mode_t(0600));
    }

    // Sets up a loose folder, a loose file in it and a link to a loose file outside. Only the
    // first two may change, since a chmod through the link would alter something that is not in
    // the folder.
    void tightenPermissions_fixesLooseModesAndLeavesLinks()
    {
        const QString file = path(QStringLiteral("sent_history.json"));
        writeFile(file, "[]");
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir).constData(), 0755) == 0);
        const QString outside = m_root.filePath(QStringLiteral("outside-mode"));
        writeFile(outside, "x");
        QVERIFY(::chmod(QFile::encodeName(outside).constData(), 0644) == 0);
        QVERIFY(QFile::link(outside, path(QStringLiteral("link"))));

        // The result names what was changed, relative to the folder, with "." for the folder
        // itself. The second call further down returns nothing because no loose mode is left.
        QCOMPARE(AtomicFile::tightenPermissions(m_dir),
                 QStringList({QStringLiteral("."), QStringLiteral("sent_history.json")}));
        QCOMPARE(modeOf(m_dir), mode_t(0700));
        QCOMPARE(modeOf(file), mode_t(0600));
        QCOMPARE(modeOf(outside), mode_t(0644));
        QVERIFY(AtomicFile::tightenPermissions(m_dir).isEmpty());
    }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "AtomicFileTest.moc"
