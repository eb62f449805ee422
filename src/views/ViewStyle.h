#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QImage>
#include <QPalette>
#include <QSizeF>
#include <QString>

class QWidget;

class QFont;

// The composer's semantic colours, curves and shadows, derived from the widget's palette so light
// and dark themes both read well.
namespace ViewStyle {

bool isDark(const QPalette &palette);

// Complete palettes of the two colour schemes, for a desktop whose own palette is of the other.
QPalette lightPalette();
QPalette darkPalette();
// The desktop's palette where it is of the wanted scheme already (its theme's colours, its
// accent), else ours of that scheme.
QPalette paletteFor(bool dark, const QPalette &desktop);

// Label colours: primary is the palette's text, secondary and tertiary are that text faded.
QColor primary(const QPalette &palette, qreal opacity = 1.0);
QColor secondary(const QPalette &palette, qreal opacity = 1.0);
QColor tertiary(const QPalette &palette, qreal opacity = 1.0);
QColor accent(const QPalette &palette, qreal opacity = 1.0);
QColor red(const QPalette &palette, qreal opacity = 1.0);
QColor orange(const QPalette &palette, qreal opacity = 1.0);
QColor green(const QPalette &palette, qreal opacity = 1.0);
// The fill of an active text control (a focused entry box).
QColor controlBackground(const QPalette &palette);

// The usual UI timing curves: ease-out decelerates, ease-in-out is symmetric.
QEasingCurve easeOut();
QEasingCurve easeInOut();

// A font derived from base at the given point size and weight.
QFont font(const QFont &base, qreal pointSize, int weight);

// A soft shadow of a rounded rectangle of shapeSize: an image larger than the shape by the blur on
// every side, to be drawn with its centre on the shape's centre (plus the shadow's offset).
QImage roundedRectShadow(const QSizeF &shapeSize, qreal cornerRadius, qreal blurRadius, const QColor &color,
                         qreal devicePixelRatio);

// Tooltips are rich text when they look like markup; this keeps an outside text literal.
QString plainToolTip(const QString &text);
// Sets such a tooltip, and the same text as the widget's accessible description: a screen reader
// would otherwise read the tooltip's markup. An empty text clears both.
void setPlainToolTip(QWidget *widget, const QString &text);

// Gives the widget's own palette `color` for `role` (a label's text: QPalette::WindowText).
void setColor(QWidget *widget, QPalette::ColorRole role, const QColor &color);

} // namespace ViewStyle
