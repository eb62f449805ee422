/*
 * Draws and runs a two-segment switch between the user's text and the model's rewrite. Nothing
 * about the choice is decided here: a click calls selectMode() on the view model, and the draft's
 * and the polishing object's change signals lead back to refresh(). That method reads the model
 * afresh and hands both segments their label, ink, spinner and selected state through setLook().
 * The segments then paint from those stored values, and the public query methods read the same
 * values back.
 */
#include "views/PolishModeSwitcher.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/PlainButton.h"
#include "views/ProgressSpinner.h"
#include "views/SymbolButton.h"
#include "views/SymbolIcons.h"
#include "views/ViewAccessibility.h"
#include "views/ViewStyle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

namespace {

// The two radii belong together: the row's margin is 2, so a tile corner of 8 and a segment corner
// of 6 run parallel.
constexpr QMargins kLabelPadding{10, 5, 10, 5};
constexpr qreal kSegmentRadius = 6;
constexpr qreal kTileRadius = 8;
constexpr int kIconSpacing = 4;

// One half of the switch. It holds no opinion on which half is chosen; setLook() tells it, and
// painting, measuring and the getters work from what was last set.
class Segment : public PlainButton
{
public:
    explicit Segment(QWidget *parent)
        : PlainButton(parent)
        , m_spinner(new ProgressSpinner(this))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // One of two choices, the chosen one checked: read so by screen readers. The check
        // follows the view model (PlainButton leaves it alone on a click).
        setCheckable(true);
        // Qt will not uncheck the checked button of an auto-exclusive pair directly; it goes off
        // when its sibling is checked. Going from original to polished, setChecked(false) on the
        // first has no effect until setChecked(true) on the second clears it, so refresh() has to
        // update both segments.
        setAutoExclusive(true);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The one place that changes what the segment shows. Label and spinner alter the wanted width,
    // hence updateGeometry() as well as update().
    void setLook(const QString &label, const QString &symbol, bool spinning, bool selected, const QColor &ink)
    {
        m_label = label;
        m_symbol = symbol;
        m_selected = selected;
        setChecked(selected);
        m_ink = ink;
        m_spinner->setSpinning(spinning);
        // Derived from the parent's font, because the segment's own font already carries the size
        // and weight of the previous call.
        setFont(ViewStyle::font(parentWidget()->font(), 12, selected ? QFont::DemiBold : QFont::Normal));
        setAccessibleName(label);
        updateGeometry();
        update();
    }

    QString label() const { return m_label; }
    QColor ink() const { return m_ink; }
    bool isSelected() const { return m_selected; }
    bool isSpinning() const { return m_spinner->isSpinning(); }

    // A label 40 pixels wide without an icon asks for 40 + 1 + 10 + 10 = 61 pixels; an icon adds
    // its side and 4 more. The extra pixel matches the one paintEvent() gives the text rectangle.
    QSize sizeHint() const override
    {
        // Measured in the semibold face so the segment keeps its width when chosen.
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        const QFontMetrics fm(bold);
        int width = fm.horizontalAdvance(m_label) + 1;
        if (hasIcon())
            width += iconSide() + kIconSpacing;
        return {width + kLabelPadding.left() + kLabelPadding.right(),
                fm.height() + kLabelPadding.top() + kLabelPadding.bottom()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        // The bottom pixel row stays outside the frame, which leaves the shadow of the raised
        // segment somewhere to show: a segment 26 high has a frame of 25.
        const QRectF frame = QRectF(rect()).adjusted(0, 0, 0, -1);
        if (m_selected) {
            const qreal dpr = devicePixelRatioF();
            // The shadow image is kept between paints and made again when the frame's size or the
            // screen's pixel ratio changes, as when the window moves to another display.
            if (m_shadow.isNull() || m_shadowSize != frame.size() || m_shadow.devicePixelRatio() != dpr) {
                m_shadow =
                    ViewStyle::roundedRectShadow(frame.size(), kSegmentRadius, 1, QColor(0, 0, 0, 20), dpr);
                m_shadowSize = frame.size();
            }
            painter.drawImage(frame.topLeft() + QPointF(-1, 0), m_shadow);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ViewStyle::controlBackground(pal));
            painter.drawRoundedRect(frame, kSegmentRadius, kSegmentRadius);
        } else if (isEnabled() && (isDown() || isHovered())) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ViewStyle::primary(pal, isDown() ? 0.08 : 0.04));
            painter.drawRoundedRect(frame, kSegmentRadius, kSegmentRadius);
        }
        // Drawn over either background. The 2 pixel pen is centred on a path 1 pixel inside the
        // frame, so the ring's outer edge meets the frame's edge without being cut off.
        if (hasKeyboardFocus()) {
            painter.setPen(QPen(ViewStyle::accent(pal), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), kSegmentRadius - 1, kSegmentRadius - 1);
        }

