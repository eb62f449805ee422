/*
 * Shows the composer's status and tools along the top and runs the three popovers that open from
 * them. The buttons follow the model: its signals call update methods that read the state back.
 * Each popover has a flag saying whether it should be open; clicks, the model's requests and the
 * popover's own dismissal go through the flag's setter, and syncPopovers then makes the popovers
 * match. A popover is created the first time it has to be presented. The queue and history
 * popovers also depend on their button being shown, so the updates set that visibility before they
 * sync.
 */
#include "views/HeaderBarView.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ChipButton.h"
#include "views/ComposerFormatters.h"
#include "views/DeviceStatusCapsule.h"
#include "views/PairingCodePopover.h"
#include "views/PendingQueuePopover.h"
#include "views/SentHistoryPopover.h"
#include "views/SymbolButton.h"
#include "views/ViewStyle.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int kToolSide = 26;
constexpr qreal kTileRadius = 6;

// Makes a tool button with the shared size. Its symbol is left to the update methods, which know
// the state and the palette.
SymbolButton *makeTool(const QString &name, QWidget *parent)
{
    auto *button = new SymbolButton(parent);
    button->setObjectName(name);
    button->setSide(kToolSide);
    return button;
}

} // namespace

// The model is held by reference and must outlive the bar. The buttons are made first, then the
// signals are connected, then refreshAll fills them, because the update methods use the buttons
// without checking the pointers.
HeaderBarView::HeaderBarView(ComposerViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("headerBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);

    m_capsule = new DeviceStatusCapsule(m_model, this);
    m_capsule->setObjectName(QStringLiteral("deviceStatusCapsule"));
    row->addWidget(m_capsule);
    // The stretch takes the spare width, so the capsule stays on the left and the rest on the
    // right.
    row->addStretch(1);

    m_saveStamp = new QLabel(this);
    m_saveStamp->setObjectName(QStringLiteral("saveStamp"));
    m_saveStamp->setTextFormat(Qt::PlainText);
    m_saveStamp->setFont(ViewStyle::font(font(), 11, QFont::Normal));
    row->addWidget(m_saveStamp);

    m_queueChip = new ChipButton(this);
    m_queueChip->setObjectName(QStringLiteral("queueChip"));
    m_queueChip->setSpacing(4);
    m_queueChip->setPadding(QMargins(8, 4, 8, 4));
    m_queueChip->setCornerRadius(-1);
    m_queueChip->setToolTip(L10n::tr("查看待发队列"));
    m_queueChip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_queueChip);

    m_historyButton = makeTool(QStringLiteral("historyButton"), this);
    m_historyButton->setToolTip(L10n::tr("查看最近已发送记录"));
    m_historyButton->setAccessibleName(L10n::tr("查看最近已发送记录"));
    row->addWidget(m_historyButton);

    m_pairingCodeButton = makeTool(QStringLiteral("pairingCodeButton"), this);
    row->addWidget(m_pairingCodeButton);

    m_keepOnTopButton = makeTool(QStringLiteral("keepOnTopButton"), this);
    // A toggle, read with its state.
    m_keepOnTopButton->setCheckable(true);
    row->addWidget(m_keepOnTopButton);

    m_clearButton = makeTool(QStringLiteral("clearButton"), this);
    m_clearButton->setToolTip(L10n::tr("清空当前草稿"));
    m_clearButton->setAccessibleName(L10n::tr("清空当前草稿"));
    row->addWidget(m_clearButton);

    // A click flips the flag, not the popover, so the same button opens and closes it.
    connect(m_queueChip, &ChipButton::clicked, this,
            [this] { setIsShowingQueuePopover(!m_isShowingQueuePopover); });
    connect(m_historyButton, &SymbolButton::clicked, this,
            [this] { setIsShowingHistoryPopover(!m_isShowingHistoryPopover); });
    connect(m_pairingCodeButton, &SymbolButton::clicked, this,
            [this] { setIsShowingPairingCodePopover(!m_isShowingPairingCodePopover); });
    // Flips the value held in the preferences, not the button's own check mark; the button is set
    // from the preferences when they report the change.
    connect(m_keepOnTopButton, &SymbolButton::clicked, this,
            [this] { m_model.setIsKeptOnTop(!m_model.preferences()->isKeptOnTop()); });
    connect(m_clearButton, &SymbolButton::clicked, this, [this] { m_model.clearDraft(); });

    // The save time and the save error share one label, so a change in either one picks anew which
    // of them is shown.
    connect(m_model.draft(), &ComposerDraft::lastSavedAtChanged, this, &HeaderBarView::updateSaveStamp);
    connect(m_model.draft(), &ComposerDraft::draftSaveErrorChanged, this, &HeaderBarView::updateSaveStamp);
    connect(m_model.delivery(), &Delivery::pendingQueueChanged, this, &HeaderBarView::updateQueueChip);
    connect(m_model.delivery(), &Delivery::sentHistoryChanged, this, &HeaderBarView::updateHistoryButton);
    connect(m_model.pairing(), &Pairing::pairingCodeChanged, this, &HeaderBarView::updatePairingCodeButton);
    connect(m_model.preferences(), &ComposerPreferences::isKeptOnTopChanged, this,
            &HeaderBarView::updateKeepOnTopButton);
    connect(m_model.preferences(), &ComposerPreferences::canKeepOnTopChanged, this,
            &HeaderBarView::updateKeepOnTopButton);
    connect(m_model.draft(), &ComposerDraft::contentChanged, this, &HeaderBarView::updateClearButton);
    // The workflows ask for the code, or are done with the queue's or the history's list.
    connect(m_model.pairing(), &Pairing::pairingCodeEntryRequested, this,
            [this] { setIsShowingPairingCodePopover(true); });
    connect(m_model.pairing(), &Pairing::pairingCodeEntryDone, this,
            [this] { setIsShowingPairingCodePopover(false); });
    connect(m_model.delivery(), &Delivery::queueViewDone, this, [this] { setIsShowingQueuePopover(false); });
    connect(m_model.delivery(), &Delivery::historyViewDone, this,
            [this] { setIsShowingHistoryPopover(false); });

    // Reads the state the model already has. The three flags still have to be false here, so the
    // syncs made along the way open nothing.
    refreshAll();
}

