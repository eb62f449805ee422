/*
 * Builds the tray card once in the constructor and afterwards only refills, shows or hides its
 * rows. The texts are read afresh from the view model: refresh() covers the whole card, while
 * refreshDraftSummary() covers the draft alone and is also the last step of refresh(). Width is
 * settled by fitWidth() before the height, because wrapped texts take their height from the width
 * they get. Colours are written into icons and style sheets as fixed values, so applyStyle() runs
 * again on a palette change.
 */
#include "views/TrayPanel.h"

#include "services/DeviceDiscoveryService.h"
#include "services/DeviceName.h"
#include "services/DiscoveryDiagnosis.h"
#include "services/L10n.h"
#include "services/TextLength.h"
#include "viewmodels/ComposerViewModel.h"
#include "viewmodels/DiscoveryHint.h"
#include "views/CommandHint.h"
#include "views/IconLabel.h"
#include "views/OnScreenWatch.h"
#include "views/SelectableLabel.h"
#include "views/StartAtLoginToggle.h"
#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 10;
constexpr int kRowSpacing = 6;
constexpr int kDotSide = 7;
constexpr qreal kHeadlinePt = 13;
constexpr qreal kCaptionPt = 10;
constexpr qreal kCaption2Pt = 10;
constexpr int kSymbolPx = 16;
constexpr int kSmallSymbolPx = 12;

// The phone's status light.
class StatusDot : public QWidget
{
public:
    explicit StatusDot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kDotSide, kDotSide);
    }

    // Returns early on an unchanged state, as every refresh() calls this whether or not the
    // phone's state changed.
    void setOnline(bool online)
    {
        if (m_online == online)
            return;
        m_online = online;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The palette is read at paint time, so the dot needs no part in applyStyle().
        painter.setBrush(m_online ? ViewStyle::green(palette()) : ViewStyle::secondary(palette(), 0.45));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool m_online = false;
};

// Writes a colour as style sheet text; opaque white becomes "rgba(255, 255, 255, 1.000)".
// QString::number() ignores the locale, so the alpha has a decimal point even where a comma is
// usual.
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QLabel *makeLabel(QWidget *parent, const QString &objectName, qreal pointSize, int weight = QFont::Normal)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Device names come from the network: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ViewStyle::font(label->font(), pointSize, weight));
    return label;
}

QFrame *makeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The explanation the hint row shows: none while searching, which says nothing the phone row
// does not.
QString shownExplanation(const DiscoveryDiagnosis &diagnosis, const DiscoveryHint &hint)
{
    if (diagnosis.cause() == DiscoveryDiagnosis::Cause::Searching)
        return {};
    return hint.explanation;
}

} // namespace

