/*
 * Checks the popover that lists moments waiting to be sent: its rows, the buttons on each row, the
 * send-all button and the note shown while no phone is online. Tests put items straight into the
 * model with ComposerTestAccess::setPendingQueue() and read the widgets, or click a widget and
 * read the model and the stores behind it. Rows are reached by index through inRow(), and the
 * parts inside them by object name, so those names have to stay in step with the view. Whether the
 * phone counts as online depends on it being both discovered and trusted, which the rig sets up.
 */
#include "views/PendingQueuePopover.h"

#include "support/ComposerTestRig.h"
#include "views/AccentButton.h"
#include "views/ChipButton.h"
#include "views/LineClampLabel.h"
#include "views/PopoverRowList.h"
#include "views/SymbolButton.h"
#include "views/ToggleSwitch.h"
#include "views/ViewStyle.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds one queue item with a fresh id, so two items with the same body remain separate. The
// photo is a stub, as the tests ask only whether there is one.
PendingMomentItem queued(const QString &body, bool photo = false, bool professionalInterest = false,
                         std::optional<QString> error = std::nullopt)
{
    MomentTransferPayload payload{QUuid::createUuid(), body, QDateTime::currentDateTimeUtc(), std::nullopt,
                                  professionalInterest};
    if (photo)
        payload.photo = PhotoPayload{u"AAAA"_s, std::nullopt, std::nullopt, std::nullopt};
    // The payload's own time is used again, so item and payload agree on when the moment was made.
    return PendingMomentItem{payload, payload.createdAt, std::move(error)};
}

} // namespace

class PendingQueuePopoverTest : public QObject
{
    Q_OBJECT
private:
    // Declared in the order they depend on each other; cleanup() takes them down the other way
    // round, so the popover never outlives its model, nor the model its rig.
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<PendingQueuePopover> m_popover;

    void make()
    {
        m_model = m_rig->makeModel();
        m_popover = std::make_unique<PendingQueuePopover>(*m_model);
    }

