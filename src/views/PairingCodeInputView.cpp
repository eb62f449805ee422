/*
 * Draws a four-box code entry over a one-pixel line edit that does the real editing. Text from the
 * user comes in through onFieldTextChanged and text from the caller through setCode; both filter
 * it and meet in applyCode, which stores it and retargets the boxes. targetLook derives a box's
 * goal from code, focus and error, currentLook blends towards it while m_boxAnimation runs, and
 * paintEvent draws the blend. Focus events caught in eventFilter start and stop the caret. A state
 * change has to be stored before retargetBoxes is called, because the goals are computed from the
 * members at that moment.
 */
#include "views/PairingCodeInputView.h"

#include "services/L10n.h"
#include "views/ViewAccessibility.h"
#include "views/ViewStyle.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>

namespace {

constexpr qreal kBoxHeight = 46;
constexpr qreal kBoxSpacing = 10;
constexpr qreal kBoxRadius = 10;
constexpr qreal kShadowBlur = 4;
constexpr qreal kShadowOffsetY = 1;
// Room around the boxes for the active box's shadow, which a child widget cannot draw outside itself.
constexpr int kShadowMargin = 5;
constexpr QSizeF kCaretSize{2, 22};
constexpr int kFocusDelayMs = 120;
constexpr int kBlinkIntervalMs = 550;
constexpr int kCaretFadeMs = 150;
constexpr int kBoxAnimationMs = 120;

// Blends all four channels, alpha included, so a faint fill turns into a solid one gradually. t =
// 0 gives a and t = 1 gives b.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    const auto lerp = [t](float x, float y) {
        return x + float(t) * (y - x);
    };
    QColor result;
    result.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                   lerp(a.alphaF(), b.alphaF()));
    return result;
}

qreal mix(qreal a, qreal b, qreal t)
{
    return a + t * (b - a);
}

} // namespace

PairingCodeInputView::PairingCodeInputView(QWidget *parent)
    : QWidget(parent)
{
    ViewAccessibility::install();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);

    // The real editor: one pixel, nothing of it drawn, but focusable and editable like any field.
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("pairingCodeTextField"));
    m_field->setFrame(false);
    // Leaves the right click to this widget, whose contextMenuEvent opens the field's menu over
    // the boxes.
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    m_field->setAttribute(Qt::WA_InputMethodEnabled, true);
    QPalette clear = m_field->palette();
    // All three colour groups are covered, so the field stays unseen whether its window is active,
    // inactive or the field is disabled.
    for (const auto role : {QPalette::Text, QPalette::Base, QPalette::Highlight, QPalette::HighlightedText,
                            QPalette::PlaceholderText, QPalette::Window}) {
        clear.setColor(QPalette::Active, role, Qt::transparent);
        clear.setColor(QPalette::Inactive, role, Qt::transparent);
        clear.setColor(QPalette::Disabled, role, Qt::transparent);
    }
    m_field->setPalette(clear);
    m_field->setGeometry(0, 0, 1, 1);
    // Focus changes and Return reach this view only through this filter.
    m_field->installEventFilter(this);
    // Focus given to the view, by tabbing or setFocus(), lands in the field.
    setFocusProxy(m_field);
    setAccessibleName(L10n::tr("配对码"));
    // The field is what has the focus, so a screen reader names the entry by it.
    m_field->setAccessibleName(L10n::tr("配对码"));

    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setInterval(kBlinkIntervalMs);
    // Each tick flips the phase and fades to it. The 150 ms fade is over well before the next tick
    // at 550 ms.
    connect(m_blinkTimer, &QTimer::timeout, this, [this] { setCursorVisible(!m_cursorVisible, true); });

    m_caretAnimation = new QVariantAnimation(this);
    m_caretAnimation->setDuration(kCaretFadeMs);
    m_caretAnimation->setEasingCurve(ViewStyle::easeInOut());
    connect(m_caretAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_caretOpacity = value.toReal();
        update();
    });

    m_boxAnimation = new QVariantAnimation(this);
    m_boxAnimation->setDuration(kBoxAnimationMs);
    m_boxAnimation->setEasingCurve(ViewStyle::easeOut());
    // The animation carries only the progress from 0 to 1. The values to blend are in m_from and
    // m_to, so one animation serves all the boxes.
    m_boxAnimation->setStartValue(0.0);
    m_boxAnimation->setEndValue(1.0);
    connect(m_boxAnimation, &QVariantAnimation::valueChanged, this, [this] { update(); });

    connect(m_field, &QLineEdit::textChanged, this, &PairingCodeInputView::onFieldTextChanged);
    // The boxes show no caret position, so editing always happens at the end of the code.
    connect(m_field, &QLineEdit::cursorPositionChanged, this, [this] {
        // Moving the cursor emits this signal again, and that pass stops here because the cursor
        // is at the end by then. A selection is left alone, so select all followed by copy or
        // delete still works.
        if (!m_field->hasSelectedText() && m_field->cursorPosition() != m_field->text().size())
            m_field->setCursorPosition(int(m_field->text().size()));
    });

    // m_looksReady is still false here, so the boxes take their first look without animating.
    retargetBoxes();
}

