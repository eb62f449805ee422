/*
 * Builds a popover over the model's pending queue and keeps it in step with four signals: queue
 * changes, flushing, phone state and the auto-send setting. Clicks go straight to the model and
 * change nothing here themselves; what is shown changes when the model's signals come back into
 * rebuildRows, updateHeader or updateOfflineNote. The rows hold no state of their own and are
 * built anew from the queue each time. Colours are fixed when a widget is made, so a palette
 * change needs its own pass.
 */
#include "views/PendingQueuePopover.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/AccentButton.h"
#include "views/ChipButton.h"
#include "views/ComposerFormatters.h"
#include "views/Divider.h"
#include "views/LineClampLabel.h"
#include "views/PopoverRowList.h"
#include "views/SymbolButton.h"
#include "views/ToggleSwitch.h"
#include "views/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 14;
constexpr int kListHeight = 220;

// The text is kept plain because the offline note later receives the phone's state text, where a
// character such as "<" must not be read as markup. The colour is taken from the parent's palette
// once, at creation, which is why changeEvent sets it again.
QLabel *secondaryLabel(const QString &text, qreal pointSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ViewStyle::font(parent->font(), pointSize, QFont::Normal));
    ViewStyle::setColor(label, QPalette::WindowText, ViewStyle::secondary(parent->palette()));
    return label;
}

} // namespace

PendingQueuePopover::PendingQueuePopover(ComposerViewModel &model, QWidget *parent)
    : PopoverPanel(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("pendingQueuePopover"));
    setContentWidth(kWidth);
    auto *column = makeContentColumn(kPadding);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = makeTitleLabel(QStringLiteral("queueTitle"));
    header->addWidget(m_title);
    header->addStretch(1);
    m_sendAllButton = new AccentButton(this);
    m_sendAllButton->setObjectName(QStringLiteral("sendAllButton"));
    m_sendAllButton->setControlSize(AccentButton::ControlSize::Small);
    m_sendAllButton->setText(L10n::tr("全部发送"));
    header->addWidget(m_sendAllButton);
    column->addLayout(header);

    m_autoFlushSwitch = new ToggleSwitch(L10n::tr("手机上线时自动静默发送"), this);
    m_autoFlushSwitch->setObjectName(QStringLiteral("autoFlushSwitch"));
    m_autoFlushSwitch->setFont(ViewStyle::font(font(), 10, QFont::Normal));
    column->addWidget(m_autoFlushSwitch);

    m_offlineNote = secondaryLabel(QString(), 10, this);
    m_offlineNote->setObjectName(QStringLiteral("offlineNote"));
    m_offlineNote->setWordWrap(true);
    column->addWidget(m_offlineNote);

    column->addWidget(new Divider(this));

    m_list = new PopoverRowList(kListHeight, this);
    m_list->setObjectName(QStringLiteral("queueList"));
    column->addWidget(m_list);

    // The handlers only pass the request on. The progress display and the changed rows follow from
    // the model's signals, not from the click.
    connect(m_sendAllButton, &QPushButton::clicked, this, [this] { m_model.sendAllPending(false); });
    connect(m_autoFlushSwitch, &ToggleSwitch::toggled, this,
            [this](bool on) { m_model.setAutoFlushOnConnect(on); });

    // A queue change rebuilds the rows and, through rebuildRows, the count in the title. Flushing
    // affects only the send button, so it refreshes the header and leaves the rows alone.
    connect(m_model.delivery(), &Delivery::pendingQueueChanged, this, &PendingQueuePopover::rebuildRows);
    connect(m_model.delivery(), &Delivery::isFlushingQueueChanged, this, &PendingQueuePopover::updateHeader);
    // The phone's state decides both whether the send button is enabled and what the note says, so
    // both are refreshed.
    connect(m_model.phoneState(), &PhoneState::phoneChanged, this, [this] {
        updateHeader();
        updateOfflineNote();
    });
    connect(m_model.preferences(), &ComposerPreferences::autoFlushOnConnectChanged, this,
            &PendingQueuePopover::updateOfflineNote);

    // The signals report later changes only, so the first fill is done by hand. It comes last
    // because both methods use widgets created above.
    rebuildRows();
    updateOfflineNote();
}

