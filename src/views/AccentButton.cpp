/*
 * Paints a push button entirely by itself, while QPushButton still supplies the clicks, the focus
 * and the pressed state. The setters store what to show and ask for a new layout and a repaint.
 * sizeHint() and paintEvent() both build on iconSide(), kSpacing and the font, so a change to how
 * the parts are arranged has to be made in both.
 */
#include "views/AccentButton.h"

#include "views/ProgressSpinner.h"
#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kSpacing = 6;

} // namespace

AccentButton::AccentButton(QWidget *parent)
    : QPushButton(parent)
{
    m_spinner = new ProgressSpinner(this);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Return could then
    // press this one.
    setAutoDefault(false);
    // Goes through the setter because the default of m_size alone would not set the matching font.
    setControlSize(ControlSize::Regular);
}

void AccentButton::setControlSize(ControlSize size)
{
    m_size = size;
    setFont(size == ControlSize::Regular ? ViewStyle::font(font(), 13, QFont::Medium)
                                         : ViewStyle::font(font(), 11, QFont::Medium));
    updateGeometry();
    update();
}

void AccentButton::setSymbol(const QString &name)
{
    m_symbolName = name;
    updateGeometry();
    update();
}

void AccentButton::setShowsProgress(bool shows)
{
    // A repeated call with the same value causes no new layout and leaves the spinner as it is.
    if (shows == m_showsProgress)
        return;
    m_showsProgress = shows;
    m_spinner->setSpinning(shows);
    updateGeometry();
    update();
}

// Empty in one case only: progress on a button without a symbol. With a symbol, the spinner takes
// the symbol's place and the text stays.
QString AccentButton::shownText() const
{
    return m_showsProgress && m_symbolName.isEmpty() ? QString() : text();
}

int AccentButton::iconSide() const
{
    return m_size == ControlSize::Regular ? 16 : 13;
}

int AccentButton::controlHeight() const
{
    return m_size == ControlSize::Regular ? 30 : 24;
}

QMargins AccentButton::padding() const
{
    return m_size == ControlSize::Regular ? QMargins(14, 0, 14, 0) : QMargins(10, 0, 10, 0);
}

QSize AccentButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    int width = padding().left() + padding().right();
    if (m_symbolName.isEmpty()) {
        // The spinner stands in for the text without changing the button's width.
        width += std::max(textWidth, iconSide());
    } else {
        // At regular size a text 40 wide gives 28 of padding + 16 + 6 + 40 = 90. Without text the
        // gap goes too, leaving 44.
        width += iconSide() + (text().isEmpty() ? 0 : kSpacing + textWidth);
    }
    // A large font makes the button taller: a font height of 26 gives 34 instead of the regular
    // 30.
    return {width, std::max(controlHeight(), fm.height() + 8)};
}

void AccentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const bool enabled = isEnabled();
    const qreal radius = m_size == ControlSize::Regular ? 7 : 6;
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QColor fill = ViewStyle::accent(pal);
    QColor ink = pal.color(QPalette::Active, QPalette::HighlightedText);
    // Disabled wins over pressed, and pressed over hovered, so one state at a time sets the fill.
    if (!enabled) {
        fill = ViewStyle::primary(pal, 0.10);
        ink = ViewStyle::secondary(pal);
    } else if (isDown()) {
        fill = fill.darker(118);
    } else if (m_hovered) {
        fill = fill.lighter(108);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, radius, radius);
    // The ring runs along the widget's edge, where the outer half of its two pixels is cut off.
    // The dotted line lies 3 pixels in and uses the text's colour, so it stands out from the fill.
    if (hasFocus() && enabled) {
        painter.setPen(QPen(ViewStyle::accent(pal, 0.45), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
        painter.setPen(QPen(ink, 1, Qt::DotLine));
        painter.drawRoundedRect(frame.adjusted(2.5, 2.5, -2.5, -2.5), radius - 2, radius - 2);
    }

    const QFontMetrics fm(font());
    const QString label = shownText();
    const bool hasIcon = m_showsProgress || !m_symbolName.isEmpty();
    const int side = iconSide();
    const int textWidth = label.isEmpty() ? 0 : fm.horizontalAdvance(label);
    const int total = (hasIcon ? side : 0) + (hasIcon && textWidth > 0 ? kSpacing : 0) + textWidth;
    // Centres symbol and text as one group: 16 + 6 + 40 = 62 in a width of 90 starts at 14, which
    // is the regular padding.
    int x = (width() - total) / 2;
    const int centreY = rect().center().y();
    if (hasIcon) {
        const QRect iconRect(x, centreY - side / 2, side, side);
        if (m_showsProgress)
            ProgressSpinner::paint(painter, QRectF(iconRect).adjusted(1, 1, -1, -1), ink);
        else
            SymbolIcons::icon(m_symbolName, ink).paint(&painter, iconRect);
        x += side + kSpacing;
    }
    if (!label.isEmpty()) {
        painter.setPen(ink);
        painter.setFont(font());
        // The spare pixel keeps the last glyph from being cut at the edge of the rectangle.
        painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

void AccentButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // The colours are worked out at each painting, so a repaint is enough to follow either change.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
}

void AccentButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void AccentButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}
