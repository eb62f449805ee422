/*
 * Draws the launch card and runs it through its one life. The first show starts the entrance
 * animation and the stay timer together; the timer's end starts the leave animation, whose end
 * hides the card and then emits finished(). The animations only ask for repaints: paintEvent()
 * reads their progress and derives every scale, opacity and offset from it. What is drawn comes
 * through artwork(), which takes the prepared future once and otherwise makes the pictures on the
 * spot, again whenever pixel ratio or title style changes.
 */
#include "views/SplashView.h"

#include "views/ViewStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTimer>
#include <QVariantAnimation>

namespace {

constexpr qreal kHaloDiameter = 116;
// Taken from the artwork, so that the frame drawn here has the size and corners the icon was
// cropped to.
constexpr qreal kIconSide = SplashArtwork::kIconSide;
constexpr qreal kIconRadius = SplashArtwork::kIconRadius;
constexpr qreal kIconShadowOffsetY = 6;
constexpr qreal kStackSpacing = 16;
constexpr qreal kTitleDrop = 6;

// Linear and not clamped: t = 0 gives a, t = 1 gives b, and mix(0.92, 1.0, 0.5) is 0.96.
qreal mix(qreal a, qreal b, qreal t)
{
    return a + t * (b - a);
}

} // namespace

SplashView::SplashView(QWidget *parent, std::shared_future<SplashArtwork> prepared)
    : QWidget(parent)
    , m_prepared(std::move(prepared))
{
    // The card lets the window below show through while it fades, so Qt must go on painting what
    // lies under it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(SplashArtwork::titleText());

    m_entrance = new QVariantAnimation(this);
    m_entrance->setDuration(kEntranceMs);
    m_entrance->setEasingCurve(ViewStyle::easeOut());
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this] { update(); });

    m_leave = new QVariantAnimation(this);
    m_leave->setDuration(kLeaveMs);
    m_leave->setEasingCurve(ViewStyle::easeOut());
    m_leave->setStartValue(0.0);
    m_leave->setEndValue(1.0);
    connect(m_leave, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_leave, &QVariantAnimation::finished, this, [this] {
        // Set before the signal, so that a slot on finished() already finds hasFinished() true and
        // the card hidden.
        m_finished = true;
        hide();
        Q_EMIT finished();
    });

    m_stayTimer = new QTimer(this);
    m_stayTimer->setSingleShot(true);
    m_stayTimer->setInterval(kStayMs);
    connect(m_stayTimer, &QTimer::timeout, this, &SplashView::startLeaving);

    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

SplashView::~SplashView() = default;

// Not const: it may wait for the preparation thread or make the artwork itself.
bool SplashView::hasIcon()
{
    return !artwork().icon.isNull();
}

SplashArtwork::TitleStyle SplashView::titleStyle() const
{
    return SplashArtwork::titleStyleFor(font(), palette());
}

// The reference points into m_artwork, and a later call that finds another pixel ratio or style
// overwrites what it refers to. Within one paint both stay the same, so paintCard() and drawIcon()
// share one artwork.
const SplashArtwork &SplashView::artwork()
{
    const qreal dpr = std::max(devicePixelRatioF(), 1.0);
    const SplashArtwork::TitleStyle style = titleStyle();
    // Reads m_artwork without a check, so it may be called only once that holds a value.
    const auto fits = [&] {
        return m_artwork->devicePixelRatio == dpr && m_artwork->titleStyle == style;
    };
    if (m_artwork && fits())
        return *m_artwork;
    if (m_prepared.valid()) {
        // Waits for the thread when it has not finished yet; used once, if made for this screen
        // and this style.
        m_artwork = m_prepared.get();
        // Comes after the copy, because get() refers into the future's shared state. Emptied even
        // when the artwork does not fit, so that later calls go straight to making their own.
        m_prepared = {};
        if (fits())
            return *m_artwork;
    }
    m_artwork = SplashArtwork::make(dpr, style);
    return *m_artwork;
}

qreal SplashView::entranceProgress() const
{
    if (!m_isAnimating)
        return 0.0;
    // Once started, a stopped animation can only have run out, hence 1; before the first show
    // m_isAnimating has already answered 0.
    return m_entrance->state() == QAbstractAnimation::Running ? m_entrance->currentValue().toReal() : 1.0;
}

qreal SplashView::leaveProgress() const
{
    if (!m_leaving)
        return 0.0;
    return m_leave->state() == QAbstractAnimation::Running ? m_leave->currentValue().toReal() : 1.0;
}

