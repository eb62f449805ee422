// The composer by keyboard alone: Tab and Shift+Tab walk every control in reading order and come
// round again, the editor lets Tab pass, every control shows where the focus is, and what a
// control opens closes with Escape and hands the focus back to it.

#include "support/ComposerTestRig.h"
#include "views/ComposerView.h"
#include "views/DeviceStatusCapsule.h"
#include "views/HeaderBarView.h"
#include "views/MarkdownEditor.h"
#include "views/PairingCodeInputView.h"
#include "views/PairingCodePopover.h"
#include "views/SymbolButton.h"
#include "views/TrayPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every control of a composer that has text, a photo, a queued and a sent moment, in the order a
// reader meets them: the header from left to right, the editor and its photo, the footer. The mode
// switch is one stop, at its chosen version; the arrow keys move between its two.
const QStringList kReadingOrder{
    u"deviceStatusButton"_s, u"queueChip"_s,   u"historyButton"_s,   u"pairingCodeButton"_s,
    u"keepOnTopButton"_s,    u"clearButton"_s, u"textView"_s,        u"thumbnailButton"_s,
    u"removeButton"_s,       u"photoButton"_s, u"originalSegment"_s, u"professionalInterestChip"_s,
    u"sendButton"_s,
};

QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : u"<none>"_s;
}

} // namespace

class KeyboardWalkTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<ComposerView> m_view;

    QTextEdit *textView() const { return qobject_cast<MarkdownEditor *>(m_view->editor())->textView(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }

    // Where the focus lands at each of `steps` presses of key.
    QStringList walk(Qt::Key key, qsizetype steps, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QStringList seen;
        for (qsizetype i = 0; i < steps; ++i) {
            press(key, modifiers);
            seen << focusName();
        }
        return seen;
    }

    // Walks `stops` controls by Tab: each looks different while it has the focus than once the
    // walk has left it (all but `exempt`, which shows the focus otherwise).
    void verifyFocusShownAlongTheWalk(qsizetype stops, const QWidget *exempt)
    {
        for (qsizetype i = 0; i < stops; ++i) {
            press(Qt::Key_Tab);
            QWidget *control = QApplication::focusWidget();
            QVERIFY(control);
            const QImage focused = control->grab().toImage();
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            const QImage left = control->grab().toImage();
            press(Qt::Key_Tab);
            if (control != exempt)
                QVERIFY2(focused != left, qPrintable(control->objectName() + u" shows no focus"_s));
        }
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ComposerTestRig>();
        m_model = m_rig->makeModel();
        m_model->setText(u"海边的风"_s);
        // A version of its own to polish, so both choices of the mode switch are live.
        ComposerTestAccess::setOriginalText(*m_model, u"海边的风"_s);
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(QColor(20, 120, 200));
        ComposerTestAccess::setPhoto(*m_model, AttachedPhoto{image, QByteArray("jpeg"), {}});
        PendingMomentItem queued;
        queued.payload.id = QUuid::createUuid();
        queued.payload.body = u"排队的话"_s;
        queued.enqueuedAt = QDateTime::currentDateTimeUtc();
        ComposerTestAccess::setPendingQueue(*m_model, {queued});
        SentMomentRecord sent;
        sent.id = QUuid::createUuid();
        sent.body = u"发过的话"_s;
        sent.sentAt = QDateTime::currentDateTimeUtc();
        ComposerTestAccess::setSentHistory(*m_model, {sent});

        m_view = std::make_unique<ComposerView>(*m_model);
        m_view->resize(820, 520);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        textView()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(focusName(), u"textView"_s);
    }

    void cleanup()
    {
        m_view.reset();
        m_model.reset();
        m_rig.reset();
    }

    void tab_walksEveryControlInReadingOrderAndComesRound()
    {
        const qsizetype start = kReadingOrder.indexOf(u"textView"_s);
        QStringList forward;
        for (qsizetype i = 1; i <= kReadingOrder.size(); ++i)
            forward << kReadingOrder.at((start + i) % kReadingOrder.size());
        QCOMPARE(walk(Qt::Key_Tab, forward.size()), forward);

        QStringList backward;
        for (qsizetype i = 1; i <= kReadingOrder.size(); ++i)
            backward << kReadingOrder.at((start - i + 2 * kReadingOrder.size()) % kReadingOrder.size());
        QCOMPARE(walk(Qt::Key_Backtab, backward.size(), Qt::ShiftModifier), backward);
    }

    void arrows_moveBetweenTheTwoVersions()
    {
        auto *original = m_view->findChild<QWidget *>(u"originalSegment"_s);
        original->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
        QCOMPARE(focusName(), u"polishedSegment"_s);
        press(Qt::Key_Left);
        QCOMPARE(focusName(), u"originalSegment"_s);
        QCOMPARE(m_model->draft()->selectedMode(), PolishMode::Original);

        // While a rewrite runs its choice is off: the focus stays in the switch.
        press(Qt::Key_Right);
        QCOMPARE(focusName(), u"polishedSegment"_s);
        ComposerTestAccess::setIsPolishing(*m_model, true);
        QCOMPARE(focusName(), u"originalSegment"_s);
    }

    void tab_inTheEditorMovesOnAndInsertsNothing_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Tab") << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Ctrl+Tab") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Alt+Tab") << Qt::KeyboardModifiers(Qt::AltModifier);
    }

    void tab_inTheEditorMovesOnAndInsertsNothing()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QTest::keyClick(textView(), Qt::Key_Tab, modifiers);
        QCOMPARE(m_model->draft()->text(), u"海边的风"_s);
        if (modifiers == Qt::NoModifier)
            QCOMPARE(focusName(), u"thumbnailButton"_s);
    }

    void paste_turnsATabIntoASpace()
    {
        QGuiApplication::clipboard()->setText(u"名字\t地点"_s);
        textView()->selectAll();
        QTest::keyClick(textView(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_model->draft()->text(), u"名字 地点"_s);
    }

    void focus_isVisibleOnEveryControl()
    {
        // The editor shows it by its caret.
        verifyFocusShownAlongTheWalk(kReadingOrder.size(), textView());
    }

    void focus_isVisibleOnEveryControlOfTheTrayPanel()
    {
        m_view->hide();
        TrayPanel panel(*m_model, [] {});
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QList<QWidget *> controls;
        for (QWidget *control : panel.findChildren<QWidget *>()) {
            if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
                controls << control;
        }
        QVERIFY(!controls.isEmpty());
        controls.first()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(controls.first()->hasFocus());
        verifyFocusShownAlongTheWalk(controls.size(), nullptr);
    }

    void focus_isVisibleOnAFullCode()
    {
        m_view->hide();
        PairingCodeInputView entry;
        entry.setCode(u"1234"_s);
        entry.resize(entry.sizeHint());
        entry.show();
        QVERIFY(QTest::qWaitForWindowActive(&entry));
        entry.textField()->clearFocus();
        QTRY_VERIFY(!entry.isFocused());
        const QImage unfocused = entry.grab().toImage();
        entry.textField()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(entry.isFocused());
        QVERIFY(entry.grab().toImage() != unfocused);
    }

    void escape_closesThePopoverAndGivesTheFocusBack()
    {
        SymbolButton *key = m_view->headerBar()->pairingCodeButton();
        key->setFocus(Qt::TabFocusReason);
        const QImage ringed = key->grab().toImage();
        press(Qt::Key_Space);
        auto *popover = m_view->headerBar()->findChild<PairingCodePopover *>();
        QVERIFY(popover);
        QTRY_VERIFY(popover->isVisible());
        QTRY_VERIFY(popover->isAncestorOf(QApplication::focusWidget()));

        press(Qt::Key_Escape);
        QTRY_VERIFY(!popover->isVisible());
        QTRY_COMPARE(focusName(), u"pairingCodeButton"_s);
        // Still showing where the keyboard is.
        QCOMPARE(key->grab().toImage(), ringed);

        // And it opens again from there.
        press(Qt::Key_Space);
        QTRY_VERIFY(popover->isVisible());
        press(Qt::Key_Escape);
        QTRY_COMPARE(focusName(), u"pairingCodeButton"_s);
    }

    void escape_closesTheDeviceMenuAndGivesTheFocusBack()
    {
        QWidget *capsule = m_view->findChild<QWidget *>(u"deviceStatusButton"_s);
        capsule->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QMenu *menu = m_view->headerBar()->deviceStatusCapsule()->menu();
        QTRY_VERIFY(menu->isVisible());
        // Its items are reachable by the arrow keys.
        QTest::keyClick(menu, Qt::Key_Down);
        QTRY_VERIFY(menu->activeAction());

        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QTRY_COMPARE(focusName(), u"deviceStatusButton"_s);
    }
};

QTEST_MAIN(KeyboardWalkTest)
#include "KeyboardWalkTest.moc"