        const QFontMetrics fm(font());
        const int textWidth = fm.horizontalAdvance(m_label);
        const int side = iconSide();
        // Icon and text are centred as one group. With a width of 100, a text of 50 and an icon of
        // 14, the group is 14 + 4 + 50 = 68 wide, so the icon starts at 16 and the text at 34.
        const int total = (hasIcon() ? side + kIconSpacing : 0) + textWidth;
        int x = (width() - total) / 2;
        const int centreY = int(frame.center().y());
        // The spinner takes the symbol's slot, and wins if both are set. hasIcon() counts either
        // one, so the width is the same with a spinner as with a symbol.
        if (m_spinner->isSpinning()) {
            ProgressSpinner::paint(painter, QRectF(x, centreY - side / 2.0, side, side), m_ink);
            x += side + kIconSpacing;
        } else if (!m_symbol.isEmpty()) {
            SymbolIcons::icon(m_symbol, m_ink).paint(&painter, QRect(x, centreY - side / 2, side, side));
            x += side + kIconSpacing;
        }
        painter.setPen(m_ink);
        painter.setFont(font());
        painter.drawText(QRect(x, 0, textWidth + 1, int(frame.height())), Qt::AlignLeft | Qt::AlignVCenter,
                         m_label);
    }

private:
    bool hasIcon() const { return !m_symbol.isEmpty() || m_spinner->isSpinning(); }
    static int iconSide() { return SymbolButton::symbolPixels(11); }

    QString m_label;
    QString m_symbol;
    bool m_selected = false;
    QColor m_ink;
    ProgressSpinner *m_spinner = nullptr;
    QImage m_shadow;
    QSizeF m_shadowSize;
};

// Valid for the two buttons the constructor makes, both of them Segments. The header knows them as
// QAbstractButton because Segment is local to this source.
Segment *asSegment(QAbstractButton *button)
{
    return static_cast<Segment *>(button);
}

} // namespace

