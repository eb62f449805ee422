/*
 * Checks how L10n turns source texts into shown ones: filling placeholders, choosing plural forms,
 * picking a language and renaming shortcut keys. What depends on the process locale runs in a
 * child: outputInLocale starts this same binary with a locale and a switch in its environment, a
 * print slot writes marked lines to standard output, and the parent test looks for them. A print
 * slot and the parsing in its parent test must therefore change together.
 */
#include "services/L10n.h"

#include <QKeySequence>
#include <QProcess>
#include <QTest>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// What this test binary prints when started again in the given locale, with the switch that tells
// it what to print set; none when it does not finish.
std::optional<QString> outputInLocale(const QString &locale, const char *printSwitch, const QString &function)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so the locale of the session that runs the
    // tests does not leak into the child.
    environment.insert(u"LC_ALL"_s, locale);
    // LANGUAGE can change the preferred languages too, so it has to agree with the locale:
    // ko_KR.UTF-8 gives ko_KR. For C and C.UTF-8 it is removed, since an inherited value could
    // bring a real language back.
    if (locale.startsWith(u'C'))
        environment.remove(u"LANGUAGE"_s);
    else
        environment.insert(u"LANGUAGE"_s, locale.section(QLatin1Char('.'), 0, 0));
    environment.insert(QString::fromLatin1(printSwitch), u"1"_s);
    child.setProcessEnvironment(environment);
    // Qt Test takes a function name as argument and then runs that test function instead of all of
    // them.
    child.start(QCoreApplication::applicationFilePath(), {function});
    // This is false as well when the child could not be started. One still running after 20 s is
    // killed by the destructor of QProcess on return.
    if (!child.waitForFinished(20000))
        return std::nullopt;
    // The output also holds Qt Test's own log, so callers must pick out the marked parts.
    return QString::fromUtf8(child.readAllStandardOutput());
}

} // namespace

