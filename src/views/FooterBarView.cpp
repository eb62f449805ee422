/*
 * Lays out the composer's bottom controls and keeps them in step with ComposerViewModel. Clicks
 * and shortcuts call the model, the model's parts emit change signals, and the update methods read
 * the state back into the widgets. Those methods use the widget pointers unchecked, so the
 * constructor makes all the widgets before it connects the signals and calls refreshAll. The send
 * shortcuts depend on the window's own actions as well as on the phone's state, so the bar filters
 * the events of its top-level window, looked up again on show, and works the shortcuts out anew in
 * updateSendButton.
 */
#include "views/FooterBarView.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/AccentButton.h"
#include "views/ChipButton.h"
#include "views/PolishModeSwitcher.h"
#include "views/SelectableLabel.h"
#include "views/SymbolButton.h"
#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QAction>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The model is held by reference and must outlive the bar. The widgets are children of the bar or
// of its error strip, so Qt deletes them with it.
FooterBarView::FooterBarView(ComposerViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("footerBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The column stacks the error strip over the button row. A hidden strip takes no room in the
    // layout, so the bar is only as tall as the row while there is no error.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A toast is gone in seconds; what went wrong with the model server, and where to mend it,
    // stays here until the next polish action.
    m_polishErrorStrip = new QWidget(this);
    m_polishErrorStrip->setObjectName(QStringLiteral("polishErrorStrip"));
    auto *strip = new QHBoxLayout(m_polishErrorStrip);
    strip->setContentsMargins(16, 10, 16, 0);
    strip->setSpacing(8);
    m_polishErrorIcon = new QLabel(QStringLiteral("⚠️"), m_polishErrorStrip);
    m_polishErrorIcon->setTextFormat(Qt::PlainText);
    m_polishErrorIcon->setAlignment(Qt::AlignTop);
    strip->addWidget(m_polishErrorIcon);
    // The server's own words are in it.
    m_polishErrorLabel = SelectableLabel::make(m_polishErrorStrip);
    m_polishErrorLabel->setObjectName(QStringLiteral("polishErrorLabel"));
    m_polishErrorLabel->setFont(ViewStyle::font(font(), 12, QFont::Normal));
    m_polishErrorLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    strip->addWidget(m_polishErrorLabel, 1);
    m_polishErrorPreferences = new QPushButton(L10n::tr("打开偏好设置…"), m_polishErrorStrip);
    m_polishErrorPreferences->setObjectName(QStringLiteral("polishErrorPreferencesButton"));
    // In a dialog, a push button is auto-default unless told otherwise, and Return could then
    // click it. The other plain push buttons here are set the same way.
    m_polishErrorPreferences->setAutoDefault(false);
    m_polishErrorPreferences->setFlat(true);
    m_polishErrorPreferences->setCursor(Qt::PointingHandCursor);
    strip->addWidget(m_polishErrorPreferences, 0, Qt::AlignTop);
    m_polishErrorDismiss = new QPushButton(m_polishErrorStrip);
    m_polishErrorDismiss->setObjectName(QStringLiteral("polishErrorDismissButton"));
    m_polishErrorDismiss->setAutoDefault(false);
    m_polishErrorDismiss->setFlat(true);
    m_polishErrorDismiss->setToolTip(L10n::tr("关闭"));
    m_polishErrorDismiss->setAccessibleName(L10n::tr("关闭"));
    m_polishErrorDismiss->setCursor(Qt::PointingHandCursor);
    strip->addWidget(m_polishErrorDismiss, 0, Qt::AlignTop);
    column->addWidget(m_polishErrorStrip);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    column->addLayout(row);

    m_photoButton = new QPushButton(this);
    m_photoButton->setObjectName(QStringLiteral("photoButton"));
    m_photoButton->setFont(ViewStyle::font(font(), 13, QFont::Normal));
    m_photoButton->setIconSize(QSize(SymbolButton::symbolPixels(13), SymbolButton::symbolPixels(13)));
    m_photoButton->setToolTip(L10n::trShortcuts("选择 1 张图片（也支持直接拖放或 ⌘V 粘贴）"));
    m_photoButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_photoButton->setAutoDefault(false);
    m_photoButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_photoButton);

    m_switcher = new PolishModeSwitcher(m_model, this);
    m_switcher->setObjectName(QStringLiteral("polishModeSwitcher"));
    row->addWidget(m_switcher);

    m_repolishButton = new QPushButton(this);
    m_repolishButton->setObjectName(QStringLiteral("repolishButton"));
    m_repolishButton->setIconSize(QSize(SymbolButton::symbolPixels(12), SymbolButton::symbolPixels(12)));
    m_repolishButton->setToolTip(L10n::tr("基于原文重新润色"));
    m_repolishButton->setAccessibleName(L10n::tr("基于原文重新润色"));
    m_repolishButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_repolishButton->setAutoDefault(false);
    m_repolishButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_repolishButton);

    m_professionalInterestChip = new ChipButton(this);
    m_professionalInterestChip->setObjectName(QStringLiteral("professionalInterestChip"));
    m_professionalInterestChip->setLabel(L10n::tr("名片精选"));
    m_professionalInterestChip->setSpacing(4);
    m_professionalInterestChip->setPadding(QMargins(10, 5, 10, 5));
    m_professionalInterestChip->setCornerRadius(7);
    m_professionalInterestChip->setToolTip(L10n::tr("开启后在个人名片下方展示此随笔"));
    m_professionalInterestChip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A toggle, read with its state.
    m_professionalInterestChip->setCheckable(true);
    row->addWidget(m_professionalInterestChip);

    // The expanding spacer takes the spare width, which keeps the counter and the send button at
    // the right edge. It still leaves at least 8 pixels when the row is tight.
    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("characterCounter"));
    m_counter->setTextFormat(Qt::PlainText);
    // Fixed-width digits keep the counter's width steady while its number changes without gaining
    // a digit.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(12);
    m_counter->setFont(mono);
    m_counter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_counter);

    m_sendButton = new AccentButton(this);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    m_sendButton->setControlSize(AccentButton::ControlSize::Regular);
    row->addWidget(m_sendButton);

    // Return and the keypad's Enter both send.
    m_sendShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    m_sendShortcutKeypad = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    for (QShortcut *shortcut : {m_sendShortcut, m_sendShortcutKeypad}) {
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // The button is asked again at the moment of the key press: isEnabled() is also false
            // when a parent widget is disabled, which updateSendButton does not look at.
            if (m_sendButton->isEnabled())
                m_model.handleSendTapped();
        });
    }

    connect(m_photoButton, &QPushButton::clicked, this, [this] { m_model.pickPhoto(); });
    connect(m_repolishButton, &QPushButton::clicked, this, [this] { m_model.repolish(); });
    // The new value is the opposite of what the draft holds, not of the chip's check mark, which a
    // click may already have flipped. The draft's signal then brings the chip in line.
    connect(m_professionalInterestChip, &ChipButton::clicked, this,
            [this] { m_model.setIsProfessionalInterest(!m_model.draft()->isProfessionalInterest()); });
    connect(m_sendButton, &QPushButton::clicked, this, [this] { m_model.handleSendTapped(); });
    connect(m_polishErrorPreferences, &QPushButton::clicked, this, [this] { m_model.requestPreferences(); });
    connect(m_polishErrorDismiss, &QPushButton::clicked, this, [this] { m_model.dismissPolishError(); });

    connect(m_model.photo(), &PhotoAttachment::photoChanged, this, &FooterBarView::updatePhotoButton);
    // Two sources feed the re-polish button, the chosen mode and the running state, so a change in
    // either one has to run the same update.
    connect(m_model.draft(), &ComposerDraft::selectedModeChanged, this, &FooterBarView::updateRepolishButton);
    connect(m_model.polishing(), &Polishing::isPolishingChanged, this, &FooterBarView::updateRepolishButton);
    connect(m_model.draft(), &ComposerDraft::isProfessionalInterestChanged, this,
            &FooterBarView::updateProfessionalInterestChip);
    connect(m_model.draft(), &ComposerDraft::textChanged, this, &FooterBarView::updateCounter);
    connect(m_model.phoneState(), &PhoneState::changed, this, &FooterBarView::updateSendButton);
    connect(m_model.polishing(), &Polishing::polishErrorChanged, this, &FooterBarView::updatePolishError);

    // The signals report later changes only, so the state the model already has is read once here.
    refreshAll();
}

