/*
 * Turns the phone's state into a coloured chip and builds the menu behind it. Signals from the
 * pairing and phone state objects lead to refresh(), which works out m_state, restyles the button
 * and queues a menu rebuild. rebuildMenu() chooses its entries by m_state, so refresh() has to
 * come first whenever the state has changed. Menu actions call the view model and change nothing
 * on the chip themselves. The address popover is made on demand and is shown and hidden through
 * setIsShowingAddressPopover().
 */
#include "views/DeviceStatusCapsule.h"

#include "services/DeviceDiscoveryService.h"
#include "services/DeviceName.h"
#include "services/L10n.h"
#include "services/ManualPhoneList.h"
#include "viewmodels/ComposerViewModel.h"
#include "viewmodels/DiscoveryHint.h"
#include "views/AddressEntryPopover.h"
#include "views/ChipButton.h"
#include "views/CommandHint.h"
#include "views/OnScreenWatch.h"
#include "views/SelectableLabel.h"
#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Menu items marked destructive are drawn in red, as warning items are.
constexpr const char *kDestructiveProperty = "tolvaneDestructive";
// The explanation at the head of the menu wraps at this width.
constexpr int kHintWidth = 300;

// QMenu calls initStyleOption() for each item it draws, which gives a place to colour a single
// action; QAction itself has no colour setting.
class CapsuleMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        // The base call fills in the option, palette included, so the red must be set after it or
        // it would be overwritten.
        QMenu::initStyleOption(option, action);
        if (!action || !action->property(kDestructiveProperty).toBool())
            return;
        const QColor red = ViewStyle::red(palette());
        // Styles differ in which palette role they draw an item's text with, so all three are set.
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            option->palette.setColor(role, red);
    }
};

} // namespace

// The model is kept by reference and must outlive the capsule. Button and menu are children of the
// capsule and are deleted with it.
DeviceStatusCapsule::DeviceStatusCapsule(ComposerViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // The capsule names why no phone is listed; that is kept up to date while it is on screen.
    new OnScreenWatch(this, [&model = m_model](bool onScreen) { model.watchDiscoveryCause(onScreen); });
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new ChipButton(this);
    m_button->setObjectName(QStringLiteral("deviceStatusButton"));
    m_button->setSpacing(6);
    m_button->setPadding(QMargins(10, 5, 10, 5));
    m_button->setCornerRadius(-1);
    layout->addWidget(m_button);
    m_menu = new CapsuleMenu(this);
    m_menu->setObjectName(QStringLiteral("deviceMenu"));

    // Rebuilding as the menu opens means it never shows entries that were still waiting for the
    // queued rebuild.
    connect(m_menu, &QMenu::aboutToShow, this, &DeviceStatusCapsule::rebuildMenu);
    // Also while nothing is found: the menu says why, and offers connecting by address.
    connect(m_button, &ChipButton::clicked, this, &DeviceStatusCapsule::openMenu);
    // Closes the popover once an address has been dealt with. A dismissal by the panel itself
    // reaches the same setter, through the connection made in addressPopover().
    connect(m_model.pairing(), &Pairing::addressEntryDone, this,
            [this] { setIsShowingAddressPopover(false); });
    connect(m_model.pairing(), &Pairing::discoveryCauseChanged, this, &DeviceStatusCapsule::refresh);
    connect(m_model.pairing(), &Pairing::manualAddressesChanged, this, &DeviceStatusCapsule::refresh);
    // The phone's state covers the found, selected and trusted phones and their status.
    connect(m_model.phoneState(), &PhoneState::phoneChanged, this, &DeviceStatusCapsule::refresh);
    // The signals report later changes only, so the first state is read here. The direct
    // rebuildMenu() clears the pending flag, which leaves the timer queued by refresh() with
    // nothing to do.
    refresh();
    rebuildMenu();
}

