#pragma once

#include <QString>

class QLabel;
class QWidget;

// A wrapping label of plain text that the user can select and copy: for words that come from
// outside (addresses, model names, a server's message) or are meant for copying (paths).
namespace SelectableLabel {

QLabel *make(QWidget *parent, const QString &text = {});

} // namespace SelectableLabel