QString PendingQueuePopover::titleText() const
{
    return m_title->text();
}

// The count, the progress display and the button's state are read from the model on each call, so
// it can be called from any of the signals in any order.
void PendingQueuePopover::updateHeader()
{
    m_title->setText(L10n::format("待发队列（%d）", {m_model.delivery()->pendingQueue().size()}));
    const bool flushing = m_model.delivery()->isFlushingQueue();
    m_sendAllButton->setShowsProgress(flushing);
    // Sending needs an online phone and no flush already under way; the second condition keeps a
    // second click from starting another one meanwhile.
    m_sendAllButton->setEnabled(m_model.pairing()->isPhoneOnline() && !flushing);
}

// Brings the switch and the note in line with the setting and the phone. It serves both signals,
// so it reads both values afresh rather than relying on which one changed.
void PendingQueuePopover::updateOfflineNote()
{
    const bool autoFlush = m_model.preferences()->autoFlushOnConnect();
    // The switch's toggled handler writes to the model. With its signals blocked, a value coming
    // from the model moves the switch without being sent back as if the user had flipped it.
    if (m_autoFlushSwitch->isChecked() != autoFlush) {
        const QSignalBlocker blocker(m_autoFlushSwitch);
        m_autoFlushSwitch->setChecked(autoFlush);
    }
    // The phone's state in the words the other views use, then what becomes of the queue.
    const PhoneState &phone = *m_model.phoneState();
    // Two questions pick one of four sentences: whether a phone was found but is not paired, and
    // whether auto-send is on. An unpaired phone with auto-send off, for example, gives the
    // sentence about pairing first and then using the button above. Every other phone state gets
    // the wording for no phone detected, which is why the note is hidden below for states it would
    // not fit.
    QString next;
    if (phone.kind() == PhoneState::Kind::FoundNotPaired)
        next = autoFlush ? L10n::tr("配对后将自动同步待发队列。") : L10n::tr("配对后可点击上方按钮发送。");
    else
        next = autoFlush ? L10n::tr("当前未检测到在线手机，下次打开身旁「Tolvane」时将自动同步。")
                         : L10n::tr("当前未检测到在线手机，打开身旁「Tolvane」后可点击上方按钮发送。");
    m_offlineNote->setText(phone.text() + u'\n' + next);
    // The Sending state is tested besides isOnline, so the note stays hidden during a send too.
    // The text is set even while hidden and is current when the note appears.
    m_offlineNote->setVisible(!phone.isOnline() && phone.kind() != PhoneState::Kind::Sending);
    // Text and visibility both change the height the note needs, so the layout is redone after the
    // two are set.
    relayout();
}