PairingCodeInputView::~PairingCodeInputView() = default;

// Drops what is not a number and stops after the fourth hit: "12a-3456" gives "1234".
QString PairingCodeInputView::filtered(const QString &text)
{
    // By code point, so a number outside the basic plane counts once and is never split.
    QString result;
    int kept = 0;
    for (const char32_t codePoint : text.toUcs4()) {
        if (kept == kDigitCount)
            break;
        // Wider than 0 to 9: digits of other scripts and signs such as ½ count as numbers too.
        if (QChar::isNumber(codePoint)) {
            result.append(QString::fromUcs4(&codePoint, 1));
            ++kept;
        }
    }
    return result;
}

// Takes the caller's code. Given "12-34", the boxes show 1234 and codeEdited("1234") goes out;
// when the caller stores that and sets it again, it is already clean and nothing more is emitted,
// so the binding settles.
void PairingCodeInputView::setCode(const QString &code)
{
    const QString clean = filtered(code);
    // setText clears the selection and the undo history, so a code that only comes back from the
    // caller is not written again.
    if (m_field->text() != clean) {
        // Keeps onFieldTextChanged from running for the caller's text; applyCode is called
        // directly below. The cursor signal is lost too, but setText leaves the cursor at the end
        // anyway.
        const QSignalBlocker blocker(m_field);
        m_field->setText(clean);
    }
    applyCode(clean);
    // What the caller holds must match what the boxes show.
    if (clean != code)
        Q_EMIT codeEdited(clean);
}

void PairingCodeInputView::onFieldTextChanged(const QString &text)
{
    // A fifth digit typed after 1234 arrives as five characters and is cut back to 1234. The
    // nested pass then finds the code unchanged and emits nothing.
    const QString clean = filtered(text);
    if (clean != text) {
        // Writing back runs this again; that pass finds nothing to change.
        m_field->setText(clean);
        return;
    }
    // Compared before applyCode overwrites m_code. The signal goes out afterwards, so a listener
    // that reads code() gets the new value.
    const bool changed = clean != m_code;
    applyCode(clean);
    if (changed)
        Q_EMIT codeEdited(clean);
}

// The one place that writes m_code. An equal code returns at once, so codeChanged marks a real
// change, and it is emitted last, when the boxes already aim at the new code.
void PairingCodeInputView::applyCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    retargetBoxes();
    // The boxes are read with what they show.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(this)) {
            // The boxes are taken to be the last four children: with five children, indexes 1 to 4
            // are notified. Counting back from the end leaves out whatever comes before them.
            for (int i = entry->childCount() - kDigitCount; i < entry->childCount(); ++i) {
                if (QAccessibleInterface *box = entry->child(i)) {
                    QAccessibleEvent changed(box, QAccessible::DescriptionChanged);
                    QAccessible::updateAccessibility(&changed);
                }
            }
        }
    }
    Q_EMIT codeChanged(m_code);
}

void PairingCodeInputView::setHasError(bool hasError)
{
    if (hasError == m_hasError)
        return;
    m_hasError = hasError;
    retargetBoxes();
    Q_EMIT hasErrorChanged(hasError);
}

// One entry per code point. A number outside the basic plane takes two QChars, so indexing m_code
// directly would put the later digits in the wrong boxes.
QStringList PairingCodeInputView::digits() const
{
    QStringList result;
    for (const char32_t codePoint : m_code.toUcs4()) {
        if (result.size() == kDigitCount)
            break;
        result.append(QString::fromUcs4(&codePoint, 1));
    }
    return result;
}

