/*
 * Checks the different ways TextLength measures a text: characters as a reader sees them, the same
 * after Markdown markers are stripped, and single code points. It also checks which strings count
 * as well formed. Each test function takes its rows from the _data function of the same name, and
 * the rows are chosen so that UTF-16 units, code points and visible characters give different
 * numbers.
 */
#include "services/TextLength.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TextLengthTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void visibleCharacterCount_countsWhatTheUserSees_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("expected");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("latin") << u"abc"_s << qsizetype(3);
        QTest::newRow("chinese") << u"中文字"_s << qsizetype(3);
        QTest::newRow("combining accent") << u"e\u0301"_s << qsizetype(1);
        // A thumb and a skin tone modifier: two code points in four UTF-16 units, seen as one
        // character.
        QTest::newRow("skin tone") << u"👍🏽"_s << qsizetype(1);
        // Three emoji held together by two zero width joiners: five code points, eight UTF-16
        // units, one character.
        QTest::newRow("family") << u"👨‍👩‍👧"_s << qsizetype(1);
        QTest::newRow("emoji with selector") << u"❤️"_s << qsizetype(1);
        // Four regional indicators in a row have to be split into pairs, so neither one nor four
        // is right.
        QTest::newRow("two flags") << u"🇨🇳🇯🇵"_s << qsizetype(2);
        // A black flag followed by invisible tag characters, which must not be counted on their
        // own.
        QTest::newRow("tag flag") << u"🏴󠁧󠁢󠁥󠁮󠁧󠁿"_s << qsizetype(1);
        QTest::newRow("carriage return line feed") << u"\r\n"_s << qsizetype(1);
        // Qt 6.4's own boundary finder gets these wrong.
        QTest::newRow("flag after emoji") << u"👧🇨🇳"_s << qsizetype(2);
        QTest::newRow("emoji after thai") << u"ก👍"_s << qsizetype(2);
        // Vowel signs join the consonant before them, so the word counts 4; the space and the
        // emoji with its skin tone make 6.
        QTest::newRow("thai") << u"สวัสดี 👍🏽"_s << qsizetype(6);
    }
    void visibleCharacterCount_countsWhatTheUserSees()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, expected);
        QCOMPARE(TextLength::visibleCharacterCount(text), expected);
    }

    void momentLength_countsTheStrippedText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<qsizetype>("expected");
        // What remains is two characters, a space, one character, a space and two characters: 2 +
        // 1 + 1 + 1 + 2 = 7.
        QTest::newRow("markers not counted") << u"**粗体** 和 *斜体*"_s << qsizetype(7);
        // The heading and quote prefixes go, but the line break stays: 2 + 1 + 1 = 4.
        QTest::newRow("prefix not counted") << u"## 标题\n> 👍🏽"_s << qsizetype(4);
        QTest::newRow("line break counts once") << u"a\r\nb"_s << qsizetype(3);
        // 10 + 1 + 709 = 720 once the four asterisks are gone; the raw text has 724 characters.
        QTest::newRow("720 with markers")
            << u"**"_s + QString(10, u'a') + u"** "_s + QString(709, u'b') << qsizetype(720);
        QTest::newRow("721 with markers")
            << u"*"_s + QString(11, u'a') + u"* "_s + QString(709, u'b') << qsizetype(721);
    }
    void momentLength_countsTheStrippedText()
    {
        QFETCH(QString, markdown);
        QFETCH(qsizetype, expected);
        QCOMPARE(TextLength::momentLength(markdown), expected);
    }
    void codePointCount_countsEachCodePointOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("expected");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("surrogate pair") << u"a👍"_s << qsizetype(2);
        // Seen as text this is one letter under a pile of accents, but here each mark counts: 1 +
        // 30000.
        QTest::newRow("combining marks") << u"a"_s + QString(30000, QChar(0x0301)) << qsizetype(30001);
        // The low half comes first, so the two do not form a pair and each counts as one.
        QTest::newRow("lone surrogates") << QString(QChar(0xdc00)) + QChar(0xd800) << qsizetype(2);
    }
    void codePointCount_countsEachCodePointOnce()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, expected);
        QCOMPARE(TextLength::codePointCount(text), expected);
    }

    void isWellFormed_refusesNulAndLoneSurrogates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("plain") << u"## 标题 **粗体**\n"_s << true;
        QTest::newRow("surrogate pair") << u"👨‍👩‍👧🇨🇳"_s << true;
        QTest::newRow("empty") << QString() << true;
        // Joined from QChar pieces so that the NUL sits inside the string, with text after it.
        QTest::newRow("NUL") << u"a"_s + QChar(0) + u"b"_s << false;
        QTest::newRow("lone high surrogate") << u"a"_s + QChar(0xd83d) + u"b"_s << false;
        QTest::newRow("high surrogate at the end") << u"a"_s + QChar(0xd83d) << false;
        QTest::newRow("lone low surrogate") << u"a"_s + QChar(0xdc4d) << false;
        // Both halves are present, but a pair needs the high one first.
        QTest::newRow("pair the wrong way round") << QString(QChar(0xdc4d)) + QChar(0xd83d) << false;
    }
    void isWellFormed_refusesNulAndLoneSurrogates()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(TextLength::isWellFormed(text), expected);
    }
};

QTEST_GUILESS_MAIN(TextLengthTest)
#include "TextLengthTest.moc"
