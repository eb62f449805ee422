/*
 * Places a popup window under its anchor, shapes it as a rounded box with an arrow, and keeps its
 * open state in step with the caller. setPresented(true) runs relayout(), which settles width,
 * then height, then calls place() for position, arrow and mask, before the window is shown. The
 * outline serves both the window mask and the painted frame line, so the two agree. A hide that
 * setPresented() did not start ends in hideEvent(), which reports dismissed().
 */
#include "views/PopoverPanel.h"

#include "views/ViewStyle.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal kCornerRadius = 10;
constexpr qreal kArrowHalfWidth = 9;
// Distance kept from the screen's edges.
constexpr int kScreenMargin = 6;

} // namespace

PopoverPanel::PopoverPanel(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // One pixel on each side for the frame line, and 8 more at the top for the arrow, so the
    // content starts below both.
    setContentsMargins(1, 1 + kArrowHeight, 1, 1);
    setAutoFillBackground(false);
}

void PopoverPanel::setAnchor(QWidget *anchor)
{
    m_anchor = anchor;
}

// The 2 added are the left and right frame pixels: a content width of 260 makes a panel of 262.
void PopoverPanel::setContentWidth(int width)
{
    m_contentWidth = width;
    setFixedWidth(width + 2);
}

void PopoverPanel::setPresented(bool presented)
{
    if (presented == m_presented)
        return;
    m_presented = presented;
    if (presented) {
        relayout();
        show();
    } else if (isVisible()) {
        // hideEvent() runs inside hide(). The flag, like m_presented being false by now, marks
        // this as the caller's own closing, so no dismissed() goes out.
        m_hidingOurselves = true;
        hide();
        m_hidingOurselves = false;
    }
}

void PopoverPanel::relayout()
{
    if (layout()) {
        layout()->activate();
        // The preferred width, or wider where a text that does not wrap (a title, a button in a
        // longer language) needs it; never wider than the screen, where the wrapped texts give.
        int w = std::max(m_contentWidth + 2, layout()->totalMinimumSize().width());
        // With a content width of 260, a title needing 300 widens the panel from 262 to 300. On a
        // screen 1920 wide the limit is 1908, and the limit never falls below the preferred 262.
        if (QScreen *screen = m_anchor ? m_anchor->screen() : this->screen())
            w = std::min(
                w, std::max(m_contentWidth + 2, screen->availableGeometry().width() - 2 * kScreenMargin));
        if (w != width()) {
            setFixedWidth(w);
            layout()->activate();
        }
    }
    // Measured after the width is final, since wrapped texts change their height with it.
    const int h = hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
    resize(width(), std::max(h, minimumSizeHint().height()));
    place();
}

void PopoverPanel::place()
{
    if (!m_anchor)
        return;
    const QPoint anchorBottom = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2, m_anchor->height()));
    QScreen *screen = m_anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    int x = anchorBottom.x() - width() / 2;
    int y = anchorBottom.y();
    if (available.isValid()) {
        // The upper bound is kept from dropping below the lower one, as std::clamp requires. On a
        // screen from 0 to 1919, a panel of 262 under a button centred at 1900 would start at 1769
        // and is moved to 1651.
        x = std::clamp(
            x, available.left() + kScreenMargin,
            std::max(available.left() + kScreenMargin, available.right() - kScreenMargin - width()));
        y = std::min(y, std::max(available.top(), available.bottom() - height()));
    }
    move(x, y);
    const qreal tip = anchorBottom.x() - x;
    // The tip follows the anchor after such a shift but stays 19 pixels from either side, clear of
    // the round corners. In that example it wants 249 and gets 243.
    m_arrowX = std::clamp(tip, kCornerRadius + kArrowHalfWidth, width() - kCornerRadius - kArrowHalfWidth);
    // The mask is cut from m_arrowX, so it has to follow the line above; move() alone would not
    // renew it.
    updateMask();
    update();
}

// The arrow's base dips 1 pixel into the body so that the two shapes overlap and unite into one
// outline without a line between them. An inset of 0 gives the mask, 0.5 centres the 1 pixel frame
// line just inside it.
QPainterPath PopoverPanel::outline(qreal inset) const
{
    const QRectF body = QRectF(rect()).adjusted(inset, kArrowHeight + inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    QPainterPath arrow;
    arrow.moveTo(m_arrowX - kArrowHalfWidth - inset, body.top() + 1);
    arrow.lineTo(m_arrowX, inset);
    arrow.lineTo(m_arrowX + kArrowHalfWidth + inset, body.top() + 1);
    arrow.closeSubpath();
    return path.united(arrow);
}

void PopoverPanel::updateMask()
{
    // A mask rather than a translucent window: it needs no compositor, so the popover keeps its
    // shape on a bare X session too.
    const QPainterPath shape = outline(0);
    setMask(QRegion(shape.toFillPolygon().toPolygon(), Qt::WindingFill));
}

void PopoverPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    QColor fill = pal.color(QPalette::Window);
    // Lifted a little off the window it opens from, as popovers are.
    fill = ViewStyle::isDark(pal) ? fill.lighter(118) : fill.lighter(103);
    painter.fillRect(rect(), fill);
    painter.setPen(QPen(ViewStyle::primary(pal, ViewStyle::isDark(pal) ? 0.22 : 0.16), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline(0.5));
}

void PopoverPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void PopoverPanel::mousePressEvent(QMouseEvent *event)
{
    // A click on the anchor closes the popover and stops there: replayed, it would reopen it.
    if (!rect().contains(event->position().toPoint()) && m_anchor) {
        const QRect anchorRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
        setAttribute(Qt::WA_NoMouseReplay, anchorRect.contains(event->globalPosition().toPoint()));
    }
    // The base class closes a popup on a press outside it, so the replay attribute has to be set
    // before this call.
    QWidget::mousePressEvent(event);
}

void PopoverPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_hidingOurselves || !m_presented)
        return;
    // Cleared before the signal, so a caller that answers with setPresented(false) finds nothing
    // left to do.
    m_presented = false;
    Q_EMIT dismissed();
}

void PopoverPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

// Installs the column as the panel's own layout, so a panel calls it once.
QVBoxLayout *PopoverPanel::makeContentColumn(int padding)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(10);
    return column;
}

QLabel *PopoverPanel::makeTitleLabel(const QString &objectName)
{
    auto *title = new QLabel(this);
    title->setObjectName(objectName);
    title->setTextFormat(Qt::PlainText);
    title->setFont(ViewStyle::font(font(), 13, QFont::Bold));
    return title;
}