// The view model is held by reference and must outlive the panel. Both callbacks may be empty: the
// open button then does nothing, and the quit button ends the application itself.
TrayPanel::TrayPanel(ComposerViewModel &viewModel, std::function<void()> onOpenComposer,
                     std::function<void()> onQuit, QWidget *parent)
    : QWidget(parent)
    , m_model(viewModel)
    , m_onOpenComposer(std::move(onOpenComposer))
    , m_onQuit(std::move(onQuit))
{
    setObjectName(QStringLiteral("trayPanel"));
    // Captures the view model rather than this, so the callback does not go through the panel's
    // own members.
    new OnScreenWatch(this, [&model = m_model](bool onScreen) { model.watchDiscoveryCause(onScreen); });
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSpacing);

    auto *titleRow = new QHBoxLayout;
    m_titleIcon = new IconLabel(this);
    auto *title = makeLabel(this, QStringLiteral("title"), kHeadlinePt, QFont::DemiBold);
    title->setText(L10n::tr("Tolvane·随笔"));
    titleRow->addWidget(m_titleIcon);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    m_summary = makeLabel(this, QStringLiteral("statusSummary"), kCaptionPt);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto *phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(kRowSpacing);
    m_phoneDot = new StatusDot(this);
    m_phoneDot->setObjectName(QStringLiteral("phoneDot"));
    m_phoneLine = makeLabel(this, QStringLiteral("phoneStatus"), kCaption2Pt);
    // Ignored keeps the text's length out of the layout's width, so a long phone name cannot push
    // the card wider; refresh() cuts it to the room there is.
    m_phoneLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    phoneRow->addWidget(m_phoneDot, 0, Qt::AlignVCenter);
    phoneRow->addWidget(m_phoneLine, 1);
    layout->addLayout(phoneRow);

    // Called at this point because the hints are appended to the layout, which puts them between
    // the phone row and the queue row.
    buildPhoneHints(layout);

    m_queueRow = new QWidget(this);
    m_queueRow->setObjectName(QStringLiteral("queueRow"));
    auto *queueLayout = new QHBoxLayout(m_queueRow);
    queueLayout->setContentsMargins(0, 0, 0, 0);
    queueLayout->setSpacing(kRowSpacing);
    m_queueIcon = new IconLabel(m_queueRow);
    m_queueLine = makeLabel(m_queueRow, QStringLiteral("queueStatus"), kCaption2Pt);
    m_queueLine->setWordWrap(true);
    queueLayout->addWidget(m_queueIcon, 0, Qt::AlignVCenter);
    queueLayout->addWidget(m_queueLine, 1);
    layout->addWidget(m_queueRow);

    layout->addWidget(makeDivider(this));

    m_openButton = new QPushButton(L10n::tr("打开写作窗口"), this);
    m_openButton->setObjectName(QStringLiteral("openComposerButton"));
    m_openButton->setDefault(true);
    layout->addWidget(m_openButton);

    m_discardButton = new QPushButton(L10n::tr("清空未发送草稿"), this);
    m_discardButton->setObjectName(QStringLiteral("discardDraftButton"));
    layout->addWidget(m_discardButton);

    layout->addWidget(makeDivider(this));

    // Start at login and the preferences: about the app rather than the moment, so next to the
    // way out.
    layout->addWidget(new StartAtLoginToggle(m_model, this));
    m_preferencesButton = new QPushButton(L10n::tr("偏好设置…"), this);
    m_preferencesButton->setObjectName(QStringLiteral("preferencesButton"));
    m_preferencesButton->setFlat(true);
    layout->addWidget(m_preferencesButton);

    m_quitButton = new QPushButton(L10n::tr("退出Tolvane·随笔"), this);
    m_quitButton->setObjectName(QStringLiteral("quitButton"));
    m_quitButton->setFlat(true);
    layout->addWidget(m_quitButton);

    for (QPushButton *button : {m_openButton, m_discardButton, m_preferencesButton, m_quitButton}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
    }

    connect(m_openButton, &QPushButton::clicked, this, [this] {
        if (m_onOpenComposer)
            m_onOpenComposer();
    });
    connect(m_discardButton, &QPushButton::clicked, this, [this] { m_model.clearDraft(); });
    connect(m_preferencesButton, &QPushButton::clicked, this, [this] { m_model.requestPreferences(); });
    connect(m_quitButton, &QPushButton::clicked, this, [this] {
        if (m_onQuit)
            m_onQuit();
        else
            QCoreApplication::quit();
    });

    // Typing changes the draft's line alone; the phone's lines follow PhoneState::phoneChanged.
    for (auto signal : {&ComposerDraft::textChanged, &ComposerDraft::contentChanged})
        connect(m_model.draft(), signal, this, &TrayPanel::refreshDraftSummary);
    // A photo shows up in the summary text only, so the draft's part is enough here.
    connect(m_model.photo(), &PhotoAttachment::photoChanged, this, &TrayPanel::refreshDraftSummary);
    // The queue row can appear or vanish with this, so the full refresh is used, which ends by
    // fitting a popup's height again.
    connect(m_model.delivery(), &Delivery::pendingQueueChanged, this, &TrayPanel::refresh);
    connect(m_model.phoneState(), &PhoneState::phoneChanged, this, &TrayPanel::refresh);

    // Style comes before content: applyStyle() settles the width through fitWidth(), and refresh()
    // cuts the phone's name to that width.
    applyStyle();
    refresh();
}

TrayPanel::~TrayPanel() = default;

