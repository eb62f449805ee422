/*
 * Sets up a QLabel that shows markup as the characters typed and belongs to the parent it is
 * given.
 */
#include "views/SelectableLabel.h"

#include <QLabel>

QLabel *SelectableLabel::make(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
