/*
 * Draws a rounded chip: an optional symbol or dot, a label, and an optional symbol at the right
 * end. Setters that can change the size also ask for a new layout, the others only for a repaint.
 * sizeFor() and paintEvent() take the same part widths and the same spacing, so a change to the
 * arrangement has to be made in both. When the chip gets less room than sizeHint() asks for, the
 * label alone gives way and is elided.
 */
#include "views/ChipButton.h"

#include "views/SymbolButton.h"
#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The shortest text a squeezed chip keeps before it gives up room.
constexpr int kMinimumTextWidth = 48;

} // namespace

ChipButton::ChipButton(QWidget *parent)
    : PlainButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab only, so a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Maximum lets a layout squeeze the chip down to minimumSizeHint() but not stretch it beyond
    // sizeHint().
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_textColor = ViewStyle::primary(palette());
}

void ChipButton::setLeadingSymbol(const QString &name, qreal pointSize, const QColor &color)
{
    m_leading = Leading::Symbol;
    m_leadingSymbol = name;
    m_leadingPoints = pointSize;
    m_leadingColor = color;
    // The colour goes into the icon here, so a new colour needs another call.
    m_leadingIcon = SymbolIcons::icon(name, color);
    updateGeometry();
    update();
}

void ChipButton::setLeadingDot(qreal diameter, const QColor &color)
{
    m_leading = Leading::Dot;
    // m_leadingIcon may keep an old symbol; paintEvent() reads it only when m_leading is Symbol.
    m_leadingSymbol.clear();
    m_dotDiameter = diameter;
    m_leadingColor = color;
    updateGeometry();
    update();
}

void ChipButton::clearLeading()
{
    m_leading = Leading::None;
    m_leadingSymbol.clear();
    updateGeometry();
    update();
}

void ChipButton::setTrailingSymbol(const QString &name, qreal pointSize, const QColor &color)
{
    m_trailingSymbol = name;
    m_trailingPoints = pointSize;
    m_trailingColor = color;
    m_trailingIcon = SymbolIcons::icon(name, color);
    updateGeometry();
    update();
}

void ChipButton::clearTrailing()
{
    // The empty name is what marks the trailing symbol as absent: trailingWidth() then gives 0,
    // and the sizing and painting skip it.
    m_trailingSymbol.clear();
    m_trailingIcon = {};
    updateGeometry();
    update();
}

void ChipButton::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    // The label is not the button's text(), so assistive tools would find no name without this.
    setAccessibleName(label);
    updateGeometry();
    update();
}

void ChipButton::setTextStyle(const QFont &font, const QColor &color)
{
    setFont(font);
    m_textColor = color;
    updateGeometry();
    update();
}

void ChipButton::setFill(const QColor &color)
{
    m_fill = color;
    update();
}

void ChipButton::setStroke(const QColor &color, qreal width)
{
    m_stroke = color;
    m_strokeWidth = width;
    update();
}

void ChipButton::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ChipButton::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
    update();
}

void ChipButton::setSpacing(int spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

// Differs from disabling, which would fade the chip: it keeps its full colours, but mouse events
// pass through to what lies beneath and Tab skips it.
void ChipButton::setInteractive(bool interactive)
{
    m_interactive = interactive;
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    setFocusPolicy(interactive ? Qt::TabFocus : Qt::NoFocus);
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

int ChipButton::leadingWidth() const
{
    switch (m_leading) {
    case Leading::None:
        return 0;
    case Leading::Symbol:
        return SymbolButton::symbolPixels(m_leadingPoints);
    case Leading::Dot:
        // Rounded up so that a dot of 6.5 gets 7 whole pixels and is not crowded by the label.
        return int(std::ceil(m_dotDiameter));
    }
    return 0;
}

int ChipButton::trailingWidth() const
{
    return m_trailingSymbol.isEmpty() ? 0 : SymbolButton::symbolPixels(m_trailingPoints);
}

int ChipButton::contentHeight() const
{
    const QFontMetrics fm(font());
    int height = m_label.isEmpty() ? 0 : fm.height();
    // Symbols and dots are as high as they are wide, so their widths serve as heights here.
    height = std::max(height, leadingWidth());
    height = std::max(height, trailingWidth());
    return height;
}

// Spacing goes only between parts that are there. Padding of 10 + 10, a symbol of 12, a text of 40
// and a spacing of 5 make 20 + 12 + 40 + 5 = 77; without the text it is 32, with no gap.
QSize ChipButton::sizeFor(int textWidth) const
{
    int width = m_padding.left() + m_padding.right();
    int parts = 0;
    const auto add = [&](int w) {
        if (w <= 0)
            return;
        width += w;
        ++parts;
    };
    add(leadingWidth());
    add(textWidth);
    add(trailingWidth());
    width += std::max(0, parts - 1) * m_spacing;
    return {width, contentHeight() + m_padding.top() + m_padding.bottom()};
}

QSize ChipButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // The extra pixel keeps a label that just fits from being elided.
    return sizeFor(m_label.isEmpty() ? 0 : fm.horizontalAdvance(m_label) + 1);
}

QSize ChipButton::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const int full = m_label.isEmpty() ? 0 : fm.horizontalAdvance(m_label) + 1;
    // A label 30 wide keeps its 30, while one 200 wide may be squeezed to 48.
    return sizeFor(std::min(full, kMinimumTextWidth));
}

