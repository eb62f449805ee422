/*
 * Checks that StoreFiles narrows the modes of the storage folder, a file in it and a settings file
 * outside it, and reports this in one line of output. The test loosens all three by hand, runs the
 * call and compares modes and output, then runs it again to see that a second pass prints nothing.
 */
#include "services/StoreFiles.h"

#include "platform/AtomicFile.h"
#include "support/StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Uses lstat(), so a link would show its own mode and not its target's. A failed call gives 0,
// which matches none of the modes expected below.
mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

class StoreFilesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Files an earlier version wrote under the umask are made private at launch, with one line.
    void tightenPrivateFiles_fixesTheFolderItsFilesAndTheSettings()
    {
        QTemporaryDir root;
        // Has to come before storageDirectory() is asked, so that the folder lies under the
        // temporary root and not in the user's real data.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.path()));
        const QString folder = AtomicFile::storageDirectory();
        QVERIFY(folder.startsWith(root.path()));
        QCOMPARE(modeOf(folder), mode_t(0700));
        const QString queue = QDir(folder).filePath(QStringLiteral("pending_queue.json"));
        const QString settings = root.filePath(QStringLiteral("TolvaneMac.ini"));
        for (const QString &path : {queue, settings}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // chmod() sets the exact mode, whereas the mode of a newly created file depends on the
            // umask of whoever runs the test.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0664) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);

        StdoutCapture output;
        StoreFiles::tightenPrivateFiles({settings});
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("pending_queue.json")) &&
                     lines.first().contains(settings),
                 qPrintable(lines.first()));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(queue), mode_t(0600));
        QCOMPARE(modeOf(settings), mode_t(0600));

        StdoutCapture again;
        StoreFiles::tightenPrivateFiles({settings});
        QVERIFY(again.lines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(StoreFilesTest)
#include "StoreFilesTest.moc"
