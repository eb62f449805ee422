/*
 * Keeps the given text in m_fullText and hands the QLabel base a shortened form. A new text, a
 * resize and a font or style change lead to updateShownText(), which runs elide() for the width
 * inside the margins. sizeHint() measures the full text, so a shortened label still asks for the
 * room it needs.
 */
#include "views/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

namespace {
// Longer tails are not extensions worth protecting ("photo.from my trip to the coast").
constexpr qsizetype kMaxExtensionLength = 8;
} // namespace

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    // The shown text may stay the same, so the layout is told of the new size hint here.
    updateGeometry();
    updateShownText();
}

// At most four ellipses wide, which lets a layout squeeze the label.
QSize ElidedLabel::minimumSizeHint() const
{
    const QSize base = QLabel::minimumSizeHint();
    return {std::min(base.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4), base.height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    return {fm.horizontalAdvance(m_fullText) + m.left() + m.right() + 2 * margin(),
            fm.height() + m.top() + m.bottom() + 2 * margin()};
}

QString ElidedLabel::elide(const QString &text, const QFontMetrics &fm, int width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    QString middle = fm.elidedText(text, Qt::ElideMiddle, width);
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // Covers text without a dot or with only a leading one. The length counts the dot: ".jpeg" is
    // 5 and is kept.
    if (dot <= 0 || text.size() - dot > kMaxExtensionLength)
        return middle;
    const QString extension = text.mid(dot);
    if (middle.endsWith(extension))
        return middle;
    const QString stem =
        fm.elidedText(text.left(dot), Qt::ElideMiddle, width - fm.horizontalAdvance(extension));
    return stem + extension;
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateShownText();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateShownText();
}

void ElidedLabel::updateShownText()
{
    const QString shown = elide(m_fullText, fontMetrics(), contentsRect().width() - 2 * margin());
    if (shown != QLabel::text())
        QLabel::setText(shown);
}
