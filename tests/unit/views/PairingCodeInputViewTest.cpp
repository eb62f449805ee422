/*
 * Checks the four-box pairing code field: how it filters text, which signals it sends, how the
 * boxes are coloured, and how it takes and loses focus. Before each test init() builds a window
 * with the view and a plain line edit that can take the focus away; showFocused() then activates
 * the window, which the keyboard tests need. codeChanged reports a new code, codeEdited goes to
 * the owner when typing or filtering made the code differ from what it set, and submitted follows
 * the Return key. Spies are created after the setup, so they count only what the test itself
 * causes.
 */
#include "views/PairingCodeInputView.h"

#include "views/ViewStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

class PairingCodeInputViewTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;
    // A child of m_window, which deletes it, so it is valid only between init() and cleanup().
    PairingCodeInputView *m_view = nullptr;

    // A shown, active window with the view in it, focused and holding code.
    void showFocused(const QString &code = {})
    {
        m_view->setCode(code);
        m_window->show();
        m_window->activateWindow();
        // A widget gets keyboard focus only in the active window, so activation is waited for
        // before focus is asked for.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_view->focusField();
        QTRY_VERIFY(m_view->isFocused());
    }

private Q_SLOTS:
    // Runs before each test and again for each data row, so no code or focus carries over.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_view = new PairingCodeInputView(m_window.get());
        layout->addWidget(m_view);
        // Something else to take the focus away.
        layout->addWidget(new QLineEdit(m_window.get()));
        m_window->resize(300, 120);
    }

    void cleanup()
    {
        m_window.reset();
        m_view = nullptr;
    }

    void filtered_keepsFirstFourNumbers_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letters dropped") << u"12a3"_s << u"123"_s;
        // Filtering comes before the limit of four. Cutting first would leave 12a3 and so 123, not
        // 1234.
        QTest::newRow("paste with letter and space") << u"12a34 5"_s << u"1234"_s;
        QTest::newRow("spaced five digits") << u"9 8 7 6 5"_s << u"9876"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no digits") << u"abc -"_s << QString();
        // Digits of other scripts count as numbers and stay as they were typed, with no change to
        // ASCII.
        QTest::newRow("Arabic-Indic digits")
            << u"\u0661\u0662\u0663\u0664\u0665"_s << u"\u0661\u0662\u0663\u0664"_s;
        // A number outside the basic plane is one character, never half a surrogate pair.
        QTest::newRow("astral digit")
            << QString::fromUcs4(U"\U0001D7D9x2345") << QString::fromUcs4(U"\U0001D7D9234");
    }

    // In the astral row the expected text has four numbers but five UTF-16 units, because the
    // first number takes two. A limit counted with QString::size() would lose the 4.
    void filtered_keepsFirstFourNumbers()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(PairingCodeInputView::filtered(input), expected);
    }

    void typing_keepsDigitsOnly()
    {
        showFocused();
        QSignalSpy edited(m_view, &PairingCodeInputView::codeEdited);
        QTest::keyClicks(m_view->textField(), u"12a3"_s);
        QCOMPARE(m_view->code(), u"123"_s);
        QCOMPARE(m_view->textField()->text(), u"123"_s);
        // The keys 1, 2 and 3 each change the code and report it; the letter changes nothing and
        // stays silent.
        QCOMPARE(edited.count(), 3);
        QCOMPARE(edited.last().at(0).toString(), u"123"_s);

        // The 4 fills the code and is reported, the 5 finds no room, so the count goes from 3 to 4
        // only.
        QTest::keyClicks(m_view->textField(), u"45"_s);
        QCOMPARE(m_view->code(), u"1234"_s);
        QCOMPARE(edited.count(), 4);

        QTest::keyClick(m_view->textField(), Qt::Key_Backspace);
        QCOMPARE(m_view->code(), u"123"_s);
        QCOMPARE(edited.last().at(0).toString(), u"123"_s);
    }

    void typing_withCaretMovedLeft_stillAppends()
    {
        showFocused(u"12"_s);
        // Home puts the caret before the 1, where plain insertion would give 312. The digit has to
        // go to the end all the same.
        QTest::keyClick(m_view->textField(), Qt::Key_Home);
        QTest::keyClicks(m_view->textField(), u"3"_s);
        QCOMPARE(m_view->code(), u"123"_s);
    }

    void paste_filtersTheClipboardText()
    {
        showFocused();
        QApplication::clipboard()->setText(u"12 34"_s);
        QTest::keyClick(m_view->textField(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_view->code(), u"1234"_s);

        // The second paste expects the same 1234, so the first has to be cleared away or the check
        // would pass without any paste.
        m_view->setCode({});
        // Eleven characters, so the limit has to apply to the digits found: the first four
        // characters alone would give just 12.
        QApplication::clipboard()->setText(u"1 2 a 3 4 5"_s);
        QTest::keyClick(m_view->textField(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_view->code(), u"1234"_s);
    }

    // A code set from outside is reported with codeEdited only if filtering altered it, because
    // the owner then holds a text the view does not. 12 is taken as it is and gives codeChanged
    // alone; 98x765 becomes 9876, which is sent back.
    void setCode_writesBackOnlyAFilteredChange()
    {
        QSignalSpy edited(m_view, &PairingCodeInputView::codeEdited);
        QSignalSpy changed(m_view, &PairingCodeInputView::codeChanged);
        m_view->setCode(u"12"_s);
        QCOMPARE(m_view->code(), u"12"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(edited.count(), 0);

        // Setting the same code again is silent, which keeps an owner and the view from answering
        // each other endlessly.
        m_view->setCode(u"12"_s);
        QCOMPARE(changed.count(), 1);

        m_view->setCode(u"98x765"_s);
        QCOMPARE(m_view->code(), u"9876"_s);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.last().at(0).toString(), u"9876"_s);
    }

    // The active box is the one the next digit goes into, so its index equals the number of
    // digits. A full code has no such box, hence -1.
    void boxes_followCodeAndFocus_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("active");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("two digits") << u"12"_s << 2;
        QTest::newRow("full") << u"1234"_s << -1;
    }

    void boxes_followCodeAndFocus()
    {
        QFETCH(QString, code);
        QFETCH(int, active);
        showFocused(code);
        QCOMPARE(m_view->activeBoxIndex(), active);
        const QPalette &pal = m_view->palette();
        for (int i = 0; i < PairingCodeInputView::kDigitCount; ++i) {
            const bool hasDigit = i < code.size();
            QCOMPARE(m_view->digitAt(i), hasDigit ? code.mid(i, 1) : QString());
            // For the code 12, boxes 0 and 1 have the paler accent, box 2 the full accent and box
            // 3 the secondary colour. With active at -1 no box matches the first case.
            const QColor expected = i == active ? ViewStyle::accent(pal)
                                    : hasDigit  ? ViewStyle::accent(pal, 0.45)
                                                : ViewStyle::secondary(pal, 0.28);
            QCOMPARE(m_view->borderColor(i), expected);
        }
    }

    void focusLost_hidesCaretAndKeepsDigits()
    {
        showFocused(u"12"_s);
        QVERIFY(m_view->isCursorVisible());
        // init() adds this line edit after the view, which makes it the last one found.
        m_window->findChildren<QLineEdit *>().last()->setFocus();
        QTRY_VERIFY(!m_view->isFocused());
        QCOMPARE(m_view->activeBoxIndex(), -1);
        QVERIFY(!m_view->isCursorVisible());
        QCOMPARE(m_view->code(), u"12"_s);
    }

    void error_redrawsEveryBorder()
    {
        // One digit gives a filled box 0, an active box 1 and empty boxes 2 and 3, so the error
        // colour is seen to win over each of the three states.
        showFocused(u"1"_s);
        m_view->setHasError(true);
        for (int i = 0; i < PairingCodeInputView::kDigitCount; ++i)
            QCOMPARE(m_view->borderColor(i), ViewStyle::red(m_view->palette(), 0.85));
    }

    void caret_blinksWhileFocused()
    {
        showFocused();
        QVERIFY(m_view->isCursorVisible());
        QSignalSpy blink(m_view, &PairingCodeInputView::cursorVisibleChanged);
        // Two waits cover one full blink, off and then on. Each half has to come within 1500 ms.
        QVERIFY(blink.wait(1500));
        QCOMPARE(blink.last().at(0).toBool(), false);
        QVERIFY(blink.wait(1500));
        QCOMPARE(blink.last().at(0).toBool(), true);
    }

    void return_submitsOnceWhateverTheLength()
    {
        // Inside a dialog, whose default button must not fire as well.
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *view = new PairingCodeInputView(&dialog);
        auto *ok = new QPushButton(u"OK"_s, &dialog);
        ok->setDefault(true);
        layout->addWidget(view);
        layout->addWidget(ok);
        QSignalSpy submitted(view, &PairingCodeInputView::submitted);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // A dialog answers an unhandled Return by clicking its default button. With that button
        // wired to accept(), a key press passed on by the field would show up in accepted.
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        view->setCode(u"12"_s);
        view->focusField();
        QTRY_VERIFY(view->isFocused());

        // Two digits are submitted as they are: judging the length is left to whoever receives the
        // signal.
        QTest::keyClick(view->textField(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(view->code(), u"12"_s);
    }

    // Unlike showFocused(), this makes no call to focusField(), so the focus can only come from
    // the view being shown.
    void shown_takesFocusByItself()
    {
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_VERIFY(m_view->isFocused());
        QCOMPARE(m_view->activeBoxIndex(), 0);
    }

    void clickBetweenBoxes_focuses()
    {
        showFocused();
        m_window->findChildren<QLineEdit *>().last()->setFocus();
        QTRY_VERIFY(!m_view->isFocused());
        // The gap after the first box: a quarter of the width minus half the 10-point spacing.
        const int gapX = m_view->width() / 4 - 1;
        // Take a width of 280: four equal boxes with three gaps of 10 are 62.5 wide each, so the
        // first gap runs from 62.5 to 72.5 and x = 280 / 4 - 1 = 69 falls inside it.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(gapX, m_view->height() / 2));
        QTRY_VERIFY(m_view->isFocused());
    }
};

QTEST_MAIN(PairingCodeInputViewTest)
#include "PairingCodeInputViewTest.moc"
