#pragma once

#include <QString>
#include <QStringView>

// How long a text is for the user: user-perceived characters, so an emoji with a skin tone, a
// family emoji or a flag counts once.
namespace TextLength {

// The most characters (as momentLength counts them) a moment may have.
inline constexpr qsizetype kMaximumMomentLength = 720;

// What a moment over kMaximumMomentLength is refused with, wherever it comes from.
QString tooLongRefusal();

qsizetype visibleCharacterCount(const QString &text);

// The length of a moment against kMaximumMomentLength: its markdown with the markers stripped.
qsizetype momentLength(const QString &markdown);

// Code points, a surrogate pair once. Unlike the visible count it cannot be kept small by
// piling combining marks onto one letter.
qsizetype codePointCount(QStringView text);

// False for a text holding a NUL or a surrogate without its partner: neither survives the trip
// to the phone as UTF-8 intact (a NUL ends a C string on the way, a lone surrogate has no UTF-8
// form), so such a text is refused rather than sent changed.
bool isWellFormed(QStringView text);

} // namespace TextLength
