/*
 * Builds the preferences dialog and keeps its controls and the view model in step in both
 * directions. A control's signal calls a setter on the model; the model's change signals run
 * showPreferences() or showManualAddresses(), which fill the controls again with signals blocked
 * where filling would echo back as a user's edit. The sections sit in a scroll area, and
 * fitToContent() enlarges the window on show and whenever the content asks for a new layout. The
 * destructor cuts the controls' connections before the base classes take the window apart.
 */
#include "views/PreferencesWindow.h"

#include "services/L10n.h"
#include "services/PhoneAddress.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ModelServerPreferencesView.h"
#include "views/StartAtLoginToggle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Each row of the address list carries its device id under this role. The visible text may have a
// note added, so removal and restoring the selection go by the id.
constexpr int kDeviceIdRole = Qt::UserRole;
constexpr int kMinimumWidth = 460;

QGroupBox *section(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setFlat(true);
    return box;
}

} // namespace

// Keeps a reference to the view model, which therefore has to outlive the window.
PreferencesWindow::PreferencesWindow(ComposerViewModel &viewModel, QWidget *parent)
    : QDialog(parent)
    , m_model(viewModel)
{
    setObjectName(u"preferencesWindow"_s);
    setWindowTitle(L10n::tr("偏好设置"));
    setModal(false);
    setMinimumWidth(kMinimumWidth);

    // A section that grows (the model server's) scrolls rather than pushing the window off screen.
    auto *content = new QWidget;
    auto *sections = new QVBoxLayout(content);
    auto *modelServer = section(L10n::tr("模型服务器"), content);
    auto *modelServerLayout = new QVBoxLayout(modelServer);
    modelServerLayout->addWidget(new ModelServerPreferencesView(m_model, modelServer));
    sections->addWidget(modelServer);
    sections->addWidget(makePhoneSection());
    sections->addWidget(makeWindowSection());
    sections->addStretch(1);

    // The scroll area takes ownership of the content widget, which was made without a parent.
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);

    const ComposerPreferences *preferences = m_model.preferences();
    // One slot serves all these signals: whichever setting changed, the controls are filled again
    // as a whole.
    for (auto signal :
         {&ComposerPreferences::autoFlushOnConnectChanged, &ComposerPreferences::isKeptOnTopChanged,
          &ComposerPreferences::colorSchemeChoiceChanged, &ComposerPreferences::globalShortcutChanged,
          &ComposerPreferences::hasGlobalShortcutChanged, &ComposerPreferences::canKeepOnTopChanged})
        connect(preferences, signal, this, &PreferencesWindow::showPreferences);
    // The trusted phones belong here as well, because showManualAddresses() also decides whether
    // the forget button is enabled.
    for (auto signal : {&Pairing::manualAddressesChanged, &Pairing::discoveredDevicesChanged,
                        &Pairing::trustedPhonesChanged})
        connect(m_model.pairing(), signal, this, &PreferencesWindow::showManualAddresses);
    // The first fill needs the controls, so it comes after both sections are made.
    showPreferences();
    showManualAddresses();
    // Set before the event filter goes in, since eventFilter() compares against m_content and
    // fitToContent() uses both pointers.
    m_content = content;
    m_buttons = buttons;
    // The model server's results come in after the window is shown and make its section taller.
    m_content->installEventFilter(this);
}

// The search goes through all descendants, so an open forget question is included: its destroyed
// handler does not run on a window being destroyed.
PreferencesWindow::~PreferencesWindow()
{
    // QDialog's destructor hides the window, which takes the focus out of a field (the key
    // sequence field, say), and the field then reports its editing finished: none of what the
    // controls report reaches this window once it is half gone. (The sections hold their own
    // connections; they are whole until QWidget's destructor.)
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void PreferencesWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the fonts and the style are settled.
    fitToContent();
}