qreal ChipButton::radius(const QRectF &frame) const
{
    // A negative radius asks for fully round ends: a frame 23 high gets 11.5.
    return m_cornerRadius < 0 ? frame.height() / 2.0 : m_cornerRadius;
}

void ChipButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);

    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = radius(frame);
    painter.setPen(Qt::NoPen);
    if (m_fill.alpha() > 0) {
        painter.setBrush(m_fill);
        painter.drawRoundedRect(frame, r, r);
    }
    // The tint is laid over the fill rather than replacing it, stronger when pressed than when
    // hovered.
    if (m_interactive && isEnabled() && (isDown() || isHovered())) {
        painter.setBrush(ViewStyle::primary(palette(), isDown() ? 0.10 : 0.05));
        painter.drawRoundedRect(frame, r, r);
    }
    if (m_stroke.alpha() > 0) {
        painter.setPen(QPen(m_stroke, m_strokeWidth));
        painter.setBrush(Qt::NoBrush);
        // Moved inwards by half the pen's width, so the whole line stays within the frame: a
        // stroke of 2 moves in by 1 on each side.
        painter.drawRoundedRect(
            frame.adjusted(m_strokeWidth / 2, m_strokeWidth / 2, -m_strokeWidth / 2, -m_strokeWidth / 2), r,
            r);
    }

    const QRect content = rect().marginsRemoved(m_padding);
    int x = content.left();
    const int centreY = content.center().y();
    const int leading = leadingWidth();
    const int trailing = trailingWidth();
    if (leading > 0) {
        if (m_leading == Leading::Symbol) {
            m_leadingIcon.paint(&painter, QRect(x, centreY - leading / 2, leading, leading));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_leadingColor);
            painter.drawEllipse(
                QRectF(x, content.center().y() + 0.5 - m_dotDiameter / 2, m_dotDiameter, m_dotDiameter));
        }
        x += leading + m_spacing;
    }
    // QRect::right() is the last pixel inside, not the edge: a content 80 wide from 10 gives 89,
    // so 1 is added to reach 90.
    int textRight = content.right() + 1;
    if (trailing > 0)
        textRight -= trailing + m_spacing;
    if (!m_label.isEmpty()) {
        const QFontMetrics fm(font());
        // In a very narrow chip the other parts can use up all the room; the width then stops at 0
        // instead of going negative.
        const int available = std::max(0, textRight - x);
        const QString shown = fm.elidedText(m_label, Qt::ElideRight, available);
        painter.setPen(m_textColor);
        painter.setFont(font());
        painter.drawText(QRect(x, content.top(), available, content.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    // Placed from the right edge, not after the text, so spare room falls between the two.
    if (trailing > 0)
        m_trailingIcon.paint(
            &painter, QRect(content.right() + 1 - trailing, centreY - trailing / 2, trailing, trailing));

    // Drawn last and at full opacity, so the ring lies over everything else. Moving it in by 1
    // keeps both pixels of its line inside the widget.
    if (hasKeyboardFocus()) {
        painter.setOpacity(1.0);
        painter.setPen(QPen(ViewStyle::accent(palette()), 2));
        painter.setBrush(Qt::NoBrush);
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(ring, radius(ring), radius(ring));
    }
}