    // Gives null if the row has no such part, which is how tests show that a chip or error is
    // absent; the row itself must exist. It searches anew on each call, so no pointer is kept
    // across a queue change that may replace the rows.
    template <typename T> T *inRow(int row, const QString &name)
    {
        return m_popover->list()->rows().at(row)->findChild<T *>(name);
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void cleanup()
    {
        m_popover.reset();
        m_model.reset();
        m_rig.reset();
    }

    void rows_showEachQueuedMoment()
    {
        make();
        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"first\n**second**"_s, true, true),
                                                       queued(u"plain"_s, false, false, u"连接失败"_s)});
        QCOMPARE(m_popover->titleText(), u"待发队列（2）"_s);
        QCOMPARE(m_popover->list()->rows().size(), 2);

        // The preview drops the Markdown marks and joins the lines with a space.
        QCOMPARE(inRow<LineClampLabel>(0, u"queuePreview"_s)->text(), u"first second"_s);
        QCOMPARE(inRow<LineClampLabel>(0, u"queuePreview"_s)->maximumLines(), 2);
        QVERIFY(inRow<ChipButton>(0, u"queueHasPhoto"_s));
        QCOMPARE(inRow<ChipButton>(0, u"queueHasPhoto"_s)->label(), u"含配图"_s);
        auto *chip = inRow<ChipButton>(0, u"queueProfessionalInterestButton"_s);
        QCOMPARE(chip->leadingSymbol(), u"starred"_s);
        QCOMPARE(chip->textColor(), ViewStyle::accent(m_popover->palette()));
        // With no error the label does not exist at all, rather than being there and empty.
        QVERIFY(!inRow<LineClampLabel>(0, u"queueError"_s));

        QVERIFY(!inRow<ChipButton>(1, u"queueHasPhoto"_s));
        QCOMPARE(inRow<ChipButton>(1, u"queueProfessionalInterestButton"_s)->leadingSymbol(),
                 u"non-starred"_s);
        auto *error = inRow<LineClampLabel>(1, u"queueError"_s);
        QVERIFY(error);
        QCOMPARE(error->text(), u"连接失败"_s);
        QCOMPARE(error->maximumLines(), 1);
        QCOMPARE(error->textColor(), ViewStyle::red(m_popover->palette()));
    }

    void rowButtons_callTheQueueOperations()
    {
        make();
        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"a"_s), queued(u"b"_s)});
        m_popover->show();
        // The second row is clicked, so a button that always acted on the first item would be
        // caught.
        QTest::mouseClick(inRow<ChipButton>(1, u"queueProfessionalInterestButton"_s), Qt::LeftButton);
        QTRY_VERIFY(m_model->delivery()->pendingQueue().at(1).payload.isProfessionalInterest);
        QTRY_COMPARE(inRow<ChipButton>(1, u"queueProfessionalInterestButton"_s)->leadingSymbol(),
                     u"starred"_s);

        QTest::mouseClick(inRow<SymbolButton>(0, u"queueRemoveButton"_s), Qt::LeftButton);
        QTRY_COMPARE(m_model->delivery()->pendingQueue().size(), 1);
        // Row 0 held a, so b is what must remain.
        QCOMPARE(m_model->delivery()->pendingQueue().first().payload.body, u"b"_s);
        // The store is read as well, so the removal has to reach the saved queue and not only the
        // list in memory.
        QCOMPARE(m_rig->pendingQueueStore.loadAll().size(), 1);
        QCOMPARE(m_popover->titleText(), u"待发队列（1）"_s);
    }

    // The note has two lines: state is the first, and the second is automatic or byHand depending
    // on the auto-flush switch.
    void offline_disablesSendAllAndExplains_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("automatic");
        QTest::addColumn<QString>("byHand");
        QTest::newRow("none found") << false << u"请打开iPhone上的「Tolvane」应用"_s
                                    << u"当前未检测到在线手机，下次打开身旁「Tolvane」时将自动同步。"_s
                                    << u"当前未检测到在线手机，打开身旁「Tolvane」后可点击上方按钮发送。"_s;
        QTest::newRow("found, not paired")
            << true << u"发现 iPhone · 点击配对"_s << u"配对后将自动同步待发队列。"_s
            << u"配对后可点击上方按钮发送。"_s;
    }

    void offline_disablesSendAllAndExplains()
    {
        QFETCH(bool, found);
        QFETCH(QString, state);
        QFETCH(QString, automatic);
        QFETCH(QString, byHand);
        make();
        if (found)
            m_rig->showPhones({ComposerTestRig::phone(u"p"_s, u"Phone"_s)});
        // Waits for discovery if a phone is expected; with none, the list is empty already and
        // this passes at once.
        QTRY_COMPARE(m_model->pairing()->discoveredDevices().isEmpty(), !found);
        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"a"_s)});
        // Being found is not enough: the phone in the second row was never trusted, so it too
        // counts as offline.
        QVERIFY(!m_model->pairing()->isPhoneOnline());
        QCOMPARE(m_popover->sendAllButton()->isEnabled(), false);
        QCOMPARE(m_popover->sendAllButton()->text(), u"全部发送"_s);
        QVERIFY(!m_popover->offlineNote()->isHidden());
        QVERIFY(m_popover->autoFlushSwitch()->isChecked());
        QCOMPARE(m_popover->offlineNote()->text(), state + u'\n' + automatic);

        m_popover->show();
        // One click has to change the preference, the second line of the note and the stored
        // setting together, while the first line stays.
        QTest::mouseClick(m_popover->autoFlushSwitch(), Qt::LeftButton);
        QVERIFY(!m_model->preferences()->autoFlushOnConnect());
        QCOMPARE(m_popover->offlineNote()->text(), state + u'\n' + byHand);
        QCOMPARE(m_rig->settings.boolean(u"tolvane.mac.autoFlushOnConnect"_s), std::optional<bool>(false));
    }

    void flushing_spinsAndDisablesSendAll()
    {
        const DiscoveredDevice phone = ComposerTestRig::phone(u"p"_s, u"Phone"_s);
        // Trusted under the same id that is discovered later, which is what lets the phone count
        // as online.
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, u"1234"_s);
        // With auto-flush on, the queue could start sending as soon as the phone came online, and
        // the enabled button at rest could not be checked.
        m_rig->settings.setBoolean(u"tolvane.mac.autoFlushOnConnect"_s, false);
        make();
        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"a"_s)});
        m_rig->showPhones({phone});
        QTRY_VERIFY(m_model->pairing()->isPhoneOnline());
        QVERIFY(m_popover->offlineNote()->isHidden());
        QCOMPARE(m_popover->sendAllButton()->isEnabled(), true);

        // Holding the reply keeps the flush running while the button is looked at.
        m_rig->sender.holdReplies = true;
        m_popover->show();
        QTest::mouseClick(m_popover->sendAllButton(), Qt::LeftButton);
        // Checked without waiting, so the flush has to begin within the click itself.
        QVERIFY(m_model->delivery()->isFlushingQueue());
        QCOMPARE(m_popover->sendAllButton()->showsProgress(), true);
        QCOMPARE(m_popover->sendAllButton()->isEnabled(), false);

        m_rig->sender.release();
        QTRY_VERIFY(!m_model->delivery()->isFlushingQueue());
        QCOMPARE(m_popover->sendAllButton()->showsProgress(), false);
        // The sent moment has left the queue, and the title counts down to zero.
        QCOMPARE(m_popover->titleText(), u"待发队列（0）"_s);
    }

    void list_growsWithRowsUpToItsLimit()
    {
        make();
        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"a"_s)});
        // Read without showing the popover, so the list has to set its height when the queue
        // changes.
        const int one = m_popover->list()->height();
        QVERIFY(one > 0);
        QList<PendingMomentItem> many;
        for (int i = 0; i < 12; ++i)
            many.append(queued(u"moment %1"_s.arg(i)));
        ComposerTestAccess::setPendingQueue(*m_model, many);
        // Twelve rows would need more than 220, so the list stops there.
        QCOMPARE(m_popover->list()->height(), 220);
    }
};

QTEST_MAIN(PendingQueuePopoverTest)
#include "PendingQueuePopoverTest.moc"
