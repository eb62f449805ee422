/*
 * Checks how a device name taken from the network is made fit to show. cleaned() strips characters
 * that are invisible or change the text direction, label() puts the start of the id in place of a
 * name with nothing left, and forDisplay() wraps the outcome in direction isolates. The functions
 * depend on nothing but their arguments, so no application object is needed.
 */
#include "services/DeviceName.h"

#include <QTest>

class DeviceNameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleaned_dropsWhatIsNotShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Anna’s iPhone") << QStringLiteral("Anna’s iPhone");
        QTest::newRow("markup stays text")
            << QStringLiteral("<b>Li</b> & co") << QStringLiteral("<b>Li</b> & co");
        QTest::newRow("C0 and C1 controls") << QStringLiteral("A\u0007\n\tB\u0085C") << QStringLiteral("ABC");
        QTest::newRow("bidi embedding and override")
            << QStringLiteral("\u202Egnp.\u202Cexe\u202A\u202B\u202D") << QStringLiteral("gnp.exe");
        QTest::newRow("bidi isolates and marks")
            << QStringLiteral("\u2066a\u2067b\u2068c\u2069\u200E\u200F\u061C") << QStringLiteral("abc");
        QTest::newRow("zero-width") << QStringLiteral("i\u200BPh\u200Co\u200Dne\u2060\uFEFF")
                                    << QStringLiteral("iPhone");
        QTest::newRow("line and paragraph separators")
            << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("abc");
        // These count as letters in Unicode but draw as blank, so dropping controls and format
        // characters alone would miss them.
        QTest::newRow("Hangul fillers") << QStringLiteral("\u3164\u115F") << QString();
        // Spaces lie on both sides of the zero-width characters, so none may remain at the ends
        // once those are gone.
        QTest::newRow("outer spaces") << QStringLiteral("  \u200B Phone \u200B ") << QStringLiteral("Phone");
        QTest::newRow("emoji kept") << QStringLiteral("Phone \U0001F600")
                                    << QStringLiteral("Phone \U0001F600");
    }
    void cleaned_dropsWhatIsNotShown()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(DeviceName::cleaned(name), expected);
    }

    void label_fallsBackToTheIdsStart()
    {
        const auto named = DeviceName::label(QStringLiteral("Phone"), QStringLiteral("4F1C-ANNA-0000"));
        QCOMPARE(named.text, QStringLiteral("Phone"));
        QVERIFY(!named.isFallback);
        const auto hidden =
            DeviceName::label(QStringLiteral("\u200B\u202E "), QStringLiteral("4F1C-ANNA-0000"));
        // The fallback is the first eight characters of the id.
        QCOMPARE(hidden.text, QStringLiteral("4F1C-ANN"));
        QVERIFY(hidden.isFallback);
    }

    void forDisplay_isolatesTheName()
    {
        // The override is removed and the rest stands between U+2068 and U+2069, so the name
        // cannot reorder text around it.
        QCOMPARE(DeviceName::forDisplay(QStringLiteral("\u202Eevil"), QStringLiteral("id")),
                 QStringLiteral("\u2068evil\u2069"));
    }
};

QTEST_APPLESS_MAIN(DeviceNameTest)
#include "DeviceNameTest.moc"