// Reads the whole state again. It serves both the first fill and a palette change, so the update
// methods must give the same result however often they run.
void FooterBarView::refreshAll()
{
    updatePhotoButton();
    updateRepolishButton();
    updateProfessionalInterestChip();
    updateCounter();
    updateSendButton();
    updatePolishError();
}

// An empty message means no error and hides the strip. The dismiss icon is made again here because
// its colour is fixed when the icon is created, and a new palette needs a new icon.
void FooterBarView::updatePolishError()
{
    const QString message = m_model.polishing()->polishError();
    const QPalette &pal = palette();
    m_polishErrorDismiss->setIcon(SymbolIcons::icon(QStringLiteral("edit-clear"), ViewStyle::secondary(pal)));
    m_polishErrorLabel->setText(message);
    m_polishErrorStrip->setVisible(!message.isEmpty());
}

void FooterBarView::updatePhotoButton()
{
    // The image is an optional: with one attached the button offers to replace it, without one to
    // add it.
    const bool attached = m_model.photo()->image().has_value();
    m_photoButton->setText(attached ? L10n::tr("更换配图") : L10n::tr("配图"));
    const QString symbol = attached ? QStringLiteral("image-x-generic") : QStringLiteral("insert-image");
    m_photoButton->setIcon(SymbolIcons::icon(symbol, ViewStyle::primary(palette())));
    // The symbol's name is kept on the button as a dynamic property, so it can be read back
    // without inspecting the icon.
    m_photoButton->setProperty("symbolName", symbol);
}

