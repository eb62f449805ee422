/*
 * Builds a row of format buttons and hands a clicked button's action to the callback given at
 * construction. One number, the tag, ties the parts together: it indexes both kButtonSpecs, which
 * gives a button its look, and MarkdownTypes::allFormatActions(), which gives it its action. A
 * click goes through a lambda that holds the tag to handleButton, which looks the action up again
 * and calls the handler. The buttons paint their own tint and text, while the bar paints the
 * rounded panel beneath them.
 */
#include "views/FloatingMarkdownBarView.h"

#include "services/L10n.h"
#include "views/ViewStyle.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kBarRadius = 9;
constexpr qreal kButtonRadius = 6;
constexpr qreal kBorderWidth = 0.8;
constexpr qreal kHoverOpacity = 0.08;
constexpr qreal kPressedOpacity = 0.14;

// A borderless button that never takes the keyboard focus, so a click leaves the focus and the
// selection in the text, and tints itself while the mouse is over it.
class NonActivatingFormatButton : public QAbstractButton
{
public:
    NonActivatingFormatButton(const QString &title, const QFont &font, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setFont(font);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    bool isHovered() const { return m_isHovered; }

protected:
    // The base class sees the event first, then the flag changes and update() schedules a repaint,
    // since paintEvent picks the tint from m_isHovered.
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        m_isHovered = true;
        update();
    }

    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        m_isHovered = false;
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pressed wins over hovered: a held button gets 0.14, one merely under the mouse 0.08, and
        // an idle one 0, which skips the background and leaves the bar's panel visible behind the
        // text.
        const qreal opacity = isDown() ? kPressedOpacity : m_isHovered ? kHoverOpacity : 0;
        if (opacity > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ViewStyle::primary(palette(), opacity));
            painter.drawRoundedRect(QRectF(rect()), kButtonRadius, kButtonRadius);
        }
        painter.setPen(ViewStyle::primary(palette()));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_isHovered = false;
};

// The look of one button. It holds a size and a weight, not a finished QFont, because the font is
// derived from the bar's own font in the constructor.
struct ButtonSpec
{
    QString title;
    qreal pointSize;
    QFont::Weight weight;
    bool isItalic;
    // The untranslated source text. QT_TRANSLATE_NOOP only marks it for extraction; L10n::tr looks
    // it up when the button is made.
    const char *toolTip;
};

// The tooltips name Ctrl where another desktop would name Command.
const ButtonSpec kButtonSpecs[] = {
    {u"B"_s, 14, QFont::Bold, false, QT_TRANSLATE_NOOP("L10n", "加粗 (Ctrl+B)")},
    {u"I"_s, 14, QFont::Medium, true, QT_TRANSLATE_NOOP("L10n", "倾斜 (Ctrl+I)")},
    {u"H2"_s, 13, QFont::DemiBold, false, QT_TRANSLATE_NOOP("L10n", "大标题 H2 (Ctrl+Shift+2)")},
    {u"H3"_s, 11, QFont::DemiBold, false, QT_TRANSLATE_NOOP("L10n", "小标题 H3 (Ctrl+Shift+3)")},
    {QString(QChar(0x201C)), 18, QFont::Bold, false, QT_TRANSLATE_NOOP("L10n", "引用 (Ctrl+Shift+')")},
};

} // namespace

FloatingMarkdownBarView::FloatingMarkdownBarView(ActionHandler onAction, QWidget *parent)
    : QWidget(parent)
    , m_onAction(std::move(onAction))
{
    setGeometry(0, 0, kBarWidth, kBarHeight);
    setFocusPolicy(Qt::NoFocus);
    // The corners outside the rounded path are left unpainted, so what lies behind the bar shows
    // there.
    setAttribute(Qt::WA_TranslucentBackground);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    // The alpha is cut to a whole number: 0.16 * 255 = 40.8 becomes 40.
    shadow->setColor(QColor(0, 0, 0, int(0.16 * 255)));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    const QList<MarkdownFormatAction> actions = MarkdownTypes::allFormatActions();
    for (int tag = 0; tag < actions.size(); ++tag) {
        // There is no bounds check here: kButtonSpecs needs an entry for each action, in the same
        // order as allFormatActions(). An action added there needs its row in the table at the
        // same index.
        const ButtonSpec &entry = kButtonSpecs[tag];
        QFont font = ViewStyle::font(this->font(), entry.pointSize, entry.weight);
        font.setItalic(entry.isItalic);
        auto *button = new NonActivatingFormatButton(entry.title, font, this);
        button->setToolTip(L10n::tr(entry.toolTip));
        button->setAccessibleName(L10n::tr(entry.toolTip));
        // The tag is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(button, &QAbstractButton::clicked, this, [this, tag] { handleButton(tag); });
        // Equal stretch shares the width out. With five buttons, 204 less 8 for the margins and 8
        // for the four gaps leaves 188, or about 37.6 each.
        row->addWidget(button, 1);
        m_buttons.append(button);
    }
}

QSize FloatingMarkdownBarView::sizeHint() const
{
    return {kBarWidth, kBarHeight};
}

QSize FloatingMarkdownBarView::minimumSizeHint() const
{
    return sizeHint();
}

void FloatingMarkdownBarView::handleButton(int tag)
{
    const QList<MarkdownFormatAction> actions = MarkdownTypes::allFormatActions();
    // An empty handler is legal and makes a click do nothing; calling an empty std::function would
    // throw.
    if (tag < 0 || tag >= actions.size() || !m_onAction)
        return;
    m_onAction(actions[tag]);
}

void FloatingMarkdownBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &p = palette();
    const bool dark = ViewStyle::isDark(p);
    // A popover's material: a little lighter than the window in the dark, near white in the light.
    // Opaque whatever the palette holds: the bar sits on the text, and a heading showing through
    // its buttons makes both unreadable.
    QColor material = dark ? p.color(QPalette::Window).lighter(135) : p.color(QPalette::Base);
    material.setAlpha(255);
    // A stroke is centred on its path, so the frame is pulled in by half the line, 0.4 on each
    // side. The 0.8 line then runs from 0 to 0.8 inside the widget and its outer half is not
    // clipped.
    const QRectF frame =
        QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(frame, kBarRadius, kBarRadius);
    painter.fillPath(path, material);
    // The outline's opacity works out at 0.096 in the dark and 0.072 in the light.
    painter.setPen(QPen(ViewStyle::primary(p, (dark ? 0.16 : 0.12) * 0.6), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}
