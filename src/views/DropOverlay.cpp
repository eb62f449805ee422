/*
 * Fades a translucent hint in and out over a host widget. setPresented() records the target and
 * starts m_fade, whose values set m_opacity and trigger repaints; the widget is hidden once a
 * fade-out has ended. An event filter on the host keeps both the same size, so the host must not
 * be null.
 */
#include "views/DropOverlay.h"

#include "services/L10n.h"
#include "views/SymbolButton.h"
#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kFadeMs = 150;
constexpr qreal kInset = 12;
constexpr qreal kRadius = 12;
constexpr int kCardPadding = 20;
constexpr int kCardSpacing = 8;

} // namespace

DropOverlay::DropOverlay(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(ViewStyle::font(font(), 14, QFont::Medium));
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(ViewStyle::easeInOut());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // A finished fade-in arrives here too, so the target decides whether to hide.
        if (!m_presented)
            hide();
    });
    host->installEventFilter(this);
    setGeometry(host->rect());
    hide();
}

QString DropOverlay::message() const
{
    return L10n::tr("松开以添加配图（最多 1 张）");
}

void DropOverlay::setPresented(bool presented)
{
    if (presented == m_presented)
        return;
    m_presented = presented;
    if (presented) {
        setGeometry(m_host->rect());
        show();
        // Siblings created after the overlay would otherwise cover it.
        raise();
    }
    m_fade->stop();
    // Starting from the current opacity avoids a jump when the direction changes midway: dismissed
    // at 0.4, it fades from 0.4 to 0.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(presented ? 1.0 : 0.0);
    m_fade->start();
}

bool DropOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}

void DropOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QPalette &pal = palette();
    const QColor accent = ViewStyle::accent(pal);

    painter.fillRect(rect(), ViewStyle::accent(pal, 0.08));

    // Stroked inside its edge: the 2-wide line lies within the inset rectangle.
    QPen dashed(accent, 2);
    dashed.setDashPattern({4.0, 3.0}); // 8 on, 6 off, in units of the line width
    dashed.setCapStyle(Qt::FlatCap);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    // The pen reaches 1 to each side of its path, so a path inset by 13 paints from 12 to 14, and
    // a path radius of 11 gives the outer edge a radius of 12.
    painter.drawRoundedRect(QRectF(rect()).adjusted(kInset + 1, kInset + 1, -kInset - 1, -kInset - 1),
                            kRadius - 1, kRadius - 1);

    const QString text = message();
    const QFontMetrics fm(font());
    const int iconSide = SymbolButton::symbolPixels(32);
    const int textWidth = fm.horizontalAdvance(text);
    // The wider of icon and text sets the width. With an icon side of 40, text 200 wide and a line
    // height of 20, the card is 240 by 108.
    const QSize card(std::max(iconSide, textWidth) + 2 * kCardPadding,
                     iconSide + kCardSpacing + fm.height() + 2 * kCardPadding);
    const QRectF cardRect(QPointF((width() - card.width()) / 2.0, (height() - card.height()) / 2.0), card);
    QColor material = pal.color(QPalette::Window);
    material.setAlphaF(0.82f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material);
    painter.drawRoundedRect(cardRect, kRadius, kRadius);

    const QRect iconRect(int(cardRect.center().x()) - iconSide / 2, int(cardRect.top()) + kCardPadding,
                         iconSide, iconSide);
    SymbolIcons::icon(QStringLiteral("tolvane-photo-drop"), accent).paint(&painter, iconRect);
    painter.setPen(accent);
    painter.setFont(font());
    // QRect::bottom() is the last row inside the icon, hence the 1 added before the spacing.
    painter.drawText(
        QRectF(cardRect.left(), iconRect.bottom() + 1 + kCardSpacing, cardRect.width(), fm.height()),
        Qt::AlignCenter, text);
}
