#pragma once

#include <QString>

// The stores' one-line reports of failed saves go to standard output, as UTF-8.
namespace ConsoleLog {
void line(const QString &text);
}
