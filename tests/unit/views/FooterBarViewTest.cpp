/*
 * Tests the composer's footer bar as a view of ComposerViewModel. A fresh rig is made before each
 * test; make() then takes a model from the rig and builds a footer on it, and makeOnline() adds a
 * trusted phone. Tests change the model through its setters or ComposerTestAccess, or click and
 * type on the footer, and read texts, colours, tooltips and enabled states back from the widgets.
 * Where a result may come through the event loop the checks are polled. The polish error test
 * instead runs its own composer against a local fake model server.
 */
#include "views/FooterBarView.h"

#include "platform/StoredSettings.h"
#include "support/ComposerTestRig.h"
#include "support/FakeModelServer.h"
#include "support/LiveModelComposer.h"
#include "views/AccentButton.h"
#include "views/ChipButton.h"
#include "views/PolishModeSwitcher.h"
#include "views/ViewStyle.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

class FooterBarViewTest : public QObject
{
    Q_OBJECT
private:
    // The model comes from the rig and the footer is built on the model, so they must be released
    // in the reverse order; cleanup() does this explicitly.
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<FooterBarView> m_footer;

    // Call this once per test: a second call would replace the model while the old footer, built
    // on the previous one, is still alive.
    void make()
    {
        m_model = m_rig->makeModel();
        m_footer = std::make_unique<FooterBarView>(*m_model);
        m_footer->resize(820, 56);
    }