PolishModeSwitcher::PolishModeSwitcher(ComposerViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    ViewAccessibility::install();
    setAccessibleName(L10n::tr("显示的版本"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    m_original = new Segment(this);
    m_original->setObjectName(QStringLiteral("originalSegment"));
    m_polished = new Segment(this);
    m_polished->setObjectName(QStringLiteral("polishedSegment"));
    row->addWidget(m_original);
    row->addWidget(m_polished);

    // A click asks for the mode and changes nothing on screen by itself; the segments follow once
    // the draft reports selectedModeChanged.
    connect(m_original, &QAbstractButton::clicked, this,
            [this] { m_model.selectMode(PolishMode::Original); });
    connect(m_polished, &QAbstractButton::clicked, this,
            [this] { m_model.selectMode(PolishMode::Polished); });
    // What refresh() reads from the model has its signal here: mode, running state, original text,
    // and the configuration behind the tooltip's summary. A new input to refresh() needs a
    // connection too, or the switch goes stale.
    connect(m_model.draft(), &ComposerDraft::selectedModeChanged, this, &PolishModeSwitcher::refresh);
    connect(m_model.polishing(), &Polishing::isPolishingChanged, this, &PolishModeSwitcher::refresh);
    connect(m_model.draft(), &ComposerDraft::originalTextChanged, this, &PolishModeSwitcher::refresh);
    connect(m_model.polishing(), &Polishing::syncedPolishConfigChanged, this, &PolishModeSwitcher::refresh);
    refresh();
}

QAbstractButton *PolishModeSwitcher::segment(PolishMode mode) const
{
    return mode == PolishMode::Original ? m_original : m_polished;
}

// This and the next three getters report what the last refresh() stored in the segment, not the
// model's state at the time of the call.
QString PolishModeSwitcher::segmentText(PolishMode mode) const
{
    return asSegment(segment(mode))->label();
}

QColor PolishModeSwitcher::segmentTextColor(PolishMode mode) const
{
    return asSegment(segment(mode))->ink();
}

bool PolishModeSwitcher::isSegmentSelected(PolishMode mode) const
{
    return asSegment(segment(mode))->isSelected();
}

bool PolishModeSwitcher::segmentShowsProgress(PolishMode mode) const
{
    return asSegment(segment(mode))->isSpinning();
}

// Rebuilds the whole look from the model, so it can run after any change and in any order of
// signals.
void PolishModeSwitcher::refresh()
{
    const QPalette &pal = palette();
    const bool polishing = m_model.polishing()->isPolishing();
    // Text of nothing but spaces or line breaks counts as empty, so there is nothing to polish.
    const bool noOriginal = m_model.draft()->originalText().trimmed().isEmpty();
    const bool originalSelected = m_model.draft()->selectedMode() == PolishMode::Original;
    const bool polishedSelected = m_model.draft()->selectedMode() == PolishMode::Polished;

    asSegment(m_original)
        ->setLook(L10n::tr("原文"), QString(), false, originalSelected,
                  originalSelected ? ViewStyle::primary(pal) : ViewStyle::secondary(pal));
    // Stays live while a rewrite runs: choosing the original withdraws it.
    m_original->setEnabled(true);

    // Accent when chosen, the usual secondary ink when it could be chosen, and a fainter one when
    // there is no text to rewrite.
    QColor polishedInk = ViewStyle::accent(pal);
    if (!polishedSelected)
        polishedInk = noOriginal ? ViewStyle::secondary(pal, 0.45) : ViewStyle::secondary(pal);
    asSegment(m_polished)
        ->setLook(polishing ? L10n::tr("润色中") : L10n::tr("AI 润色"),
                  polishing ? QString() : QStringLiteral("tolvane-polish"), polishing, polishedSelected,
                  polishedInk);
    const bool polishedLive = !polishing && !noOriginal;
    // Only the keyboard puts the focus here (a click does not): while the rewrite runs it stays in
    // the switch, on the choice that withdraws it, instead of falling to the next control.
    if (!polishedLive && m_polished->hasFocus())
        m_original->setFocus(Qt::TabFocusReason);
    // Disabling comes after the focus was moved: Qt takes the focus away from a widget being
    // disabled, and the hasFocus() test would then fail. Passing the tab reason makes PlainButton
    // draw the keyboard ring on the original segment.
    m_polished->setEnabled(polishedLive);
    // Said in words: a bare "· Moderate · Default" does not tell that the phone chose them.
    m_polished->setToolTip(L10n::trShortcuts("使用端侧大模型润色并切换对比（⌘⇧P）") + QLatin1Char('\n') +
                           m_model.polishing()->polishSettingsSummary());
    updateGeometry();
}

void PolishModeSwitcher::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewStyle::primary(palette(), 0.06));
    painter.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
}

// The segments keep finished colours rather than palette roles, so a change between light and dark
// has to compute them again; a plain repaint would show the old inks.
void PolishModeSwitcher::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