void HeaderBarView::refreshAll()
{
    updateSaveStamp();
    updateQueueChip();
    updateHistoryButton();
    updatePairingCodeButton();
    updateKeepOnTopButton();
    updateClearButton();
}

void HeaderBarView::updateSaveStamp()
{
    // A failed save is never shown as saved: the stamp says so, with the reason, until a save
    // succeeds.
    if (const auto error = m_model.draft()->draftSaveError()) {
        const QString text = L10n::format("⚠️ 未能保存：%@", {*error});
        m_saveStamp->setVisible(true);
        m_saveStamp->setText(text);
        m_saveStamp->setToolTip(text);
        ViewStyle::setColor(m_saveStamp, QPalette::WindowText, ViewStyle::red(palette()));
        return;
    }
    // With no save yet there is no time to show, and the stamp is hidden with an empty text.
    const auto savedAt = m_model.draft()->lastSavedAt();
    m_saveStamp->setVisible(savedAt.has_value());
    m_saveStamp->setText(savedAt ? L10n::format("已存 %@", {ComposerFormatters::savedTime(*savedAt)})
                                 : QString());
    // Clears the reason a failed save may have left in the tooltip.
    m_saveStamp->setToolTip(QString());
    ViewStyle::setColor(m_saveStamp, QPalette::WindowText, ViewStyle::tertiary(palette()));
}

void HeaderBarView::updateQueueChip()
{
    const QPalette &pal = palette();
    const QColor orange = ViewStyle::orange(pal);
    QFont number = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    number.setPointSizeF(11);
    number.setWeight(QFont::DemiBold);
    m_queueChip->setLeadingSymbol(QStringLiteral("mail-folder-outbox"), 11, orange);
    // The label is set even for an empty queue; the 0 is not seen, because the chip is hidden in
    // that case.
    m_queueChip->setLabel(QString::number(m_model.delivery()->pendingQueue().size()));
    m_queueChip->setTextStyle(number, orange);
    m_queueChip->setFill(ViewStyle::orange(pal, 0.14));
    m_queueChip->setVisible(!m_model.delivery()->pendingQueue().isEmpty());
    // Has to come after setVisible, because syncPopover reads the chip's hidden state to decide
    // whether the queue popover may stay open.
    syncPopovers();
}