QSize TrayPanel::sizeHint() const
{
    // As wide as the card is: its wrapped texts' height is worked out at the width they get.
    const QSize hint = QWidget::sizeHint();
    if (!layout() || !layout()->hasHeightForWidth())
        return hint;
    // fitWidth() has fixed width(), so adjustSize() on a popup changes the height alone.
    return {width(), layout()->totalHeightForWidth(width())};
}

// --- Phone hints: why no phone is found, and how long pairing codes are kept ---------------------

void TrayPanel::buildPhoneHints(QVBoxLayout *layout)
{

    m_hintRow = new QWidget(this);
    m_hintRow->setObjectName(QStringLiteral("discoveryHintRow"));
    auto *hintLayout = new QVBoxLayout(m_hintRow);
    // Indented by the dot and the gap after it, 7 + 6 = 13, so the hint lines up with the phone's
    // text above it.
    hintLayout->setContentsMargins(kDotSide + kRowSpacing, 0, 0, 0);
    hintLayout->setSpacing(4);
    // The command in it is meant to be copied into a terminal.
    m_hintLine = SelectableLabel::make(m_hintRow);
    m_hintLine->setObjectName(QStringLiteral("discoveryHint"));
    m_hintLine->setFont(ViewStyle::font(m_hintLine->font(), kCaption2Pt, QFont::Normal));
    hintLayout->addWidget(m_hintLine);
    m_hintCommand =
        CommandHint::makeField(m_hintRow, QStringLiteral("discoveryHintCommand"), m_hintLine->font());
    hintLayout->addWidget(m_hintCommand);
    m_rescanButton = new QPushButton(L10n::tr("重新扫描"), m_hintRow);
    m_rescanButton->setObjectName(QStringLiteral("rescanButton"));
    m_rescanButton->setFlat(true);
    m_rescanButton->setCursor(Qt::PointingHandCursor);
    m_rescanButton->setAutoDefault(false);
    m_rescanButton->setFont(ViewStyle::font(m_rescanButton->font(), kCaption2Pt, QFont::Normal));
    hintLayout->addWidget(m_rescanButton, 0, Qt::AlignLeft);
    layout->addWidget(m_hintRow);

    m_codeNotice = makeLabel(this, QStringLiteral("pairingCodeKeepingNotice"), kCaption2Pt);
    m_codeNotice->setWordWrap(true);
    layout->addWidget(m_codeNotice);

    connect(m_rescanButton, &QPushButton::clicked, this, [this] { m_model.refreshDiscovery(); });
    // refresh() uses widgets the constructor makes later, such as the queue row and the discard
    // button, so these signals must not fire before construction is done.
    for (auto signal : {&Pairing::discoveryCauseChanged, &Pairing::pairingCodeKeepingChanged})
        connect(m_model.pairing(), signal, this, &TrayPanel::refresh);
}

// Gives the whole explanation, before refreshPhoneHints() takes the command out for its own field.
// Empty while searching.
QString TrayPanel::discoveryHintText() const
{
    const auto &diagnosis = m_model.pairing()->discoveryDiagnosis();
    return shownExplanation(diagnosis, DiscoveryHint::of(diagnosis));
}

// An empty text means there is nothing to warn about, and refreshPhoneHints() then hides the
// notice.
QString TrayPanel::pairingCodeKeepingText() const
{
    if (!m_model.pairing()->keepsPairingCodesOnlyForThisRun())
        return {};
    return L10n::tr("没有可用的系统密钥环（Secret Service），配对码只保存到应用退出为止。");
}

// In a card 250 wide the hint gets 250 - 28 - 7 - 6 = 209 and the notice, which is not indented,
// 250 - 28 = 222. Must run after each change of the card's width, which fitWidth() sees to.
void TrayPanel::fitPhoneHints(int cardWidth)
{
    // Exactly as wide as the card leaves them: a wrapping label's own size hint is wider than the
    // card, and the card's height is worked out at the width of its size hint.
    m_hintLine->setFixedWidth(cardWidth - 2 * kPadding - kDotSide - kRowSpacing);
    m_codeNotice->setFixedWidth(cardWidth - 2 * kPadding);
}

