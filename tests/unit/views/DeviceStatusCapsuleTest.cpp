/*
 * Checks the capsule button that reports how the search for phones stands, and the menu attached
 * to it. A test feeds phones or browser states in through the rig, then compares the capsule's
 * state, label, colours and menu entries with what the model should now lead to. Menu actions are
 * triggered in turn, and their effect is looked for in the model, the trust store or the rig.
 * Further cases cover copied identities, awkward phone names, a missing discovery service and
 * addresses entered by hand.
 */
#include "views/DeviceStatusCapsule.h"

#include "support/ComposerTestRig.h"
#include "views/AccentButton.h"
#include "views/AddressEntryPopover.h"
#include "views/ChipButton.h"
#include "views/ViewStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class DeviceStatusCapsuleTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<DeviceStatusCapsule> m_capsule;

    // Tests that expect a connected capsule put their phones into the rig's trust store before
    // calling this, so the model starts out with them.
    void make()
    {
        m_model = m_rig->makeModel();
        m_capsule = std::make_unique<DeviceStatusCapsule>(*m_model);
    }

    // The menu's entries as "text|icon|checked" (the separator as "-"), once it is up to date.
    QStringList menuEntries()
    {
        QCoreApplication::processEvents();
        QStringList entries;
        for (QAction *action : m_capsule->menu()->actions()) {
            if (action->isSeparator()) {
                entries << u"-"_s;
                continue;
            }
            // A selected phone without an icon reads "Phone||checked". An entry with neither icon
            // nor check mark ends in two bars, and one without text as well is just "||".
            entries << action->text() + u'|' + action->icon().name() + u'|' +
                           (action->isChecked() ? u"checked"_s : QString());
        }
        return entries;
    }

    // Compares the whole text, doubled ampersands included, and returns the first match or null.
    // The entries change with the capsule's state, so look an action up right before using it.
    QAction *menuAction(const QString &text)
    {
        QCoreApplication::processEvents();
        for (QAction *action : m_capsule->menu()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void cleanup()
    {
        // The capsule was built on a reference to the model, so it has to go first.
        m_capsule.reset();
        m_model.reset();
        m_rig.reset();
    }

    void nothingFound_greyCapsuleRescans()
    {
        make();
        ChipButton *button = m_capsule->button();
        QCOMPARE(m_capsule->state(), DeviceStatusCapsule::State::NothingFound);
        QCOMPARE(button->label(), u"请打开iPhone上的「Tolvane」应用"_s);
        QCOMPARE(button->toolTip(), u"请保持旁边 iPhone 亮屏且「Tolvane」处于前台（点击重新扫描）"_s);
        QCOMPARE(button->leadingColor(), ViewStyle::secondary(button->palette(), 0.45));
        QCOMPARE(button->trailingSymbol(), QString());
        // The menu says why, and offers a new scan and an address.
        QCOMPARE(menuEntries(), (QStringList{u"||"_s, u"-"_s, u"重新扫描||"_s, u"按地址连接…||"_s}));
        // The hint's entry has no action text and shows up as "||" above, so its wording is
        // checked here instead.
        QCOMPARE(m_capsule->hintText(), u"正在查找身旁的 iPhone…"_s);

        // A rescan is recognised by its new browser: the number the rig has handed out must grow
        // by exactly one.
        const auto browsersBefore = m_rig->browsers.browsers().size();
        m_capsule->show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(m_capsule->menu()->isVisible());
        menuAction(u"重新扫描"_s)->trigger();
        // trigger() runs the action without closing the menu that the click opened, so it is
        // closed by hand.
        m_capsule->menu()->hide();
        QCOMPARE(m_rig->browsers.browsers().size(), browsersBefore + 1);
        QCOMPARE(m_model->toast()->message(), std::optional<QString>(u"正在重新扫描身旁的「Tolvane」…"_s));
    }

    void found_orangeCapsuleListsPhonesToPair()
    {
        make();
        // Neither phone is in the trust store, so the capsule has to stop at Found and leave the
        // choice to the user.
        m_rig->showPhones(
            {ComposerTestRig::phone(u"a"_s, u"Alpha"_s), ComposerTestRig::phone(u"b"_s, u"Beta"_s)});
        QTRY_COMPARE(m_capsule->state(), DeviceStatusCapsule::State::Found);
        ChipButton *button = m_capsule->button();
        QCOMPARE(button->label(), u"发现 iPhone · 点击配对"_s);
        QCOMPARE(button->leadingSymbol(), u"changes-prevent"_s);
        QCOMPARE(button->leadingColor(), ViewStyle::orange(button->palette()));
        QCOMPARE(button->fillColor(), ViewStyle::orange(button->palette(), 0.14));
        QCOMPARE(button->trailingSymbol(), u"pan-down"_s);
        QCOMPARE(button->toolTip(), u"为防止误传，请手动选择你的 iPhone 并输入 4 位配对码"_s);
        QCOMPARE(menuEntries(), (QStringList{u"Alpha|changes-prevent|"_s, u"Beta|changes-prevent|"_s, u"-"_s,
                                             u"重新扫描||"_s, u"按地址连接…||"_s}));

        // Choosing an untrusted phone asks for its code.
        menuAction(u"Beta"_s)->trigger();
        QVERIFY(m_rig->pairingCodeEntry.isShowing);
        QCOMPARE(m_model->pairing()->pairingTargetDevice()->id, u"b"_s);
    }

    void connected_greenCapsuleMarksChosenAndUntrustedPhones()
    {
        const DiscoveredDevice chosen = ComposerTestRig::phone(u"c"_s, u"Chosen"_s);
        const DiscoveredDevice trusted = ComposerTestRig::phone(u"t"_s, u"Trusted"_s);
        const DiscoveredDevice stranger = ComposerTestRig::phone(u"s"_s, u"Stranger"_s);
        m_rig->trustedPhoneStore.trust(chosen.id, chosen.name, u"1234"_s);
        m_rig->trustedPhoneStore.trust(trusted.id, trusted.name, u"5678"_s);
        make();
        m_rig->showPhones({chosen, stranger, trusted});
        QTRY_COMPARE(m_capsule->state(), DeviceStatusCapsule::State::Connected);
        // Two trusted phones are in view and the test does not fix which one gets chosen. It reads
        // the selection and derives the expected label and entries from it; the dereference relies
        // on Connected implying a selection.
        const QString selected = *m_model->pairing()->selectedDeviceId();
        const QString name = selected == chosen.id ? chosen.name : trusted.name;

        ChipButton *button = m_capsule->button();
        // U+2068 and U+2069 are Unicode isolates around the name, which keep a right-to-left name
        // from reordering the words next to it.
        QCOMPARE(button->label(), u"已连接 · \u2068"_s + name + u"\u2069"_s);
        QCOMPARE(button->leadingColor(), ViewStyle::green(button->palette()));
        QCOMPARE(button->fillColor(), ViewStyle::green(button->palette(), 0.12));
        QCOMPARE(button->toolTip(), QString());

        // Sorted by name: Chosen, Stranger, Trusted.
        const auto entry = [&](const DiscoveredDevice &device) {
            // If Trusted is the selected phone, this gives "Chosen||" and "Trusted||checked".
            // Stranger keeps its changes-prevent icon either way.
            if (device.id == selected)
                return device.name + u"||checked"_s;
            return device.name + (device.id == stranger.id ? u"|changes-prevent|"_s : u"||"_s);
        };
        QCOMPARE(menuEntries(), (QStringList{entry(chosen), entry(stranger), entry(trusted), u"-"_s,
                                             u"解除当前配对||"_s, u"重新扫描||"_s, u"按地址连接…||"_s}));

        menuAction(u"解除当前配对"_s)->trigger();
        // Dropping the selection alone would not do: the phone must also have left the trust
        // store.
        QVERIFY(!m_rig->trustedPhoneStore.isTrusted(selected));
        QCOMPARE(m_model->toast()->message(),
                 std::optional<QString>(u"已解除与「\u2068"_s + name + u"\u2069」的配对"_s));
    }

    void copyOfTheChosenPhone_isMarkedUnverified_andWarnedAbout()
    {
        // Both devices carry the same id and differ in name and in the last argument. Trust is
        // stored together with the first one's service name and host name, so there is more than
        // the id to tell them apart.
        const DiscoveredDevice phone = ComposerTestRig::phone(u"p"_s, u"Phone"_s, 1001);
        const DiscoveredDevice copy = ComposerTestRig::phone(u"p"_s, u"AAA Phone"_s, 1002);
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, u"1234"_s,
                                       TrustedPhoneService{phone.serviceName, phone.endpoint.hostName});
        make();
        // The paired phone is shown alone first, so that it is settled as the selection before the
        // copy turns up. The second wait is on the device count because the state stays Connected
        // and would not reveal the arrival.
        m_rig->showPhones({phone});
        QTRY_COMPARE(m_capsule->state(), DeviceStatusCapsule::State::Connected);
        m_rig->showPhones({phone, copy});
        QTRY_COMPARE(m_model->pairing()->discoveredDevices().size(), 2);

        QCOMPARE(m_capsule->button()->label(), u"已连接 · \u2068Phone\u2069"_s);
        // The copy sorts first by name, yet the check mark has to stay with the phone that was
        // paired.
        QCOMPARE(
            menuEntries(),
            (QStringList{u"⚠️ 另有设备冒用你已配对 iPhone 的标识，请认准名称||"_s,
                         u"-"_s, u"\u2068AAA Phone\u2069（未验证）|changes-prevent|"_s, u"Phone||checked"_s,
                         u"-"_s, u"解除当前配对||"_s, u"重新扫描||"_s, u"按地址连接…||"_s}));
        // The warning is there to be read, so its entry must not be clickable.
        QVERIFY(!menuAction(u"⚠️ 另有设备冒用你已配对 iPhone 的标识，请认准名称"_s)
                     ->isEnabled());
    }

    void nameWithNothingVisible_showsTheIdsStartInItalics()
    {
        // A zero-width space and a right-to-left override leave nothing to see, so the entry falls
        // back to the first eight characters of the id: "4F1C-ANNA-77" becomes "4F1C-ANN". Italics
        // set this apart from a real name.
        const DiscoveredDevice blank = ComposerTestRig::phone(u"4F1C-ANNA-77"_s, u"\u200B\u202E"_s);
        make();
        m_rig->showPhones({blank});
        QTRY_COMPARE(m_capsule->state(), DeviceStatusCapsule::State::Found);
        QAction *action = menuAction(u"4F1C-ANN"_s);
        QVERIFY(action);
        QVERIFY(action->font().italic());
    }

    void phoneNames_areTextNotMnemonicsOrMarkup()
    {
        make();
        m_rig->showPhones({ComposerTestRig::phone(u"x"_s, u"Tom & <b>Jerry</b>"_s)});
        QTRY_COMPARE(m_capsule->state(), DeviceStatusCapsule::State::Found);
        // A single ampersand in action text marks a shortcut letter, so a literal one has to be
        // doubled, and the two in "A&&B" become four. Angle brackets pass through unchanged.
        QCOMPARE(menuEntries().first(), u"Tom && <b>Jerry</b>|changes-prevent|"_s);
        QCOMPARE(DeviceStatusCapsule::menuText(u"A&&B"_s), u"A&&&&B"_s);
    }

    void responderMissing_isNamedOnTheCapsule_andTheMenuSaysWhatToDo()
    {
        make();
        // The replaced environment points at an empty directory and a path that does not exist, so
        // the result does not depend on what the host has installed. The temporary directory is
        // deleted with this object, which therefore has to live through the checks.
        QTemporaryDir empty;
        m_rig->discovery.diagnosis().setEnvironment(DnsSdEnvironment(
            DnsSdEnvironment::Paths{{empty.path()}, empty.filePath(u"none"_s), {}}, [] { return true; }));
        // These two calls play the browser's part, trouble first and then the waiting state. The
        // capsule is compared straight afterwards, so it must update without a turn of the event
        // loop.
        Q_EMIT m_rig->browsers.last()->troubleChanged(DnsSdBrowser::Trouble::ResponderAbsent, QString());
        m_rig->browsers.last()->reportState(DnsSdBrowser::State::Waiting);

        QCOMPARE(m_capsule->state(), DeviceStatusCapsule::State::NothingFound);
        QCOMPARE(m_capsule->button()->label(), u"未安装 avahi-daemon"_s);
        const QString hint =
            u"查找手机要用 DNS-SD 服务 avahi-daemon，但本机没有安装。请在终端里运行：sudo apt install avahi-daemon"_s;
        QCOMPARE(m_capsule->hintText(), hint);
        // Unlike the capsule's label, the menu is brought up to date only once pending events have
        // run.
        QCoreApplication::processEvents();
        auto *label = m_capsule->menu()->findChild<QLabel *>(u"discoveryHint"_s);
        QVERIFY(label);
        // hintText() holds explanation and command in one string. The menu splits them after the
        // colon: the label keeps the sentence and the line edit takes the command.
        QCOMPARE(label->text(), u"查找手机要用 DNS-SD 服务 avahi-daemon，但本机没有安装。请在终端里运行："_s);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The command on a line of its own, selected and copied whole.
        auto *command = m_capsule->menu()->findChild<QLineEdit *>(u"discoveryHintCommand"_s);
        QVERIFY(command);
        QCOMPARE(command->text(), u"sudo apt install avahi-daemon"_s);
        QVERIFY(command->isReadOnly());
        QVERIFY(m_capsule->button()->toolTip().contains(u"sudo apt install avahi-daemon"_s));

        // Back to the usual wording once the daemon is there.
        m_rig->browsers.last()->reportState(DnsSdBrowser::State::Ready);
        QCOMPARE(m_capsule->button()->label(), u"请打开iPhone上的「Tolvane」应用"_s);
    }

    void connectByAddress_fromTheMenu_badInputSaysWhy_goodOneIsListedAsEnteredByHand()
    {
        make();
        m_capsule->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_capsule.get()));
        menuAction(u"按地址连接…"_s)->trigger();
        AddressEntryPopover *popover = m_capsule->addressPopover();
        QTRY_VERIFY(popover->isPresented());

        QLineEdit *field = popover->field();
        // 99999 is above 65535, the highest port number, so the input must be refused with a
        // reason and no phone may be added.
        QTest::keyClicks(field, u"192.0.2.40:99999"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(popover->isErrorShown());
        QCOMPARE(popover->errorText(), u"端口须是 1 到 65535 之间的数字"_s);
        QVERIFY(m_model->pairing()->discoveredDevices().isEmpty());
        // Typing takes the message away.
        field->clear();
        QTest::keyClicks(field, u"192.0.2.40"_s);
        QVERIFY(!popover->isErrorShown());

        m_rig->sender.polishConfig = SyncedPolishConfig{};
        QTest::mouseClick(popover->connectButton(), Qt::LeftButton);
        QTRY_VERIFY(!popover->isPresented());
        // Entering an address does not make a phone trusted: the pairing code is still asked for,
        // and the capsule shows Found rather than Connected.
        QTRY_VERIFY(m_rig->pairingCodeEntry.isShowing);
        QCOMPARE(m_capsule->state(), DeviceStatusCapsule::State::Found);
        // No port was typed, so 8421 is filled in as the default and shown in the entry.
        QCOMPARE(menuEntries().first(), u"192.0.2.40:8421（手动添加）|changes-prevent|"_s);

        QMenu *remove = m_capsule->menu()->findChild<QMenu *>(u"removeAddressMenu"_s);
        QVERIFY(remove);
        QCOMPARE(remove->actions().size(), 1);
        QCOMPARE(remove->actions().first()->text(), u"192.0.2.40:8421"_s);
        remove->actions().first()->trigger();
        QTRY_COMPARE(m_capsule->state(), DeviceStatusCapsule::State::NothingFound);
        // menuEntries() processes pending events first, so the lookup after it sees the refreshed
        // menu. With its single address gone, the submenu must disappear rather than remain empty.
        QVERIFY(!menuEntries().contains(u"移除手动添加的地址||"_s));
        QVERIFY(!m_capsule->menu()->findChild<QMenu *>(u"removeAddressMenu"_s));
    }
};

QTEST_MAIN(DeviceStatusCapsuleTest)
#include "DeviceStatusCapsuleTest.moc"
