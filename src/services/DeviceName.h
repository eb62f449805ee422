#pragma once

#include <QString>

// How a phone's advertised name is shown and sorted. The name comes from the network: it may carry
// control and formatting characters that hide text or reorder what is shown around it.
namespace DeviceName {

// The longest instance name DNS-SD allows, in UTF-8 bytes.
constexpr qsizetype kMaximumBytes = 63;

// The name cut to kMaximumBytes of UTF-8, never inside a character.
QString cut(const QString &name);

// The name without control, format, separator and bidirectional characters, trimmed.
QString cleaned(const QString &name);

// What stands for a phone: its cleaned name, or, when nothing is left of it, the first characters
// of its id; isFallback says which, so a view can draw the stand-in in a style of its own.
struct Label
{
    QString text;
    bool isFallback = false;
};
Label label(const QString &name, const QString &deviceId);

// Text wrapped in a first-strong isolate, so that it cannot reorder the text around it.
QString isolated(const QString &text);

// label(name, deviceId).text, isolated: for putting a phone into a sentence or a title.
QString forDisplay(const QString &name, const QString &deviceId);

} // namespace DeviceName
