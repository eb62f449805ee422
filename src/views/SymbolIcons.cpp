/*
 * Turns symbol names into icons that are drawn in one colour at whatever size is asked for. A
 * table maps each name to icon names to try in the desktop's theme and to a built-in shape for
 * when none is there. icon() only wraps the entry in an icon engine; the theme lookup, the colour
 * and the rendering wait until a pixmap is needed, so an icon already handed out follows later
 * theme changes. Rendering makes an alpha mask, evens out its strength and fills it with the
 * colour, and the result goes into Qt's pixmap cache. The theme search paths are set up once,
 * before the first lookup.
 */
#include "views/SymbolIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmapCache>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <optional>

namespace SymbolIcons {

namespace {

// Shapes for the symbols that no common theme carries, on a 16 × 16 grid like the symbolic icons.
enum class Drawing { None, TrayFull, XmarkCircle, Sparkles, Window };

struct Entry
{
    QStringList themeNames; // tried in order; the first the theme has wins
    // Used only when the theme has none of the names; None then paints a small dot.
    Drawing drawing = Drawing::None;
};

// Built on the first call and constant from then on, so iterators into it stay valid.
const QHash<QString, Entry> &table()
{
    static const QHash<QString, Entry> entries = [] {
        const auto names = [](std::initializer_list<const char *> list) {
            QStringList result;
            for (const char *name : list)
                result.append(QLatin1String(name));
            return result;
        };
        QHash<QString, Entry> t;
        t.insert(
            QStringLiteral("document-edit"),
            {names({"document-edit-symbolic", "document-edit", "accessories-text-editor"}), Drawing::None});
        // The key is what callers ask for and the list is what the theme is asked for, so the two
        // may differ, as they do here.
        t.insert(QStringLiteral("mail-folder-outbox"),
                 {names({"mail-folder-inbox-symbolic", "mail-folder-inbox"}), Drawing::TrayFull});
        t.insert(QStringLiteral("document-save"),
                 {names({"document-save-symbolic", "document-save"}), Drawing::TrayFull});
        t.insert(QStringLiteral("document-open-recent"),
                 {names({"document-open-recent-symbolic", "document-open-recent"}), Drawing::None});
        t.insert(QStringLiteral("view-pin"), {names({"view-pin-symbolic", "view-pin"}), Drawing::None});
        // The same pictures as view-pin; only the key differs, and with it iconName() and the
        // cache key.
        t.insert(QStringLiteral("tolvane-pinned"), {names({"view-pin-symbolic", "view-pin"}), Drawing::None});
        t.insert(QStringLiteral("user-trash"),
                 {names({"user-trash-symbolic", "edit-delete-symbolic", "user-trash", "edit-delete"}),
                  Drawing::None});
        t.insert(QStringLiteral("dialog-password"),
                 {names({"dialog-password-symbolic", "dialog-password"}), Drawing::None});
        t.insert(QStringLiteral("tolvane-password-set"),
                 {names({"dialog-password-symbolic", "dialog-password"}), Drawing::None});
        t.insert(QStringLiteral("changes-prevent"),
                 {names({"changes-prevent-symbolic", "system-lock-screen-symbolic", "changes-prevent"}),
                  Drawing::None});
        t.insert(QStringLiteral("object-select"),
                 {names({"object-select-symbolic", "emblem-ok-symbolic", "object-select"}), Drawing::None});
        t.insert(QStringLiteral("pan-down"),
                 {names({"pan-down-symbolic", "go-down-symbolic", "go-down"}), Drawing::None});
        t.insert(QStringLiteral("image-x-generic"),
                 {names({"image-x-generic-symbolic", "image-x-generic"}), Drawing::None});
        t.insert(
            QStringLiteral("insert-image"),
            {names({"insert-image-symbolic", "insert-image", "image-x-generic-symbolic"}), Drawing::None});
        // The same names as insert-image in another order: a theme with insert-image and
        // image-x-generic-symbolic but no insert-image-symbolic gives the plain icon there and the
        // symbolic one here.
        t.insert(
            QStringLiteral("tolvane-photo-drop"),
            {names({"insert-image-symbolic", "image-x-generic-symbolic", "insert-image"}), Drawing::None});
        t.insert(QStringLiteral("non-starred"),
                 {names({"non-starred-symbolic", "non-starred"}), Drawing::None});
        t.insert(QStringLiteral("starred"),
                 {names({"starred-symbolic", "starred", "emblem-favorite-symbolic"}), Drawing::None});
        t.insert(QStringLiteral("edit-copy"), {names({"edit-copy-symbolic", "edit-copy"}), Drawing::None});
        t.insert(QStringLiteral("view-refresh"),
                 {names({"view-refresh-symbolic", "view-refresh"}), Drawing::None});
        t.insert(QStringLiteral("mail-send"),
                 {names({"mail-send-symbolic", "document-send-symbolic", "mail-send"}), Drawing::None});
        // A filled circle with a cut-out cross is clearer than any theme's close icon at 16 px.
        t.insert(QStringLiteral("edit-clear"), {{}, Drawing::XmarkCircle});
        t.insert(QStringLiteral("tolvane-polish"), {{}, Drawing::Sparkles});
        t.insert(QStringLiteral("tolvane-window"), {{}, Drawing::Window});
        return t;
    }();
    return entries;
}

// An empty result tells the caller to use the built-in drawing. The answer depends on the current
// theme, so it is asked for anew rather than kept in the engine.
QString resolveThemeName(const Entry &entry)
{
    for (const QString &name : entry.themeNames) {
        if (QIcon::hasThemeIcon(name))
            return name;
    }
    return {};
}

QPainterPath fourPointStar(QPointF centre, qreal radius)
{
    // Concave sides: each edge curves through a point close to the centre.
    const qreal pull = radius * 0.18;
    // The pulled points are control points, which the curve bends towards without reaching. The
    // middle of an edge lies 0.34 of the radius across and up from the centre: 1.97 for a radius
    // of 5.8, where a straight edge would have 2.9.
    QPainterPath path(centre + QPointF(0, -radius));
    path.quadTo(centre + QPointF(pull, -pull), centre + QPointF(radius, 0));
    path.quadTo(centre + QPointF(pull, pull), centre + QPointF(0, radius));
    path.quadTo(centre + QPointF(-pull, pull), centre + QPointF(-radius, 0));
    path.quadTo(centre + QPointF(-pull, -pull), centre + QPointF(0, -radius));
    path.closeSubpath();
    return path;
}

// Paints the shape in opaque black on the 16 × 16 grid; the caller tints it.
void paintDrawing(QPainter &painter, Drawing drawing)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    switch (drawing) {
    case Drawing::None:
        // Stands in for a symbol that has neither a theme icon nor a shape of its own.
        painter.drawEllipse(QPointF(8, 8), 3, 3);
        break;
    case Drawing::TrayFull: {
        // Two sheets resting in an open tray.
        painter.drawRoundedRect(QRectF(3.5, 1.5, 9, 1.6), 0.8, 0.8);
        painter.drawRoundedRect(QRectF(2.5, 4.5, 11, 1.6), 0.8, 0.8);
        QPainterPath tray;
        tray.addRoundedRect(QRectF(1, 7.5, 14, 7.5), 2, 2);
        // The part cut from the tray: it starts above the tray's top edge and dips to y = 10.2
        // between x = 5 and 11, which leaves the lip in the front wall.
        QPainterPath mouth;
        mouth.moveTo(1, 7.5);
        mouth.lineTo(5, 7.5);
        mouth.quadTo(5.3, 10.2, 8, 10.2);
        mouth.quadTo(10.7, 10.2, 11, 7.5);
        mouth.lineTo(15, 7.5);
        mouth.lineTo(15, 6);
        mouth.lineTo(1, 6);
        mouth.closeSubpath();
        painter.drawPath(tray.subtracted(mouth));
        break;
    }
    case Drawing::XmarkCircle: {
        painter.drawEllipse(QPointF(8, 8), 7.5, 7.5);
        // Erases instead of painting, so the cross becomes a hole and the pen's black does not
        // matter. This needs a transparent image of its own to paint on; on a shared surface it
        // would erase what is already there.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        QPen cross(Qt::black, 1.7, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(cross);
        painter.drawLine(QPointF(5.4, 5.4), QPointF(10.6, 10.6));
        painter.drawLine(QPointF(10.6, 5.4), QPointF(5.4, 10.6));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    case Drawing::Sparkles:
        // The centres and radii keep all three stars inside the grid: the big one spans 0.4 to 12
        // across and 3.8 to 15.4 down.
        painter.drawPath(fourPointStar(QPointF(6.2, 9.6), 5.8));
        painter.drawPath(fourPointStar(QPointF(12.6, 3.4), 2.9));
        painter.drawPath(fourPointStar(QPointF(13.2, 12.6), 1.9));
        break;
    case Drawing::Window: {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(1, 2, 14, 12), 2.2, 2.2);
        QPainterPath inside;
        // Leaves a border of 1.5 at the sides and bottom and 3.5 at the top, which reads as a
        // title bar.
        inside.addRoundedRect(QRectF(2.5, 5.5, 11, 7), 1, 1);
        painter.drawPath(frame.subtracted(inside));
        break;
    }
    }
}

// Stretches the alpha so the strongest pixel is opaque: some themes draw outline variants
// (non-starred) half transparent, which would read as disabled next to their filled siblings.
void normaliseAlpha(QImage &image)
{
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs 32-bit ARGB pixels, the format render() gives its mask.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, qAlpha(line[x]));
    }
    // Zero means an empty image, which would divide by zero below; from 250 on the stretch would
    // hardly show.
    if (strongest == 0 || strongest >= 250)
        return;
    const qreal factor = 255.0 / strongest;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // With a strongest alpha of 128 the factor is 1.99: 128 becomes 255 and 64 becomes
            // 128.
            const int a = std::min(255, int(std::lround(qAlpha(line[x]) * factor)));
            // The colour is dropped, as the tint that follows reads only the alpha. Black is also
            // valid premultiplied at every alpha.
            line[x] = qRgba(0, 0, 0, a);
        }
    }
}