bool PreferencesWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the request before the content has handled it, so the fitting is queued
    // until the new size hint can be had. While the window is hidden there is nothing to do, as
    // showEvent() fits it anyway.
    if (watched == m_content && event->type() == QEvent::LayoutRequest && isVisible())
        QMetaObject::invokeMethod(this, &PreferencesWindow::fitToContent, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

// Computes the size at which the sections need no scrolling, limits it to nine tenths of the
// screen's free area, and grows the window to it.
void PreferencesWindow::fitToContent()
{
    const QMargins margins = layout()->contentsMargins();
    const QSize content = m_content->sizeHint();
    // The spacing counts once, for the single gap between the scroll area and the button row.
    int height = content.height() + layout()->spacing() + m_buttons->sizeHint().height() + margins.top() +
                 margins.bottom();
    int width = content.width() + margins.left() + margins.right();
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry();
        // A taller window scrolls, and the scroll bar takes its width beside the sections.
        if (height > room.height() * 9 / 10) {
            // On a free height of 1000, content that needs 1100 gets a window of 900, and the
            // width grows by the scroll bar so that the bar does not cover or squeeze the
            // sections.
            height = room.height() * 9 / 10;
            width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        }
        width = std::min(width, room.width() * 9 / 10);
    }
    // Grows but never shrinks: a window the user made larger keeps its size when a section becomes
    // shorter.
    resize(std::max(this->width(), width), std::max(this->height(), height));
}

// Made without a parent; adding the box to the sections' layout gives it one. The controls are
// kept in members for the two show methods.
QWidget *PreferencesWindow::makePhoneSection()
{
    auto *box = section(L10n::tr("手机"), nullptr);
    auto *layout = new QVBoxLayout(box);

    m_autoFlush = new QCheckBox(L10n::tr("可信手机上线时自动发送待发队列"), box);
    m_autoFlush->setObjectName(u"autoFlushBox"_s);
    // Fires on a user's click. showPreferences() blocks this signal while it sets the box, so the
    // model's value is not written back to it.
    connect(m_autoFlush, &QCheckBox::toggled, this,
            [this](bool checked) { m_model.setAutoFlushOnConnect(checked); });
    layout->addWidget(m_autoFlush);

    auto *addressesTitle = new QLabel(L10n::tr("手动添加的地址"), box);
    layout->addWidget(addressesTitle);
    m_addresses = new QListWidget(box);
    m_addresses->setObjectName(u"manualAddressList"_s);
    m_addresses->setSelectionMode(QAbstractItemView::SingleSelection);
    // Five lines of text and 12 pixels at most; a longer list scrolls inside its own frame.
    m_addresses->setMaximumHeight(m_addresses->fontMetrics().lineSpacing() * 5 + 12);
    // A screen reader can then announce the title as the list's label.
    addressesTitle->setBuddy(m_addresses);
    layout->addWidget(m_addresses);
    m_noAddresses = new QLabel(L10n::tr("没有手动添加的地址。找不到手机时，可在手机列表中按地址连接。"), box);
    m_noAddresses->setObjectName(u"noManualAddresses"_s);
    m_noAddresses->setWordWrap(true);
    m_noAddresses->setEnabled(false);
    layout->addWidget(m_noAddresses);

    m_removeAddress = new QPushButton(L10n::tr("移除地址"), box);
    m_removeAddress->setObjectName(u"removeAddressButton"_s);
    // Push buttons in a QDialog are auto-default otherwise, and Enter pressed in another field
    // could then remove an address. The forget button is set the same way.
    m_removeAddress->setAutoDefault(false);
    connect(m_removeAddress, &QPushButton::clicked, this, &PreferencesWindow::removeSelectedAddress);
    // Covers selection by the user. During a rebuild the list's signals are blocked, so
    // showManualAddresses() sets the button itself.
    connect(m_addresses, &QListWidget::itemSelectionChanged, this,
            [this] { m_removeAddress->setEnabled(!m_addresses->selectedItems().isEmpty()); });
    auto *addressButtons = new QHBoxLayout;
    addressButtons->addWidget(m_removeAddress);
    addressButtons->addStretch(1);
    layout->addLayout(addressButtons);

    m_forgetPhones = new QPushButton(L10n::tr("忘记所有可信手机…"), box);
    m_forgetPhones->setObjectName(u"forgetPhonesButton"_s);
    m_forgetPhones->setAutoDefault(false);
    connect(m_forgetPhones, &QPushButton::clicked, this, &PreferencesWindow::askToForgetPhones);
    auto *forgetRow = new QHBoxLayout;
    forgetRow->addWidget(m_forgetPhones);
    forgetRow->addStretch(1);
    layout->addSpacing(6);
    layout->addLayout(forgetRow);
    return box;
}

