#pragma once

#include <QString>

// How long a text is for the user: user-perceived characters, so an emoji with a skin tone, a
// family emoji or a flag counts once.
namespace TextLength {

qsizetype visibleCharacterCount(const QString &text);

// The length of a moment against the 720-character limit: its markdown with the markers stripped.
qsizetype momentLength(const QString &markdown);

} // namespace TextLength