void FooterBarView::updateRepolishButton()
{
    m_repolishButton->setIcon(
        SymbolIcons::icon(QStringLiteral("view-refresh"), ViewStyle::primary(palette())));
    // Shown only when both conditions hold: the polished text is selected and no polishing is
    // running. It therefore disappears for the length of a run and comes back afterwards if the
    // mode is still Polished.
    m_repolishButton->setVisible(m_model.draft()->selectedMode() == PolishMode::Polished &&
                                 !m_model.polishing()->isPolishing());
}

void FooterBarView::updateProfessionalInterestChip()
{
    const QPalette &pal = palette();
    const bool set = m_model.draft()->isProfessionalInterest();
    m_professionalInterestChip->setChecked(set);
    // One ink colours both the star and the label, so the two cannot differ after a toggle or a
    // palette change.
    const QColor ink = set ? ViewStyle::accent(pal) : ViewStyle::secondary(pal);
    m_professionalInterestChip->setLeadingSymbol(
        set ? QStringLiteral("starred") : QStringLiteral("non-starred"), 11, ink);
    m_professionalInterestChip->setTextStyle(
        ViewStyle::font(font(), 12, set ? QFont::DemiBold : QFont::Normal), ink);
    m_professionalInterestChip->setFill(set ? ViewStyle::accent(pal, 0.14) : ViewStyle::primary(pal, 0.06));
    m_professionalInterestChip->setStroke(set ? ViewStyle::accent(pal, 0.35) : QColor(Qt::transparent));
}

void FooterBarView::updateCounter()
{
    // The counter only reports; it does not cut the text. A length equal to the limit keeps the
    // secondary colour, and one more character turns it red.
    const qsizetype length = m_model.draft()->momentLength();
    m_counter->setText(QString::number(length) + QStringLiteral(" / ") +
                       QString::number(ComposerViewModel::kMaximumMomentLength));
    // Starts from the label's own palette and replaces just the text colour. Setting it on the
    // label sends the palette event to the label, not to this bar, so changeEvent is not entered
    // again.
    QPalette pal = m_counter->palette();
    pal.setColor(QPalette::WindowText, length > ComposerViewModel::kMaximumMomentLength
                                           ? ViewStyle::red(palette())
                                           : ViewStyle::secondary(palette()));
    m_counter->setPalette(pal);
}

