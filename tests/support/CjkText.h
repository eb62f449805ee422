#pragma once

#include <QChar>

// Chinese, Japanese and Korean characters, their punctuation and the full-width forms: text that
// may break between any two characters, and that a Chinese source text left untranslated shows.
inline bool isCjk(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
        return true;
    default:
        return (c.unicode() >= 0x3000 && c.unicode() <= 0x303f) ||
               (c.unicode() >= 0xff00 && c.unicode() <= 0xffef);
    }
}
