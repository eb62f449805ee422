#include "views/SplashArtwork.h"

#include "services/L10n.h"
#include "views/ViewStyle.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSvgRenderer>

namespace {

constexpr qreal kTitlePointSize = 20;
constexpr qreal kTitleOpacity = 0.88;
const QColor kShadowColor(0, 0, 0, 26);

QImage transparentImage(const QSizeF &size, qreal dpr)
{
    QImage image(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

QImage drawIcon(qreal dpr)
{
    QSvgRenderer renderer(SplashArtwork::iconResourcePath());
    if (!renderer.isValid())
        return {};
    const QRectF frame(0, 0, SplashArtwork::kIconSide, SplashArtwork::kIconSide);
    QImage image = transparentImage(frame.size(), dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(frame, SplashArtwork::kIconRadius, SplashArtwork::kIconRadius);
    painter.setClipPath(clip);
    // Fill the frame, cropping rather than letterboxing a non-square picture.
    const QSizeF art = renderer.defaultSize().isEmpty() ? frame.size() : QSizeF(renderer.defaultSize());
    const QSizeF filled = art.scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    renderer.render(&painter, QRectF(frame.center() - QPointF(filled.width() / 2, filled.height() / 2), filled));
    return image;
}

QImage drawTitle(const SplashArtwork::TitleStyle &style, qreal dpr)
{
    const QFontMetricsF metrics(style.font);
    const QSizeF size(std::ceil(metrics.horizontalAdvance(style.text)) + 2, std::ceil(metrics.height()));
    QImage image = transparentImage(size, dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(style.font);
    painter.setPen(style.color);
    painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignHCenter | Qt::AlignTop, style.text);
    return image;
}

} // namespace

SplashArtwork::TitleStyle SplashArtwork::titleStyleFor(const QFont &baseFont, const QPalette &palette)
{
    return {ViewStyle::font(baseFont, kTitlePointSize, QFont::Bold), ViewStyle::primary(palette, kTitleOpacity),
            titleText()};
}

QString SplashArtwork::titleText()
{
    return L10n::tr("Tolvane·随笔");
}

QString SplashArtwork::iconResourcePath()
{
    return QStringLiteral(":/SplashIcon.svg");
}

SplashArtwork SplashArtwork::make(qreal devicePixelRatio, const TitleStyle &titleStyle)
{
    const qreal dpr = std::max(devicePixelRatio, 1.0);
    SplashArtwork artwork;
    artwork.devicePixelRatio = dpr;
    artwork.titleStyle = titleStyle;
    artwork.icon = drawIcon(dpr);
    artwork.iconShadow =
        ViewStyle::roundedRectShadow(QSizeF(kIconSide, kIconSide), kIconRadius, kIconShadowBlur, kShadowColor, dpr);
    artwork.title = drawTitle(titleStyle, dpr);
    return artwork;
}

SplashArtworkPreparation::SplashArtworkPreparation(qreal devicePixelRatio, SplashArtwork::TitleStyle titleStyle)
{
    std::promise<SplashArtwork> promise;
    m_artwork = promise.get_future().share();
    // The thread sets the title in a font of its own: a QFont shares its state, and its engines are
    // looked up and kept per thread.
    const QString fontDescription = titleStyle.font.toString();
    titleStyle.font = QFont();
    m_thread = std::jthread([promise = std::move(promise), devicePixelRatio, titleStyle = std::move(titleStyle),
                             fontDescription]() mutable {
        // The longest part, and the one the main thread would otherwise wait for at its first text.
        QFontDatabase::families();
        titleStyle.font.fromString(fontDescription);
        promise.set_value(SplashArtwork::make(devicePixelRatio, titleStyle));
    });
}
