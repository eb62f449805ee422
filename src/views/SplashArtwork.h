#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <future>
#include <thread>

// What the splash card's first frame draws that takes long to make: the application icon drawn
// from its SVG into its rounded frame, the icon's blurred shadow, and the product name set in its
// font (for which the font database has to be filled from fontconfig and the faces for the name's
// scripts found and opened). Made either on the spot or on a thread of its own, started as soon as
// the application object exists, so that the main thread builds the window meanwhile. All of it
// is image and font work, which Qt allows outside the main thread.
struct SplashArtwork
{
    static constexpr qreal kIconSide = 84;
    static constexpr qreal kIconRadius = 20;
    static constexpr qreal kIconShadowBlur = 14;

    // How the title is set: what the card asks for, and what an artwork was made with.
    struct TitleStyle
    {
        QFont font;
        QColor color;
        QString text;
        // As a font's description: a copy made elsewhere compares equal.
        bool operator==(const TitleStyle &other) const
        {
            return font.toString() == other.font.toString() && color == other.color && text == other.text;
        }
    };

    // The icon, kIconSide square at devicePixelRatio, cropped to its rounded frame; null when the
    // artwork does not load.
    QImage icon;
    QImage iconShadow;
    // The title drawn on transparency, as wide as its text and one line high.
    QImage title;
    TitleStyle titleStyle;
    qreal devicePixelRatio = 1;

    static TitleStyle titleStyleFor(const QFont &baseFont, const QPalette &palette);
    static QString titleText();
    static QString iconResourcePath();

    // Made here and now.
    static SplashArtwork make(qreal devicePixelRatio, const TitleStyle &titleStyle);
};

// The artwork made on a thread of its own (which first fills the font database). The text of the
// title comes translated: the thread must not look texts up while this one installs translators.
// The thread is joined on destruction, which must come before the application object's.
class SplashArtworkPreparation
{
public:
    SplashArtworkPreparation(qreal devicePixelRatio, SplashArtwork::TitleStyle titleStyle);
    std::shared_future<SplashArtwork> artwork() const { return m_artwork; }

private:
    std::shared_future<SplashArtwork> m_artwork;
    std::jthread m_thread;
};
