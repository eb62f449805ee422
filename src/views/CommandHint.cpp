/*
 * Splits a terminal command off the text that explains it and shows it in a line edit of its own,
 * which makeField() returns hidden and setCommand() fills and sizes.
 */
#include "views/CommandHint.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace CommandHint {

QString withoutCommand(const QString &explanation, const QString &command)
{
    // Every string ends with an empty command, so without this test the explanation would come
    // back trimmed.
    if (command.isEmpty() || !explanation.endsWith(command))
        return explanation;
    return explanation.chopped(command.size()).trimmed();
}

QLineEdit *makeField(QWidget *parent, const QString &objectName, const QFont &font)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font.pointSizeF());
    field->setFont(fixed);
    // Selected by a click, so the whole command is one copy away.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setVisible(false);
    return field;
}

void setCommand(QLineEdit *field, const QString &command)
{
    field->setText(command);
    // setText() leaves the cursor at the end, which would scroll the start of a long command out
    // of a narrow field.
    field->setCursorPosition(0);
    field->setVisible(!command.isEmpty());
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    // A command 200 pixels wide asks for 208 here, and sizeFromContents() then adds the style's
    // frame.
    const QSize text(field->fontMetrics().horizontalAdvance(command) + 2 * 4, field->fontMetrics().height());
    field->setMinimumWidth(
        field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, field).width());
}

} // namespace CommandHint
