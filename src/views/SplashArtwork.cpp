#include "views/SplashArtwork.h"

#include "services/L10n.h"
#include "views/ViewStyle.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>


namespace {

constexpr qreal kTitlePointSize = 20;
const QColor kShadowColor(0, 0, 0, 26);

QImage drawIcon(qreal dpr)
{
    QSvgRenderer renderer(SplashArtwork::iconResourcePath());
    if (!renderer.isValid())
        return {};
    const qreal side = SplashArtwork::kIconSide;
    QImage image(QSize(qCeil(side * dpr), qCeil(side * dpr)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(0, 0, side, side);
    QPainterPath clip;
    clip.addRoundedRect(frame, SplashArtwork::kIconRadius, SplashArtwork::kIconRadius);
    painter.setClipPath(clip);
    // Fill the frame, cropping rather than letterboxing a non-square picture.
    const QSizeF art = renderer.defaultSize().isEmpty() ? frame.size() : QSizeF(renderer.defaultSize());
    const QSizeF filled = art.scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    renderer.render(&painter, QRectF(frame.center() - QPointF(filled.width() / 2, filled.height() / 2), filled));
    return image;
}

// Lays the title out and draws it once, off screen: fontconfig's matches and fallbacks for its
// script are then made, and the faces are in the page cache.
void warmTitleFont(const QFont &font, const QString &title)
{
    QImage scratch(QSize(400, 60), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.drawText(QRectF(scratch.rect()), Qt::AlignCenter, title);
}

} // namespace

QFont SplashArtwork::titleFont(const QFont &base)
{
    return ViewStyle::font(base, kTitlePointSize, QFont::Bold);
}

QString SplashArtwork::title()
{
    return L10n::tr("Tolvane·随笔");
}

QString SplashArtwork::iconResourcePath()
{
    return QStringLiteral(":/SplashIcon.svg");
}

SplashArtwork SplashArtwork::make(qreal devicePixelRatio)
{
    const qreal dpr = std::max(devicePixelRatio, 1.0);
    SplashArtwork artwork;
    artwork.devicePixelRatio = dpr;
    artwork.icon = drawIcon(dpr);
    artwork.iconShadow =
        ViewStyle::roundedRectShadow(QSizeF(kIconSide, kIconSide), kIconRadius, kIconShadowBlur, kShadowColor, dpr);
    return artwork;
}

SplashArtworkPreparation::SplashArtworkPreparation(qreal devicePixelRatio, const QFont &titleFont,
                                                   const QString &title)
{
    std::promise<SplashArtwork> promise;
    m_artwork = promise.get_future().share();
    m_thread = std::jthread([promise = std::move(promise), devicePixelRatio, titleFont, title]() mutable {
        QFontDatabase::families();
        promise.set_value(SplashArtwork::make(devicePixelRatio));
        warmTitleFont(titleFont, title);
    });
}