// Takes the label, symbol, tooltip and enabled state from one PhoneState::SendButton value, so
// they describe the same moment. It is also the one place that switches the shortcuts, and
// whatever affects them has to end up here.
void FooterBarView::updateSendButton()
{
    const PhoneState::SendButton send = m_model.phoneState()->sendButton();
    m_sendButton->setShowsProgress(send.action == PhoneState::SendAction::Busy);
    // Send and AskForPairingCode have their own symbols; any other action, Busy included, falls
    // through to document-save.
    m_sendButton->setSymbol(send.action == PhoneState::SendAction::Send ? QStringLiteral("mail-send")
                            : send.action == PhoneState::SendAction::AskForPairingCode
                                ? QStringLiteral("dialog-password")
                                : QStringLiteral("document-save"));
    m_sendButton->setText(send.label);
    ViewStyle::setPlainToolTip(m_sendButton, send.toolTip);
    const bool enabled = send.isEnabled;
    m_sendButton->setEnabled(enabled);
    // All three must hold. For example, with an enabled button and the shortcuts wanted, a window
    // action on Ctrl+Return still makes this false: the keys are left to that action, while the
    // button can be clicked as before.
    const bool keys = enabled && m_sendShortcutWanted && !windowCarriesSendKeys();
    m_sendShortcut->setEnabled(keys);
    m_sendShortcutKeypad->setEnabled(keys);
}

// Looks only at the actions added to the window itself; one that sits in a menu counts only if the
// window has it too. A disabled action also counts, because its enabled state is not read.
bool FooterBarView::windowCarriesSendKeys() const
{
    // The keys are read from the shortcuts, so this comparison follows if their sequences change.
    // key() gives the sequence even while a shortcut is disabled.
    const QList<QKeySequence> ours{m_sendShortcut->key(), m_sendShortcutKeypad->key()};
    for (const QAction *action : window()->actions()) {
        // An action can have several sequences, and a match on any of them is enough.
        const QList<QKeySequence> keys = action->shortcuts();
        if (std::any_of(keys.cbegin(), keys.cend(),
                        [&](const QKeySequence &key) { return ours.contains(key); }))
            return true;
    }
    return false;
}

// Moves the event filter to the current top-level window. The bar may be built before it is placed
// in its final window, and until then window() can be the bar itself or some other parent.
void FooterBarView::watchWindow()
{
    QWidget *current = window();
    // The same window on a later show needs no work.
    if (current == m_watchedWindow)
        return;
    // The QPointer turns null when the old window is destroyed, so the filter is removed only from
    // a window that still exists.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = current;
    current->installEventFilter(this);
    // The new window may carry different actions, so the shortcuts decided for the old one no
    // longer hold.
    updateSendButton();
}

// A widget moved to another parent is hidden and has to be shown again, so this is where a change
// of window is noticed.
void FooterBarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
}

// Only observes: the base class's answer is returned, so the window still gets its events. The
// timer has the bar as its context and does not fire once the bar is gone.
bool FooterBarView::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == m_watchedWindow &&
        (type == QEvent::ActionAdded || type == QEvent::ActionRemoved || type == QEvent::ActionChanged)) {
        // After the change has landed in the window's action list.
        QTimer::singleShot(0, this, &FooterBarView::updateSendButton);
    }
    return QWidget::eventFilter(watched, event);
}

// Records the host's wish and recomputes. Passing true does not force the keys on, as the button
// and the window's actions still have their say.
void FooterBarView::setSendShortcutEnabled(bool enabled)
{
    m_sendShortcutWanted = enabled;
    updateSendButton();
}

bool FooterBarView::isSendShortcutActive() const
{
    // Asking one shortcut is enough, since updateSendButton gives both the same state.
    return m_sendShortcut->isEnabled();
}

// Icons and colours are computed from the palette and then stored in the widgets, so a switch
// between light and dark needs them set again.
void FooterBarView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshAll();
}