// For example "A&B" becomes "A&&B", which the menu draws as "A&B" again.
QString DeviceStatusCapsule::menuText(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// Works out m_state and then styles the one button anew. Each state sets the leading mark, label,
// text style, trailing symbol, fill and tooltip, because whatever a state left out would linger
// from the one before.
void DeviceStatusCapsule::refresh()
{
    // Drawn in three ways, worded as the phone's state says everywhere else.
    const PhoneState &phone = *m_model.phoneState();
    // This may be empty even when the kind says a phone is online; the state then falls back to
    // NothingFound. Connected therefore implies a selected device, and the Connected case below
    // relies on that when it dereferences it.
    const auto selected = m_model.pairing()->selectedDevice();
    switch (phone.kind()) {
    case PhoneState::Kind::PairedOnline:
    case PhoneState::Kind::Sending:
        m_state = selected ? State::Connected : State::NothingFound;
        break;
    case PhoneState::Kind::FoundNotPaired:
        m_state = State::Found;
        break;
    // A paired phone that is offline counts as nothing found, so the menu shows the discovery hint
    // instead of a device list.
    case PhoneState::Kind::NoneFound:
    case PhoneState::Kind::PairedOffline:
        m_state = State::NothingFound;
        break;
    }

    const QPalette &pal = palette();
    QFont labelFont = ViewStyle::font(font(), 12, QFont::Medium);
    switch (m_state) {
    case State::Connected: {
        const DeviceName::Label name = DeviceName::label(selected->name, selected->id);
        // A phone whose name shows nothing is named by the start of its id, set apart in italics.
        QFont nameFont = labelFont;
        nameFont.setItalic(name.isFallback);
        m_button->setLeadingDot(8, ViewStyle::green(pal));
        // While sending, the phone state's own wording takes the place of the name.
        m_button->setLabel(phone.kind() == PhoneState::Kind::Sending
                               ? phone.text()
                               : L10n::format("已连接 · %@", {DeviceName::isolated(name.text)}));
        m_button->setTextStyle(nameFont, ViewStyle::primary(pal));
        m_button->setTrailingSymbol(QStringLiteral("pan-down"), 9, ViewStyle::secondary(pal));
        m_button->setFill(ViewStyle::green(pal, 0.12));
        // Removes the tooltip that one of the other two states may have left.
        ViewStyle::setPlainToolTip(m_button, QString());
        break;
    }
    case State::Found:
        m_button->setLeadingSymbol(QStringLiteral("changes-prevent"), 10, ViewStyle::orange(pal));
        m_button->setLabel(phone.text());
        m_button->setTextStyle(labelFont, ViewStyle::primary(pal));
        m_button->setTrailingSymbol(QStringLiteral("pan-down"), 9, ViewStyle::secondary(pal));
        m_button->setFill(ViewStyle::orange(pal, 0.14));
        m_button->setToolTip(L10n::tr("为防止误传，请手动选择你的 iPhone 并输入 4 位配对码"));
        // Repeats the tooltip for assistive tools, which may not read tooltips.
        m_button->setAccessibleDescription(m_button->toolTip());
        break;
    case State::NothingFound: {
        // A cause on this machine is named on the capsule itself; otherwise the phone is the
        // likely one, as the usual wording says.
        const DiscoveryHint hint = DiscoveryHint::of(m_model.pairing()->discoveryDiagnosis());
        m_button->setLeadingDot(8, ViewStyle::secondary(pal, 0.45));
        m_button->setLabel(hint.title.isEmpty() ? phone.text() : hint.title);
        m_button->setTextStyle(labelFont, ViewStyle::secondary(pal));
        m_button->clearTrailing();
        m_button->setFill(ViewStyle::primary(pal, 0.05));
        // An empty hint title means no cause was found on this machine; the general advice about
        // the phone is used then, and the hint's own explanation otherwise.
        const QString explanation =
            hint.title.isEmpty() ? L10n::tr("请保持旁边 iPhone 亮屏且「Tolvane」处于前台（点击重新扫描）")
                                 : hint.explanation;
        if (hint.title.isEmpty()) {
            m_button->setToolTip(explanation);
            m_button->setAccessibleDescription(explanation);
        } else {
            ViewStyle::setPlainToolTip(m_button, explanation);
        }
        break;
    }
    }
    scheduleMenuRebuild();
}

// Merges several changes in one turn of the event loop into one rebuild: the first sets the flag
// and queues the timer, and the rest return early.
void DeviceStatusCapsule::scheduleMenuRebuild()
{
    // Never at once: the change may come from one of the menu's own actions, which must outlive
    // its triggered signal.
    if (m_menuRebuildPending)
        return;
    m_menuRebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // Checked again because opening the menu may have rebuilt it in the meantime and cleared
        // the flag.
        if (m_menuRebuildPending)
            rebuildMenu();
    });
}

