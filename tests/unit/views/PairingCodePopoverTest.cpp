/*
 * Checks the popover in which a phone's pairing code is typed and verified, following the state
 * from the view model to the labels, boxes and buttons and back. init() makes only the rig, make()
 * builds the model and the popover from it, and present() puts them on screen. pairWithNewPhone()
 * takes the model to the point where a found phone awaits its code. Verification goes to the rig's
 * fake sender, whose replies a test can script or hold back, so the states before, during and
 * after a check can each be looked at.
 */
#include "views/PairingCodePopover.h"

#include "support/ComposerTestRig.h"
#include "views/AccentButton.h"
#include "views/PairingCodeInputView.h"
#include "views/ViewStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class PairingCodePopoverTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<QWidget> m_anchor;
    // A child of m_anchor and deleted with it, so this pointer must not be used once the anchor is
    // gone.
    PairingCodePopover *m_popover = nullptr;

    // Kept out of init() so that a test can change the rig before the model is built from it, as
    // the notice test does with the credentials.
    void make()
    {
        m_model = m_rig->makeModel();
        m_anchor = std::make_unique<QWidget>();
        m_anchor->resize(200, 30);
        m_popover = new PairingCodePopover(*m_model, m_anchor.get());
        m_popover->setAnchor(m_anchor.get());
    }

    void present()
    {
        m_anchor->show();
        // The popover opens against the anchor, so the anchor has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_anchor.get()));
        m_popover->setPresented(true);
        QTRY_VERIFY(m_popover->isVisible());
    }

    // Opens the popover for a phone that is found but not trusted, as choosing it from the menu does.
    DiscoveredDevice pairWithNewPhone(const QString &name = u"Kitchen iPhone"_s)
    {
        const DiscoveredDevice phone = ComposerTestRig::phone(u"p1"_s, name);
        m_rig->showPhones({phone});
        [&] {
            QTRY_COMPARE(m_model->pairing()->discoveredDevices().size(), 1);
        }();
        // Pairing is asked for only once the phone is in the discovered list. The wait for that
        // sits in a lambda because QTRY_COMPARE leaves with a bare return, which a function that
        // returns a device cannot contain.
        m_model->requestPairDevice(phone);
        return phone;
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void cleanup()
    {
        // The popover goes with its anchor while the model it was built on still exists, then the
        // model, and last the rig that made the model.
        m_popover = nullptr;
        m_anchor.reset();
        m_model.reset();
        m_rig.reset();
    }

    void title_namesTheTarget()
    {
        make();
        QCOMPARE(m_popover->titleText(), u"局域网配对码"_s);
        pairWithNewPhone(u"<b>Kitchen</b> & co"_s);
        // The isolate marks U+2068 and U+2069 around the name keep a right-to-left name from
        // reordering the brackets. Plain text format makes the tags show as typed.
        QCOMPARE(m_popover->titleText(), u"配对「\u2068<b>Kitchen</b> & co\u2069」"_s);
        QCOMPARE(m_popover->findChild<QLabel *>(u"pairingCodePopoverTitle"_s)->textFormat(), Qt::PlainText);
    }

    void codeBoxes_showThePairingCode()
    {
        make();
        m_model->setPairingCode(u"12"_s);
        PairingCodeInputView *boxes = m_popover->codeInput();
        QCOMPARE(boxes->code(), u"12"_s);
        QCOMPARE(boxes->digitAt(0), u"1"_s);
        QCOMPARE(boxes->digitAt(1), u"2"_s);
        QCOMPARE(boxes->digitAt(2), QString());

        // Typing writes the code back, filtered.
        present();
        // Replaces the whole text: the letter is dropped, so 9a87 reaches the model as 987.
        boxes->textField()->setText(u"9a87"_s);
        QCOMPARE(m_model->pairing()->pairingCode(), u"987"_s);
    }

    // These rows cover the number of digits; a running check is tried in
    // verifying_showsProgressAndDisables().
    void verifyButton_needsFourDigitsAndNoRunningCheck_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("three digits") << u"123"_s << false;
        QTest::newRow("four digits") << u"1234"_s << true;
    }

    void verifyButton_needsFourDigitsAndNoRunningCheck()
    {
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        make();
        m_model->setPairingCode(code);
        // No phone has been chosen here, so the button depends on the digits alone.
        QCOMPARE(m_popover->verifyButton()->isEnabled(), enabled);
        QCOMPARE(m_popover->verifyButton()->text(), u"验证并配对"_s);
        QCOMPARE(m_popover->verifyButton()->showsProgress(), false);
    }

    void verifying_showsProgressAndDisables()
    {
        make();
        pairWithNewPhone();
        present();
        // Set before the click, so the check is still waiting for its reply when the button is
        // looked at.
        m_rig->sender.holdReplies = true;
        m_model->setPairingCode(u"4321"_s);
        QTest::mouseClick(m_popover->verifyButton(), Qt::LeftButton);
        QVERIFY(m_model->pairing()->isVerifyingPairingCode());
        QCOMPARE(m_popover->verifyButton()->showsProgress(), true);
        // The label gives way to the progress display, so no text is shown while the check runs.
        QCOMPARE(m_popover->verifyButton()->shownText(), QString());
        QCOMPARE(m_popover->verifyButton()->isEnabled(), false);

        // The spy has to exist before the reply is let go, or the signal could pass unseen.
        QSignalSpy done(m_model->pairing(), &Pairing::pairingCodeEntryDone);
        m_rig->sender.release();
        QTRY_COMPARE(done.count(), 1);
        QTRY_VERIFY(!m_model->pairing()->isVerifyingPairingCode());
        QCOMPARE(m_popover->verifyButton()->showsProgress(), false);
    }

    void failedCheck_showsRedUntilTheUserTypes()
    {
        make();
        // Each check is refused from here on. The script has to be in place before the click that
        // sends the code.
        m_rig->sender.verifyScript = [](const FakeMomentSender::VerifyCall &) {
            return std::unexpected(MomentSendError::invalidPairingCode());
        };
        pairWithNewPhone();
        present();
        QVERIFY(!m_popover->isErrorShown());
        m_model->setPairingCode(u"1111"_s);
        QTest::mouseClick(m_popover->verifyButton(), Qt::LeftButton);
        QTRY_VERIFY(m_popover->isErrorShown());
        QCOMPARE(m_popover->errorText(), MomentSendError::invalidPairingCode().description());
        QVERIFY(m_popover->codeInput()->hasError());
        QCOMPARE(m_popover->codeInput()->borderColor(0),
                 ViewStyle::red(m_popover->codeInput()->palette(), 0.85));

        // One digit deleted: the failure goes, message and red borders alike.
        m_popover->codeInput()->textField()->setText(u"111"_s);
        // Read at once, with no wait: the edit itself clears the failure, not the result of
        // another check.
        QVERIFY(!m_popover->isErrorShown());
        QVERIFY(!m_popover->codeInput()->hasError());
        // The message is gone from the model too, not merely hidden in the popover.
        QCOMPARE(m_model->pairing()->pairingErrorMessage(), std::nullopt);
    }

    void returnSubmits_whateverTheNumberOfDigits()
    {
        make();
        pairWithNewPhone();
        present();
        m_model->setPairingCode(u"12"_s);
        // The button is disabled below four digits but Return is not, so the model has to catch a
        // short code itself. It sets the message and sends nothing, as the empty call list shows.
        QTest::keyClick(m_popover->codeInput()->textField(), Qt::Key_Return);
        QCOMPARE(m_model->pairing()->pairingErrorMessage(),
                 std::optional<QString>(u"请输入手机上显示的 4 位数字配对码"_s));
        QVERIFY(m_popover->isErrorShown());
        QCOMPARE(m_rig->sender.verifyCalls.size(), 0);
    }

    void clearPairings_onlyWithTrustedPhones()
    {
        make();
        // isHidden() is asked because the popover is not on screen, where isVisible() would be
        // false for the button in either case.
        QVERIFY(m_popover->clearPairingsButton()->isHidden());
        // The phone is trusted after the popover was built, so the button has to follow changes in
        // the store.
        m_rig->trustedPhoneStore.trust(u"old"_s, u"Old"_s, u"2468"_s);
        QVERIFY(!m_popover->clearPairingsButton()->isHidden());
        QCOMPARE(m_popover->clearPairingsButton()->text(), u"清除配对"_s);

        QSignalSpy dismissed(m_popover, &PopoverPanel::dismissed);
        // One click empties the store, dismisses the popover once and hides the button again, as
        // nothing is left to clear.
        QTest::mouseClick(m_popover->clearPairingsButton(), Qt::LeftButton);
        QVERIFY(m_rig->trustedPhoneStore.allRecords().isEmpty());
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(m_popover->clearPairingsButton()->isHidden());
    }

    void codesKeptInMemoryOnly_areSaidToLastUntilQuitting_data()
    {
        QTest::addColumn<bool>("keyring");
        QTest::newRow("Secret Service") << true;
        QTest::newRow("memory only") << false;
    }
    void codesKeptInMemoryOnly_areSaidToLastUntilQuitting()
    {
        QFETCH(bool, keyring);
        // Has to come before make(), so that the model and popover are built with this state.
        m_rig->credentials.setKeepsSecretsAcrossRuns(keyring);
        make();
        present();
        QCOMPARE(m_popover->isCodeKeepingNoticeShown(), !keyring);
        auto *notice = m_popover->findChild<QLabel *>(u"pairingCodePopoverCodeKeepingNotice"_s);
        // The text is the same in both rows; only its visibility depends on the keyring.
        // isVisible() needs the popover on screen, hence present().
        QCOMPARE(notice->text(), u"没有可用的系统密钥环（Secret Service），配对码只保存到应用退出为止。"_s);
        QCOMPARE(notice->isVisible(), !keyring);
    }
};

QTEST_MAIN(PairingCodePopoverTest)
#include "PairingCodePopoverTest.moc"