void HeaderBarView::updateHistoryButton()
{
    m_historyButton->setSymbol(QStringLiteral("document-open-recent"), 12, ViewStyle::secondary(palette()));
    // An empty history hides the button, and the sync that follows closes a history popover left
    // without its anchor.
    m_historyButton->setVisible(!m_model.delivery()->sentHistory().isEmpty());
    syncPopovers();
}

void HeaderBarView::updatePairingCodeButton()
{
    const QPalette &pal = palette();
    // The code counts as set only at its exact length. A shorter one gets the same orange symbol,
    // tile and badge as none at all.
    const bool set = m_model.pairing()->pairingCode().size() == ComposerViewModel::kPairingCodeLength;
    m_pairingCodeButton->setSymbol(set ? QStringLiteral("tolvane-password-set")
                                       : QStringLiteral("dialog-password"),
                                   12, set ? ViewStyle::secondary(pal) : ViewStyle::orange(pal));
    m_pairingCodeButton->setTile(set ? QColor(Qt::transparent) : ViewStyle::orange(pal, 0.12), kTileRadius);
    m_pairingCodeButton->setBadge(!set, ViewStyle::orange(pal));
    const QString tip = set ? L10n::tr("配对码已配置（点击修改）") : L10n::tr("设置 4 位配对码");
    m_pairingCodeButton->setToolTip(tip);
    // The button has no text, so a screen reader gets the same words as the tooltip, and they
    // change with the state.
    m_pairingCodeButton->setAccessibleName(tip);
}

// Two separate facts meet here: whether the window is kept on top, which sets the check mark and
// colours, and whether that can be done at all, which sets the enabled state. The button can be
// checked and disabled at once.
void HeaderBarView::updateKeepOnTopButton()
{
    const QPalette &pal = palette();
    const bool keptOnTop = m_model.preferences()->isKeptOnTop();
    m_keepOnTopButton->setChecked(keptOnTop);
    m_keepOnTopButton->setSymbol(keptOnTop ? QStringLiteral("tolvane-pinned") : QStringLiteral("view-pin"),
                                 12, keptOnTop ? ViewStyle::accent(pal) : ViewStyle::secondary(pal));
    m_keepOnTopButton->setTile(keptOnTop ? ViewStyle::accent(pal, 0.12) : QColor(Qt::transparent),
                               kTileRadius);
    const QString tip = keptOnTop ? L10n::tr("取消窗口置顶") : L10n::tr("窗口置顶");
    const bool available = m_model.preferences()->canKeepOnTop();
    m_keepOnTopButton->setEnabled(available);
    // When unavailable, the tooltip gives the reason in place of the action. The accessible name
    // keeps the action and the reason goes into the description.
    m_keepOnTopButton->setToolTip(available ? tip : ComposerPreferences::keepOnTopUnavailableText());
    m_keepOnTopButton->setAccessibleName(tip);
    m_keepOnTopButton->setAccessibleDescription(available ? QString()
                                                          : ComposerPreferences::keepOnTopUnavailableText());
}

void HeaderBarView::updateClearButton()
{
    m_clearButton->setSymbol(QStringLiteral("user-trash"), 12, ViewStyle::secondary(palette()));
    // With nothing in the draft there is nothing to clear, so the button is disabled but stays in
    // its place.
    m_clearButton->setEnabled(m_model.draft()->hasAnyContent());
}

// Makes the popover on the first call and returns the same one afterwards. It is a child of the
// bar, and it is adopted just once, so its dismissed signal is connected once.
PendingQueuePopover *HeaderBarView::queuePopover()
{
    if (!m_queuePopover) {
        m_queuePopover = new PendingQueuePopover(m_model, this);
        adopt(m_queuePopover, m_queueChip, &HeaderBarView::setIsShowingQueuePopover);
    }
    return m_queuePopover;
}

SentHistoryPopover *HeaderBarView::historyPopover()
{
    if (!m_historyPopover) {
        m_historyPopover = new SentHistoryPopover(m_model, this);
        adopt(m_historyPopover, m_historyButton, &HeaderBarView::setIsShowingHistoryPopover);
    }
    return m_historyPopover;
}