void DeviceStatusCapsule::rebuildMenu()
{
    m_menuRebuildPending = false;
    // This deletes the actions the menu owns, and the hint box along with its widget action, so no
    // pointer to an earlier action may be kept across a rebuild.
    m_menu->clear();
    // clear() leaves the submenus behind; later, since one of their actions may be running.
    for (QMenu *submenu : m_menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly)) {
        // The old submenu lives on until the event loop deletes it. Without its name, a lookup by
        // name finds the new submenu and not this one. A second rebuild before then meets it
        // again, which does no harm, as deleteLater() may be repeated.
        submenu->setObjectName(QString());
        submenu->deleteLater();
    }
    if (m_state == State::NothingFound) {
        addDiscoveryHint();
        m_menu->addSeparator();
        QAction *rescan = m_menu->addAction(L10n::tr("重新扫描"));
        connect(rescan, &QAction::triggered, this, [this] { m_model.refreshDiscovery(); });
        addAddressItems();
        return;
    }
    const auto selected = m_model.pairing()->selectedDevice();
    const QColor ink = ViewStyle::primary(palette());
    if (!m_model.pairing()->lookAlikeIds().isEmpty()) {
        QAction *warning = m_menu->addAction(
            L10n::tr("⚠️ 另有设备冒用你已配对 iPhone 的标识，请认准名称"));
        warning->setObjectName(QStringLiteral("lookAlikeWarning"));
        // Disabled, so that it reads as a notice and cannot be chosen.
        warning->setEnabled(false);
        m_menu->addSeparator();
    }
    for (const DiscoveredDevice &device : m_model.pairing()->discoveredDevices()) {
        const DeviceName::Label name = DeviceName::label(device.name, device.id);
        const auto identity = m_model.pairing()->identity(device);
        // A service carrying a trusted id under another name or host is not that phone.
        QString text = identity == Pairing::Identity::Unverified
                           ? L10n::format("%@（未验证）", {DeviceName::isolated(name.text)})
                           : name.text;
        // Both marks can apply: an unverified phone "X" entered by hand reads "X（未验证）（手动添加）".
        if (device.isEnteredByHand)
            text = L10n::format("%@（手动添加）", {text});
        QAction *action = m_menu->addAction(menuText(text));
        if (name.isFallback) {
            QFont italic = action->font();
            italic.setItalic(true);
            action->setFont(italic);
        }
        // The id alone does not settle which entry is the selected phone, since another service
        // may carry the same id; service name and endpoint must match too. While connected, a
        // trusted device that is not the selected one gets neither check mark nor lock. In the
        // Found state every entry gets the lock.
        if (m_state == State::Connected && selected && device.id == selected->id &&
            device.serviceName == selected->serviceName && device.endpoint == selected->endpoint) {
            action->setCheckable(true);
            action->setChecked(true);
        } else if (m_state == State::Found || identity != Pairing::Identity::Trusted) {
            action->setIcon(SymbolIcons::icon(QStringLiteral("changes-prevent"), ink));
        }
        // The action captures its own copy of the device, so a click still works on valid data if
        // the list has changed since the menu was built.
        connect(action, &QAction::triggered, this, [this, device] { m_model.requestPairDevice(device); });
    }
    m_menu->addSeparator();
    if (m_state == State::Connected) {
        QAction *unpair = m_menu->addAction(L10n::tr("解除当前配对"));
        // CapsuleMenu reads this property when it draws the item and turns the text red.
        unpair->setProperty(kDestructiveProperty, true);
        connect(unpair, &QAction::triggered, this, [this] { m_model.unpairCurrentDevice(); });
    }
    QAction *rescan = m_menu->addAction(L10n::tr("重新扫描"));
    connect(rescan, &QAction::triggered, this, [this] { m_model.refreshDiscovery(); });
    addAddressItems();
}

// Derived from the current diagnosis on each call, not from the menu, so it can be ahead of a menu
// whose rebuild is still queued.
QString DeviceStatusCapsule::hintText() const
{
    if (m_state != State::NothingFound)
        return {};
    return DiscoveryHint::of(m_model.pairing()->discoveryDiagnosis()).explanation;
}