int PairingCodeInputView::activeBoxIndex() const
{
    if (!m_isFocused)
        return -1;
    // The count of digits is also the index of the next box: with 12 entered it is 2, the third
    // box.
    const qsizetype count = digits().size();
    return count < kDigitCount ? int(count) : -1;
}

QString PairingCodeInputView::digitAt(int index) const
{
    const QStringList all = digits();
    return index >= 0 && index < all.size() ? all.at(index) : QString();
}

QColor PairingCodeInputView::borderColor(int index) const
{
    return targetLook(index).border;
}

void PairingCodeInputView::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void PairingCodeInputView::setFocused(bool focused)
{
    if (focused == m_isFocused)
        return;
    // Set before the two calls below, since both read it.
    m_isFocused = focused;
    restartBlink();
    retargetBoxes();
    Q_EMIT isFocusedChanged(focused);
}

void PairingCodeInputView::restartBlink()
{
    // Stopping first gives a new focus a whole interval with the caret lit. Without focus the
    // timer stays stopped and the caret goes out at once, without a fade.
    m_blinkTimer->stop();
    if (!m_isFocused) {
        setCursorVisible(false, false);
        return;
    }
    setCursorVisible(true, false);
    m_blinkTimer->start();
}

void PairingCodeInputView::setCursorVisible(bool visible, bool animated)
{
    const qreal target = visible ? 1.0 : 0.0;
    // A fade still running would overwrite the opacity set below.
    m_caretAnimation->stop();
    if (animated) {
        // Starts from the opacity now on screen, so a fade that was cut short does not jump.
        m_caretAnimation->setStartValue(m_caretOpacity);
        m_caretAnimation->setEndValue(target);
        m_caretAnimation->start();
    } else {
        m_caretOpacity = target;
        update();
    }
    if (visible == m_cursorVisible)
        return;
    // This is the logical phase and flips when the fade begins; m_caretOpacity catches up over the
    // fade.
    m_cursorVisible = visible;
    Q_EMIT cursorVisibleChanged(visible);
}

// Works out the look a box settles on, using no earlier look. With 12 entered, focus and no error,
// boxes 0 and 1 show digits and the weaker accent border, box 2 gets the full accent, double width
// and shadow, and box 3 the plain secondary border.
PairingCodeInputView::BoxLook PairingCodeInputView::targetLook(int index) const
{
    const QPalette &pal = palette();
    const QStringList all = digits();
    const bool hasDigit = index < all.size();
    const bool active = index == activeBoxIndex();

    BoxLook look;
    look.fill = active ? ViewStyle::controlBackground(pal) : ViewStyle::primary(pal, 0.04);
    look.borderWidth = active ? 2.0 : 1.0;
    look.shadow = active ? 1.0 : 0.0;
    // The error outranks the other cases, so every border turns red. The active box still stands
    // out by its width, fill and shadow.
    if (m_hasError)
        look.border = ViewStyle::red(pal, 0.85);
    else if (active)
        look.border = ViewStyle::accent(pal);
    else if (hasDigit)
        look.border = ViewStyle::accent(pal, 0.45);
    else
        look.border = ViewStyle::secondary(pal, 0.28);
    if (hasDigit) {
        look.digit = all.at(index);
        look.digitPresence = 1.0;
    }
    return look;
}

PairingCodeInputView::BoxLook PairingCodeInputView::currentLook(int index) const
{
    const BoxLook &from = m_from.at(std::size_t(index));
    const BoxLook &to = m_to.at(std::size_t(index));
    // With no animation running t is 1 and the result is exactly m_to. That also covers a hidden
    // view, for which retargetBoxes starts none.
    const qreal t = m_boxAnimation->state() == QAbstractAnimation::Running
                        ? m_boxAnimation->currentValue().toReal()
                        : 1.0;
    BoxLook look;
    look.fill = mix(from.fill, to.fill, t);
    look.border = mix(from.border, to.border, t);
    look.borderWidth = mix(from.borderWidth, to.borderWidth, t);
    look.shadow = mix(from.shadow, to.shadow, t);
    // Equal digits, two empty ones included, need no cross-fade.
    if (from.digit == to.digit) {
        look.digit = to.digit;
        look.digitPresence = mix(from.digitPresence, to.digitPresence, t);
    } else {
        // Replacing a fully shown 3 by 7 gives, at t = 0.25, the 7 at 0.25 and the 3 at 0.75. When
        // a digit is deleted the incoming text is empty, and only the outgoing one is drawn.
        look.digit = to.digit;
        look.digitPresence = to.digitPresence * t;
        look.leavingDigit = from.digit;
        look.leavingPresence = from.digitPresence * (1.0 - t);
    }
    return look;
}