// Same pattern as the phone section: the controls write to the model, and showPreferences() fills
// them in.
QWidget *PreferencesWindow::makeWindowSection()
{
    auto *box = section(L10n::tr("窗口与会话"), nullptr);
    auto *layout = new QVBoxLayout(box);

    m_keepOnTopBox = new QCheckBox(L10n::tr("窗口置顶"), box);
    m_keepOnTopBox->setObjectName(u"keepOnTopBox"_s);
    connect(m_keepOnTopBox, &QCheckBox::toggled, this,
            [this](bool checked) { m_model.setIsKeptOnTop(checked); });
    layout->addWidget(m_keepOnTopBox);

    // Hides itself where the desktop cannot start the app at login.
    layout->addWidget(new StartAtLoginToggle(m_model, box));

    // The combination that brings the composer forward anywhere on the desktop.
    m_globalShortcut = new QCheckBox(L10n::tr("全局快捷键"), box);
    m_globalShortcut->setObjectName(u"globalShortcutBox"_s);
    connect(m_globalShortcut, &QCheckBox::toggled, this,
            [this](bool checked) { m_model.setGlobalShortcutEnabled(checked); });
    m_globalShortcutKeys = new QKeySequenceEdit(box);
    m_globalShortcutKeys->setObjectName(u"globalShortcutKeysEdit"_s);
    m_globalShortcutKeys->setAccessibleName(L10n::tr("全局快捷键"));
    // Sent when the recording of the combination ends, not for each key, so the model does not get
    // half-entered sequences.
    connect(m_globalShortcutKeys, &QKeySequenceEdit::editingFinished, this,
            [this] { m_model.setGlobalShortcutKeys(m_globalShortcutKeys->keySequence()); });
    auto *shortcutRow = new QHBoxLayout;
    shortcutRow->addWidget(m_globalShortcut);
    shortcutRow->addWidget(m_globalShortcutKeys);
    shortcutRow->addStretch(1);
    layout->addLayout(shortcutRow);

    auto *schemeRow = new QFormLayout;
    schemeRow->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_colorScheme = new QComboBox(box);
    m_colorScheme->setObjectName(u"colorSchemeBox"_s);
    // The choice is stored as an int beside each text, and both directions look it up by that
    // value, so entries can be reordered without changing what they mean.
    m_colorScheme->addItem(L10n::tr("跟随桌面"), QVariant::fromValue(int(ColorSchemeChoice::FollowDesktop)));
    m_colorScheme->addItem(L10n::tr("浅色"), QVariant::fromValue(int(ColorSchemeChoice::Light)));
    m_colorScheme->addItem(L10n::tr("深色"), QVariant::fromValue(int(ColorSchemeChoice::Dark)));
    // activated comes from the user's own choice and not from setCurrentIndex(), which is why
    // showPreferences() needs no blocker for this box.
    connect(m_colorScheme, &QComboBox::activated, this, [this](int index) {
        m_model.setColorSchemeChoice(ColorSchemeChoice(m_colorScheme->itemData(index).toInt()));
    });
    schemeRow->addRow(L10n::tr("配色："), m_colorScheme);
    layout->addLayout(schemeRow);
    return box;
}

// Copies the model's settings into the controls. The blockers last until the end of the method and
// keep toggled from calling the setters again.
void PreferencesWindow::showPreferences()
{
    const ComposerPreferences *preferences = m_model.preferences();
    const QSignalBlocker autoFlush(m_autoFlush);
    m_autoFlush->setChecked(preferences->autoFlushOnConnect());
    const QSignalBlocker keepOnTop(m_keepOnTopBox);
    m_keepOnTopBox->setChecked(preferences->isKeptOnTop());
    // Where the window cannot be kept on top, the box still shows the stored setting but cannot be
    // changed, and its tooltip gives the reason.
    m_keepOnTopBox->setEnabled(preferences->canKeepOnTop());
    m_keepOnTopBox->setToolTip(preferences->canKeepOnTop() ? QString()
                                                           : ComposerPreferences::keepOnTopUnavailableText());
    // findData() compares ints, as the items were filled with ints; a choice without an item would
    // give -1 and leave the box blank.
    m_colorScheme->setCurrentIndex(m_colorScheme->findData(int(preferences->colorSchemeChoice())));
    const QSignalBlocker shortcut(m_globalShortcut);
    m_globalShortcut->setChecked(preferences->globalShortcutEnabled());
    // No blocker here: setting the sequence does not emit editingFinished, the one signal of this
    // field the window listens to.
    m_globalShortcutKeys->setKeySequence(preferences->globalShortcutKeys());
    // Where the app cannot bind one, the compositor's own settings can (the README says how).
    const bool available = preferences->hasGlobalShortcut();
    m_globalShortcut->setEnabled(available);
    m_globalShortcutKeys->setEnabled(available);
    const QString hint = available ? QString() : L10n::tr("此桌面上请在其设置中把命令 tolvane 绑定到快捷键");
    m_globalShortcut->setToolTip(hint);
    m_globalShortcutKeys->setToolTip(hint);
}

