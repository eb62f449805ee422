/*
 * Supplies colours, palettes, easing curves, fonts, shadow images and tooltips to widgets, keeping
 * no state between calls. The colour functions take a role from the given palette, or choose
 * between two fixed shades by isDark, and fade the result through withOpacity. The two built-in
 * palettes are colour lists expanded by paletteOf, and paletteFor uses them only when the
 * desktop's scheme differs from the wanted one. roundedRectShadow is the costly path: it draws a
 * mask, blurs it on the CPU and tints it.
 */
#include "views/ViewStyle.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ViewStyle {

namespace {

// Scales the alpha the colour already has instead of replacing it: an alpha of 0.5 with opacity
// 0.26 gives 0.13. The clamp keeps an opacity above 1 within range.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

// One pass of a running-sum box blur over one row or column of alpha values.
void boxBlurLine(uchar *data, int count, qsizetype stride, int radius, std::vector<int> &scratch)
{
    // The line is overwritten in place while the sum still has to subtract original values, so it
    // works from a copy. The caller's buffer is reused to avoid an allocation per line.
    scratch.assign(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        scratch[std::size_t(i)] = data[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    // Starts with the window centred one place before the first pixel, so the loop below can add
    // one value and drop one from the start. Pixels outside the line count as 0 but the divisor
    // stays the full window. With radius 1, the values 30, 60, 90 start at sum 30 and become 30,
    // 60, 50.
    for (int i = -radius - 1; i < radius; ++i)
        sum += (i >= 0 && i < count) ? scratch[std::size_t(i)] : 0;
    for (int i = 0; i < count; ++i) {
        const int incoming = i + radius;
        const int outgoing = i - radius - 1;
        sum += incoming < count ? scratch[std::size_t(incoming)] : 0;
        sum -= outgoing >= 0 ? scratch[std::size_t(outgoing)] : 0;
        data[i * stride] = uchar(sum / window);
    }
}

// Three box passes in each direction come close to a Gaussian of the given deviation.
void gaussianBlurAlpha(QImage &alpha, qreal sigma)
{
    // Sigma 12 gives 11.51, rounded to radius 12 and a window of 25 pixels. The minimum of 1 means
    // even a tiny sigma blurs a little.
    const int radius = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 1.0 / 3.0) - 0.5)));
    std::vector<int> scratch;
    // Image rows may be padded, so a column is walked by bytes per line, not by width. The image
    // must hold one byte per pixel.
    const qsizetype stride = alpha.bytesPerLine();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < alpha.height(); ++y)
            boxBlurLine(alpha.scanLine(y), alpha.width(), 1, radius, scratch);
        for (int x = 0; x < alpha.width(); ++x)
            boxBlurLine(alpha.bits() + x, alpha.height(), stride, radius, scratch);
    }
}

} // namespace

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

namespace {

// Filled by position in lightPalette and darkPalette, so a field added, removed or moved here
// needs the same change in both lists.
struct SchemeColors
{
    QColor window, text, base, alternateBase, button, highlight, placeholder, disabledText, link;
    QColor light, midlight, mid, dark, shadow, toolTipBase;
};

QPalette paletteOf(const SchemeColors &c)
{
    // This constructor derives a full palette from the two colours, which covers roles not set
    // below.
    QPalette pal(c.button, c.window);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, c.window);
        pal.setColor(group, QPalette::WindowText, c.text);
        pal.setColor(group, QPalette::Base, c.base);
        pal.setColor(group, QPalette::AlternateBase, c.alternateBase);
        pal.setColor(group, QPalette::Text, c.text);
        pal.setColor(group, QPalette::Button, c.button);
        pal.setColor(group, QPalette::ButtonText, c.text);
        pal.setColor(group, QPalette::BrightText, Qt::white);
        pal.setColor(group, QPalette::Highlight, c.highlight);
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::ToolTipBase, c.toolTipBase);
        pal.setColor(group, QPalette::ToolTipText, c.text);
        pal.setColor(group, QPalette::PlaceholderText, c.placeholder);
        pal.setColor(group, QPalette::Link, c.link);
        pal.setColor(group, QPalette::LinkVisited, c.link.darker(120));
        pal.setColor(group, QPalette::Light, c.light);
        pal.setColor(group, QPalette::Midlight, c.midlight);
        pal.setColor(group, QPalette::Mid, c.mid);
        pal.setColor(group, QPalette::Dark, c.dark);
        pal.setColor(group, QPalette::Shadow, c.shadow);
    }
    // Must follow the loop, which has just given the disabled group the normal text and highlight
    // colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, c.disabledText);
    pal.setColor(QPalette::Disabled, QPalette::Highlight, c.mid);
    return pal;
}

} // namespace

QPalette lightPalette()
{
    // GNOME's Adwaita colours, which the icons the app falls back to are drawn for.
    return paletteOf({QColor(0xf6, 0xf5, 0xf4), QColor(0x24, 0x1f, 0x31), QColor(Qt::white),
                      QColor(0xf3, 0xf2, 0xf1), QColor(0xed, 0xec, 0xeb), QColor(0x1c, 0x71, 0xd8),
                      QColor(0x80, 0x7d, 0x87), QColor(0x9a, 0x99, 0x96), QColor(0x1a, 0x5f, 0xb4),
                      QColor(Qt::white), QColor(0xe6, 0xe5, 0xe4), QColor(0xc0, 0xbf, 0xbc),
                      QColor(0x9a, 0x99, 0x96), QColor(0x5e, 0x5c, 0x64), QColor(0xf6, 0xf5, 0xf4)});
}