// Replaces all rows instead of patching single ones, so a row cannot keep an old mark, error or
// colour. The old rows must be cleared first, or each queue change would add the whole queue again
// below them.
void PendingQueuePopover::rebuildRows()
{
    updateHeader();
    m_list->clearRows();
    const QPalette &pal = palette();
    const QColor secondary = ViewStyle::secondary(pal);
    // Rows appear in the order in which the queue hands out its items; nothing is sorted here.
    for (const PendingMomentItem &item : m_model.delivery()->pendingQueue()) {
        QWidget *row = m_list->addRow();
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->setSpacing(8);

        auto *text = new QVBoxLayout;
        text->setSpacing(3);
        auto *preview = new LineClampLabel(row);
        preview->setObjectName(QStringLiteral("queuePreview"));
        preview->setFont(ViewStyle::font(font(), 12, QFont::Normal));
        preview->setMaximumLines(2);
        // Two bounds apply to a long body: the limit given to bodyPreview and the label's maximum
        // of two lines.
        preview->setText(
            ComposerFormatters::bodyPreview(item.payload.body, ComposerFormatters::kQueuePreviewLimit));
        text->addWidget(preview);

        auto *facts = new QHBoxLayout;
        facts->setSpacing(6);
        if (item.hasPhoto()) {
            auto *photo = new ChipButton(row);
            photo->setObjectName(QStringLiteral("queueHasPhoto"));
            // This chip only states a fact, so it does not react to clicks, unlike the mark chip
            // beside it.
            photo->setInteractive(false);
            photo->setPadding({});
            photo->setSpacing(3);
            photo->setLeadingSymbol(QStringLiteral("image-x-generic"), 10, secondary);
            photo->setLabel(L10n::tr("含配图"));
            photo->setTextStyle(ViewStyle::font(font(), 10, QFont::Normal), secondary);
            facts->addWidget(photo);
        }
        const bool professionalInterest = item.payload.isProfessionalInterest;
        // The mark shows in three ways that must agree: a marked item gets the filled star, the
        // accent colour and a semi-bold label, an unmarked one the empty star, the secondary
        // colour and normal weight.
        const QColor professionalInterestColour = professionalInterest ? ViewStyle::accent(pal) : secondary;
        auto *professionalInterestChip = new ChipButton(row);
        professionalInterestChip->setObjectName(QStringLiteral("queueProfessionalInterestButton"));
        professionalInterestChip->setPadding({});
        professionalInterestChip->setSpacing(2);
        professionalInterestChip->setLeadingSymbol(professionalInterest ? QStringLiteral("starred")
                                                                        : QStringLiteral("non-starred"),
                                                   10, professionalInterestColour);
        professionalInterestChip->setLabel(L10n::tr("名片精选"));
        professionalInterestChip->setTextStyle(
            ViewStyle::font(font(), 10, professionalInterest ? QFont::DemiBold : QFont::Normal),
            professionalInterestColour);
        professionalInterestChip->setToolTip(L10n::tr("开启后在个人名片下方展示此随笔"));
        // The item is captured by value, as the loop's reference does not outlive the loop while
        // the click comes later. The copy is the item as it was when the row was built.
        connect(professionalInterestChip, &ChipButton::clicked, this,
                [this, item] { m_model.togglePendingProfessionalInterest(item); });
        facts->addWidget(professionalInterestChip);
        // Either the error label or an empty stretch takes the remaining width, so the chips stay
        // at the leading edge in both cases.
        if (item.lastError) {
            // One line, shortened at its end; the whole text is in the tooltip.
            auto *error = new LineClampLabel(row);
            error->setObjectName(QStringLiteral("queueError"));
            error->setFont(ViewStyle::font(font(), 10, QFont::Normal));
            error->setMaximumLines(1);
            error->setTextColor(ViewStyle::red(pal));
            error->setText(*item.lastError);
            ViewStyle::setPlainToolTip(error, *item.lastError);
            facts->addWidget(error, 1);
        } else {
            facts->addStretch(1);
        }
        text->addLayout(facts);
        layout->addLayout(text, 1);

        auto *remove = new SymbolButton(row);
        remove->setObjectName(QStringLiteral("queueRemoveButton"));
        remove->setSide(20);
        remove->setSymbol(QStringLiteral("edit-clear"), 12, secondary);
        // This too holds its own copy of the item. The row itself is not touched here; it goes
        // with the next rebuild.
        connect(remove, &SymbolButton::clicked, this, [this, item] { m_model.removePendingItem(item); });
        layout->addWidget(remove, 0, Qt::AlignTop);
    }
    // The list is fitted to the content width less the padding on both sides: 310 - 2 * 14 = 282.
    // This has to follow the loop, since the height depends on the rows just added.
    m_list->fitHeight(kWidth - 2 * kPadding);
    relayout();
}

// The note lives as long as the popover and is simply recoloured. The rows got their colours,
// icons included, while being built, so they are built again.
void PendingQueuePopover::changeEvent(QEvent *event)
{
    PopoverPanel::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    ViewStyle::setColor(m_offlineNote, QPalette::WindowText, ViewStyle::secondary(palette()));
    rebuildRows();
}