// Rebuilds the list from the model and selects the same device again if it is still there.
void PreferencesWindow::showManualAddresses()
{
    // Read before clear() deletes the items. An item can be current without being selected, so
    // both are checked; otherwise a rebuild would select a row the user had not.
    const QString selected = m_addresses->currentItem() && m_addresses->currentItem()->isSelected()
                                 ? m_addresses->currentItem()->data(kDeviceIdRole).toString()
                                 : QString();
    const QSignalBlocker blocker(m_addresses);
    m_addresses->clear();
    for (const PhoneAddress &address : m_model.manualAddresses()) {
        // Typed by the user, but shown as plain text all the same.
        const QString text = m_model.isManualAddressAnswering(address)
                                 ? address.text()
                                 : L10n::format("%@（无应答）", {address.text()});
        auto *item = new QListWidgetItem(text, m_addresses);
        item->setData(kDeviceIdRole, address.deviceId());
        if (address.deviceId() == selected)
            m_addresses->setCurrentItem(item);
    }
    const bool any = m_addresses->count() > 0;
    // The list with its remove button and the explanatory label take turns: one address shows the
    // list, none shows the label.
    m_addresses->setVisible(any);
    m_noAddresses->setVisible(!any);
    m_removeAddress->setVisible(any);
    // Needed because the blocker above silenced the selection signal. If the selected address was
    // the one removed, nothing is selected and the button goes off.
    m_removeAddress->setEnabled(!m_addresses->selectedItems().isEmpty());
    m_forgetPhones->setEnabled(m_model.pairing()->hasTrustedPhones());
}

void PreferencesWindow::removeSelectedAddress()
{
    const QList<QListWidgetItem *> selected = m_addresses->selectedItems();
    if (selected.isEmpty())
        return;
    // The id is taken out of the item as its own string, since a change of the addresses rebuilds
    // the list and deletes the item.
    m_model.removeManualAddress(selected.first()->data(kDeviceIdRole).toString());
}

// Opens the question, or does nothing if it is already open; m_forgetQuestion is non-null for as
// long as the box exists.
void PreferencesWindow::askToForgetPhones()
{
    if (m_forgetQuestion)
        return;
    // Asked without blocking: the window and the composer stay live while the question is open.
    m_forgetQuestion = new QMessageBox(QMessageBox::Warning, L10n::tr("忘记所有可信手机？"),
                                       L10n::tr("忘记所有可信手机？"), QMessageBox::Cancel, this);
    m_forgetQuestion->setObjectName(u"forgetPhonesQuestion"_s);
    m_forgetQuestion->setInformativeText(
        L10n::tr("它们的配对码也会从密钥环中删除。要再向手机发送，需要重新输入手机上显示的配对码。"));
    QPushButton *forget = m_forgetQuestion->addButton(L10n::tr("忘记"), QMessageBox::DestructiveRole);
    forget->setObjectName(u"forgetButton"_s);
    // Enter chooses Cancel, so the phones are forgotten only when that button is picked on
    // purpose.
    m_forgetQuestion->setDefaultButton(QMessageBox::Cancel);
    m_forgetQuestion->setAttribute(Qt::WA_DeleteOnClose);
    // Cancel arrives here too and changes nothing; the comparison with the added button is what
    // tells the answers apart.
    connect(m_forgetQuestion, &QMessageBox::buttonClicked, this, [this, forget](QAbstractButton *clicked) {
        if (clicked == forget)
            m_model.clearAllTrustedPhones();
    });
    // The box deletes itself when closed. Without this reset the pointer would dangle and the
    // check at the top would refuse to ask again.
    connect(m_forgetQuestion, &QObject::destroyed, this, [this] { m_forgetQuestion = nullptr; });
    // Returns at once, so the answer comes through buttonClicked and not as a return value.
    m_forgetQuestion->open();
}