void DeviceStatusCapsule::addDiscoveryHint()
{
    // Widgets rather than an item's text: the explanation wraps, and its command can be selected
    // and copied into a terminal.
    const DiscoveryHint hint = DiscoveryHint::of(m_model.pairing()->discoveryDiagnosis());
    // Made without a parent: setDefaultWidget() below hands it to the action, which then owns and
    // deletes it.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("discoveryHintBox"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(6);
    const QFont font = ViewStyle::font(this->font(), 11, QFont::Normal);
    QLabel *label = SelectableLabel::make(box, CommandHint::withoutCommand(hint.explanation, hint.command));
    label->setObjectName(QStringLiteral("discoveryHint"));
    label->setFont(font);
    ViewStyle::setColor(label, QPalette::WindowText, ViewStyle::secondary(palette()));
    column->addWidget(label);
    QLineEdit *command = CommandHint::makeField(box, QStringLiteral("discoveryHintCommand"), font);
    // Must come before the label's width is set below, which depends on whether the field is shown
    // and on its minimum width: 420 gives a label 420 wide, while 250 or a hidden field gives
    // kHintWidth, 300. isVisibleTo() is used there because nothing in the box is on screen yet.
    CommandHint::setCommand(command, hint.command);
    column->addWidget(command);
    // The explanation wraps at a readable width, or at the command's where that is wider.
    label->setFixedWidth(std::max(kHintWidth, command->isVisibleTo(box) ? command->minimumWidth() : 0));
    auto *action = new QWidgetAction(m_menu);
    action->setObjectName(QStringLiteral("discoveryHintAction"));
    action->setDefaultWidget(box);
    m_menu->addAction(action);
}

void DeviceStatusCapsule::addAddressItems()
{
    QAction *byAddress = m_menu->addAction(L10n::tr("按地址连接…"));
    byAddress->setObjectName(QStringLiteral("connectByAddressAction"));
    connect(byAddress, &QAction::triggered, this, [this] {
        // Opened after the menu has closed: a popup opened from inside another one's action is
        // closed with it.
        QTimer::singleShot(0, this, [this] { setIsShowingAddressPopover(true); });
    });
    const ManualPhoneList &manual = m_model.pairing()->manualPhones();
    if (manual.addresses().isEmpty())
        return;
    // The submenu is a direct child of m_menu, which is how rebuildMenu() finds it for deletion.
    QMenu *remove = m_menu->addMenu(L10n::tr("移除手动添加的地址"));
    remove->setObjectName(QStringLiteral("removeAddressMenu"));
    for (const PhoneAddress &address : manual.addresses()) {
        // An address that does not answer is still listed, with a mark, so that it can be removed.
        const QString text =
            manual.isAnswering(address) ? address.text() : L10n::format("%@（无应答）", {address.text()});
        QAction *action = remove->addAction(menuText(text));
        // Copied out because the list entry may be gone by the time the action runs.
        const QString id = address.deviceId();
        connect(action, &QAction::triggered, this, [this, id] { m_model.removeManualAddress(id); });
    }
}

// Creates the popover on the first call and returns the same one afterwards; the capsule is its
// parent and deletes it. The dismissed connection keeps m_isShowingAddressPopover in step when the
// panel closes by itself.
AddressEntryPopover *DeviceStatusCapsule::addressPopover()
{
    if (!m_addressPopover) {
        m_addressPopover = new AddressEntryPopover(m_model, this);
        m_addressPopover->setAnchor(m_button);
        connect(m_addressPopover, &PopoverPanel::dismissed, this,
                [this] { setIsShowingAddressPopover(false); });
    }
    return m_addressPopover;
}

void DeviceStatusCapsule::setIsShowingAddressPopover(bool value)
{
    if (m_isShowingAddressPopover == value)
        return;
    // Stored before the popover is touched, so a dismissal reported while it is closing finds the
    // value already set and returns above.
    m_isShowingAddressPopover = value;
    // Closing one never opened needs no popover.
    if (!value && !m_addressPopover)
        return;
    AddressEntryPopover *popover = addressPopover();
    if (value) {
        // The error and text of an earlier attempt are cleared before the panel appears, so each
        // opening starts fresh.
        m_model.dismissAddressError();
        popover->field()->clear();
    }
    popover->setPresented(value);
    if (value)
        popover->field()->setFocus();
}

// Opens the menu 2 pixels below the button, aligned with its left edge: for a button 28 high, at y
// = 30 in its coordinates. popup() returns at once and emits aboutToShow, which rebuilds the
// entries first.
void DeviceStatusCapsule::openMenu()
{
    m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height() + 2)));
}

void DeviceStatusCapsule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The chip holds colours computed from the palette at the last refresh(), so a theme change
    // needs another one. The rebuild it queues renews the lock icons as well.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
