/*
 * Shows the sent records as rows under a title with their count, and rebuilds them from scratch
 * instead of editing them. The constructor makes the fixed parts (title, clear button, divider,
 * list) and then calls rebuildRows(), which also runs on the delivery's sentHistoryChanged and on
 * a palette change. Data flows one way: the buttons call the model, and the rows follow when the
 * signal arrives. The model is held by reference, so it has to outlive the popover.
 */
#include "views/SentHistoryPopover.h"

#include "services/DeviceName.h"
#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ComposerFormatters.h"
#include "views/Divider.h"
#include "views/ElidedLabel.h"
#include "views/IconLabel.h"
#include "views/LineClampLabel.h"
#include "views/PopoverRowList.h"
#include "views/SymbolButton.h"
#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 14;
constexpr int kListHeight = 240;

QLabel *symbolLabel(const QString &symbol, const QColor &color, QWidget *parent)
{
    auto *label = new IconLabel(parent);
    label->setIcon(SymbolIcons::icon(symbol, color), SymbolButton::symbolPixels(10));
    return label;
}

} // namespace

SentHistoryPopover::SentHistoryPopover(ComposerViewModel &model, QWidget *parent)
    : PopoverPanel(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("sentHistoryPopover"));
    setContentWidth(kWidth);
    auto *column = makeContentColumn(kPadding);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = makeTitleLabel(QStringLiteral("historyTitle"));
    header->addWidget(m_title);
    header->addStretch(1);
    m_clearButton = new QPushButton(L10n::tr("清空"), this);
    m_clearButton->setObjectName(QStringLiteral("clearHistoryButton"));
    m_clearButton->setFlat(true);
    // Keeps a Return pressed elsewhere in a dialog from counting as a click on the button that
    // clears the history.
    m_clearButton->setAutoDefault(false);
    m_clearButton->setCursor(Qt::PointingHandCursor);
    m_clearButton->setFont(ViewStyle::font(font(), 10, QFont::Normal));
    ViewStyle::setColor(m_clearButton, QPalette::ButtonText, ViewStyle::secondary(palette()));
    header->addWidget(m_clearButton);
    column->addLayout(header);

    column->addWidget(new Divider(this));

    m_list = new PopoverRowList(kListHeight, this);
    m_list->setObjectName(QStringLiteral("historyList"));
    column->addWidget(m_list);

    // Leaves the rows alone: they go when the delivery reports the change through the connection
    // below.
    connect(m_clearButton, &QPushButton::clicked, this, [this] { m_model.clearSentHistory(); });
    connect(m_model.delivery(), &Delivery::sentHistoryChanged, this, &SentHistoryPopover::rebuildRows);
    rebuildRows();
}

QString SentHistoryPopover::titleText() const
{
    return m_title->text();
}

// Relies on the title and the list, so the constructor calls it after making both. Colours and
// fonts are fixed in the row widgets as they are made, which is why a new palette needs new rows.
// An empty history gives a count of 0 and no rows.
void SentHistoryPopover::rebuildRows()
{
    // A local copy, so the loop walks one unchanging list even if the delivery's own changes
    // meanwhile.
    const QList<SentMomentRecord> history = m_model.delivery()->sentHistory();
    m_title->setText(L10n::format("最近已发送（%d）", {history.size()}));
    m_list->clearRows();
    const QPalette &pal = palette();
    const QColor secondary = ViewStyle::secondary(pal);
    const QFont small = ViewStyle::font(font(), 10, QFont::Normal);
    for (const SentMomentRecord &record : history) {
        QWidget *row = m_list->addRow();
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->setSpacing(8);

        auto *text = new QVBoxLayout;
        text->setSpacing(4);
        auto *preview = new LineClampLabel(row);
        preview->setObjectName(QStringLiteral("historyPreview"));
        preview->setFont(ViewStyle::font(font(), 12, QFont::Normal));
        preview->setMaximumLines(2);
        preview->setText(
            ComposerFormatters::bodyPreview(record.body, ComposerFormatters::kHistoryPreviewLimit));
        text->addWidget(preview);

        auto *facts = new QHBoxLayout;
        facts->setSpacing(6);
        // Captures by reference, which holds because it is called only within this pass of the
        // loop, while row and facts exist.
        const auto addText = [&](const QString &value, const QString &name) {
            auto *label = new QLabel(value, row);
            label->setObjectName(name);
            // Without a fixed format QLabel guesses, and a value that looks like markup would be
            // rendered as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setFont(small);
            ViewStyle::setColor(label, QPalette::WindowText, secondary);
            facts->addWidget(label);
        };
        addText(ComposerFormatters::historyTime(record.sentAt), QStringLiteral("historyTime"));
        addText(QStringLiteral("\u00B7"), QString());
        auto *device = new ElidedLabel(row);
        device->setObjectName(QStringLiteral("historyDevice"));
        device->setFont(small);
        device->setFullText(DeviceName::isolated(DeviceName::cleaned(record.deviceName)));
        ViewStyle::setColor(device, QPalette::WindowText, secondary);
        facts->addWidget(device, 0);
        if (record.hasPhoto) {
            QLabel *photo = symbolLabel(QStringLiteral("image-x-generic"), secondary, row);
            photo->setObjectName(QStringLiteral("historyHasPhoto"));
            facts->addWidget(photo);
        }
        if (record.isProfessionalInterest) {
            QLabel *star = symbolLabel(QStringLiteral("starred"), ViewStyle::accent(pal), row);
            star->setObjectName(QStringLiteral("historyProfessionalInterest"));
            facts->addWidget(star);
        }
        // Takes the spare width, so the time, device and marks stay together at the left.
        facts->addStretch(1);
        text->addLayout(facts);
        // The stretch of 1 gives the text the width left over by the copy button, which keeps its
        // own size at the top right.
        layout->addLayout(text, 1);

        auto *copy = new SymbolButton(row);
        copy->setObjectName(QStringLiteral("historyCopyButton"));
        copy->setSide(20);
        copy->setSymbol(QStringLiteral("edit-copy"), 11, secondary);
        copy->setToolTip(L10n::tr("复制正文"));
        // The record is captured by value: the loop's reference ends with this function, while the
        // button can be clicked long after. The copy also stays valid if the history changes.
        connect(copy, &SymbolButton::clicked, this, [this, record] { m_model.copyHistoryBody(record); });
        layout->addWidget(copy, 0, Qt::AlignTop);
    }
    // Comes after the rows are filled, since their height depends on how the previews wrap at this
    // width: 320 less 14 on both sides is 292. The panel is laid out again afterwards, when the
    // list has its new height.
    m_list->fitHeight(kWidth - 2 * kPadding);
    relayout();
}

// Colours set by hand do not follow the palette, so they are worked out again here. The clear
// button is not part of the rebuilt rows and needs its own line.
void SentHistoryPopover::changeEvent(QEvent *event)
{
    PopoverPanel::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    ViewStyle::setColor(m_clearButton, QPalette::ButtonText, ViewStyle::secondary(palette()));
    rebuildRows();
}