// Holds the name, the entry and perhaps a colour, but no pixels. paint() and pixmap() both go
// through scaledPixmap(), so theme, palette and cache are handled in one place.
class SymbolIconEngine : public QIconEngine
{
public:
    SymbolIconEngine(QString symbolName, Entry entry, std::optional<QColor> color)
        : m_symbolName(std::move(symbolName))
        , m_entry(std::move(entry))
        , m_color(color)
    {}

    QIconEngine *clone() const override { return new SymbolIconEngine(*this); }
    QString key() const override { return QStringLiteral("TolvaneSymbolIconEngine"); }
    QString iconName() override { return m_symbolName; }
    // There is always something to draw, if only the dot, even when the theme has no such icon.
    bool isNull() override { return false; }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Symbols are square, so the shorter side decides: 20 × 16 gives 16 × 16.
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = scaledPixmap(rect.size(), mode, state, dpr);
        const QSizeF logical = QSizeF(pm.size()) / pm.devicePixelRatio();
        // Centres the square in a longer rectangle: 16 in a width of 20 starts 2 further right.
        const QPointF topLeft(rect.x() + (rect.width() - logical.width()) / 2.0,
                              rect.y() + (rect.height() - logical.height()) / 2.0);
        painter->drawPixmap(topLeft, pm);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const int side = std::min(size.width(), size.height());
        // The size counts as logical here and the scale turns it into device pixels: 16 at 1.5
        // gives 24. At least 1, because an image without pixels cannot be painted on.
        const int deviceSide = std::max(1, int(std::lround(side * scale)));
        // Without a colour of its own the icon reads the palette at every call and so follows a
        // switch between light and dark.
        QColor color = m_color.value_or(QGuiApplication::palette().color(QPalette::WindowText));
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.35f);

        const QString themeName = resolveThemeName(m_entry);
        // Holds all that the rendering depends on. Fading for the disabled mode has already
        // changed the colour, so both modes get entries of their own. The scale is left out on
        // purpose: 16 at scale 2 and 32 at scale 1 have the same pixels.
        const QString cacheKey = QStringLiteral("tolvane-symbol:%1:%2:%3:%4:%5")
                                     .arg(m_symbolName, themeName, QString::number(color.rgba(), 16))
                                     .arg(deviceSide)
                                     .arg(QIcon::themeName());
        QPixmap cached;
        if (!QPixmapCache::find(cacheKey, &cached)) {
            cached = QPixmap::fromImage(render(themeName, deviceSide, color));
            QPixmapCache::insert(cacheKey, cached);
        }
        // Set after the cache has its entry and on this copy alone, so callers with different
        // scales can share the pixels.
        cached.setDevicePixelRatio(scale);
        return cached;
    }

