#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

class QCoreApplication;

// Fixed user-facing texts: looked up in the string table with the Chinese text as key and
// fallback, then filled in. "%@" takes a text, "%d" an integer (written in the user's locale).
namespace L10n {

// The string-table lookup alone.
QString tr(const char *sourceText);

// Looks the format up and fills its placeholders in order.
QString format(const char *formatText, std::initializer_list<QVariant> arguments);

// A format with a count: the string table holds one form per plural form of the language
// ("%d moment" / "%d moments"), and `count` picks one; the forms keep the source's "%d" and "%@",
// which are then filled from `arguments` in order, the count among them. The disambiguation is
// nullptr at every call: it stands where Qt's tr() has it, so that lupdate files the text as a
// counted one (numerus).
QString formatCount(const char *formatText, const char *disambiguation, qsizetype count,
                    std::initializer_list<QVariant> arguments);

// Fills an already looked-up format; for callers that hold the text.
QString fill(const QString &format, std::initializer_list<QVariant> arguments);

// "zh", "en", "ja" or "ko" for the user's first preferred language; read afresh on every call.
QString currentSystemLanguageCode();

// The same decision for a given list of preferred languages (first entry wins, prefix test on the
// lower-cased entry; an empty list and every other language give "zh").
QString languageCode(const QStringList &preferredLanguages);

// The interface language for a list of preferred languages (Qt's QLocale::uiLanguages() order):
// "" keeps the Chinese source texts (the C/POSIX locale); otherwise the first of "zh", "en", "ja"
// or "ko" the list names, and "en" when it names none of them.
QString interfaceLanguage(const QStringList &uiLanguages);

// The same for the system's language settings (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
QString currentInterfaceLanguage();

// A shown text with each "⌘…" shortcut written as this platform writes it ("⌘V" → "Ctrl+V",
// "⌘↩" → "Ctrl+Return", "⌘⇧P" → "Ctrl+Shift+P"). The table keeps the "⌘" form as its key.
QString nativeShortcuts(const QString &text);

// tr() followed by nativeShortcuts(), for texts that name a shortcut.
QString trShortcuts(const char *sourceText);

// Installs the string tables for the interface language on `app`: ours for English, Japanese and
// Korean, Qt's own for its standard dialogs (the file chooser) in every language, none under the C
// locale (the Chinese source texts). The translators are `app`'s children.
void installTranslators(QCoreApplication &app);

} // namespace L10n
