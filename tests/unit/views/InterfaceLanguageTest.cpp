// In English, nothing the composer shows or prints is in Chinese but what the user wrote; in
// Japanese, Korean and Chinese the command line's help is in that language, Qt's part too.

#include "InterfaceTour.h"
#include "platform/SecretServiceCredentialStore.h"
#include "services/L10n.h"
#include "support/CjkText.h"
#include "support/RowInChild.h"
#include "support/StdoutCapture.h"
#include "support/XvfbTesting.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

bool hasCjk(const QString &text)
{
    return std::ranges::any_of(text, isCjk);
}

// Every text a widget shows or announces: its text, tooltip, placeholder, title and accessible
// name and description, and its actions' texts and tooltips.
QStringList textsOf(const QWidget *widget)
{
    QStringList texts{widget->toolTip(),     widget->accessibleName(), widget->accessibleDescription(),
                      widget->windowTitle(), widget->statusTip(),      widget->whatsThis()};
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        texts << label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        texts << button->text();
    if (const auto *field = qobject_cast<const QLineEdit *>(widget))
        texts << field->placeholderText();
    for (const QAction *action : widget->actions())
        texts << action->text() << action->toolTip() << action->statusTip();
    return texts;
}

QStringList chineseIn(QWidget *shown, const QStringList &userTexts)
{
    QStringList found;
    QList<QWidget *> widgets = shown->findChildren<QWidget *>();
    widgets.prepend(shown);
    for (const QWidget *widget : std::as_const(widgets)) {
        for (QString text : textsOf(widget)) {
            for (const QString &own : userTexts)
                text.remove(own);
            if (hasCjk(text)) {
                const QString name = widget->objectName().isEmpty()
                                         ? QString::fromLatin1(widget->metaObject()->className())
                                         : widget->objectName();
                found << name + u": «"_s + text + u"»"_s;
            }
        }
    }
    found.removeDuplicates();
    return found;
}

// The descriptions of the options and arguments `tolvane <option>` lists.
QStringList helpDescriptions(const QString &locale, const QString &option)
{
    QProcess tolvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"LANG"_s, locale);
    tolvane.setProcessEnvironment(environment);
    tolvane.start(QStringLiteral(TOLVANE_APP_PATH), {option});
    if (!tolvane.waitForFinished(-1))
        return {};
    QStringList descriptions;
    // "  -h, --help      Displays help…": the description follows two or more spaces.
    static const QRegularExpression entry(u"^  (?:-\\S.*?|send)\\s{2,}(\\S.*)$"_s);
    for (const QString &line : QString::fromUtf8(tolvane.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch())
            descriptions << match.captured(1);
    }
    return descriptions;
}

} // namespace

class InterfaceLanguageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // fr_FR has no table of its own: English stands in, for the names from the phone's settings too.
    void inEnglish_nothingShownOrPrinted_isChinese_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << u"en_US.UTF-8"_s;
        QTest::newRow("fr_FR") << u"fr_FR.UTF-8"_s;
    }

    void inEnglish_nothingShownOrPrinted_isChinese()
    {
        QFETCH(QString, locale);
        if (qEnvironmentVariable("LC_ALL") != locale) {
            // The system locale is the process's from its start: this row runs in one of its own.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(u"LANGUAGE"_s);
            environment.insert(u"LC_ALL"_s, locale);
            environment.insert(u"LANG"_s, locale);
            if (const auto failure = runRowInChild(environment))
                QFAIL(failure->constData());
            return;
        }
        QCOMPARE(L10n::currentInterfaceLanguage(), u"en"_s);
        QVERIFY(installInterfaceLanguage(L10n::currentInterfaceLanguage()));
        QStringList found;
        InterfaceTour::run([&found](QWidget *shown, const QString &what) {
            for (const QString &text : chineseIn(shown, InterfaceTour::userTexts()))
                found << what + u": "_s + text;
        });

        // What the keyring store prints when no Secret Service answers.
        QStringList lines;
        {
            StdoutCapture output;
            SecretServiceCredentialStore store(500ms);
            store.read(u"s"_s, u"a"_s);
            lines = output.lines();
        }
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            if (hasCjk(line))
                found << u"standard output: «"_s + line + u"»"_s;
        }
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void help_isInTheLocalesLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("option");
        for (const QString &locale : {u"ja_JP.UTF-8"_s, u"ko_KR.UTF-8"_s, u"zh_CN.UTF-8"_s}) {
            for (const QString &option : {u"--help"_s, u"--help-all"_s})
                QTest::addRow("%s %s", qPrintable(locale), qPrintable(option)) << locale << option;
        }
    }

    void help_isInTheLocalesLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, option);
        const QStringList descriptions = helpDescriptions(locale, option);
        QVERIFY(!descriptions.isEmpty());
        QStringList english;
        for (const QString &description : descriptions) {
            // Qt never marked the QML debugger's option for translation.
            if (!hasCjk(description) && !description.startsWith(u"Activates the QML/JS debugger"_s))
                english << description;
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u'\n')));
    }
};

TOLVANE_XVFB_TEST_MAIN(InterfaceLanguageTest)
#include "InterfaceLanguageTest.moc"