private:
    QImage render(const QString &themeName, int deviceSide, const QColor &color) const
    {
        QImage mask(deviceSide, deviceSide, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter painter(&mask);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            if (!themeName.isEmpty()) {
                // Asked for in device pixels at ratio 1, because the mask is measured in them. The
                // theme may return a smaller picture, which the target rectangle then stretches to
                // full size.
                const QPixmap themed = QIcon::fromTheme(themeName).pixmap(QSize(deviceSide, deviceSide), 1.0);
                painter.drawPixmap(QRect(0, 0, deviceSide, deviceSide), themed);
            } else {
                // Maps the 16 unit grid to the mask: at 24 pixels one unit is 1.5 pixels.
                painter.scale(deviceSide / 16.0, deviceSide / 16.0);
                paintDrawing(painter, m_entry.drawing);
            }
        }
        // The painter above has to be finished by now, since this writes to the pixels directly.
        normaliseAlpha(mask);
        QPainter tint(&mask);
        // Keeps the mask's alpha, multiplied by the colour's, and replaces its colour, so a theme
        // icon in full colour ends up as a silhouette. An alpha of 128 under a colour with alpha
        // 89 gives about 45.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(mask.rect(), color);
        tint.end();
        return mask;
    }

    QString m_symbolName;
    Entry m_entry;
    std::optional<QColor> m_color;
};

