#pragma once

#include <QString>

class QFont;
class QLineEdit;
class QWidget;

// An explanation that ends in a command to run in a terminal. The explanation wraps like any text;
// the command stays whole on one line in a read-only field, where it is selected and copied as
// one (a wrapped command breaks at its hyphens and spaces and is pasted in pieces).
namespace CommandHint {

// The explanation without the command it ends in; the whole explanation when it ends otherwise.
QString withoutCommand(const QString &explanation, const QString &command);

// The field for the command, in the fixed-pitch face at the size of `font`.
QLineEdit *makeField(QWidget *parent, const QString &objectName, const QFont &font);

// Shows `command` (hidden when empty), the field at least as wide as the whole command.
void setCommand(QLineEdit *field, const QString &command);

} // namespace CommandHint
