/*
 * Pins the output of the composer's text formatters by calling them directly and comparing
 * strings. One table-driven test covers shortened body previews, another the two timestamp
 * formats; neither touches a widget, so a GUI-less main suffices.
 */
#include "views/ComposerFormatters.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ComposerFormattersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bodyPreview_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two lines, bold second")
            << u"first line\n**second**"_s << 36 << u"first line second"_s;
        // The ellipsis comes on top of the limit: 40 characters at limit 36 give 36 plus the mark,
        // while exactly 36 pass unchanged.
        QTest::newRow("40 characters") << u"a"_s.repeated(40) << 36 << u"a"_s.repeated(36) + u"…"_s;
        QTest::newRow("exactly 36") << u"b"_s.repeated(36) << 36 << u"b"_s.repeated(36);
        QTest::newRow("history limit") << u"c"_s.repeated(43) << 42 << u"c"_s.repeated(42) + u"…"_s;
        QTest::newRow("trimmed ends") << u"\n> quoted  \n"_s << 36 << u"quoted"_s;
        QTest::newRow("heading marks gone") << u"## Big\n### small"_s << 36 << u"Big small"_s;
        // Counted as the user sees them: a skin-toned emoji is one character and is never split.
        QTest::newRow("emoji clusters")
            << u"👍🏽"_s.repeated(37) << 36 << u"👍🏽"_s.repeated(36) + u"…"_s;
        // One such emoji takes four UTF-16 units, so a count by QString::size() would see 144 here
        // and cut wrongly.
        QTest::newRow("emoji exactly 36") << u"👍🏽"_s.repeated(36) << 36 << u"👍🏽"_s.repeated(36);
    }

    void bodyPreview()
    {
        QFETCH(QString, body);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(ComposerFormatters::bodyPreview(body, limit), expected);
    }

    void times_areLocal()
    {
        // Built from local wall time and passed as UTC, so the expected strings hold in whatever
        // zone the test runs.
        const QDateTime local(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
        QCOMPARE(ComposerFormatters::savedTime(local.toUTC()), u"03:04:05"_s);
        QCOMPARE(ComposerFormatters::historyTime(local.toUTC()), u"01-02 03:04"_s);
    }
};

QTEST_GUILESS_MAIN(ComposerFormattersTest)
#include "ComposerFormattersTest.moc"
