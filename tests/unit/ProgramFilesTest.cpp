#include "platform/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class ProgramFilesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void locate_data()
    {
        QTest::addColumn<QString>("beside");
        QTest::addColumn<QString>("expected");
        // A build tree: the file lies next to the program.
        QTest::newRow("beside the program") << u"bin/part.so"_s << u"bin/part.so"_s;
        // Installed: relative to the program's folder, whatever the prefix.
        QTest::newRow("installed") << QString() << u"lib/tolvane/part.so"_s;
        // A folder of that name beside the program is no file of it.
        QTest::newRow("a folder beside is not it") << u"bin/part.so/"_s << u"lib/tolvane/part.so"_s;
    }

    void locate()
    {
        QFETCH(QString, beside);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        QVERIFY(root.mkpath(u"bin"_s));
        if (beside.endsWith(u'/'))
            QVERIFY(root.mkpath(beside));
        else if (!beside.isEmpty())
            QVERIFY(QFile(root.filePath(beside)).open(QIODevice::WriteOnly));

        QCOMPARE(ProgramFiles::locateFor(root.filePath(u"bin/tolvane"_s), u"part.so"_s,
                                         u"../lib/tolvane/part.so"_s),
                 root.filePath(expected));
    }

    void unknownProgram_locatesNothing()
    {
        QVERIFY(ProgramFiles::locateFor(QString(), u"part.so"_s, u"../lib/part.so"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProgramFilesTest)
#include "ProgramFilesTest.moc"