    // The phone is trusted first, then the model is built, then the phone is announced. Coming
    // online may take some passes of the event loop, so the state is polled before the test goes
    // on.
    void makeOnline()
    {
        const DiscoveredDevice phone = ComposerTestRig::phone(u"p"_s, u"Phone"_s);
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, u"1234"_s);
        make();
        m_rig->showPhones({phone});
        QTRY_VERIFY(m_model->pairing()->isPhoneOnline());
    }

    QPalette pal() const { return m_footer->palette(); }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void cleanup()
    {
        m_footer.reset();
        m_model.reset();
        m_rig.reset();
    }

    void photoButton_readsWhetherAPhotoIsAttached()
    {
        make();
        QPushButton *button = m_footer->photoButton();
        QCOMPARE(button->text(), u"配图"_s);
        QCOMPARE(button->property("symbolName").toString(), u"insert-image"_s);
        QCOMPARE(button->toolTip(), u"选择 1 张图片（也支持直接拖放或 Ctrl+V 粘贴）"_s);

        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Puts the image straight into the model, so no file dialog opens and the button's
        // reaction is tested alone.
        ComposerTestAccess::setAttachedImage(*m_model, image);
        QCOMPARE(button->text(), u"更换配图"_s);
        QCOMPARE(button->property("symbolName").toString(), u"image-x-generic"_s);
    }

    void polishedSegment_disabledAndFadedWithoutText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        // Whitespace alone counts as no text: there is nothing to polish, so this row expects the
        // same as the empty one.
        QTest::newRow("spaces and line breaks") << u"  \n \n "_s << false;
        QTest::newRow("a word") << u"hello"_s << true;
    }

    void polishedSegment_disabledAndFadedWithoutText()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        make();
        m_model->setText(text);
        PolishModeSwitcher *switcher = m_footer->modeSwitcher();
        QCOMPARE(switcher->segment(PolishMode::Polished)->isEnabled(), enabled);
        // A disabled segment keeps the secondary colour but at 0.45 strength; once text is present
        // the full secondary colour returns. The original segment stays selected throughout, so it
        // has the primary colour.
        QCOMPARE(switcher->segmentTextColor(PolishMode::Polished),
                 enabled ? ViewStyle::secondary(pal()) : ViewStyle::secondary(pal(), 0.45));
        QCOMPARE(switcher->segmentText(PolishMode::Polished), u"AI 润色"_s);
        // Where the style comes from, in words.
        QCOMPARE(
            switcher->segment(PolishMode::Polished)->toolTip(),
            u"使用端侧大模型润色并切换对比（Ctrl+Shift+P）\n风格来自你的手机：默认；润色程度：中等润色"_s);
        QVERIFY(switcher->isSegmentSelected(PolishMode::Original));
        QCOMPARE(switcher->segmentTextColor(PolishMode::Original), ViewStyle::primary(pal()));
        QCOMPARE(switcher->segmentText(PolishMode::Original), u"原文"_s);
        QVERIFY(switcher->segment(PolishMode::Original)->isEnabled());
    }

    void polishing_leavesOnlyTheOriginalLiveAndHidesRepolish()
    {
        make();
        m_model->setText(u"hello"_s);
        // The mode and the polishing flag are set directly, so no language model is asked and each
        // state can be held as long as the checks need it.
        ComposerTestAccess::setSelectedMode(*m_model, PolishMode::Polished);
        // The footer is never shown in this test, so isVisible() would be false for everything in
        // it; isHidden() tells whether the button itself was hidden.
        QVERIFY(!m_footer->repolishButton()->isHidden());
        QCOMPARE(m_footer->repolishButton()->toolTip(), u"基于原文重新润色"_s);

        ComposerTestAccess::setIsPolishing(*m_model, true);
        PolishModeSwitcher *switcher = m_footer->modeSwitcher();
        // Choosing the original withdraws the running polish.
        QVERIFY(switcher->segment(PolishMode::Original)->isEnabled());
        QVERIFY(!switcher->segment(PolishMode::Polished)->isEnabled());
        QCOMPARE(switcher->segmentText(PolishMode::Polished), u"润色中"_s);
        QVERIFY(switcher->segmentShowsProgress(PolishMode::Polished));
        QVERIFY(m_footer->repolishButton()->isHidden());

        ComposerTestAccess::setIsPolishing(*m_model, false);
        QVERIFY(!switcher->segmentShowsProgress(PolishMode::Polished));
        QVERIFY(!m_footer->repolishButton()->isHidden());
        QCOMPARE(switcher->segmentTextColor(PolishMode::Polished), ViewStyle::accent(pal()));

        ComposerTestAccess::setSelectedMode(*m_model, PolishMode::Original);
        QVERIFY(m_footer->repolishButton()->isHidden());
    }

    void counter_turnsRedPastTheLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("red");
        QTest::newRow("720") << u"字"_s.repeated(720) << u"720 / 720"_s << false;
        QTest::newRow("721") << u"字"_s.repeated(721) << u"721 / 720"_s << true;
        // Markdown marks are not counted: the text has 8 characters, of which the four asterisks
        // drop out and 4 remain.
        QTest::newRow("bold word counts its letters") << u"**word**"_s << u"4 / 720"_s << false;
        QTest::newRow("empty") << QString() << u"0 / 720"_s << false;
    }

    void counter_turnsRedPastTheLimit()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        make();
        m_model->setText(text);
        QLabel *counter = m_footer->counter();
        QCOMPARE(counter->text(), shown);
        QCOMPARE(counter->palette().color(QPalette::WindowText),
                 red ? ViewStyle::red(pal()) : ViewStyle::secondary(pal()));
    }

    void sendButton_saysWhatTheClickDoes_data()
    {
        QTest::addColumn<int>("phones");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        // The device name in the online tip stands between U+2068 and U+2069, Unicode's isolate
        // marks, which keep a right-to-left name from reordering the text around it.
        QTest::addColumn<QString>("tip");
        // 0: none found, 1: found and not paired, 2: paired and online.
        QTest::newRow("online")
            << 2 << u"发送到Tolvane"_s << u"mail-send"_s
            << u"已连接 · \u2068Phone\u2069\n立即局域网直推至身旁 iPhone（Ctrl+Return）"_s;
        QTest::newRow("found, not paired")
            << 1 << u"输入配对码"_s << u"dialog-password"_s
            << u"发现 iPhone · 点击配对\n先输入手机上显示的 4 位配对码，配对后再发送（Ctrl+Return）"_s;
        QTest::newRow("none found")
            << 0 << u"暂存待发队列"_s << u"document-save"_s
            << u"请打开iPhone上的「Tolvane」应用\n手机暂未在线，先存入待发队列（Ctrl+Return）"_s;
    }

    void sendButton_saysWhatTheClickDoes()
    {
        QFETCH(int, phones);
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        QFETCH(QString, tip);
        if (phones == 2) {
            makeOnline();
        } else {
            make();
            if (phones == 1)
                m_rig->showPhones({ComposerTestRig::phone(u"p"_s, u"Phone"_s)});
            // With phones at 0 this holds at once; with 1 it waits until the announced phone has
            // been discovered.
            QTRY_COMPARE(m_model->pairing()->discoveredDevices().size(), phones);
        }
        AccentButton *send = m_footer->sendButton();
        // The button follows the text and not the phone: empty means disabled, and a word enables
        // it in all three rows, since without a phone the click stores the moment for later.
        QCOMPARE(send->isEnabled(), false);
        m_model->setText(u"moment"_s);
        QCOMPARE(send->isEnabled(), true);
        QCOMPARE(send->text(), text);
        QCOMPARE(send->symbolName(), symbol);
        // The rows hold the raw text; the button's tooltip has been through plainToolTip, so the
        // expected value goes through it too.
        QCOMPARE(send->toolTip(), ViewStyle::plainToolTip(tip));
    }

    void photoWithoutText_tooltipAsksForText()
    {
        make();
        ComposerTestAccess::setAttachedPhotoData(*m_model, "jpeg"_ba);
        AccentButton *send = m_footer->sendButton();
        QVERIFY(!send->isEnabled());
        QCOMPARE(send->toolTip(), ViewStyle::plainToolTip(u"请打开iPhone上的「Tolvane」应用\n"
                                                          u"配图需要配上文字才能发送，请先写点什么"_s));
    }

    void sending_showsProgress()
    {
        makeOnline();
        m_model->setText(u"moment"_s);
        // Without holding the reply the send could finish before the checks ran. release() lets it
        // complete, after which the button returns to its idle look.
        m_rig->sender.holdReplies = true;
        m_footer->show();
        QTest::mouseClick(m_footer->sendButton(), Qt::LeftButton);
        QVERIFY(m_model->delivery()->isSending());
        AccentButton *send = m_footer->sendButton();
        QCOMPARE(send->text(), u"发送中…"_s);
        QVERIFY(send->showsProgress());
        QVERIFY(!send->isEnabled());

        m_rig->sender.release();
        QTRY_VERIFY(!m_model->delivery()->isSending());
        QVERIFY(!send->showsProgress());
        QCOMPARE(send->text(), u"发送到Tolvane"_s);
        QCOMPARE(m_rig->sender.sendCalls.size(), 1);
    }

    void ctrlReturn_sendsExactlyWhenTheButtonIsEnabled()
    {
        make();
        m_footer->show();
        // Qt delivers a shortcut only in the active window. Without the wait, the check on the
        // empty queue could pass simply because the keys never reached the footer.
        QVERIFY(QTest::qWaitForWindowActive(m_footer.get()));
        QTest::keyClick(m_footer.get(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(m_model->delivery()->pendingQueue().isEmpty());
        QCOMPARE(m_model->toast()->message(), std::nullopt);

        m_model->setText(u"queued by keyboard"_s);
        QVERIFY(m_footer->isSendShortcutActive());
        QTest::keyClick(m_footer.get(), Qt::Key_Return, Qt::ControlModifier);
        // No phone is online here, so sending puts the moment in the pending queue, where the test
        // can count it.
        QCOMPARE(m_model->delivery()->pendingQueue().size(), 1);
        QCOMPARE(m_model->delivery()->pendingQueue().first().payload.body, u"queued by keyboard"_s);

        // Turned off by the host: the keys do nothing here.
        m_footer->setSendShortcutEnabled(false);
        // New text makes sending possible again, which leaves the host's switch as the one thing
        // that can stop the keys; the queue stays at 1.
        m_model->setText(u"again"_s);
        QVERIFY(!m_footer->isSendShortcutActive());
        QTest::keyClick(m_footer.get(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(m_model->delivery()->pendingQueue().size(), 1);
    }

    void ctrlReturn_leftToTheWindowsOwnSendCommand()
    {
        make();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *footer = new FooterBarView(*m_model, &window);
        layout->addWidget(footer);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_model->setText(u"moment"_s);
        QVERIFY(footer->isSendShortcutActive());

        // The window's menu command with the same keys: exactly one of them runs, the command.
        QAction command(u"发送到Tolvane"_s);
        command.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        int triggered = 0;
        connect(&command, &QAction::triggered, this, [&] { ++triggered; });
        window.addAction(&command);
        // Two live shortcuts with the same keys are ambiguous to Qt and neither would act as
        // usual, so the footer has to withdraw its own. This may happen after addAction() returns,
        // hence the polling.
        QTRY_VERIFY(!footer->isSendShortcutActive());
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(triggered, 1);
        // The command only counts, so a moment in the queue could come from nowhere but the
        // footer's own shortcut.
        QVERIFY(m_model->delivery()->pendingQueue().isEmpty());

        window.removeAction(&command);
        QTRY_VERIFY(footer->isSendShortcutActive());
    }

    void professionalInterestChip_togglesTheFlag()
    {
        make();
        m_footer->show();
        ChipButton *chip = m_footer->professionalInterestChip();
        QCOMPARE(chip->label(), u"名片精选"_s);
        QCOMPARE(chip->leadingSymbol(), u"non-starred"_s);
        QCOMPARE(chip->textColor(), ViewStyle::secondary(pal()));
        QCOMPARE(chip->strokeColor().alpha(), 0);
        QCOMPARE(chip->toolTip(), u"开启后在个人名片下方展示此随笔"_s);

        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(m_model->draft()->isProfessionalInterest());
        QCOMPARE(chip->leadingSymbol(), u"starred"_s);
        QCOMPARE(chip->textColor(), ViewStyle::accent(pal()));
        QCOMPARE(chip->fillColor(), ViewStyle::accent(pal(), 0.14));
        QCOMPARE(chip->strokeColor(), ViewStyle::accent(pal(), 0.35));

        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(!m_model->draft()->isProfessionalInterest());
    }

    // Each failure says what went wrong and stays beside the polish control after the toast
    // has gone, with the way to the Preferences.
    void polishError_staysOnScreenAfterTheToast_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        // {dead} and {server} stand for addresses that exist only once the test has its server;
        // the test fills them in before comparing.
        QTest::newRow("no server")
            << u"none"_s
            << u"在 {dead} 没有模型服务回应，请先启动本地模型服务（如 llama-server 或 Ollama）"_s;
        QTest::newRow("wrong model")
            << u"wrong model"_s
            << u"模型服务 {server} 上没有名为“qwen3:8b”的模型，它列出的模型有：llama3.2:latest"_s;
        // The server sends 100000 characters; the message keeps the first 200 and ends in an
        // ellipsis.
        QTest::newRow("HTTP error with a long body")
            << u"error"_s << u"端侧润色失败：HTTP 500: "_s + QString(200, u'x') + QChar(0x2026);
        QTest::newRow("too slow") << u"slow"_s << u"端侧润色失败：本机语言模型在 1 秒内没有回应"_s;
    }
    void polishError_staysOnScreenAfterTheToast()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        FakeModelServer server;
        server.setModels({u"llama3.2:latest"_s});
        const QUrl dead = FakeModelServer::deadUrl();
        // Only the first situation points the composer at an address where no one listens; the
        // others use the fake server and differ in the settings or in its reply.
        LiveModelComposer composer({situation == u"none"_s ? dead : server.baseUrl()});
        if (situation == u"wrong model"_s)
            StoredSettings::localModelName.setValue(composer.rig.settings, u"qwen3:8b"_s);
        else if (situation == u"error"_s)
            server.setChatError(500, "{\"error\":{\"message\":\"" + QByteArray(100000, 'x') + "\"}}");
        else if (situation == u"slow"_s) {
            server.setChatNeverAnswer(true);
            StoredSettings::localModelTimeoutSeconds.setValue(composer.rig.settings, 1);
        }
        message.replace(u"{dead}"_s, dead.toString()).replace(u"{server}"_s, server.baseUrl().toString());
        // Declared after the composer, so the footer is destroyed before the model it refers to.
        FooterBarView footer(*composer.model);
        footer.resize(820, 120);
        footer.show();
        QVERIFY(!footer.polishErrorStrip()->isVisible());

        composer.model->setText(u"今天很好"_s);
        composer.model->selectMode(PolishMode::Polished);
        QTRY_VERIFY_WITH_TIMEOUT(!composer.model->polishing()->isPolishing(), 10000);
        QVERIFY(footer.polishErrorStrip()->isVisible());
        QCOMPARE(footer.polishErrorLabel()->text(), message);
        // Part of the message can come from the server, so it must be shown as it is and not read
        // as rich text.
        QCOMPARE(footer.polishErrorLabel()->textFormat(), Qt::PlainText);

        // The toast's own timer runs out; the message does not.
        QVERIFY(composer.model->toast()->message());
        QTRY_VERIFY_WITH_TIMEOUT(!composer.model->toast()->message(), ComposerToast::kDurationMs * 2);
        QVERIFY(footer.polishErrorStrip()->isVisible());
        QCOMPARE(footer.polishErrorLabel()->text(), message);

        QSignalSpy preferences(composer.model.get(), &ComposerViewModel::preferencesRequested);
        footer.polishErrorPreferencesButton()->click();
        QCOMPARE(preferences.count(), 1);

        // The next polish action clears it.
        composer.model->selectMode(PolishMode::Original);
        QVERIFY(!footer.polishErrorStrip()->isVisible());
    }
};

QTEST_MAIN(FooterBarViewTest)
#include "FooterBarViewTest.moc"
