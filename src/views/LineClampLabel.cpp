/*
 * Breaks text into a limited number of lines and draws them. linesForWidth alone decides the
 * breaks: heightForWidth counts its lines and paintEvent draws them, so height and drawing agree
 * for the same width and font. The lines are not cached but worked out again on each call, so a
 * setter only has to request a new layout or a repaint.
 */
#include "views/LineClampLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// Wide enough for a short phrase before it must wrap; the layout normally gives more.
constexpr int kPreferredWidth = 260;

} // namespace

LineClampLabel::LineClampLabel(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineClampLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void LineClampLabel::setMaximumLines(int lines)
{
    m_maximumLines = std::max(1, lines);
    updateGeometry();
    update();
}

void LineClampLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

QColor LineClampLabel::textColor() const
{
    return m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
}

QStringList LineClampLabel::linesForWidth(int width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < m_maximumLines) {
        QTextLine line = layout.createLine();
        // The text has run out before the limit, so fewer lines are returned.
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With a maximum of 2, the line at index 1 is the last: it takes all the text from its
        // start, not just its wrapped part, so elidedText can see the overflow.
        const bool last = lines.size() == m_maximumLines - 1;
        if (last) {
            // The rest of the text on one line, cut short where it does not fit.
            const QString rest = m_text.mid(line.textStart()).trimmed();
            lines.append(QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width));
        } else {
            lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    layout.endLayout();
    return lines;
}

int LineClampLabel::heightForWidth(int width) const
{
    // Empty text still counts as one line, so clearing it does not collapse the label.
    const auto count = std::max<qsizetype>(1, linesForWidth(width).size());
    return int(count) * QFontMetrics(font()).lineSpacing();
}

QSize LineClampLabel::sizeHint() const
{
    // The extra pixel leaves room for rounding in the measured width. Text 400 wide is hinted at
    // 260, with the height its wrapped lines need there.
    const int natural = QFontMetrics(font()).horizontalAdvance(m_text) + 1;
    const int width = std::min(natural, kPreferredWidth);
    return {width, heightForWidth(width)};
}

QSize LineClampLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).lineSpacing()};
}

void LineClampLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(textColor());
    const QFontMetrics fm(font());
    int y = 0;
    for (const QString &line : linesForWidth(width())) {
        painter.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

void LineClampLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Another font can change both the line height and where the text wraps.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
