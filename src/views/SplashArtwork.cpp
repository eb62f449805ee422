/*
 * Draws the splash icon, its shadow and the title, and prepares them on background threads.
 * SplashArtworkPreparation runs two: one loads or draws the images, the other waits for the title
 * and those images, then publishes the whole artwork through a shared future. A kept title lets it
 * publish before the fonts are loaded; the loading and a fresh drawing then wait for the
 * SpareWorkGate. FontConfigurationLoad runs fontconfig's start-up behind a gate of its own.
 * Promises and futures carry the results between threads, and a promise can be set only once,
 * which explains the flags and branches around them.
 */
#include "views/SplashArtwork.h"

#include "services/L10n.h"
#include "views/ViewStyle.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSvgRenderer>

#include <fontconfig/fontconfig.h>

namespace {

constexpr qreal kTitlePointSize = 20;
constexpr qreal kTitleOpacity = 0.88;
const QColor kShadowColor(0, 0, 0, 26);

QImage transparentImage(const QSizeF &size, qreal dpr)
{
    // Rounded up so that no part of a pixel is cut off: a width of 101 at ratio 1.5 gives 152
    // pixels.
    QImage image(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// Returns a null image if the picture cannot be read, which the preparation takes as a reason not
// to store the result.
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
    // A picture twice as wide as high is scaled to the frame's height, and the clip then cuts a
    // quarter of its width from both sides.
    const QSizeF filled = art.scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    renderer.render(&painter,
                    QRectF(frame.center() - QPointF(filled.width() / 2, filled.height() / 2), filled));
    return image;
}

} // namespace

QImage SplashArtwork::drawTitle(const TitleStyle &titleStyle, qreal devicePixelRatio)
{
    const QFontMetricsF metrics(titleStyle.font);
    // The text is centred, so the 2 extra units leave one at either side.
    const QSizeF size(std::ceil(metrics.horizontalAdvance(titleStyle.text)) + 2, std::ceil(metrics.height()));
    QImage image = transparentImage(size, devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(titleStyle.font);
    painter.setPen(titleStyle.color);
    painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignHCenter | Qt::AlignTop, titleStyle.text);
    return image;
}

SplashArtwork::TitleStyle SplashArtwork::titleStyleFor(const QFont &baseFont, const QPalette &palette)
{
    return {ViewStyle::font(baseFont, kTitlePointSize, QFont::Bold),
            ViewStyle::primary(palette, kTitleOpacity), titleText()};
}

QString SplashArtwork::TitleStyle::cacheKey(qreal devicePixelRatio) const
{
    // Qt's version too: another Qt may set the same font differently.
    return QStringList{text, font.toString(), color.name(QColor::HexArgb),
                       QString::number(std::max(devicePixelRatio, 1.0)), QString::fromLatin1(qVersion())}
        .join(u'\n');
}

// Built from what shapes the images, so a change in one of these gives another key. The picture
// counts by its content, not its path; if it cannot be opened, the hash is that of no bytes. A new
// constant used in the drawing belongs here too, or images kept under the old key would still
// match.
QString SplashArtwork::imagesCacheKey(qreal devicePixelRatio)
{
    QFile picture(iconResourcePath());
    const QByteArray svg = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
    return QStringList{QString::fromLatin1(QCryptographicHash::hash(svg, QCryptographicHash::Sha256).toHex()),
                       QString::number(kIconSide),
                       QString::number(kIconRadius),
                       QString::number(kIconShadowBlur),
                       kShadowColor.name(QColor::HexArgb),
                       QString::number(std::max(devicePixelRatio, 1.0)),
                       QString::fromLatin1(qVersion())}
        .join(u'\n');
}

QString SplashArtwork::titleText()
{
    return L10n::tr("Tolvane·随笔");
}

QString SplashArtwork::iconResourcePath()
{
    return QStringLiteral(":/SplashIcon.svg");
}

SplashArtwork SplashArtwork::makeImages(qreal devicePixelRatio)
{
    // Ratios below 1 count as 1, as in the cache keys, and the artwork records the raised value.
    const qreal dpr = std::max(devicePixelRatio, 1.0);
    SplashArtwork artwork;
    artwork.devicePixelRatio = dpr;
    artwork.icon = drawIcon(dpr);
    artwork.iconShadow = ViewStyle::roundedRectShadow(QSizeF(kIconSide, kIconSide), kIconRadius,
                                                      kIconShadowBlur, kShadowColor, dpr);
    return artwork;
}

SplashArtwork SplashArtwork::make(qreal devicePixelRatio, const TitleStyle &titleStyle)
{
    SplashArtwork artwork = makeImages(devicePixelRatio);
    artwork.titleStyle = titleStyle;
    artwork.title = drawTitle(titleStyle, artwork.devicePixelRatio);
    return artwork;
}

SpareWorkGate::SpareWorkGate(SpareWork spareWork)
{
    if (spareWork == SpareWork::StartsAtOnce)
        allow();
}

void SpareWorkGate::allow()
{
    // Setting a promise a second time throws, so further calls must stop here.
    if (m_isAllowed)
        return;
    m_isAllowed = true;
    m_allow.set_value();
}

// Both threads start here and the constructor does not wait for them. The second one stays blocked
// until setTitle() or the destructor supplies a title.
SplashArtworkPreparation::SplashArtworkPreparation(qreal devicePixelRatio, KeptImages keptImages,
                                                   SpareWork spareWork)
    : m_spareWork(spareWork)
{
    std::promise<SplashArtwork> images;
    std::shared_future<SplashArtwork> imagesMade = images.get_future().share();
    m_images =
        std::jthread([images = std::move(images), devicePixelRatio, kept = std::move(keptImages)]() mutable {
            const qreal dpr = std::max(devicePixelRatio, 1.0);
            SplashArtwork made = kept.load ? kept.load() : SplashArtwork();
            // With no load function, made is blank and its null images fail this test. Kept images
            // drawn for another ratio fail it too and are drawn anew.
            const bool fits =
                !made.icon.isNull() && !made.iconShadow.isNull() && made.devicePixelRatio == dpr;
            if (!fits) {
                made = SplashArtwork::makeImages(dpr);
                if (kept.store && !made.icon.isNull())
                    kept.store(made);
            }
            // Set after the store, so the thread waiting for the images also waits for them to be
            // stored.
            images.set_value(std::move(made));
        });

    std::shared_future<void> spareWorkAllowed = m_spareWork.allowed();
    std::promise<SplashArtwork> artwork;
    m_artwork = artwork.get_future().share();
    m_fonts = std::jthread([artwork = std::move(artwork), imagesMade, spareWorkAllowed,
                            titleGiven = m_title.get_future()]() mutable {
        std::optional<Title> title = titleGiven.get();
        const QImage drawnBefore = title && title->kept ? title->kept() : QImage();
        SplashArtwork result = imagesMade.get();
        const bool hasDrawnTitle = !drawnBefore.isNull();
        if (hasDrawnTitle) {
            result.titleStyle = title->style;
            result.title = drawnBefore;
            result.title.setDevicePixelRatio(result.devicePixelRatio);
            // Passes a copy, because result's ratio is still needed for the fresh drawing below.
            artwork.set_value(result);
        }
        // The longest part, and the one the main thread would otherwise wait for at its first
        // text; with the title kept, the first frame needs none of it.
        if (hasDrawnTitle)
            spareWorkAllowed.wait();
        // Called for the loading it brings about; the list itself is dropped.
        QFontDatabase::families();
        // No title came before destruction: the images are published without one, so that a holder
        // of the future still gets a value.
        if (!title) {
            artwork.set_value(std::move(result));
            return;
        }
        QImage fresh = SplashArtwork::drawTitle(title->style, result.devicePixelRatio);
        // A kept title is checked against a fresh drawing. If they differ, the new one goes to the
        // callback, while the artwork already published keeps the old.
        const bool isNew = !hasDrawnTitle || fresh != drawnBefore;
        if (isNew && title->drawn)
            title->drawn(fresh);
        if (!hasDrawnTitle) {
            result.titleStyle = title->style;
            result.title = std::move(fresh);
            artwork.set_value(std::move(result));
        }
    });
}

// A jthread joins when it is destroyed, so the title thread must first be let out of both its
// waits: an empty title ends one, allowing the spare work ends the other. Work already begun is
// finished, not cancelled.
SplashArtworkPreparation::~SplashArtworkPreparation()
{
    if (!m_hasTitle)
        m_title.set_value(std::nullopt);
    allowSpareWork();
}

void SplashArtworkPreparation::setTitle(const SplashArtwork::TitleStyle &titleStyle, KeptTitle kept,
                                        TitleDrawn drawn)
{
    // The first title counts; a later call is ignored, since the promise is already used.
    if (m_hasTitle)
        return;
    m_hasTitle = true;
    // The thread sets the title in a font of its own: a QFont shares its state, and its engines are
    // looked up and kept per thread.
    Title title{titleStyle, std::move(kept), std::move(drawn)};
    // Done on the calling thread before the handover. Assigning a new QFont drops the state shared
    // with the caller's, and the text form then restores the same settings.
    title.style.font = QFont();
    title.style.font.fromString(titleStyle.font.toString());
    m_title.set_value(std::move(title));
}

// The thread takes its future from m_gate, so m_gate has to be declared before m_thread: members
// are initialised in the order of declaration.
FontConfigurationLoad::FontConfigurationLoad(SpareWork spareWork)
    : m_gate(spareWork)
    , m_thread([allowed = m_gate.allowed()] {
        allowed.wait();
        FcInit();
    })
{}

// Opens the gate before the thread is joined, which would otherwise wait for ever. If it was still
// closed, FcInit() runs now and the destruction waits for it.
FontConfigurationLoad::~FontConfigurationLoad()
{
    allow();
}
