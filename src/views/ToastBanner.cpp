/*
 * Shows a short message as a capsule that slides up over its host while fading in, and leaves the
 * same way. setMessage() picks the direction and animates m_progress from wherever it stands, 0
 * being below the host's bottom edge and 1 the resting place. Each animation step places the
 * widget through reposition() and repaints it with m_progress as its opacity. A resize of the
 * host, seen through an event filter, places it again.
 */
#include "views/ToastBanner.h"

#include "views/ViewAccessibility.h"
#include "views/ViewStyle.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr QMargins kPadding{14, 8, 14, 8};
// The shadow reaches 8 + 3 = 11 below the capsule, so blur and offset together must stay within
// kMargin or the widget's edge cuts it off.
constexpr qreal kShadowBlur = 8;
constexpr qreal kShadowOffsetY = 3;
// Room around the capsule for its shadow.
constexpr int kMargin = 12;
constexpr int kAnimationMs = 200;

} // namespace

ToastBanner::ToastBanner(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    ViewAccessibility::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(ViewStyle::font(font(), 12, QFont::Medium));
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(ViewStyle::easeInOut());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        reposition();
        update();
    });
    // Both directions end here, and m_presented tells them apart: the widget is hidden after an
    // exit alone. An exit stopped part way by a new message does not emit finished.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (!m_presented)
            hide();
    });
    host->installEventFilter(this);
    hide();
}

// No value starts the exit, or does nothing if none is presented. m_message is kept then, so the
// capsule holds its text and size while it slides out.
void ToastBanner::setMessage(const std::optional<QString> &message)
{
    if (message) {
        m_message = *message;
        setAccessibleName(m_message);
        const bool entering = !m_presented;
        m_presented = true;
        reposition();
        // Leaving but still on screen, it does not show again: a screen reader is told all the same.
        if (entering && isVisible()) {
            QAccessibleEvent shown(this, QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        }
        show();
        raise();
        if (entering) {
            m_animation->stop();
            // Starting from the current progress lets a message that arrives during an exit turn
            // the capsule round without a jump.
            m_animation->setStartValue(m_progress);
            m_animation->setEndValue(1.0);
            m_animation->start();
        }
        update();
        return;
    }
    if (!m_presented)
        return;
    m_presented = false;
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(0.0);
    m_animation->start();
}

QSize ToastBanner::sizeHint() const
{
    // A long message wraps rather than losing its end.
    const QFontMetrics fm(font());
    const int maxText = m_host ? std::max(120, m_host->width() - 2 * kMargin - 120) : 600;
    const QRect text =
        fm.boundingRect(QRect(0, 0, maxText, 10000), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    // The extra 1, with the 1 that paintEvent() adds on either side, keeps rounding from wrapping
    // a line that was measured to fit.
    return {text.width() + 1 + kPadding.left() + kPadding.right() + 2 * kMargin,
            std::max(text.height(), fm.height()) + kPadding.top() + kPadding.bottom() + 2 * kMargin};
}

void ToastBanner::reposition()
{
    if (!m_host)
        return;
    const QSize size = sizeHint();
    // The margin is added back so that the capsule, not the widget, sits kBottomLift above the
    // edge. With a host 600 high and a hint 56 high, the top is 600 - 62 - 56 + 12 = 494 and the
    // capsule ends at 494 + 56 - 12 = 538.
    const int restingTop = m_host->height() - kBottomLift - size.height() + kMargin;
    // Comes up from below the window's bottom edge.
    const int hiddenTop = m_host->height();
    const int top = int(hiddenTop + (restingTop - hiddenTop) * m_progress);
    setGeometry((m_host->width() - size.width()) / 2, top, size.width(), size.height());
}

QRectF ToastBanner::capsuleRect() const
{
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

bool ToastBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        reposition();
    return QWidget::eventFilter(watched, event);
}

void ToastBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(m_progress, 0.0, 1.0));
    const QPalette &pal = palette();
    const QRectF capsule = capsuleRect();
    const qreal radius = std::min(capsule.height() / 2, 17.0);

    const qreal dpr = devicePixelRatioF();
    // Kept between frames, since a slide changes neither size nor pixel ratio. The radius needs no
    // check of its own: it follows from the capsule's height.
    if (m_shadow.isNull() || m_shadowSize != capsule.size() || m_shadow.devicePixelRatio() != dpr) {
        m_shadow =
            ViewStyle::roundedRectShadow(capsule.size(), radius, kShadowBlur, QColor(0, 0, 0, 31), dpr);
        m_shadowSize = capsule.size();
    }
    painter.drawImage(capsule.topLeft() - QPointF(kShadowBlur, kShadowBlur - kShadowOffsetY), m_shadow);

    // The blur material of the platform, approximated by the window colour, lifted. Opaque: the
    // toast may lie over text, and text through text reads as neither.
    QColor material = pal.color(QPalette::Window);
    material = ViewStyle::isDark(pal) ? material.lighter(125) : material.lighter(104);
    material.setAlpha(255);
    painter.setPen(QPen(ViewStyle::primary(pal, 0.10), 1));
    painter.setBrush(material);
    painter.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    painter.setPen(ViewStyle::primary(pal));
    painter.setFont(font());
    const QRectF textRect = capsule.marginsRemoved(QMarginsF(kPadding));
    painter.drawText(textRect.adjusted(-1, 0, 1, 0), Qt::AlignCenter | Qt::TextWordWrap, m_message);
}
