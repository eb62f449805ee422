#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <future>
#include <thread>

// What the splash card's first frame needs that takes long to make: the application icon drawn
// from its SVG into its rounded frame, the icon's blurred shadow, and the title's fonts (the font
// database filled from fontconfig, the face for the title's script found and opened). Made either
// on the spot or on a thread of its own, started as soon as the application object exists, so
// that the main thread builds the window meanwhile. All of it is plain image and font work, which
// Qt allows outside the main thread; the font database is shared and locked by Qt itself.
struct SplashArtwork
{
    static constexpr qreal kIconSide = 84;
    static constexpr qreal kIconRadius = 20;
    static constexpr qreal kIconShadowBlur = 14;

    // The icon, kIconSide square at devicePixelRatio, cropped to its rounded frame; null when the
    // artwork does not load.
    QImage icon;
    QImage iconShadow;
    qreal devicePixelRatio = 1;

    // The title in `base`'s family, as the card draws it.
    static QFont titleFont(const QFont &base);
    static QString title();
    static QString iconResourcePath();

    // Made here and now.
    static SplashArtwork make(qreal devicePixelRatio);
};

// The artwork made on a thread of its own, which first fills the font database and afterwards
// lays `title` out once in `titleFont` (translated before: the thread must not look texts up while
// the main thread installs translators). The artwork is ready once its images are; the thread is
// joined on destruction, which must come before the application object's.
class SplashArtworkPreparation
{
public:
    SplashArtworkPreparation(qreal devicePixelRatio, const QFont &titleFont, const QString &title);
    std::shared_future<SplashArtwork> artwork() const { return m_artwork; }

private:
    std::shared_future<SplashArtwork> m_artwork;
    std::jthread m_thread;
};