// The pairing popover's button is not hidden by the updates here, so a request from the model can
// open this one even before a code exists.
PairingCodePopover *HeaderBarView::pairingCodePopover()
{
    if (!m_pairingCodePopover) {
        m_pairingCodePopover = new PairingCodePopover(m_model, this);
        adopt(m_pairingCodePopover, m_pairingCodeButton, &HeaderBarView::setIsShowingPairingCodePopover);
    }
    return m_pairingCodePopover;
}

// Ties a new popover to its button and to the setter of its flag. Without the connection, a
// popover the user closed would leave its flag true, and the next click on the button would only
// set it to false.
void HeaderBarView::adopt(PopoverPanel *popover, QWidget *anchor, void (HeaderBarView::*write)(bool))
{
    popover->setAnchor(anchor);
    // Closed by the user (a click elsewhere, Escape): the flag follows.
    connect(popover, &PopoverPanel::dismissed, this, [this, write] { (this->*write)(false); });
}

// Brings all three popovers in line with their flags. Repeating it with nothing changed asks for
// the states they already have. Each flag is read just before its own call, so a change made by an
// earlier call is seen by the later ones.
void HeaderBarView::syncPopovers()
{
    syncPopover(
        m_queuePopover, [this] { return queuePopover(); }, m_isShowingQueuePopover, m_queueChip,
        &HeaderBarView::setIsShowingQueuePopover);
    syncPopover(
        m_historyPopover, [this] { return historyPopover(); }, m_isShowingHistoryPopover, m_historyButton,
        &HeaderBarView::setIsShowingHistoryPopover);
    syncPopover(
        m_pairingCodePopover, [this] { return pairingCodePopover(); }, m_isShowingPairingCodePopover,
        m_pairingCodeButton, &HeaderBarView::setIsShowingPairingCodePopover);
}

// The early return ends the loop between flag and popover: a dismissal that arrives when the flag
// is already false stops here. Setting this flag leaves the other two alone.
void HeaderBarView::setIsShowingQueuePopover(bool value)
{
    if (m_isShowingQueuePopover == value)
        return;
    m_isShowingQueuePopover = value;
    syncPopovers();
}

// Setting this to true while the history button is hidden does not last: syncPopover finds the
// hidden anchor and calls back with false.
void HeaderBarView::setIsShowingHistoryPopover(bool value)
{
    if (m_isShowingHistoryPopover == value)
        return;
    m_isShowingHistoryPopover = value;
    syncPopovers();
}

// Used by the button's click and by the model, which asks for the code or reports that its entry
// is done. A repeated request while the flag is true changes nothing.
void HeaderBarView::setIsShowingPairingCodePopover(bool value)
{
    if (m_isShowingPairingCodePopover == value)
        return;
    m_isShowingPairingCodePopover = value;
    syncPopovers();
}

// Settles one popover. Say the queue popover is open and the last moment is sent: updateQueueChip
// hides the chip, the popover is closed here, and write(false) clears the flag and runs
// syncPopovers again, where the unwanted case ends it. As the flag is now false, a moment queued
// later shows the chip but does not reopen the list.
void HeaderBarView::syncPopover(PopoverPanel *made, const std::function<PopoverPanel *()> &make, bool wanted,
                                QWidget *anchor, void (HeaderBarView::*write)(bool))
{
    // One never made has nothing to close.
    if (!wanted) {
        // Uses the pointer as it is, not make(), so closing does not create a popover just to hide
        // it.
        if (made)
            made->setPresented(false);
        return;
    }
    // isHidden() is true only for a widget hidden itself, not for one whose window is not shown
    // yet. isVisible() would be false before the window opens and would wrongly drop the flag.
    if (anchor->isHidden()) {
        // Its button went away (the last queued moment was sent): the popover closes with it.
        if (made)
            made->setPresented(false);
        (this->*write)(false);
        return;
    }
    // Opened while the window is not on screen: it opens once the window shows (syncPopovers).
    if (!window()->isVisible())
        return;
    // Calls make() because the pointer passed in is still null the first time; later calls get the
    // popover made before.
    make()->setPresented(true);
}

// The symbols, tiles and text colours were computed from the old palette, so they are all set
// again. The popovers' flags are not touched.
void HeaderBarView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshAll();
}
