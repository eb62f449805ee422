/*
 * Checks the list of sent moments at two levels: the popover alone, for what its rows show and
 * copy, and the popover inside the header bar, for clearing the history. Records come from sent()
 * and enter either directly through ComposerTestAccess or through the rig's store before the model
 * is made. The results are read from the row widgets, the clipboard, the toast and a second model
 * built on the same rig.
 */
#include "views/SentHistoryPopover.h"

#include "support/ComposerTestRig.h"
#include "views/ComposerFormatters.h"
#include "views/ElidedLabel.h"
#include "views/HeaderBarView.h"
#include "views/LineClampLabel.h"
#include "views/PopoverRowList.h"
#include "views/SymbolButton.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

SentMomentRecord sent(const QString &body, const QString &device, bool photo, bool professionalInterest)
{
    return SentMomentRecord{QUuid::createUuid(),
                            body,
                            QDateTime(QDate(2025, 6, 7), QTime(8, 9), Qt::LocalTime).toUTC(),
                            device,
                            photo,
                            professionalInterest};
}

} // namespace

class SentHistoryPopoverTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void cleanup()
    {
        m_model.reset();
        m_rig.reset();
    }

    void rows_showBodyTimePhoneAndMarks()
    {
        m_model = m_rig->makeModel();
        SentHistoryPopover popover(*m_model);
        // Set after the popover exists, so the rows and the count in the title must follow the
        // model's change.
        ComposerTestAccess::setSentHistory(*m_model,
                                           {sent(u"## Title\nline"_s, u"<i>Phone</i>"_s, true, true),
                                            sent(u"plain"_s, u"Other"_s, false, false)});
        QCOMPARE(popover.titleText(), u"最近已发送（2）"_s);
        const QList<QWidget *> rows = popover.list()->rows();
        QCOMPARE(rows.size(), 2);
        // The preview drops the heading mark and joins the lines: "## Title\nline" becomes "Title
        // line".
        QCOMPARE(rows[0]->findChild<LineClampLabel *>(u"historyPreview"_s)->text(), u"Title line"_s);
        QCOMPARE(rows[0]->findChild<QLabel *>(u"historyTime"_s)->text(), u"06-07 08:09"_s);
        auto *device = rows[0]->findChild<ElidedLabel *>(u"historyDevice"_s);
        // The phone's name is wrapped in Unicode isolate characters, which keep its writing
        // direction from affecting the text around it. With the plain text format, the tags appear
        // as typed and are not rendered.
        QCOMPARE(device->fullText(), u"\u2068<i>Phone</i>\u2069"_s);
        QCOMPARE(device->textFormat(), Qt::PlainText);
        QVERIFY(rows[0]->findChild<QLabel *>(u"historyHasPhoto"_s));
        QVERIFY(rows[0]->findChild<QLabel *>(u"historyProfessionalInterest"_s));
        // An unmarked record has no such label at all, not merely a hidden one.
        QVERIFY(!rows[1]->findChild<QLabel *>(u"historyHasPhoto"_s));
        QVERIFY(!rows[1]->findChild<QLabel *>(u"historyProfessionalInterest"_s));
        QCOMPARE(rows[1]->findChild<SymbolButton *>(u"historyCopyButton"_s)->toolTip(), u"复制正文"_s);
    }

    void copyButton_copiesTheBody()
    {
        m_model = m_rig->makeModel();
        SentHistoryPopover popover(*m_model);
        ComposerTestAccess::setSentHistory(*m_model, {sent(u"**bold** body"_s, u"Phone"_s, false, false)});
        popover.show();
        QTest::mouseClick(popover.list()->rows()[0]->findChild<SymbolButton *>(u"historyCopyButton"_s),
                          Qt::LeftButton);
        // The clipboard gets the body with its Markdown marks, not the simplified preview.
        QCOMPARE(QApplication::clipboard()->text(), u"**bold** body"_s);
        QCOMPARE(m_model->toast()->message(), std::optional<QString>(u"已复制正文到剪贴板"_s));
    }

    void clear_emptiesTheHistoryForGood()
    {
        // Stored before the model is made, so the history arrives by loading, as at a normal
        // start.
        m_rig->sentHistoryStore.saveAll(
            {sent(u"a"_s, u"P"_s, false, false), sent(u"b"_s, u"P"_s, false, false)});
        m_model = m_rig->makeModel();
        HeaderBarView header(*m_model);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QVERIFY(!header.historyButton()->isHidden());
        header.setIsShowingHistoryPopover(true);
        QTRY_VERIFY(header.historyPopover()->isVisible());

        QTest::mouseClick(header.historyPopover()->clearButton(), Qt::LeftButton);
        QVERIFY(m_model->delivery()->sentHistory().isEmpty());
        // Clearing also closes the popover, and with nothing left to show the header hides its
        // history button.
        QVERIFY(!header.isShowingHistoryPopover());
        QTRY_VERIFY(!header.historyPopover()->isVisible());
        QVERIFY(header.historyButton()->isHidden());

        // After a restart it is still empty.
        auto restarted = m_rig->makeModel();
        // The second model reads from the same rig, so an empty history here shows that the stored
        // copy was cleared too.
        QVERIFY(restarted->delivery()->sentHistory().isEmpty());
    }
};

QTEST_MAIN(SentHistoryPopoverTest)
#include "SentHistoryPopoverTest.moc"
