/*
 * Puts a composer into each state that a phone can be in and checks the text, the online flag and
 * the send button that the state offers. A helper reaches each state through the same inputs the
 * program has: trusted phones, discovered phones, typed text and a tap on send. The tests then
 * change one of these inputs and watch which signals fire and which state follows. Phones appear
 * asynchronously, so the helper waits for the state before a test goes on.
 */
#include "viewmodels/PhoneState.h"

#include "support/ComposerTestRig.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class PhoneStateTest : public QObject
{
    Q_OBJECT
private:
    // Declared before the model, so that the model, which is made from the rig, is also destroyed
    // before it.
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;

    // Puts the composer into `kind`, with "moment" as the draft's text.
    void arrange(PhoneState::Kind kind)
    {
        using Kind = PhoneState::Kind;
        const DiscoveredDevice anna = ComposerTestRig::phone(u"anna"_s, u"Anna"_s);
        // Trust is stored before the model is built, so the model starts out with a paired phone.
        // The two unpaired states leave this step out.
        if (kind != Kind::NoneFound && kind != Kind::FoundNotPaired)
            m_rig->trustedPhoneStore.trust(anna.id, anna.name, u"1234"_s);
        m_model = m_rig->makeModel();
        m_model->setText(u"moment"_s);
        if (kind == Kind::FoundNotPaired)
            m_rig->showPhones({anna});
        if (kind == Kind::PairedOnline || kind == Kind::Sending) {
            m_rig->showPhones({anna});
            // The phone has to be seen online before send is tapped, or the tap would put the
            // moment into the queue and nothing would be on its way.
            QTRY_VERIFY(m_model->pairing()->isPhoneOnline());
        }
        if (kind == Kind::Sending) {
            // Replies are held back before the tap. Otherwise the delivery could finish before the
            // test had a chance to look at the sending state.
            m_rig->sender.holdReplies = true;
            m_model->handleSendTapped();
        }
        QTRY_COMPARE(m_model->phoneState()->kind(), kind);
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void cleanup()
    {
        // Held replies are let go first, while the model is still alive, and the model goes before
        // the rig it was made from.
        m_rig->sender.release();
        m_model.reset();
        m_rig.reset();
    }

    void eachState_hasOneTextAndTheSendButtonSaysWhatItDoes_data()
    {
        QTest::addColumn<PhoneState::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("online");
        QTest::addColumn<PhoneState::SendAction>("action");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("does");
        using Kind = PhoneState::Kind;
        using Action = PhoneState::SendAction;
        // This state and the paired but offline one show different texts, yet they share the queue
        // action, its label and its hint.
        QTest::newRow("none found") << Kind::NoneFound << u"请打开iPhone上的「Tolvane」应用"_s << false
                                    << Action::Queue << u"暂存待发队列"_s
                                    << u"手机暂未在线，先存入待发队列（Ctrl+Return）"_s;
        QTest::newRow("found, not paired")
            << Kind::FoundNotPaired << u"发现 iPhone · 点击配对"_s << false << Action::AskForPairingCode
            << u"输入配对码"_s << u"先输入手机上显示的 4 位配对码，配对后再发送（Ctrl+Return）"_s;
        // The characters around the name are Unicode direction isolates, which keep a
        // right-to-left name from reordering the text around it.
        QTest::newRow("paired, online")
            << Kind::PairedOnline << u"已连接 · \u2068Anna\u2069"_s << true << Action::Send
            << u"发送到Tolvane"_s << u"立即局域网直推至身旁 iPhone（Ctrl+Return）"_s;
        QTest::newRow("paired, offline")
            << Kind::PairedOffline << u"已配对的 iPhone 暂未在线"_s << false << Action::Queue
            << u"暂存待发队列"_s << u"手机暂未在线，先存入待发队列（Ctrl+Return）"_s;
        // The empty last column means that no hint is given, so the tooltip is the state's text
        // alone.
        QTest::newRow("sending") << Kind::Sending << u"正在发送到「\u2068Anna\u2069」…"_s << true
                                 << Action::Busy << u"发送中…"_s << QString();
    }

    void eachState_hasOneTextAndTheSendButtonSaysWhatItDoes()
    {
        QFETCH(PhoneState::Kind, kind);
        QFETCH(QString, text);
        QFETCH(bool, online);
        QFETCH(PhoneState::SendAction, action);
        QFETCH(QString, label);
        QFETCH(QString, does);
        arrange(kind);
        const PhoneState &state = *m_model->phoneState();
        QCOMPARE(state.text(), text);
        QCOMPARE(state.isOnline(), online);
        const PhoneState::SendButton button = state.sendButton();
        QCOMPARE(button.action, action);
        QCOMPARE(button.label, label);
        QCOMPARE(button.toolTip, does.isEmpty() ? text : text + u'\n' + does);
        // The draft already has text from the helper. With an empty one the button would be
        // disabled in other states too.
        QCOMPARE(button.isEnabled, kind != PhoneState::Kind::Sending);
    }

    void phoneThatLeaves_leavesTheState()
    {
        arrange(PhoneState::Kind::PairedOnline);
        // The spy starts after the state is reached, so signals from getting there are not
        // counted.
        QSignalSpy changed(m_model->phoneState(), &PhoneState::changed);
        m_rig->showPhones({});
        QTRY_COMPARE(m_model->phoneState()->kind(), PhoneState::Kind::PairedOffline);
        QVERIFY(!changed.isEmpty());
        // No phone is in view, so once trust is gone there is nothing left to report as offline.
        // The new state is expected at once, without waiting.
        m_model->clearAllTrustedPhones();
        QCOMPARE(m_model->phoneState()->kind(), PhoneState::Kind::NoneFound);
    }

    void typing_changesTheSendButton_notThePhone()
    {
        arrange(PhoneState::Kind::NoneFound);
        QSignalSpy phone(m_model->phoneState(), &PhoneState::phoneChanged);
        QSignalSpy changed(m_model->phoneState(), &PhoneState::changed);
        m_model->setText(u"moments"_s);
        QVERIFY(!changed.isEmpty());
        // Typing affects only the button. The narrower signal must stay silent until the phone
        // itself changes, as it does below.
        QVERIFY(phone.isEmpty());
        m_rig->showPhones({ComposerTestRig::phone(u"anna"_s, u"Anna"_s)});
        QTRY_COMPARE(m_model->phoneState()->kind(), PhoneState::Kind::FoundNotPaired);
        QVERIFY(!phone.isEmpty());
    }

    void disabledSendButton_tellsWhy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<QString>("why");
        // A space and a line break count as no text, so a photo with only these cannot be sent.
        QTest::newRow("photo, no text") << u"  \n"_s << true << u"配图需要配上文字才能发送，请先写点什么"_s;
        // With neither text nor photo the button is disabled but keeps its ordinary hint.
        QTest::newRow("blank") << QString() << false << u"手机暂未在线，先存入待发队列（Ctrl+Return）"_s;
        // One character over the limit of 720. The photo is attached here too, but the length is
        // the reason given.
        QTest::newRow("too long") << QString(721, u'字') << true << u"内容已超出 720 字上限，请精简后再发"_s;
    }

    void disabledSendButton_tellsWhy()
    {
        QFETCH(QString, text);
        QFETCH(bool, photo);
        QFETCH(QString, why);
        arrange(PhoneState::Kind::NoneFound);
        if (photo)
            ComposerTestAccess::setAttachedPhotoData(*m_model, "jpeg"_ba);
        m_model->setText(text);
        const PhoneState::SendButton button = m_model->phoneState()->sendButton();
        QVERIFY(!button.isEnabled);
        // The first line is the text of the state without a phone; the reason takes the place of
        // the usual hint below it.
        QCOMPARE(button.toolTip, u"请打开iPhone上的「Tolvane」应用\n"_s + why);
    }

    void foundPhone_sendOpensTheCodeDialog_andTheToastAsksForTheCode()
    {
        arrange(PhoneState::Kind::FoundNotPaired);
        m_model->handleSendTapped();
        QVERIFY(m_rig->pairingCodeEntry.isShowing);
        QCOMPARE(m_model->toast()->message(), std::optional(u"请先输入手机上显示的 4 位配对码"_s));
        // Unlike a tap with no phone in view, this one stores nothing in the queue; the moment
        // waits for the code.
        QVERIFY(m_model->delivery()->pendingQueue().isEmpty());
    }
};

QTEST_GUILESS_MAIN(PhoneStateTest)
#include "PhoneStateTest.moc"
