/*
 * Tests the preferences window in both directions: a click or key in a control must reach the
 * model and the stored settings, and a change made on the model must show in the control. Each
 * test gets a fresh rig from init(), seeds its stores if it needs to, and then calls open(), which
 * builds the model and the window on top of them. Controls are looked up by object name through
 * child(). The test for forgetting phones also answers a confirmation box and counts what is left
 * in the credential store.
 */
#include "views/PreferencesWindow.h"

#include "platform/CredentialStore.h"
#include "platform/StoredSettings.h"
#include "services/PairingCodeStore.h"
#include "services/TrustedPhoneStore.h"
#include "support/ComposerTestRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class PreferencesWindowTest : public QObject
{
    Q_OBJECT
private:
    // Declared in order of dependence: the rig makes the model, and the window is constructed on a
    // reference to the model. Members are destroyed in reverse, which suits that order.
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<PreferencesWindow> m_window;

    void open()
    {
        // Stored values that a test wants the window to start with must be written before this
        // point, as the manual address and phone tests do.
        m_model = m_rig->makeModel();
        m_window = std::make_unique<PreferencesWindow>(*m_model);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    template <typename T> T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        // Ends the whole run on a misspelt or missing name, so callers can use the result without
        // a null check.
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    static void clickBox(QCheckBox *box)
    {
        // Aims near the left edge, where the check mark is. A checkbox stretched by its layout can
        // be much wider than its clickable part, so a click at its centre could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // The confirmation's button with this role.
    static QAbstractButton *answer(QMessageBox *question, QMessageBox::ButtonRole role)
    {
        // Searching by role keeps the test independent of the buttons' wording and of the order a
        // platform style puts them in.
        for (QAbstractButton *button : question->buttons())
            if (question->buttonRole(button) == role)
                return button;
        qFatal("no such button");
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void cleanup()
    {
        // The window goes first because it refers to the model, and the rig last because the model
        // was made from it.
        m_window.reset();
        m_model.reset();
        m_rig.reset();
    }

    void autoSend_clickChangesTheSetting_andFollowsChangesMadeElsewhere()
    {
        open();
        auto *box = child<QCheckBox>(u"autoFlushBox"_s);
        // A fresh rig has automatic sending on, so the single click below turns it off.
        QVERIFY(box->isChecked());
        clickBox(box);
        QVERIFY(!StoredSettings::autoFlushOnConnect.value(m_rig->settings));
        QVERIFY(!m_model->preferences()->autoFlushOnConnect());

        // The other direction: the box has to follow a change it did not cause itself.
        m_model->setAutoFlushOnConnect(true);
        QVERIFY(box->isChecked());
    }

    void keepOnTopBox_clickKeepsTheComposerOnTop()
    {
        open();
        auto *box = child<QCheckBox>(u"keepOnTopBox"_s);
        clickBox(box);
        QVERIFY(m_model->preferences()->isKeptOnTop());
        m_model->setIsKeptOnTop(false);
        QVERIFY(!box->isChecked());
    }

    void keepOnTopBox_withoutKeepOnTop_isOffAndExplainsWhy()
    {
        open();
        auto *box = child<QCheckBox>(u"keepOnTopBox"_s);
        QVERIFY(box->isEnabled());
        m_model->setCanKeepOnTop(false);
        QVERIFY(!box->isEnabled());
        QVERIFY(!box->isChecked());
        QCOMPARE(box->toolTip(), u"在 Wayland 下窗口的前后次序由桌面决定，无法保持置顶"_s);
    }

    // Offered once the shell has a way to bind it; a combination typed into the editor is kept.
    void globalShortcut_rowTurnsItOnAndKeepsTheCombination()
    {
        open();
        auto *box = child<QCheckBox>(u"globalShortcutBox"_s);
        auto *keys = child<QKeySequenceEdit>(u"globalShortcutKeysEdit"_s);
        // Before the model reports a global shortcut, the row is disabled and its tooltip must say
        // something.
        QVERIFY(!box->isEnabled());
        QVERIFY(!box->toolTip().isEmpty());
        m_model->setHasGlobalShortcut(true);
        QVERIFY(box->isEnabled() && keys->isEnabled());
        // The combination offered when nothing has been stored yet.
        QCOMPARE(keys->keySequence(), QKeySequence(Qt::META | Qt::ALT | Qt::Key_M));

        clickBox(box);
        QVERIFY(StoredSettings::globalShortcutEnabled.value(m_rig->settings));
        keys->setFocus();
        QTest::keyClick(keys, Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
        // The editor finishes a recording only after a short pause following the last key. The
        // signal is therefore still to come when the spy is attached, and wait() runs the event
        // loop until it arrives.
        QSignalSpy finished(keys, &QKeySequenceEdit::editingFinished);
        QVERIFY(finished.wait());
        QCOMPARE(StoredSettings::globalShortcutKeys.value(m_rig->settings), u"Ctrl+Alt+F9"_s);

        // One without Ctrl, Alt or Super goes back to the stored one.
        QTest::keyClick(keys, Qt::Key_Q);
        // The same spy serves again, since wait() looks for a new emission and not for the one
        // already counted.
        QVERIFY(finished.wait());
        QCOMPARE(keys->keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9));
    }

    void colorScheme_choiceIsStored_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");
        // The index is also the number of Down presses from the first item, which follows the
        // desktop: one press gives "light", two give "dark".
        QTest::newRow("light") << 1 << u"light"_s;
        QTest::newRow("dark") << 2 << u"dark"_s;
    }
    void colorScheme_choiceIsStored()
    {
        QFETCH(int, index);
        QFETCH(QString, stored);
        open();
        auto *box = child<QComboBox>(u"colorSchemeBox"_s);
        QCOMPARE(box->currentText(), u"跟随桌面"_s);
        box->setFocus();
        // As from the keyboard: Down picks the next item.
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(StoredSettings::colorScheme.value(m_rig->settings), stored);
        m_model->setColorSchemeChoice(ColorSchemeChoice::FollowDesktop);
        QCOMPARE(box->currentIndex(), 0);
    }

    void manualAddress_removeForgetsIt()
    {
        // A JSON array of host and port strings, written before open() so that the model starts
        // with two addresses.
        StoredSettings::manualPhones.setValue(m_rig->settings, R"(["192.0.2.30:9000","phone.local:8421"])");
        open();
        auto *list = child<QListWidget>(u"manualAddressList"_s);
        auto *remove = child<QPushButton>(u"removeAddressButton"_s);
        QCOMPARE(list->count(), 2);
        // Nothing is selected yet, so there is nothing to remove.
        QVERIFY(!remove->isEnabled());
        // visualItemRect() is in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);

        QCOMPARE(list->count(), 1);
        // Compares only the start, which leaves room for further text after the address in the
        // row.
        QVERIFY(list->item(0)->text().startsWith(u"phone.local:8421"_s));
        QCOMPARE(m_model->manualAddresses().size(), 1);
        // Removal must reach the stored array too, or the address would return with the next
        // model.
        QCOMPARE(StoredSettings::manualPhones.value(m_rig->settings), QByteArray(R"(["phone.local:8421"])"));
    }

    void manualAddresses_noneSaysSo()
    {
        open();
        QVERIFY(!child<QListWidget>(u"manualAddressList"_s)->isVisible());
        QVERIFY(child<QLabel>(u"noManualAddresses"_s)->isVisible());
    }

    void forgetPhones_asksFirst_thenForgetsThemAndTheirCodes_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void forgetPhones_asksFirst_thenForgetsThemAndTheirCodes()
    {
        QFETCH(bool, confirm);
        // Three codes are saved in all: one with each phone and one on its own. The last equals
        // the code of p2, yet the cancelled case expects three credentials, so equal codes are
        // kept as separate entries.
        m_rig->trustedPhoneStore.trust(u"p1"_s, u"Phone one"_s, u"1234"_s);
        m_rig->trustedPhoneStore.trust(u"p2"_s, u"Phone two"_s, u"5678"_s);
        m_rig->pairingCodeStore.save(u"5678"_s);
        open();
        auto *forget = child<QPushButton>(u"forgetPhonesButton"_s);
        QVERIFY(forget->isEnabled());
        QTest::mouseClick(forget, Qt::LeftButton);
        QMessageBox *question = m_window->forgetPhonesQuestion();
        QVERIFY(question);
        // Retries because the question may appear only after the event loop has run.
        QTRY_VERIFY(question->isVisible());
        // Nothing is gone while the question is open.
        QCOMPARE(m_rig->trustedPhoneStore.recordsById().size(), 2);

        QTest::mouseClick(answer(question, confirm ? QMessageBox::DestructiveRole : QMessageBox::RejectRole),
                          Qt::LeftButton);
        // The accessor returns null once the question is gone, so this waits for the answer to be
        // dealt with before the stores are inspected.
        QTRY_VERIFY(!m_window->forgetPhonesQuestion());
        if (!confirm) {
            QCOMPARE(m_rig->trustedPhoneStore.recordsById().size(), 2);
            QCOMPARE(m_rig->credentials.count(), 3);
            return;
        }
        QVERIFY(m_rig->trustedPhoneStore.recordsById().isEmpty());
        // Not one code is left behind in the keyring, not even an empty one.
        QCOMPARE(m_rig->credentials.count(), 0);
        // With no phone left to forget, the button must be disabled without reopening the window.
        QVERIFY(!forget->isEnabled());
    }
};

QTEST_MAIN(PreferencesWindowTest)
#include "PreferencesWindowTest.moc"
