/*
 * Paints a square button in layers: tile, hover or press shade, symbol, badge and focus ring. The
 * setters store what to draw and ask for a repaint; the icon is built in setSymbol() and only
 * painted afterwards.
 */
#include "views/SymbolButton.h"

#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QFocusEvent>
#include <QPainter>

#include <cmath>

SymbolButton::SymbolButton(QWidget *parent)
    : PlainButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int SymbolButton::symbolPixels(qreal pointSize)
{
    // Text point sizes are laid out at 96 dots per inch; symbols keep the same proportion to it.
    return int(std::lround(pointSize * 4.0 / 3.0));
}

void SymbolButton::setSymbol(const QString &name, qreal pointSize, const QColor &color)
{
    // Repeated calls with the same values neither rebuild the icon nor repaint.
    if (name == m_symbolName && pointSize == m_pointSize && color == m_symbolColor)
        return;
    m_symbolName = name;
    m_pointSize = pointSize;
    m_symbolColor = color;
    m_icon = SymbolIcons::icon(name, color);
    update();
}

void SymbolButton::setSide(int side)
{
    m_side = side;
    // The size policy is fixed, so the layout has to read sizeHint() again for the new side to
    // take effect.
    updateGeometry();
    update();
}

void SymbolButton::setTile(const QColor &color, qreal cornerRadius)
{
    m_tileColor = color;
    m_cornerRadius = cornerRadius;
    update();
}

void SymbolButton::setBadge(bool shown, const QColor &color)
{
    m_showsBadge = shown;
    m_badgeColor = color;
    update();
}

QSize SymbolButton::sizeHint() const
{
    return {m_side, m_side};
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());
    const QRectF square = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    if (m_tileColor.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_tileColor);
        painter.drawRoundedRect(square, m_cornerRadius, m_cornerRadius);
    }
    // Drawn over the tile and under the symbol, so it shades the one without dulling the other.
    if (isEnabled() && (isDown() || isHovered())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewStyle::primary(palette(), isDown() ? 0.12 : 0.06));
        painter.drawRoundedRect(square, m_cornerRadius, m_cornerRadius);
    }

    const int px = symbolPixels(m_pointSize);
    // With the defaults, a 16 pixel symbol in a 26 pixel square, the margin is 5 on each side.
    const QRect iconRect((width() - px) / 2, (height() - px) / 2, px, px);
    m_icon.paint(&painter, iconRect);

    if (m_showsBadge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_badgeColor);
        // A dot 6 across, 2 from the top and right edges: x is 18 in a 26 wide button.
        painter.drawEllipse(QRectF(width() - 2 - 6, 2, 6, 6));
    }
    if (hasKeyboardFocus()) {
        painter.setOpacity(1.0);
        painter.setPen(QPen(ViewStyle::accent(palette()), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_cornerRadius, m_cornerRadius);
    }
}