// Makes the boxes move from what they show now to what the state asks for. Call it after any
// change to code, focus or error.
void PairingCodeInputView::retargetBoxes()
{
    for (int i = 0; i < kDigitCount; ++i) {
        const std::size_t slot = std::size_t(i);
        // The blend has to be read before m_to is replaced and before the animation is stopped, as
        // currentLook depends on both. A change in mid-animation then continues from the picture
        // on screen.
        m_from[slot] = m_looksReady ? currentLook(i) : targetLook(i);
        m_to[slot] = targetLook(i);
    }
    m_boxAnimation->stop();
    // While hidden, or on the first pass, the boxes jump straight to their goal.
    if (m_looksReady && isVisible())
        m_boxAnimation->start();
    m_looksReady = true;
    update();
}

QRect PairingCodeInputView::boxGeometry(int index) const
{
    // Rounded outwards, so the whole box lies inside the result.
    return boxRect(index).toAlignedRect();
}

QRectF PairingCodeInputView::boxRect(int index) const
{
    const QRectF area = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    // At the hinted width of 248 the margins leave 238, three gaps take 30, and each box gets 208
    // / 4 = 52; box 1 then starts at 5 + 62 = 67. In a view too narrow for the gaps the width
    // stops at 0.
    const qreal width = std::max(0.0, (area.width() - kBoxSpacing * (kDigitCount - 1)) / kDigitCount);
    const qreal top = area.top() + (area.height() - kBoxHeight) / 2.0;
    return {area.left() + index * (width + kBoxSpacing), top, width, kBoxHeight};
}

// Keeps one rendered shadow, renewed when the box size or the pixel ratio changes. The accent
// colour is not compared, which is why changeEvent has to clear the image when the palette
// changes.
const QImage &PairingCodeInputView::shadowImage(const QSizeF &boxSize)
{
    const qreal dpr = devicePixelRatioF();
    if (m_shadow.isNull() || m_shadowBoxSize != boxSize || m_shadowRatio != dpr) {
        // Drawn once in full accent; the paint sets the 16% opacity (and fades it with the box).
        m_shadow =
            ViewStyle::roundedRectShadow(boxSize, kBoxRadius, kShadowBlur, ViewStyle::accent(palette()), dpr);
        m_shadowBoxSize = boxSize;
        m_shadowRatio = dpr;
    }
    return m_shadow;
}