QPalette darkPalette()
{
    // Entries, lists and check boxes a step lighter than the window, so their edges read in the dark.
    return paletteOf({QColor(0x2a, 0x2a, 0x2e), QColor(0xe8, 0xe8, 0xea), QColor(0x38, 0x38, 0x3e),
                      QColor(0x40, 0x40, 0x46), QColor(0x3a, 0x3a, 0x40), QColor(0x3d, 0x8b, 0xff),
                      QColor(0x8e, 0x8e, 0x93), QColor(0x7a, 0x7a, 0x80), QColor(0x78, 0xae, 0xed),
                      QColor(0x4a, 0x4a, 0x50), QColor(0x42, 0x42, 0x48), QColor(0x30, 0x30, 0x34),
                      QColor(0x1a, 0x1a, 0x1d), QColor(Qt::black), QColor(0x3a, 0x3a, 0x40)});
}

QPalette paletteFor(bool dark, const QPalette &desktop)
{
    if (isDark(desktop) == dark)
        return desktop;
    return dark ? darkPalette() : lightPalette();
}

QColor primary(const QPalette &palette, qreal opacity)
{
    return withOpacity(palette.color(QPalette::WindowText), opacity);
}

QColor secondary(const QPalette &palette, qreal opacity)
{
    // The opacity argument multiplies the built-in fade: 0.5 on a light palette gives 0.25 of the
    // text's alpha.
    return withOpacity(palette.color(QPalette::WindowText), (isDark(palette) ? 0.55 : 0.5) * opacity);
}

QColor tertiary(const QPalette &palette, qreal opacity)
{
    return withOpacity(palette.color(QPalette::WindowText), 0.26 * opacity);
}

QColor accent(const QPalette &palette, qreal opacity)
{
    return withOpacity(palette.color(QPalette::Highlight), opacity);
}

QColor red(const QPalette &palette, qreal opacity)
{
    return withOpacity(isDark(palette) ? QColor(255, 69, 58) : QColor(224, 43, 35), opacity);
}

QColor orange(const QPalette &palette, qreal opacity)
{
    return withOpacity(isDark(palette) ? QColor(255, 159, 10) : QColor(230, 126, 0), opacity);
}

QColor green(const QPalette &palette, qreal opacity)
{
    return withOpacity(isDark(palette) ? QColor(50, 215, 75) : QColor(36, 160, 60), opacity);
}

QColor controlBackground(const QPalette &palette)
{
    return palette.color(QPalette::Base);
}

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts implicitly at (0, 0); the arguments are two control points and the end,
    // which has to be (1, 1). The second control point lies level with the end, so motion slows to
    // a stop.
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The control points mirror each other about the centre (0.42 = 1 - 0.58), which makes start
    // and finish symmetric.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QFont font(const QFont &base, qreal pointSize, int weight)
{
    QFont result = base;
    result.setPointSizeF(pointSize);
    result.setWeight(QFont::Weight(weight));
    return result;
}

QImage roundedRectShadow(const QSizeF &shapeSize, qreal cornerRadius, qreal blurRadius, const QColor &color,
                         qreal devicePixelRatio)
{
    const qreal dpr = std::max(devicePixelRatio, 1.0);
    // A 200 by 100 shape with blur 12 needs 224 by 124 logical units, or 448 by 248 pixels at
    // ratio 2.
    const QSizeF logicalSize = shapeSize + QSizeF(2 * blurRadius, 2 * blurRadius);
    QImage alpha((logicalSize * dpr).toSize(), QImage::Format_Alpha8);
    // An empty size or a failed allocation yields a null image, which callers get back as it is.
    if (alpha.isNull())
        return {};
    alpha.fill(0);
    {
        // The painter's scope ends before the blur writes to the pixels directly. Scaling lets the
        // path be given in logical units.
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(blurRadius, blurRadius), shapeSize), cornerRadius, cornerRadius);
        painter.fillPath(path, Qt::black);
    }
    // The blur radius of a drop shadow is about two standard deviations of its Gaussian.
    gaussianBlurAlpha(alpha, blurRadius * dpr / 2.0);

    QImage shadow(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter painter(&shadow);
        painter.drawImage(0, 0, alpha);
        // SourceIn keeps the blurred coverage and replaces the colour, so the result's alpha is
        // the mask's times that of `color`.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shadow.rect(), color);
    }
    // Set last because both draws above work in device pixels.
    shadow.setDevicePixelRatio(dpr);
    return shadow;
}

QString plainToolTip(const QString &text)
{
    // Escaping keeps markup characters literal, and `pre` preserves line breaks and prevents
    // wrapping.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

void setPlainToolTip(QWidget *widget, const QString &text)
{
    // An empty text must not be wrapped: the bare paragraph tags would count as a tooltip.
    widget->setToolTip(text.isEmpty() ? QString() : plainToolTip(text));
    widget->setAccessibleDescription(text);
}

void setColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    // Changes a copy and sets it back, leaving other roles alone. The colour goes to all groups,
    // so a disabled widget shows it too.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace ViewStyle