QIcon makeIcon(const QString &symbolName, std::optional<QColor> color)
{
    // Must precede the engine's first theme lookup, which would otherwise miss the added paths and
    // the fallback theme.
    installThemeFallback();
    const auto it = table().constFind(symbolName);
    if (it == table().cend())
        return {};
    return QIcon(new SymbolIconEngine(symbolName, *it, color));
}

} // namespace

QIcon icon(const QString &symbolName)
{
    return makeIcon(symbolName, std::nullopt);
}

QIcon icon(const QString &symbolName, const QColor &color)
{
    return makeIcon(symbolName, color);
}

QString themeIconName(const QString &symbolName)
{
    installThemeFallback();
    const auto it = table().constFind(symbolName);
    // Empty in two cases: the name is not in the table, or the theme lacks it and the built-in
    // shape is drawn.
    return it == table().cend() ? QString() : resolveThemeName(*it);
}

void installThemeFallback()
{
    // A plain flag without a lock, so calls must not come from several threads at once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    QStringList paths = QIcon::themeSearchPaths();
    QStringList wanted = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                   QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    // Goes ahead of the system's icon directories, but all of these come after the paths Qt
    // already has, which keep their precedence.
    wanted.prepend(QDir::homePath() + QStringLiteral("/.icons"));
    for (const QString &dir : std::as_const(wanted)) {
        if (!paths.contains(dir))
            paths.append(dir);
    }
    QIcon::setThemeSearchPaths(paths);
    // Both names are filled in only where they are empty, so a theme chosen by the desktop stays
    // in force.
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace SymbolIcons
