/*
 * Draws an on/off switch whose knob and track colour both follow m_position, from 0 for off to 1
 * for on. Changes of the checked state, from code or from the user, meet in animateKnob(), which
 * moves m_position towards the new state and repaints on the way. The size methods and the
 * painting share the same track width and label spacing, so a change to one has to be made in the
 * others.
 */
#include "views/ToggleSwitch.h"

#include "views/ViewStyle.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr QSizeF kTrack{26, 15};
constexpr int kLabelSpacing = 8;

} // namespace

ToggleSwitch::ToggleSwitch(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Maximum lets a layout squeeze the switch below its size hint but not stretch it; when
    // squeezed, the label wraps and heightForWidth() gives the height.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_knob = new QVariantAnimation(this);
    m_knob->setDuration(140);
    m_knob->setEasingCurve(ViewStyle::easeInOut());
    connect(m_knob, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    const QFontMetrics fm(font());
    const int width = int(kTrack.width()) + kLabelSpacing + fm.horizontalAdvance(text()) + 2;
    return {width, std::max(int(kTrack.height()) + 4, fm.height() + 2)};
}

QSize ToggleSwitch::minimumSizeHint() const
{
    // As narrow as the longest word of the label.
    const QFontMetrics fm(font());
    int word = 0;
    for (const QString &part : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = std::max(word, fm.horizontalAdvance(part));
    return {int(kTrack.width()) + kLabelSpacing + word + 2, sizeHint().height()};
}

int ToggleSwitch::heightForWidth(int width) const
{
    const QFontMetrics fm(font());
    // Takes off the same 26 + 8 + 2 that sizeHint() adds, so at the hinted width the label gets
    // its full measured length. The floor of 1 keeps the rectangle valid at tiny widths.
    const int labelWidth = std::max(1, width - int(kTrack.width()) - kLabelSpacing - 2);
    const QRect label = fm.boundingRect(QRect(0, 0, labelWidth, 10000), Qt::TextWordWrap, text());
    return std::max(int(kTrack.height()) + 4, label.height() + 2);
}

void ToggleSwitch::checkStateSet()
{
    animateKnob();
}

// QAbstractButton does not call checkStateSet() for a change made by a click, so the knob has to
// be started here as well.
void ToggleSwitch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    animateKnob();
}

// Off screen the knob jumps to its place, so the switch does not appear mid-slide. On screen it
// starts from the current position, so a quick second toggle reverses it smoothly.
void ToggleSwitch::animateKnob()
{
    const qreal target = isChecked() ? 1.0 : 0.0;
    m_knob->stop();
    if (!isVisible()) {
        m_position = target;
        update();
        return;
    }
    m_knob->setStartValue(m_position);
    m_knob->setEndValue(target);
    m_knob->start();
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QPalette &pal = palette();

    const QRectF track(0.5, (height() - kTrack.height()) / 2.0, kTrack.width(), kTrack.height());
    const QColor off = ViewStyle::primary(pal, ViewStyle::isDark(pal) ? 0.22 : 0.16);
    const QColor on = ViewStyle::accent(pal);
    QColor fill;
    fill.setRgbF(off.redF() + float(m_position) * (on.redF() - off.redF()),
                 off.greenF() + float(m_position) * (on.greenF() - off.greenF()),
                 off.blueF() + float(m_position) * (on.blueF() - off.blueF()),
                 off.alphaF() + float(m_position) * (on.alphaF() - off.alphaF()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    const qreal knobDiameter = track.height() - 3;
    const qreal travel = track.width() - knobDiameter - 3;
    // The knob is 15 - 3 = 12 wide and travels 26 - 12 - 3 = 11, which leaves a gap of 1.5 to the
    // track at either end.
    const QRectF knob(track.left() + 1.5 + travel * m_position, track.top() + 1.5, knobDiameter,
                      knobDiameter);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knob.translated(0, 0.6));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);

    if (m_keyboardFocus && hasFocus()) {
        painter.setPen(QPen(ViewStyle::accent(pal, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), track.height() / 2 + 1.5,
                                track.height() / 2 + 1.5);
    }

    painter.setPen(ViewStyle::primary(pal));
    painter.setFont(font());
    painter.drawText(
        QRectF(track.right() + kLabelSpacing, 0, width() - track.right() - kLabelSpacing, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}

// The ring is for focus reached with Tab or Backtab; focus given for other reasons, such as by
// code, clears it.
void ToggleSwitch::focusInEvent(QFocusEvent *event)
{
    // Focus back from a popup or another window keeps the ring it had.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}