void TrayPanel::fitWidth()
{
    // 250 wide, unless the fonts in use need more for the fixed one-line hint or for the command
    // to run; a phone's name never widens the card, it is cut instead.
    const int hintWidth = m_phoneLine->fontMetrics().horizontalAdvance(PhoneState::noneFoundText());
    // isHidden() reads the field's own flag, so a command is counted even while the panel is off
    // screen, when isVisible() would be false for all of its children.
    const int commandWidth = m_hintCommand->isHidden() ? 0 : m_hintCommand->minimumWidth();
    // A command 260 wide, with a shorter hint, asks for 28 + 7 + 6 + 260 = 301 and widens the
    // card. A hint 200 wide asks for 243 and leaves it at 250.
    const int width = 2 * kPadding + kDotSide + kRowSpacing + std::max(hintWidth + 2, commandWidth);
    setFixedWidth(std::max(kWidth, width));
    fitPhoneHints(this->width());
}

// The explanation and its command are shown apart: the text without the command in the label, the
// command in a field to copy from. With no explanation the command is cleared too.
void TrayPanel::refreshPhoneHints()
{
    const auto &diagnosis = m_model.pairing()->discoveryDiagnosis();
    const DiscoveryHint found = DiscoveryHint::of(diagnosis);
    const QString hint = shownExplanation(diagnosis, found);
    m_hintLine->setText(CommandHint::withoutCommand(hint, found.command));
    CommandHint::setCommand(m_hintCommand, hint.isEmpty() ? QString() : found.command);
    // Has to follow setCommand(), because the command field's visibility and minimum width go into
    // the card's width.
    fitWidth();
    m_hintRow->setVisible(!hint.isEmpty());
    // The button sits inside m_hintRow, so while that row is hidden it stays off screen whatever
    // offersRescan says.
    m_rescanButton->setVisible(found.offersRescan);
    const QString notice = pairingCodeKeepingText();
    m_codeNotice->setText(notice);
    m_codeNotice->setVisible(!notice.isEmpty());
}

// --- end of the phone hints -----------------------------------------------------------------------

QString TrayPanel::statusSummary() const
{
    if (!m_model.draft()->hasAnyContent())
        return L10n::tr("当前无未发送草稿，随时记录此刻的生活感悟。");
    // The count comes from TextLength rather than from the string's size, and is set against the
    // limit for a moment: "草稿进行中：12 / … 字" for a count of 12, with the photo's note added after
    // it.
    const qsizetype count = TextLength::momentLength(m_model.draft()->text());
    QString summary =
        L10n::format("草稿进行中：%d / %d 字", {count, ComposerViewModel::kMaximumMomentLength});
    if (m_model.photo()->image())
        summary += L10n::tr(" · 已附 1 张配图");
    return summary;
}

QString TrayPanel::phoneStatusText() const
{
    return m_model.phoneState()->text();
}

// Empty when nothing waits, which refresh() takes as the sign to hide the whole row, icon
// included.
QString TrayPanel::queueStatusText() const
{
    const qsizetype count = m_model.delivery()->pendingQueue().size();
    if (count == 0)
        return {};
    return L10n::formatCount("待发队列：%d 条（上线自动同步）", nullptr, count, {count});
}

// Must stay the last step of refresh(): the resize at its end has to see every row with its final
// text and visibility. Discarding is offered only while there is content to discard.
void TrayPanel::refreshDraftSummary()
{
    m_summary->setText(statusSummary());
    m_discardButton->setVisible(m_model.draft()->hasAnyContent());
    // As a popup panel the card follows its content's height.
    if (isWindow())
        adjustSize();
}