void PairingCodeInputView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QFont digitFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digitFont.setPointSizeF(22);
    digitFont.setBold(true);
    painter.setFont(digitFont);
    const QColor digitColour = ViewStyle::primary(palette());
    const int active = activeBoxIndex();

    const auto drawDigit = [&painter, &digitColour](const QRectF &box, const QString &digit, qreal presence) {
        if (digit.isEmpty() || presence <= 0.001)
            return;
        // Enters and leaves by growing from 85% about the centre while fading.
        const qreal scale = 0.85 + 0.15 * presence;
        painter.save();
        painter.setOpacity(presence);
        // With the origin at the centre of the box, scaling leaves the digit in place, and the
        // text rectangle is laid out around zero.
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.setPen(digitColour);
        painter.drawText(QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()),
                         Qt::AlignCenter, digit);
        painter.restore();
    };

    for (int i = 0; i < kDigitCount; ++i) {
        const QRectF box = boxRect(i);
        if (box.width() < 1)
            continue;
        const BoxLook look = currentLook(i);

        if (look.shadow > 0.001) {
            const QImage &shadow = shadowImage(box.size());
            // The image is measured in device pixels. Dividing by its ratio gives the size it
            // covers here: 120 pixels at ratio 2 cover 60.
            const QSizeF shadowSize = QSizeF(shadow.size()) / shadow.devicePixelRatio();
            painter.save();
            painter.setOpacity(0.16 * look.shadow);
            painter.drawImage(QPointF(box.center().x() - shadowSize.width() / 2,
                                      box.center().y() + kShadowOffsetY - shadowSize.height() / 2),
                              shadow);
            painter.restore();
        }

        QPainterPath shape;
        shape.addRoundedRect(box, kBoxRadius, kBoxRadius);
        painter.fillPath(shape, look.fill);

        // A pen is centred on its path, so the outline moves in by half its width to stay inside
        // the box. A border of 2 is inset by 1 and its corner radius becomes 9.
        const qreal inset = look.borderWidth / 2.0;
        painter.setPen(QPen(look.border, look.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kBoxRadius - inset,
                                kBoxRadius - inset);

        drawDigit(box, look.leavingDigit, look.leavingPresence);
        drawDigit(box, look.digit, look.digitPresence);

        // The caret moves to its new box at once, while the look of the boxes is still blending.
        if (i == active && m_caretOpacity > 0.001) {
            const QRectF caret(box.center() - QPointF(kCaretSize.width() / 2, kCaretSize.height() / 2),
                               kCaretSize);
            painter.save();
            painter.setOpacity(m_caretOpacity);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ViewStyle::accent(palette()));
            painter.drawRoundedRect(caret, 1.5, 1.5);
            painter.restore();
        }
    }

    // With every box filled no box is active: a ring round the four shows where the focus is.
    if (m_isFocused && active < 0) {
        // The ring runs 3 outside the boxes and half of its pen adds 1, so it reaches 4 out and
        // fits in the margin of 5.
        const QRectF all = boxRect(0).united(boxRect(kDigitCount - 1)).adjusted(-3, -3, 3, 3);
        painter.setPen(QPen(ViewStyle::accent(palette(), 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(all, kBoxRadius + 3, kBoxRadius + 3);
    }
}

bool PairingCodeInputView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            setFocused(true);
            // A line edit selects all when tabbed into; an invisible selection would let the next
            // key replace the whole code unseen.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Queued because this filter sees FocusIn before the field does, when the
                    // selection has not been made yet.
                    m_field->deselect();
                    m_field->end(false);
                },
                Qt::QueuedConnection);
            break;
        case QEvent::FocusOut:
            setFocused(false);
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Taken here so a default button around us does not fire as well.
                Q_EMIT submitted();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Focus events also go on from here, so the field still handles them itself.
    return QWidget::eventFilter(watched, event);
}

void PairingCodeInputView::mousePressEvent(QMouseEvent *event)
{
    // The whole row takes the click, gaps between the boxes included.
    focusField();
    event->accept();
}

void PairingCodeInputView::contextMenuEvent(QContextMenuEvent *event)
{
    focusField();
    // The caller owns this menu. exec() returns once it is closed, and the pointer then deletes
    // it.
    const std::unique_ptr<QMenu> menu(m_field->createStandardContextMenu());
    menu->exec(event->globalPos());
}

void PairingCodeInputView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restored window, and leaves the
    // focus where it is. The timer is tied to this view and does not fire once the view is gone.
    if (!event->spontaneous())
        QTimer::singleShot(kFocusDelayMs, this, &PairingCodeInputView::focusField);
}

void PairingCodeInputView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Input methods place their window by the focused field, so the centre keeps it near the
    // boxes.
    m_field->setGeometry(width() / 2, height() / 2, 1, 1);
}

void PairingCodeInputView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // New colours apply at once; only state changes animate.
        m_shadow = {};
        // Makes retargetBoxes take the goal as the starting look too and start no animation.
        m_looksReady = false;
        retargetBoxes();
    }
}

QSize PairingCodeInputView::sizeHint() const
{
    return {4 * 52 + 3 * int(kBoxSpacing) + 2 * kShadowMargin, int(kBoxHeight) + 2 * kShadowMargin};
}

QSize PairingCodeInputView::minimumSizeHint() const
{
    // Boxes may shrink to 36 wide: 144 + 30 + 10 = 184, at the same height of 56.
    return {4 * 36 + 3 * int(kBoxSpacing) + 2 * kShadowMargin, int(kBoxHeight) + 2 * kShadowMargin};
}
