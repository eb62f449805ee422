/*
 * Shows an icon centred in a fixed square, painting from the stored QIcon rather than the pixmap
 * given to the base label.
 */
#include "views/IconLabel.h"

#include <QPainter>

IconLabel::IconLabel(QWidget *parent)
    : QLabel(parent)
{}

void IconLabel::setIcon(const QIcon &icon, int side, int margin)
{
    m_icon = icon;
    m_side = side;
    setFixedSize(side + 2 * margin, side + 2 * margin);
    // Also what assistive technologies read it as: a picture.
    setPixmap(icon.pixmap(QSize(side, side), devicePixelRatioF()));
    update();
}

void IconLabel::paintEvent(QPaintEvent *)
{
    if (m_icon.isNull() || m_side <= 0)
        return;
    QPainter painter(this);
    // Side 16 with margin 4 makes the label 24 wide, so the square starts at 4.
    const QRect square(QPoint((width() - m_side) / 2, (height() - m_side) / 2), QSize(m_side, m_side));
    m_icon.paint(&painter, square, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