void SplashView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    // The flag is never reset, so hiding and showing the card again does not replay the entrance.
    if (m_isAnimating)
        return;
    // The first frame still draws the start state: the animation's first value arrives with the
    // next tick, after this show has been painted.
    m_isAnimating = true;
    m_entrance->start();
    // Runs alongside the entrance: of its 450 ms the entrance takes 400, the card rests for 50,
    // then leaves in 280, about 730 ms in all.
    m_stayTimer->start();
    Q_EMIT isAnimatingChanged(true);
}

void SplashView::startLeaving()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // The composer underneath is usable while the card fades.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_leave->start();
}

bool SplashView::eventFilter(QObject *watched, QEvent *event)
{
    // The raise is queued because ChildAdded arrives while the new child may still be under
    // construction.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            // Widgets added to the window later must not end up above the card.
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void SplashView::drawIcon(QPainter &painter, const QRectF &frame)
{
    const QImage &icon = artwork().icon;
    if (!icon.isNull()) {
        painter.drawImage(frame, icon);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(frame, kIconRadius, kIconRadius);
    painter.fillPath(clip, ViewStyle::accent(palette()));
    painter.setFont(ViewStyle::font(font(), 40, QFont::Bold));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(frame, Qt::AlignCenter, QStringLiteral("T"));
}

void SplashView::paintEvent(QPaintEvent *)
{
    const qreal leave = leaveProgress();
    QPainter painter(this);
    if (leave <= 0.0) {
        paintCard(painter);
        return;
    }
    // Fade the card as one layer: per-shape opacity would let the halo show through the icon.
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels, 600 × 450 for a 400 × 300 card at ratio 1.5. With the ratio set on
    // the image, paintCard() can go on using logical coordinates.
    QImage layer((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        paintCard(layerPainter);
    }
    const QPointF centre = QRectF(rect()).center();
    const qreal scale = mix(1.0, kLeaveScale, leave);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(1.0 - leave);
    // Moves the origin to the centre and back, so the card grows around its middle. Halfway
    // through, the scale is 1.015 and the opacity 0.5.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.drawImage(QPointF(0, 0), layer);
}

void SplashView::paintCard(QPainter &painter)
{
    const qreal e = entranceProgress();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();

    painter.fillRect(rect(), palette().color(QPalette::Window));

    const SplashArtwork &art = artwork();
    const QSizeF titleSize = QSizeF(art.title.size()) / art.devicePixelRatio;
    // Halo, gap and title are centred as one stack. With a title 30 high the stack is 162, so it
    // begins 81 above the centre.
    const qreal stackHeight = kHaloDiameter + kStackSpacing + titleSize.height();
    const qreal top = centre.y() - stackHeight / 2.0;
    const QPointF groupCentre(centre.x(), top + kHaloDiameter / 2.0);

    painter.save();
    const qreal groupScale = mix(0.92, 1.0, e);
    painter.translate(groupCentre);
    painter.scale(groupScale, groupScale);

    // Multiplies with the group's scale: the halo goes from 116 × 0.92 × 0.90, about 96, to 116 ×
    // 1.06, about 123, and so grows more than the icon.
    const qreal haloScale = mix(0.90, 1.06, e);
    const qreal haloRadius = kHaloDiameter / 2.0 * haloScale;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewStyle::accent(palette(), mix(0.05, 0.16, e)));
    painter.drawEllipse(QPointF(0, 0), haloRadius, haloRadius);

    const QImage &shadow = art.iconShadow;
    const QSizeF shadowSize = QSizeF(shadow.size()) / shadow.devicePixelRatio();
    painter.drawImage(QPointF(-shadowSize.width() / 2, kIconShadowOffsetY - shadowSize.height() / 2), shadow);
    drawIcon(painter, QRectF(-kIconSide / 2, -kIconSide / 2, kIconSide, kIconSide));
    painter.restore();

    // On whole device pixels, as text drawn directly would be: the image is not resampled.
    const auto onPixel = [dpr = art.devicePixelRatio](qreal v) {
        // At ratio 2, 10.3 becomes round(20.6) / 2 = 10.5, which is device pixel 21.
        return std::round(v * dpr) / dpr;
    };
    const qreal titleTop = top + kHaloDiameter + kStackSpacing + mix(kTitleDrop, 0.0, e);
    painter.drawImage(QPointF(onPixel((width() - titleSize.width()) / 2), onPixel(titleTop)), art.title);
}
