/*
 * Lays out the title, explanation, field, error line and button, and keeps them in step with the
 * model's pairing object. Return and the button both lead to submit(), which hands the typed text
 * to the model unchecked. The outcome comes back through two change signals, which updateError()
 * and updateBusy() answer by reading the pairing state again. The field's hasError property
 * carries a failure from updateError() to applyColours().
 */
#include "views/AddressEntryPopover.h"

#include "services/L10n.h"
#include "services/PhoneAddress.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/AccentButton.h"
#include "views/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 280;
constexpr int kPadding = 14;

// Makes the small wrapped label used for both the explanation and the error. Its colour is left to
// applyColours(), which needs both labels to exist.
QLabel *makeCaption(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Error texts carry what the user typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ViewStyle::font(label->font(), 10, QFont::Normal));
    return label;
}

} // namespace

AddressEntryPopover::AddressEntryPopover(ComposerViewModel &model, QWidget *parent)
    : PopoverPanel(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("addressEntryPopover"));
    setContentWidth(kWidth);
    auto *column = makeContentColumn(kPadding);

    QLabel *title = makeTitleLabel(QStringLiteral("addressEntryTitle"));
    title->setText(L10n::tr("按地址连接手机"));
    column->addWidget(title);

    m_explanation = makeCaption(this, QStringLiteral("addressEntryExplanation"));
    m_explanation->setText(L10n::format("填写手机的 IP 地址或主机名，可加端口（不填时为 %d）。",
                                        {int(PhoneAddress::kDefaultPort)}));
    column->addWidget(m_explanation);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("addressField"));
    // The example and the explanation above take the port from the same constant, so they cannot
    // disagree.
    m_field->setPlaceholderText(QStringLiteral("192.168.1.8:%1").arg(PhoneAddress::kDefaultPort));
    m_field->setClearButtonEnabled(true);
    column->addWidget(m_field);

    m_error = makeCaption(this, QStringLiteral("addressEntryError"));
    column->addWidget(m_error);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_connectButton = new AccentButton(this);
    m_connectButton->setObjectName(QStringLiteral("addressConnectButton"));
    m_connectButton->setControlSize(AccentButton::ControlSize::Small);
    m_connectButton->setText(L10n::tr("连接"));
    row->addWidget(m_connectButton);
    column->addLayout(row);

    connect(m_field, &QLineEdit::returnPressed, this, &AddressEntryPopover::submit);
    connect(m_connectButton, &QPushButton::clicked, this, &AddressEntryPopover::submit);
    // Typing takes a shown failure away, as in the code popover.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_model.dismissAddressError(); });
    connect(m_model.pairing(), &Pairing::addressErrorMessageChanged, this, &AddressEntryPopover::updateError);
    connect(m_model.pairing(), &Pairing::isCheckingAddressChanged, this, &AddressEntryPopover::updateBusy);

    // The signals report later changes only, so the state the pairing already has is read once
    // here, after all the widgets exist.
    updateError();
    updateBusy();
    applyColours();
}

QString AddressEntryPopover::errorText() const
{
    return m_error->text();
}

bool AddressEntryPopover::isErrorShown() const
{
    // isHidden() tells the label's own state. isVisible() would also be false whenever the popover
    // itself is not on screen.
    return !m_error->isHidden();
}

void AddressEntryPopover::submit()
{
    // The disabled button cannot send a second request, but Return in the field still gets here
    // while a check runs.
    if (m_model.pairing()->isCheckingAddress())
        return;
    m_model.connectByAddress(m_field->text());
}

void AddressEntryPopover::updateError()
{
    const auto message = m_model.pairing()->addressErrorMessage();
    // A missing message and an empty one both hide the line.
    const bool shown = message && !message->isEmpty();
    m_error->setText(shown ? *message : QString());
    m_error->setVisible(shown);
    // Set before applyColours(), which reads it to pick the colour of the typed text.
    m_field->setProperty("hasError", shown);
    applyColours();
    // Showing or hiding the error line changes the column's height, so the panel is laid out once
    // the text and visibility are settled.
    relayout();
}

void AddressEntryPopover::updateBusy()
{
    const bool checking = m_model.pairing()->isCheckingAddress();
    // The button has no symbol, so the spinner takes its text's place and its width stays the
    // same.
    m_connectButton->setShowsProgress(checking);
    m_connectButton->setEnabled(!checking);
}

void AddressEntryPopover::applyColours()
{
    const QPalette &pal = palette();
    QPalette secondary = m_explanation->palette();
    secondary.setColor(QPalette::WindowText, ViewStyle::secondary(pal));
    m_explanation->setPalette(secondary);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, ViewStyle::red(pal));
    m_error->setPalette(red);
    // What was typed turns red while the message under it says what is wrong.
    const bool hasError = m_field->property("hasError").toBool();
    QPalette field = m_field->palette();
    // Without an error the popover's own text colour is put back, which is what ends the red. A
    // line edit draws with the Text role, the labels above with WindowText.
    field.setColor(QPalette::Text, hasError ? ViewStyle::red(pal) : pal.color(QPalette::Text));
    m_field->setPalette(field);
}

void AddressEntryPopover::changeEvent(QEvent *event)
{
    PopoverPanel::changeEvent(event);
    // The colours set on the children are fixed values that would not follow a new theme. Only the
    // children's palettes are set there, so this handler does not trigger itself.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
