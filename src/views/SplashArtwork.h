#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <future>
#include <optional>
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
        // What a title drawn in this style at `devicePixelRatio` is kept under between starts.
        QString cacheKey(qreal devicePixelRatio) const;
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
    // What the icon and its shadow drawn at `devicePixelRatio` are kept under between starts: it
    // changes with the icon's picture, its frame and shadow, and Qt's version.
    static QString imagesCacheKey(qreal devicePixelRatio);
    static QString titleText();
    static QString iconResourcePath();

    // Made here and now.
    static SplashArtwork make(qreal devicePixelRatio, const TitleStyle &titleStyle);
    // The icon and its shadow alone.
    static SplashArtwork makeImages(qreal devicePixelRatio);
    static QImage drawTitle(const TitleStyle &titleStyle, qreal devicePixelRatio);
};

// Whether work that the first frame does not need starts at once or waits to be allowed (on a
// machine with few cores it would take them from the first frame).
enum class SpareWork { StartsAtOnce, WaitsUntilAllowed };

// The go-ahead for work held back on another thread: given once, on the owner's thread.
class SpareWorkGate
{
public:
    explicit SpareWorkGate(SpareWork spareWork);
    // Waited for on the working thread.
    std::shared_future<void> allowed() const { return m_allowed; }
    void allow();

private:
    std::promise<void> m_allow;
    std::shared_future<void> m_allowed = m_allow.get_future().share();
    bool m_isAllowed = false;
};

// The artwork made on threads of their own: one draws the icon and its shadow (or loads them as an
// earlier start drew them), the other fills the font database and sets the title, whose style
// comes later through setTitle(), once the translators are installed (the thread must not look
// texts up meanwhile). Both threads are joined on destruction, which must come before the
// application object's.
class SplashArtworkPreparation
{
public:
    using TitleDrawn = std::function<void(const QImage &title)>;
    using KeptTitle = std::function<QImage()>;
    // Where the icon and its shadow an earlier start drew are kept: `load` gives them (null images
    // when there are none), `store` keeps freshly drawn ones; both are called on the thread.
    struct KeptImages
    {
        std::function<SplashArtwork()> load;
        std::function<void(const SplashArtwork &images)> store;
    };

    // With SpareWork::WaitsUntilAllowed, filling the font database waits for allowSpareWork()
    // whenever the title is kept (the first frame then needs no font); a title that has to be set
    // fills it at once.
    explicit SplashArtworkPreparation(qreal devicePixelRatio, KeptImages keptImages = {},
                                      SpareWork spareWork = SpareWork::StartsAtOnce);
    ~SplashArtworkPreparation();
    SplashArtworkPreparation(const SplashArtworkPreparation &) = delete;
    SplashArtworkPreparation &operator=(const SplashArtworkPreparation &) = delete;

    // The title's style, and where the title an earlier start drew in it is kept: `kept` is
    // called on the thread and gives that title, or a null image when there is none. A title kept
    // is used as it is, so the first frame waits for no font; the thread sets the title anyway
    // (filling the font caches for the composer that follows) and hands it to `drawn`, also on
    // the thread, when it differs from the kept one (fonts change), or when none was kept.
    void setTitle(const SplashArtwork::TitleStyle &titleStyle, KeptTitle kept = {}, TitleDrawn drawn = {});
    std::shared_future<SplashArtwork> artwork() const { return m_artwork; }
    // Lets the work held back start; also done on destruction.
    void allowSpareWork() { m_spareWork.allow(); }

private:
    struct Title
    {
        SplashArtwork::TitleStyle style;
        KeptTitle kept;
        TitleDrawn drawn;
    };

    // Empty when the title is not wanted after all.
    std::promise<std::optional<Title>> m_title;
    bool m_hasTitle = false;
    SpareWorkGate m_spareWork;
    std::shared_future<SplashArtwork> m_artwork;
    std::jthread m_images;
    std::jthread m_fonts;
};

// Reads the fontconfig configuration and its font caches on a thread of its own, from before the
// application object exists: Qt reads them at its first text, and they are most of what that
// first text costs. With SpareWork::WaitsUntilAllowed the reading waits for allow(). Allowed and
// joined on destruction.
class FontConfigurationLoad
{
public:
    explicit FontConfigurationLoad(SpareWork spareWork = SpareWork::StartsAtOnce);
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad &) = delete;
    FontConfigurationLoad &operator=(const FontConfigurationLoad &) = delete;

    void allow() { m_gate.allow(); }

private:
    SpareWorkGate m_gate;
    std::jthread m_thread;
};
