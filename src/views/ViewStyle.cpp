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

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

// One pass of a running-sum box blur over one row or column of alpha values.
void boxBlurLine(uchar *data, int count, qsizetype stride, int radius, std::vector<int> &scratch)
{
    scratch.assign(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        scratch[std::size_t(i)] = data[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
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
    const int radius = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 1.0 / 3.0) - 0.5)));
    std::vector<int> scratch;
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

QColor primary(const QPalette &palette, qreal opacity)
{
    return withOpacity(palette.color(QPalette::WindowText), opacity);
}

QColor secondary(const QPalette &palette, qreal opacity)
{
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
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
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
    const QSizeF logicalSize = shapeSize + QSizeF(2 * blurRadius, 2 * blurRadius);
    QImage alpha((logicalSize * dpr).toSize(), QImage::Format_Alpha8);
    if (alpha.isNull())
        return {};
    alpha.fill(0);
    {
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
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shadow.rect(), color);
    }
    shadow.setDevicePixelRatio(dpr);
    return shadow;
}

QString plainToolTip(const QString &text)
{
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

void setPlainToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(text.isEmpty() ? QString() : plainToolTip(text));
    widget->setAccessibleDescription(text);
}

} // namespace ViewStyle
