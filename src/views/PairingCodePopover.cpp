/*
 * Builds the popover where a pairing code is typed and verified, and keeps it in step with the
 * model's Pairing object. User actions are passed to ComposerViewModel, and the widgets are
 * refreshed when Pairing signals a change. A typed code makes a round trip: codeEdited stores it
 * in the model, and pairingCodeChanged leads through updateCode to setCode, which finds the same
 * text and stops. The update methods read their state afresh from pairing(), so they can run in
 * any order, and the constructor calls each once because signals report only later changes.
 */
#include "views/PairingCodePopover.h"

#include "services/DeviceDiscoveryService.h"
#include "services/DeviceName.h"
#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/AccentButton.h"
#include "views/PairingCodeInputView.h"
#include "views/ViewStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 260;
constexpr int kPadding = 14;

// An empty message counts as none, so it brings up neither a blank error line nor red boxes.
bool hasMessage(const std::optional<QString> &message)
{
    return message && !message->isEmpty();
}

} // namespace

// The model is kept by reference and has to outlive the popover.
PairingCodePopover::PairingCodePopover(ComposerViewModel &model, QWidget *parent)
    : PopoverPanel(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("pairingCodePopover"));
    setContentWidth(kWidth);
    auto *column = makeContentColumn(kPadding);

    m_title = makeTitleLabel(QStringLiteral("pairingCodePopoverTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    m_explanation = new QLabel(
        L10n::tr(
            "请在 iPhone「Tolvane -> 随笔 -> Mac 桌面投递」查看 4 位数字配对码。验证后将自动记住该设备。"),
        this);
    m_explanation->setObjectName(QStringLiteral("pairingCodePopoverExplanation"));
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setWordWrap(true);
    m_explanation->setFont(ViewStyle::font(font(), 10, QFont::Normal));
    column->addWidget(m_explanation);

    auto *notice = new QLabel(L10n::tr("与手机之间的连接没有加密，请只在你信任的网络中发送随笔。"), this);
    notice->setObjectName(QStringLiteral("pairingCodePopoverLinkNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setFont(ViewStyle::font(font(), 10, QFont::Normal));
    column->addWidget(notice);

    m_codeKeepingNotice =
        new QLabel(L10n::tr("没有可用的系统密钥环（Secret Service），配对码只保存到应用退出为止。"), this);
    m_codeKeepingNotice->setObjectName(QStringLiteral("pairingCodePopoverCodeKeepingNotice"));
    m_codeKeepingNotice->setTextFormat(Qt::PlainText);
    m_codeKeepingNotice->setWordWrap(true);
    m_codeKeepingNotice->setFont(ViewStyle::font(font(), 10, QFont::Normal));
    column->addWidget(m_codeKeepingNotice);

    m_codeInput = new PairingCodeInputView(this);
    m_codeInput->setObjectName(QStringLiteral("pairingCodeInput"));
    column->addWidget(m_codeInput);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("pairingCodePopoverError"));
    // The message comes from the model and is shown literally; in its automatic mode a label could
    // take tags in it for rich text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(ViewStyle::font(font(), 10, QFont::Normal));
    column->addWidget(m_error);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_clearButton = new QPushButton(L10n::tr("清除配对"), this);
    m_clearButton->setObjectName(QStringLiteral("clearPairingsButton"));
    m_clearButton->setFlat(true);
    m_clearButton->setCursor(Qt::PointingHandCursor);
    m_clearButton->setFont(ViewStyle::font(font(), 10, QFont::Normal));
    // Borderless: as wide as its text, not a push button's minimum, so the row keeps room for the
    // verify button in every language.
    m_clearButton->setFixedWidth(
        QFontMetrics(m_clearButton->font()).horizontalAdvance(m_clearButton->text()) + 8);
    // Push buttons in a dialog are auto-default, and Return could then trigger this one.
    m_clearButton->setAutoDefault(false);
    row->addWidget(m_clearButton);
    // The stretch takes the spare width, so the verify button stays at the right edge even when
    // the clear button is hidden.
    row->addStretch(1);
    m_verifyButton = new AccentButton(this);
    m_verifyButton->setObjectName(QStringLiteral("verifyButton"));
    m_verifyButton->setControlSize(AccentButton::ControlSize::Small);
    m_verifyButton->setText(L10n::tr("验证并配对"));
    row->addWidget(m_verifyButton);
    // The row was created without a parent; adding it here makes the column its owner.
    column->addLayout(row);

    connect(m_codeInput, &PairingCodeInputView::codeEdited, this,
            [this](const QString &code) { m_model.setPairingCode(code); });
    connect(m_codeInput, &PairingCodeInputView::submitted, this, [this] { m_model.confirmPairingCode(); });
    connect(m_verifyButton, &QPushButton::clicked, this, [this] { m_model.confirmPairingCode(); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        m_model.clearAllTrustedPhones();
        // Nothing is left to pair with here: the popover closes as if dismissed.
        Q_EMIT dismissed();
    });

    // With this as context, the connections to the model's object end when the popover is
    // destroyed.
    connect(m_model.pairing(), &Pairing::pairingCodeChanged, this, [this] {
        // Typing clears a shown failure, so the red goes as soon as the user corrects the code.
        const bool changed = m_lastCode != m_model.pairing()->pairingCode();
        // Overwrites m_lastCode, so the comparison has to be made first.
        updateCode();
        // A repeated signal with the same code leaves the failure on show, and so does a code that
        // changes while the popover is not presented.
        if (changed && isPresented() && m_model.pairing()->pairingErrorMessage())
            m_model.dismissPairingError();
        updateVerifyButton();
    });
    connect(m_model.pairing(), &Pairing::pairingErrorMessageChanged, this, &PairingCodePopover::updateError);
    connect(m_model.pairing(), &Pairing::isVerifyingPairingCodeChanged, this,
            &PairingCodePopover::updateVerifyButton);
    // The title can name the target or the selected device, so a change to either has to refresh
    // it.
    connect(m_model.pairing(), &Pairing::pairingTargetDeviceChanged, this, &PairingCodePopover::updateTitle);
    connect(m_model.pairing(), &Pairing::phoneStatusChanged, this, &PairingCodePopover::updateTitle);
    connect(m_model.pairing(), &Pairing::selectedDeviceIdChanged, this, &PairingCodePopover::updateTitle);
    connect(m_model.pairing(), &Pairing::trustedPhonesChanged, this, &PairingCodePopover::updateClearButton);
    connect(m_model.pairing(), &Pairing::pairingCodeKeepingChanged, this,
            &PairingCodePopover::updateCodeKeepingNotice);

    updateTitle();
    updateCode();
    updateError();
    updateVerifyButton();
    updateClearButton();
    updateCodeKeepingNotice();
    applyColours();
}

bool PairingCodePopover::isCodeKeepingNoticeShown() const
{
    // isHidden() reads the label's own setting. isVisible() would also be false whenever the
    // popover itself is closed.
    return !m_codeKeepingNotice->isHidden();
}

void PairingCodePopover::updateCodeKeepingNotice()
{
    m_codeKeepingNotice->setVisible(m_model.pairing()->keepsPairingCodesOnlyForThisRun());
    // Comes after setVisible(), so the new layout counts the notice in or out.
    relayout();
}

QString PairingCodePopover::titleText() const
{
    return m_title->text();
}

QString PairingCodePopover::errorText() const
{
    return m_error->text();
}

bool PairingCodePopover::isErrorShown() const
{
    return !m_error->isHidden();
}

void PairingCodePopover::updateTitle()
{
    // The device being paired comes before the one selected. With neither, the title is the
    // general one without a name.
    std::optional<DiscoveredDevice> target = m_model.pairing()->pairingTargetDevice();
    if (!target)
        target = m_model.pairing()->selectedDevice();
    m_title->setText(target ? L10n::format("配对「%@」", {DeviceName::forDisplay(target->name, target->id)})
                            : L10n::tr("局域网配对码"));
    relayout();
}

void PairingCodePopover::updateCode()
{
    // Stored before setCode, which can lead back here. If the model holds "12 34", setCode shows
    // 1234 and emits codeEdited, which writes 1234 to the model, and its change signal then runs
    // this method again.
    m_lastCode = m_model.pairing()->pairingCode();
    m_codeInput->setCode(m_lastCode);
}

void PairingCodePopover::updateError()
{
    const auto message = m_model.pairing()->pairingErrorMessage();
    const bool shown = hasMessage(message);
    // The red borders and the text below share one condition, so they appear and go together.
    m_codeInput->setHasError(shown);
    // Emptied when there is no failure, so errorText() does not return an old message.
    m_error->setText(shown ? *message : QString());
    m_error->setVisible(shown);
    relayout();
}

void PairingCodePopover::updateVerifyButton()
{
    const bool verifying = m_model.pairing()->isVerifyingPairingCode();
    m_verifyButton->setShowsProgress(verifying);
    // The button needs a full code and no check under way, so a second click cannot start another
    // check.
    m_verifyButton->setEnabled(
        m_model.pairing()->pairingCode().size() == ComposerViewModel::kPairingCodeLength && !verifying);
}

void PairingCodePopover::updateClearButton()
{
    m_clearButton->setVisible(m_model.pairing()->hasTrustedPhones());
}

void PairingCodePopover::applyColours()
{
    const QPalette &pal = palette();
    // Each palette is a copy of the widget's own with one role replaced, so its other colours stay
    // as they were. The notice about the unencrypted link is not recoloured and keeps the normal
    // text colour.
    QPalette secondary = m_explanation->palette();
    secondary.setColor(QPalette::WindowText, ViewStyle::secondary(pal));
    m_explanation->setPalette(secondary);
    QPalette orange = m_codeKeepingNotice->palette();
    orange.setColor(QPalette::WindowText, ViewStyle::orange(pal));
    m_codeKeepingNotice->setPalette(orange);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, ViewStyle::red(pal));
    m_error->setPalette(red);
    QPalette destructive = m_clearButton->palette();
    destructive.setColor(QPalette::ButtonText, ViewStyle::red(pal));
    m_clearButton->setPalette(destructive);
}

void PairingCodePopover::changeEvent(QEvent *event)
{
    PopoverPanel::changeEvent(event);
    // The colours were computed from the old palette and set as fixed values, so they have to be
    // worked out again. Setting a child's palette sends no PaletteChange to this widget, so this
    // does not loop.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
