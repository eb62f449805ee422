/*
 * Checks that a file read ends in bounded size and bounded time, and that each refusal reports its
 * own kind of error. Regular files, links, a folder, a FIFO and /dev/zero are read through the
 * same call, with limits built by one helper. Special files are refused by default; the two stream
 * tests opt in to them in order to reach the size limit and the stall limit.
 */
#include "platform/BoundedFileRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Kind = BoundedFileRead::Error::Kind;

// Lets Kind be a column type for QFETCH; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Kind)

namespace {

// The 5 s default leaves ordinary reads ample time, so only the stall test passes a shorter limit.
BoundedFileRead::Limits limits(qint64 maxBytes, std::chrono::milliseconds stall = 5s)
{
    BoundedFileRead::Limits result;
    result.maxBytes = maxBytes;
    result.stallLimit = stall;
    return result;
}

} // namespace

class BoundedFileReadTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    // Aborts through qFatal because QVERIFY returns without a value and so cannot be used in a
    // function that returns a string.
    QString write(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return file.fileName();
    }

private Q_SLOTS:
    void regularFile_isReadUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("read");
        // The fixture holds ten bytes: limits of 11 and 10 let it through, 9 gives TooLarge, so
        // the limit is inclusive.
        QTest::newRow("below") << qint64(11) << true;
        QTest::newRow("at") << qint64(10) << true;
        QTest::newRow("past") << qint64(9) << false;
    }
    void regularFile_isReadUpToTheLimit()
    {
        QFETCH(qint64, maxBytes);
        QFETCH(bool, read);
        const QString file = write("ten", "0123456789");
        const auto result = BoundedFileRead::read(file, limits(maxBytes));
        QCOMPARE(result.has_value(), read);
        if (read)
            QCOMPARE(*result, QByteArray("0123456789"));
        else
            QCOMPARE(result.error().kind, Kind::TooLarge);
    }

    void symlinkToARegularFile_isRead()
    {
        const QString target = write("target", "bytes");
        QVERIFY(QFile::link(target, path("link.png")));
        QCOMPARE(BoundedFileRead::read(path("link.png"), limits(100)).value_or(QByteArray()),
                 QByteArray("bytes"));
    }

    void whatIsNoRegularFile_isRefusedUnread_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("symlink to /dev/zero") << QStringLiteral("zero.png") << Kind::NotRegularFile;
        QTest::newRow("FIFO without a writer") << QStringLiteral("fifo.png") << Kind::NotRegularFile;
        QTest::newRow("directory") << QStringLiteral(".") << Kind::NotRegularFile;
        QTest::newRow("missing") << QStringLiteral("gone.png") << Kind::System;
    }
    void whatIsNoRegularFile_isRefusedUnread()
    {
        QFETCH(QString, file);
        QFETCH(Kind, kind);
        // The folder is shared by all rows, so from the second row on both names exist already and
        // these calls fail; their results are not checked for that reason.
        QFile::link(QStringLiteral("/dev/zero"), path("zero.png"));
        mkfifo(QFile::encodeName(path("fifo.png")).constData(), 0600);
        const auto result = BoundedFileRead::read(m_dir.filePath(file), limits(1 << 20));
        QVERIFY(!result);
        QCOMPARE(result.error().kind, kind);
        if (kind == Kind::System)
            QCOMPARE(result.error().systemError, ENOENT);
    }

    void endlessStream_stopsAtTheLimit()
    {
        // The stream has no end, so only the limit of 3 MiB can stop the read. Without the opt-in
        // it would be refused as NotRegularFile before reaching it.
        auto zeros = limits(3 << 20);
        zeros.acceptsNonRegularFiles = true;
        const auto result = BoundedFileRead::read(QStringLiteral("/dev/zero"), zeros);
        QVERIFY(!result);
        QCOMPARE(result.error().kind, Kind::TooLarge);
    }

    // A FIFO whose writer never writes stands in for a file system that stops answering.
    void stalledRead_isGivenUpOn_andTheNextReadWorks()
    {
        const QByteArray fifo = QFile::encodeName(path("stalled"));
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        // Opening for reading and writing succeeds on Linux without a peer, and it keeps a write
        // end open. The reader thus gets neither data nor an end of file, and only the stall limit
        // can end the wait.
        const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        auto stalling = limits(1 << 20, 200ms);
        stalling.acceptsNonRegularFiles = true;
        const auto result = BoundedFileRead::read(QString::fromLocal8Bit(fifo), stalling);
        QVERIFY(!result);
        QCOMPARE(result.error().kind, Kind::Stalled);

        // The stuck read holds nothing up.
        QCOMPARE(BoundedFileRead::read(write("after", "next"), limits(100)).value_or(QByteArray()),
                 QByteArray("next"));
        // Lets the abandoned reader see the end of its stream and go.
        ::close(writer);
    }
};

QTEST_GUILESS_MAIN(BoundedFileReadTest)
#include "BoundedFileReadTest.moc"