class L10nTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void format_fillsPlaceholders_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << QStringLiteral("待发队列（%d）") << QVariantList{3}
                                 << QStringLiteral("待发队列（3）");
        QTest::newRow("text") << QStringLiteral("已存 %@") << QVariantList{QStringLiteral("12:00:01")}
                              << QStringLiteral("已存 12:00:01");
        // Arguments are used in the order of the placeholders, and 1200 gets no thousands
        // separator.
        QTest::newRow("two in order") << QStringLiteral("%@ · %d") << QVariantList{QStringLiteral("a"), 1200}
                                      << QStringLiteral("a · 1200");
        QTest::newRow("literal percent")
            << QStringLiteral("100%% %d") << QVariantList{5} << QStringLiteral("100% 5");
        // The placeholder becomes empty and the spaces on both sides of it stay, hence two in a
        // row.
        QTest::newRow("missing argument")
            << QStringLiteral("x %@ y") << QVariantList{} << QStringLiteral("x  y");
    }
    void format_fillsPlaceholders()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        QString result;
        // The length of a braced list is fixed in the source, so each size needs a call of its
        // own. The default reads exactly two; a row with three arguments would lose the third.
        switch (arguments.size()) {
        case 0:
            result = L10n::fill(format, {});
            break;
        case 1:
            result = L10n::fill(format, {arguments[0]});
            break;
        default:
            result = L10n::fill(format, {arguments[0], arguments[1]});
            break;
        }
        QCOMPARE(result, expected);
    }

    void format_withoutTableEntry_usesSourceText()
    {
        // No translator is installed in a normal run of this process, so the source text itself
        // serves as the format.
        QCOMPARE(L10n::format("待发队列（%d）", {3}), QStringLiteral("待发队列（3）"));
    }

    // Counted texts: one form per plural form of the language (English: one moment, 0, 2 or 21
    // moments), the source texts themselves for Chinese and the C locale. Each locale runs in a
    // child process that loads its string table as the application does (printCountedTexts).
    void formatCount_picksTheLanguagesPluralForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected"); // both texts for 0, 1, 2 and 21
        // Returns eight texts: the queue text for 0, 1, 2 and 21, then the sent text for the same
        // counts. printCountedTexts has to print in this order.
        const auto rows = [](const QString &queue, const QString &sent) {
            QStringList texts;
            for (const QString &form : {queue, sent})
                for (const char *count : {"0", "1", "2", "21"})
                    texts << form.arg(QLatin1String(count));
            return texts;
        };
        QStringList english = rows(u"Queue: %1 moments (sent when the phone comes online)"_s,
                                   u"✅ Sent %1 queued moments to “Phone”"_s);
        // Count 1 is second in each group of four, hence index 1 and index 4 + 1 = 5. Only these
        // take the singular; 21 stays plural in English.
        english[1] = u"Queue: 1 moment (sent when the phone comes online)"_s;
        english[5] = u"✅ Sent 1 queued moment to “Phone”"_s;
        const QStringList chinese =
            rows(u"待发队列：%1 条（上线自动同步）"_s, u"✅ 已将 %1 条待发感悟同步到「Phone」"_s);
        QTest::newRow("English") << u"en_US.UTF-8"_s << english;
        QTest::newRow("Chinese") << u"zh_CN.UTF-8"_s << chinese;
        QTest::newRow("C") << u"C"_s << chinese;
        QTest::newRow("Japanese") << u"ja_JP.UTF-8"_s
                                  << rows(u"送信待ちキュー：%1 件（オンライン時に自動同期）"_s,
                                          u"✅ 送信待ちのメモ %1 件を「Phone」に同期しました"_s);
    }
    void formatCount_picksTheLanguagesPluralForm()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        const std::optional<QString> output =
            outputInLocale(locale, "TOLVANE_PRINT_COUNTED_TEXTS", u"printCountedTexts"_s);
        QVERIFY(output);
        QStringList printed;
        // Skips the log of Qt Test; mid(5) then drops the five characters of the "text=" mark.
        // Comparing whole lists also catches a missing or extra line.
        for (const QString &line : output->split(u'\n'))
            if (line.startsWith(u"text="_s))
                printed << line.mid(5);
        QCOMPARE(printed, expected);
    }
    void printCountedTexts()
    {
        // As a private slot this also runs in a normal pass of the tests, where the switch is not
        // set and it must do nothing.
        if (!qEnvironmentVariableIsSet("TOLVANE_PRINT_COUNTED_TEXTS"))
            return;
        const QString language = L10n::currentInterfaceLanguage();
        // installTranslator does not take ownership, so the table has to outlive this function.
        static QTranslator table;
        // With an empty language (C locale) or zh the source texts are used as they are. Otherwise
        // a table such as :/i18n/tolvane_ja must load; if it does not, QVERIFY leaves before a
        // line is printed and the comparison in the parent fails.
        if (!language.isEmpty() && language != u"zh"_s) {
            QVERIFY(table.load(u":/i18n/tolvane_"_s + language));
            QCoreApplication::installTranslator(&table);
        }
        // The count goes in twice: once to choose the plural form and once in the list that fills
        // %d. toUtf8 matches fromUtf8 in the parent, whatever encoding the child's locale has.
        for (const int count : {0, 1, 2, 21})
            std::printf("text=%s\n",
                        L10n::formatCount("待发队列：%d 条（上线自动同步）", nullptr, count, {count})
                            .toUtf8()
                            .constData());
        for (const int count : {0, 1, 2, 21})
            std::printf("text=%s\n", L10n::formatCount("✅ 已将 %d 条待发感悟同步到「%@」", nullptr, count,
                                                       {count, u"Phone"_s})
                                         .toUtf8()
                                         .constData());
    }

    void languageCode_takesFirstPreferredLanguage_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("code");
        // Only the first entry counts: fr-FR followed by en-US still gives zh, the fallback. Case
        // and region are ignored, so EN-us gives en.
        QTest::newRow("empty list") << QStringList{} << u"zh"_s;
        QTest::newRow("traditional Chinese") << QStringList{u"zh-Hant-TW"_s} << u"zh"_s;
        QTest::newRow("French") << QStringList{u"fr-FR"_s, u"en-US"_s} << u"zh"_s;
        QTest::newRow("German") << QStringList{u"de"_s} << u"zh"_s;
        QTest::newRow("upper-case English") << QStringList{u"EN-us"_s} << u"en"_s;
        QTest::newRow("British English") << QStringList{u"en-gb"_s, u"ja"_s} << u"en"_s;
        QTest::newRow("Japanese") << QStringList{u"ja-JP"_s} << u"ja"_s;
        QTest::newRow("Korean") << QStringList{u"ko-KR"_s, u"en"_s} << u"ko"_s;
        QTest::newRow("C locale") << QStringList{u"C"_s} << u"zh"_s;
    }
    void languageCode_takesFirstPreferredLanguage()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, code);
        QCOMPARE(L10n::languageCode(preferred), code);
    }

    void interfaceLanguage_picksASpokenLanguage_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("language");
        // C, POSIX and an empty list give an empty string, which printCountedTexts takes as a sign
        // to keep the source texts. Unlike languageCode, this goes on past an unsupported entry:
        // fr-FR, then ja-JP gives ja, and French alone gives en.
        QTest::newRow("C locale") << QStringList{u"C"_s} << QString();
        QTest::newRow("POSIX locale") << QStringList{u"POSIX"_s} << QString();
        QTest::newRow("nothing known") << QStringList{} << QString();
        QTest::newRow("American English") << QStringList{u"en-US"_s} << u"en"_s;
        QTest::newRow("Japanese") << QStringList{u"ja-JP"_s, u"ja"_s} << u"ja"_s;
        QTest::newRow("Korean") << QStringList{u"ko_KR"_s} << u"ko"_s;
        QTest::newRow("Chinese") << QStringList{u"zh-Hans-CN"_s} << u"zh"_s;
        QTest::newRow("Taiwanese Chinese") << QStringList{u"zh-Hant-TW"_s} << u"zh"_s;
        QTest::newRow("French") << QStringList{u"fr-FR"_s, u"fr"_s} << u"en"_s;
        QTest::newRow("French, then Japanese") << QStringList{u"fr-FR"_s, u"ja-JP"_s} << u"ja"_s;
        // The whole language part has to match; a test for the prefix "ko" would take this for
        // Korean.
        QTest::newRow("Kosraean is not Korean") << QStringList{u"kos"_s} << u"en"_s;
    }
    void interfaceLanguage_picksASpokenLanguage()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, language);
        QCOMPARE(L10n::interfaceLanguage(uiLanguages), language);
    }

    void nativeShortcuts_writesThePlatformsKeyNames_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        // Lets Qt write the expected key names, so the rows follow the platform the test runs on.
        // On Linux without a Qt translation, ⌘V becomes Ctrl+V and ⌘⇧P becomes Ctrl+Shift+P.
        const auto native = [](QKeyCombination keys) {
            return QKeySequence(keys).toString(QKeySequence::NativeText);
        };
        QTest::newRow("paste") << u"拖入或 ⌘V 粘贴"_s
                               << u"拖入或 "_s + native(Qt::CTRL | Qt::Key_V) + u" 粘贴"_s;
        QTest::newRow("return") << u"待发队列（⌘↩）"_s
                                << u"待发队列（"_s + native(Qt::CTRL | Qt::Key_Return) + u"）"_s;
        QTest::newRow("shift") << u"(⌘⇧P)"_s << u"("_s + native(Qt::CTRL | Qt::SHIFT | Qt::Key_P) + u")"_s;
        QTest::newRow("no shortcut") << u"发送中…"_s << u"发送中…"_s;
    }
    void nativeShortcuts_writesThePlatformsKeyNames()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        const QString result = L10n::nativeShortcuts(shown);
        QCOMPARE(result, expected);
        // U+2318 is the ⌘ sign, so this fails if a sign was left in the text beside the new key
        // name.
        QVERIFY(!result.contains(QChar(0x2318)));
    }

    // Qt reads the locale environment once per process, so each case runs in a child process that
    // only prints the code (printSystemLanguageCode below).
    void currentSystemLanguageCode_followsTheEnvironment_data()
    {
        // There are two expected values because the two functions differ for the same locale:
        // French gives the code zh but the interface language en, and C gives zh and an empty
        // string.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("interface");
        QTest::newRow("Korean") << u"ko_KR.UTF-8"_s << u"ko"_s << u"ko"_s;
        QTest::newRow("British English") << u"en_GB.UTF-8"_s << u"en"_s << u"en"_s;
        QTest::newRow("Japanese") << u"ja_JP.UTF-8"_s << u"ja"_s << u"ja"_s;
        QTest::newRow("Chinese") << u"zh_CN.UTF-8"_s << u"zh"_s << u"zh"_s;
        QTest::newRow("Taiwanese Chinese") << u"zh_TW.UTF-8"_s << u"zh"_s << u"zh"_s;
        QTest::newRow("French") << u"fr_FR.UTF-8"_s << u"zh"_s << u"en"_s;
        QTest::newRow("C") << u"C"_s << u"zh"_s << QString();
        QTest::newRow("C.UTF-8") << u"C.UTF-8"_s << u"zh"_s << QString();
    }
    void currentSystemLanguageCode_followsTheEnvironment()
    {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QFETCH(QString, interface);
        const std::optional<QString> output =
            outputInLocale(locale, "TOLVANE_PRINT_LANGUAGE_CODE", u"printSystemLanguageCode"_s);
        QVERIFY(output);
        // The semicolon closes the value. Without it, an expected empty interface language would
        // match whatever was printed, and "ko" would also accept "kos".
        QVERIFY2(output->contains(u"code=%1;"_s.arg(code)), qPrintable(*output));
        QVERIFY2(output->contains(u"interface=%1;"_s.arg(interface)), qPrintable(*output));
    }
    void printSystemLanguageCode()
    {
        // Like printCountedTexts, silent in a normal run. The expected codes are plain ASCII, so
        // the local encoding used by qPrintable does not alter them.
        if (qEnvironmentVariableIsSet("TOLVANE_PRINT_LANGUAGE_CODE"))
            std::printf("code=%s; interface=%s;\n", qPrintable(L10n::currentSystemLanguageCode()),
                        qPrintable(L10n::currentInterfaceLanguage()));
    }
};

QTEST_GUILESS_MAIN(L10nTest)
#include "L10nTest.moc"
