/*
 * Tests the composer's header bar against ComposerViewModel: the icon buttons, queue chip, save
 * stamp and the three popovers. Each test gets a new rig; make() builds the model from it and a
 * header on that model. State goes in through the model or ComposerTestAccess and is read back
 * from the widgets, while clicks go the other way and are confirmed on the model. Tests that click
 * with the mouse or open a popover show the window first.
 */
#include "views/HeaderBarView.h"

#include "support/ComposerTestRig.h"
#include "views/ChipButton.h"
#include "views/ComposerFormatters.h"
#include "views/PairingCodePopover.h"
#include "views/PendingQueuePopover.h"
#include "views/SentHistoryPopover.h"
#include "views/SymbolButton.h"
#include "views/ViewStyle.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each item gets a new id, so two moments with the same body stay distinct. The creation time
// serves as the second field as well.
PendingMomentItem queued(const QString &body)
{
    MomentTransferPayload payload{QUuid::createUuid(), body, QDateTime::currentDateTimeUtc(), std::nullopt,
                                  false};
    return PendingMomentItem{payload, payload.createdAt, std::nullopt};
}

SentMomentRecord sent(const QString &body)
{
    return SentMomentRecord{QUuid::createUuid(), body,  QDateTime::currentDateTimeUtc(),
                            u"Phone"_s,          false, false};
}

} // namespace

class HeaderBarViewTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<HeaderBarView> m_header;

    void make()
    {
        m_model = m_rig->makeModel();
        m_header = std::make_unique<HeaderBarView>(*m_model);
        m_header->resize(820, 46);
    }

    void showWindow()
    {
        m_header->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_header.get()));
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    // The header goes first because it was built on the model, and the model before the rig that
    // made it.
    void cleanup()
    {
        m_header.reset();
        m_model.reset();
        m_rig.reset();
    }

    void clearButton_disabledAndFadedOnEmptyDraft()
    {
        make();
        SymbolButton *clear = m_header->clearButton();
        QCOMPARE(clear->isEnabled(), false);
        QCOMPARE(clear->contentOpacity(), 0.35);
        QCOMPARE(clear->toolTip(), u"清空当前草稿"_s);
        QCOMPARE(clear->symbolName(), u"user-trash"_s);

        m_model->setText(u"a"_s);
        QCOMPARE(clear->isEnabled(), true);
        QCOMPARE(clear->contentOpacity(), 1.0);
    }

    void clearButton_clearsTheDraft()
    {
        make();
        showWindow();
        m_model->setText(u"moment"_s);
        // One click has three visible results: the draft is empty, a toast confirms it, and the
        // button disables itself again since there is nothing left to clear.
        QTest::mouseClick(m_header->clearButton(), Qt::LeftButton);
        QCOMPARE(m_model->draft()->text(), QString());
        QCOMPARE(m_model->toast()->message(), std::optional<QString>(u"已清空当前草稿"_s));
        QCOMPARE(m_header->clearButton()->isEnabled(), false);
    }

    void queueChip_showsCountInOrange()
    {
        make();
        ChipButton *chip = m_header->queueChip();
        // The header is not shown here, and isVisible() would be false for each of its children,
        // so the tests ask isHidden() for the chip's own state.
        QVERIFY(chip->isHidden());

        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"a"_s), queued(u"b"_s), queued(u"c"_s)});
        QVERIFY(!chip->isHidden());
        QCOMPARE(chip->label(), u"3"_s);
        QCOMPARE(chip->textColor(), ViewStyle::orange(chip->palette()));
        QCOMPARE(chip->leadingSymbol(), u"mail-folder-outbox"_s);
        QCOMPARE(chip->leadingColor(), ViewStyle::orange(chip->palette()));
        QCOMPARE(chip->toolTip(), u"查看待发队列"_s);

        ComposerTestAccess::setPendingQueue(*m_model, {});
        QVERIFY(chip->isHidden());
    }

    void historyButton_onlyWithHistory()
    {
        make();
        QVERIFY(m_header->historyButton()->isHidden());
        ComposerTestAccess::setSentHistory(*m_model, {sent(u"x"_s)});
        QVERIFY(!m_header->historyButton()->isHidden());
        QCOMPARE(m_header->historyButton()->symbolName(), u"document-open-recent"_s);
        QCOMPARE(m_header->historyButton()->toolTip(), u"查看最近已发送记录"_s);
    }

    void pairingCodeButton_showsWhetherCodeIsSet_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isSet");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("one digit") << u"1"_s << false;
        // A partly entered code counts as not set, so three digits give the same reminder as none
        // and only the fourth changes the button.
        QTest::newRow("three digits") << u"123"_s << false;
        QTest::newRow("four digits") << u"1234"_s << true;
    }

    void pairingCodeButton_showsWhetherCodeIsSet()
    {
        QFETCH(QString, code);
        QFETCH(bool, isSet);
        make();
        m_model->setPairingCode(code);
        SymbolButton *key = m_header->pairingCodeButton();
        const QPalette &pal = key->palette();
        if (isSet) {
            QCOMPARE(key->symbolName(), u"tolvane-password-set"_s);
            QCOMPARE(key->symbolColor(), ViewStyle::secondary(pal));
            // Alpha 0 means no coloured tile; with the code missing there is an orange tile at
            // 0.12 and a badge.
            QCOMPARE(key->tileColor().alpha(), 0);
            QCOMPARE(key->showsBadge(), false);
            QCOMPARE(key->toolTip(), u"配对码已配置（点击修改）"_s);
        } else {
            QCOMPARE(key->symbolName(), u"dialog-password"_s);
            QCOMPARE(key->symbolColor(), ViewStyle::orange(pal));
            QCOMPARE(key->tileColor(), ViewStyle::orange(pal, 0.12));
            QCOMPARE(key->showsBadge(), true);
            QCOMPARE(key->toolTip(), u"设置 4 位配对码"_s);
        }
    }

    void saveStamp_hiddenUntilFirstSave()
    {
        make();
        QLabel *stamp = m_header->saveStamp();
        QVERIFY(stamp->isHidden());
        const QDateTime savedAt(QDate(2025, 3, 4), QTime(21, 7, 9), Qt::LocalTime);
        // The model gets UTC while the stamp shows local time. Starting from a local 21:07:09 and
        // converting makes the expected text the same in each time zone.
        ComposerTestAccess::setLastSavedAt(*m_model, savedAt.toUTC());
        QVERIFY(!stamp->isHidden());
        QCOMPARE(stamp->text(), u"已存 21:07:09"_s);
        QCOMPARE(stamp->textFormat(), Qt::PlainText);
    }

    void saveStamp_showsAFailedSaveUntilOneSucceeds()
    {
        make();
        QLabel *stamp = m_header->saveStamp();
        ComposerTestAccess::setLastSavedAt(
            *m_model, QDateTime(QDate(2025, 3, 4), QTime(21, 7, 9), Qt::LocalTime).toUTC());
        // An error outranks the earlier time without erasing it: once the error is cleared,
        // 21:07:09 comes back with no new save.
        ComposerTestAccess::setDraftSaveError(*m_model, u"No space left on device"_s);
        QVERIFY(!stamp->isHidden());
        QCOMPARE(stamp->text(), u"⚠️ 未能保存：No space left on device"_s);
        ComposerTestAccess::setDraftSaveError(*m_model, std::nullopt);
        QCOMPARE(stamp->text(), u"已存 21:07:09"_s);
    }

    void keepOnTopButton_togglesTheWindowLevelFlag()
    {
        make();
        showWindow();
        SymbolButton *button = m_header->keepOnTopButton();
        QCOMPARE(button->symbolName(), u"view-pin"_s);
        QCOMPARE(button->toolTip(), u"窗口置顶"_s);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_model->preferences()->isKeptOnTop());
        QCOMPARE(button->symbolName(), u"tolvane-pinned"_s);
        QCOMPARE(button->symbolColor(), ViewStyle::accent(button->palette()));
        QCOMPARE(button->tileColor(), ViewStyle::accent(button->palette(), 0.12));
        QCOMPARE(button->toolTip(), u"取消窗口置顶"_s);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!m_model->preferences()->isKeptOnTop());
        QCOMPARE(button->symbolName(), u"view-pin"_s);
        QCOMPARE(button->tileColor().alpha(), 0);
    }

    void keepOnTopButton_screenReadersToggle_asksTheModel()
    {
        make();
        SymbolButton *pin = m_header->keepOnTopButton();
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(pin);
        // Both pointers can be null, when no interface exists for the widget or it offers no
        // actions, so they are checked before use.
        QVERIFY(button && button->actionInterface());
        // The toggle action goes through the accessibility interface and not a click, so it has to
        // end in the same model change and not just flip the button's checked state.
        button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(m_model->preferences()->isKeptOnTop());
        QVERIFY(pin->isChecked());
    }

    // On Wayland the compositor stacks the windows: the button says so instead of keeping it on top.
    void keepOnTopButton_withoutKeepOnTop_isOffAndExplainsWhy()
    {
        make();
        showWindow();
        SymbolButton *button = m_header->keepOnTopButton();
        // Turned on first, so that losing the ability has a state to undo. The button then shows
        // unpinned, and the click on it while disabled changes nothing: the preference ends up
        // off.
        m_model->setIsKeptOnTop(true);
        m_model->setCanKeepOnTop(false);
        QVERIFY(!button->isEnabled());
        QVERIFY(!button->isChecked());
        QCOMPARE(button->symbolName(), u"view-pin"_s);
        QCOMPARE(button->toolTip(), u"在 Wayland 下窗口的前后次序由桌面决定，无法保持置顶"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!m_model->preferences()->isKeptOnTop());
    }

    void popovers_followTheirFlags_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("queue") << 0;
        QTest::newRow("history") << 1;
        QTest::newRow("pairing code") << 2;
    }

    void popovers_followTheirFlags()
    {
        QFETCH(int, which);
        make();
        // The queue chip and history button are hidden while their lists are empty, so each list
        // needs an entry before its button can be clicked.
        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"a"_s)});
        ComposerTestAccess::setSentHistory(*m_model, {sent(u"b"_s)});
        showWindow();
        QAbstractButton *button = nullptr;
        PopoverPanel *popover = nullptr;
        // A pointer to the matching getter lets one test body check the flag of whichever popover
        // the row picked.
        bool (HeaderBarView::*flag)() const = nullptr;
        switch (which) {
        case 0:
            button = m_header->queueChip();
            popover = m_header->queuePopover();
            flag = &HeaderBarView::isShowingQueuePopover;
            break;
        case 1:
            button = m_header->historyButton();
            popover = m_header->historyPopover();
            flag = &HeaderBarView::isShowingHistoryPopover;
            break;
        default:
            button = m_header->pairingCodeButton();
            popover = m_header->pairingCodePopover();
            flag = &HeaderBarView::isShowingPairingCodePopover;
            break;
        }

        QTest::mouseClick(button, Qt::LeftButton);
        // The flag changes within the click, while the panel may appear a little later, so only
        // visibility is polled.
        QVERIFY((m_header.get()->*flag)());
        QTRY_VERIFY(popover->isVisible());
        // Under its button.
        const QPoint buttonBottom = button->mapToGlobal(QPoint(button->width() / 2, button->height()));
        // The panel's top edge sits at the button's bottom edge, and its width spans the button's
        // centre; it need not be centred on it.
        QCOMPARE(popover->geometry().top(), buttonBottom.y());
        QVERIFY(popover->geometry().left() <= buttonBottom.x() &&
                popover->geometry().right() >= buttonBottom.x());

        // Closed from outside (a click elsewhere, Escape): the flag follows.
        QTest::keyClick(popover, Qt::Key_Escape);
        QTRY_VERIFY(!popover->isVisible());
        QVERIFY(!(m_header.get()->*flag)());

        // A click on the button while it is open closes it, and it stays closed.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(popover->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!popover->isVisible());
        // The press can close the panel as a click outside it and then arrive at the button, which
        // would open it again. The pause gives such a reopening time to show.
        QTest::qWait(50);
        QVERIFY(!popover->isVisible());
        QVERIFY(!(m_header.get()->*flag)());
    }

    void queuePopover_closesWhenTheQueueEmpties()
    {
        make();
        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"a"_s)});
        showWindow();
        m_header->setIsShowingQueuePopover(true);
        QTRY_VERIFY(m_header->queuePopover()->isVisible());
        // An empty queue hides the chip the panel hangs from, so the panel has to close and its
        // flag has to drop, or they would disagree.
        ComposerTestAccess::setPendingQueue(*m_model, {});
        QTRY_VERIFY(!m_header->queuePopover()->isVisible());
        QVERIFY(!m_header->isShowingQueuePopover());
    }

    void popoverTitles()
    {
        make();
        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"a"_s), queued(u"b"_s)});
        ComposerTestAccess::setSentHistory(*m_model, {sent(u"c"_s)});
        // The titles carry the current list sizes, 2 and 1, even though no popover has been
        // opened.
        QCOMPARE(m_header->queuePopover()->titleText(), u"待发队列（2）"_s);
        QCOMPARE(m_header->historyPopover()->titleText(), u"最近已发送（1）"_s);
        QCOMPARE(m_header->pairingCodePopover()->titleText(), u"局域网配对码"_s);
    }
};

QTEST_MAIN(HeaderBarViewTest)
#include "HeaderBarViewTest.moc"