void TrayPanel::refresh()
{
    // The cast holds because the constructor always stores a StatusDot in m_phoneDot; the class is
    // local to this file.
    static_cast<StatusDot *>(m_phoneDot)->setOnline(m_model.phoneState()->isOnline());

    // One line: a long phone name is cut at the end and shown whole in the tooltip.
    const QString phone = phoneStatusText();
    // What the padding, the dot and the gap leave for the text: 250 - 28 - 7 - 6 = 209 in a card
    // 250 wide. Change it together with fitWidth(), which adds up the same parts.
    const int room = width() - 2 * kPadding - kDotSide - kRowSpacing;
    const QString shown = m_phoneLine->fontMetrics().elidedText(phone, Qt::ElideRight, room);
    m_phoneLine->setText(shown);
    // A name that fits clears the tooltip, so one left from an earlier, longer name does not
    // linger.
    ViewStyle::setPlainToolTip(m_phoneLine, shown == phone ? QString() : phone);

    const QString queue = queueStatusText();
    m_queueLine->setText(queue);
    m_queueRow->setVisible(!queue.isEmpty());
    refreshPhoneHints();
    refreshDraftSummary();
}

// m_quitButton is the last made of the widgets applyStyle() touches, so once it is set the others
// exist too. m_applyingStyle keeps a palette change raised during the styling from starting it
// over.
void TrayPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The first palette change arrives while the children are still being made.
    if (event->type() == QEvent::PaletteChange && m_quitButton && !m_applyingStyle)
        applyStyle();
}

// Safe to repeat, as each call replaces the former icons, colours and style sheets. A new widget
// with a colour of its own has to be added here, or it keeps the old colour after a switch between
// light and dark.
void TrayPanel::applyStyle()
{
    m_applyingStyle = true;
    fitWidth();

    const QPalette pal = palette();
    // Icons made with a fixed colour do not follow the palette, unlike those from the overload
    // without one, so they are made anew here.
    m_titleIcon->setIcon(SymbolIcons::icon(QStringLiteral("document-edit"), ViewStyle::accent(pal)),
                         kSymbolPx);
    m_queueIcon->setIcon(SymbolIcons::icon(QStringLiteral("mail-folder-outbox"), ViewStyle::orange(pal)),
                         kSmallSymbolPx);
    ViewStyle::setColor(m_summary, QPalette::WindowText, ViewStyle::secondary(pal));
    ViewStyle::setColor(m_phoneLine, QPalette::WindowText, ViewStyle::secondary(pal));
    ViewStyle::setColor(m_queueLine, QPalette::WindowText, ViewStyle::secondary(pal));
    ViewStyle::setColor(m_hintLine, QPalette::WindowText, ViewStyle::secondary(pal));
    ViewStyle::setColor(m_codeNotice, QPalette::WindowText, ViewStyle::orange(pal));

    const QColor accent = ViewStyle::accent(pal);
    // The open button is filled with the accent colour, so its text and icon take the palette's
    // colour for text on a highlight.
    const QColor onAccent = pal.color(QPalette::HighlightedText);
    const QColor red = ViewStyle::red(pal);
    m_openButton->setIcon(SymbolIcons::icon(QStringLiteral("tolvane-window"), onAccent));
    m_discardButton->setIcon(SymbolIcons::icon(QStringLiteral("user-trash"), red));

    m_openButton->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 5px 10px; border: none; border-radius: 6px;"
                       " background: %1; color: %2; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(rgba(accent), rgba(onAccent), rgba(accent.lighter(110)), rgba(accent.darker(115))));
    m_discardButton->setStyleSheet(
        QStringLiteral(
            "QPushButton { text-align: left; padding: 4px 10px; border: 1px solid %1; border-radius: 6px;"
            " background: %2; color: %3; }"
            "QPushButton:hover { background: %4; }"
            "QPushButton:pressed { background: %5; }")
            .arg(rgba(ViewStyle::tertiary(pal)), rgba(pal.color(QPalette::Button)), rgba(red),
                 rgba(ViewStyle::red(pal, 0.10)), rgba(ViewStyle::red(pal, 0.18))));
    // One sheet for both flat buttons: secondary text at rest, primary under the pointer, and no
    // background in either state.
    const QString quiet =
        QStringLiteral(
            "QPushButton { text-align: left; padding: 3px 2px; border: none; background: transparent;"
            " color: %1; }"
            "QPushButton:hover { color: %2; }")
            .arg(rgba(ViewStyle::secondary(pal)), rgba(ViewStyle::primary(pal)));
    m_preferencesButton->setStyleSheet(quiet);
    m_quitButton->setStyleSheet(quiet);
    m_applyingStyle = false;
}
