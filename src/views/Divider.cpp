/*
 * Draws a one-pixel line across its width, a little stronger on dark palettes than on light ones.
 */
#include "views/Divider.h"

#include "views/ViewStyle.h"

#include <QPainter>

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ViewStyle::primary(palette(), ViewStyle::isDark(palette()) ? 0.16 : 0.11));
}
