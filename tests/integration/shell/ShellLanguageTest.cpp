// The real tolvane executable on a virtual X server, started under different system locales: the
// window speaks the locale's language (English for one without a translation) and shows this
// platform's shortcut keys, never the Command key sign.

#include "support/XvfbTesting.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

class ShellLanguageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (XvfbTesting::xvfbRunCommand().isEmpty()) {
            // The line CTest takes for a skip of the whole test.
            std::printf("SKIP: xvfb-run is not installed (scripts/bootstrap-test installs xvfb and xauth)\n");
            QSKIP("no xvfb-run");
        }
    }

    void launch_showsTheLocalesLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sendText");
        QTest::addColumn<QString>("sendToolTip");
        QTest::addColumn<QString>("placeholder");

        const QString enTitle = u"Tolvane Moments"_s;
        const QString enSend = u"Add to Queue"_s;
        const QString enTip = u"Phone is offline; add to the queue for now (Ctrl+Return)"_s;
        const QString enHint = u"Write down this moment… (drop or paste one image with Ctrl+V)"_s;
        QTest::newRow("en_US") << u"en_US.UTF-8"_s << enTitle << enSend << enTip << enHint;
        QTest::newRow("ja_JP")
            << u"ja_JP.UTF-8"_s << u"Tolvane·メモ"_s << u"送信待ちに保存"_s
            << u"スマートフォンがオフラインのため、送信待ちキューに保存（Ctrl+Return）"_s
            << u"今の気持ちを書き留めましょう…（画像 1 枚をドラッグ＆ドロップまたは Ctrl+V "
               u"で貼り付けできます）"_s;
        QTest::newRow("ko_KR")
            << u"ko_KR.UTF-8"_s << u"Tolvane·메모"_s << u"대기열에 보관"_s
            << u"휴대폰이 오프라인이므로 전송 대기열에 먼저 보관(Ctrl+Return)"_s
            << u"지금 이 순간의 생각을 적어 두십시오…(이미지 1장을 끌어다 놓거나 Ctrl+V로 붙여 "
               u"넣을 수 있습니다)"_s;
        // No French table: English stands in.
        QTest::newRow("fr_FR") << u"fr_FR.UTF-8"_s << enTitle << enSend << enTip << enHint;
        // Qt's own Chinese table names the Return key.
        QTest::newRow("zh_CN") << u"zh_CN.UTF-8"_s << u"Tolvane·随笔"_s << u"暂存待发队列"_s
                               << u"手机暂未在线，先存入待发队列（Ctrl+回车）"_s
                               << u"记录此刻的生活感悟…（支持拖入或 Ctrl+V 粘贴 1 张图片）"_s;
    }

    void launch_showsTheLocalesLanguage()
    {
        QFETCH(QString, locale);
        QTemporaryDir shots;
        QVERIFY(shots.isValid());
        const QString shot = shots.filePath(u"composer.png"_s);

        QStringList command = XvfbTesting::xvfbRunCommand();
        command << QStringLiteral(TOLVANE_APP_PATH) << u"--screenshot-after=1000:"_s + shot
                << u"--quit-after=1200"_s;
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        XvfbTesting::prepareEnvironment(environment);
        // The locale need not be installed on this machine: Qt reads its name from these.
        environment.insert(u"LANG"_s, locale);
        environment.insert(u"LC_ALL"_s, locale);
        environment.insert(u"LANGUAGE"_s, locale.section(u'.', 0, 0));
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(command.takeFirst(), command);
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForFinished(60000), "the application did not quit by itself");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        QFile file(shot + u".json"_s);
        QVERIFY2(file.open(QIODevice::ReadOnly), "no report written");
        const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(report.value(u"composerVisible"_s).toBool(), true);
        QTEST(report.value(u"windowTitle"_s).toString(), "title");
        QTEST(report.value(u"sendButtonText"_s).toString(), "sendText");
        // Below the line with the phone's state: what a click does.
        QFETCH(QString, sendToolTip);
        const QString toolTip = report.value(u"sendButtonToolTip"_s).toString();
        QVERIFY2(toolTip.contains(u'\n' + sendToolTip), qPrintable(toolTip));
        QTEST(report.value(u"editorPlaceholder"_s).toString(), "placeholder");
        for (auto it = report.constBegin(); it != report.constEnd(); ++it)
            QVERIFY2(!it.value().toString().contains(u'⌘'), qPrintable(it.key()));
    }
};

QTEST_GUILESS_MAIN(ShellLanguageTest)
#include "ShellLanguageTest.moc"
