/*
 * Looks up translated texts, fills in their arguments, and chooses which language to load. Lookups
 * share one translation context, and format() and formatCount() translate first and then pass the
 * result to fill(), so placeholders are read from the translated text. There are two separate
 * language choices: languageCode() judges only the first preference and falls back to Chinese,
 * while interfaceLanguage() searches the whole list and falls back to English.
 * installTranslators() uses the second, and texts looked up before it runs are not translated
 * afterwards.
 */
#include "services/L10n.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <limits>

namespace L10n {

namespace {
// lupdate files L10n::tr("…"), L10n::format("…") and L10n::formatCount("…") under this context (see
// src/resources/translations/README.md).
constexpr const char *kContext = "L10n";
} // namespace

QString tr(const char *sourceText)
{
    return QCoreApplication::translate(kContext, sourceText);
}

// The format is walked once, so a "%@" inside an argument's text is copied and not expanded. For
// example "%d%% of %@" with 1200 and "x" gives "1200% of x" in a locale with Western digits.
QString fill(const QString &format, std::initializer_list<QVariant> arguments)
{
    // A printf-style walk: each "%@" or "%d" takes the next argument; "%%" is a literal percent.
    QString result;
    result.reserve(format.size() + 16);
    auto next = arguments.begin();
    QLocale locale;
    // printf's %d writes no group separators; the locale still picks the digits.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A percent sign at the very end has no conversion after it and is kept as it is.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            result.append(c);
            continue;
        }
        const QChar conversion = format.at(i + 1);
        if (conversion == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
        } else if (conversion == QLatin1Char('@') || conversion == QLatin1Char('d')) {
            // With too few arguments the placeholder vanishes from the result; surplus arguments
            // are ignored.
            if (next != arguments.end()) {
                if (conversion == QLatin1Char('d'))
                    result.append(locale.toString(next->toLongLong()));
                else
                    result.append(next->toString());
                ++next;
            }
            ++i;
        } else {
            // Only the percent sign is copied here; the next round copies the character after it,
            // so "%s" comes out as "%s".
            result.append(c);
        }
    }
    return result;
}

QString format(const char *formatText, std::initializer_list<QVariant> arguments)
{
    return fill(tr(formatText), arguments);
}

QString formatCount(const char *formatText, const char *disambiguation, qsizetype count,
                    std::initializer_list<QVariant> arguments)
{
    // Qt takes a plural number as int, and -1 means no plural at all, hence the lower bound of 0.
    // The count only picks the plural form and fills Qt's own "%n"; a number meant for "%d" must
    // also be among the arguments.
    const int n = int(std::clamp<qsizetype>(count, 0, std::numeric_limits<int>::max()));
    return fill(QCoreApplication::translate(kContext, formatText, disambiguation, n), arguments);
}

// Later preferences are not consulted: "fr-FR" followed by "ja-JP" gives "zh".
QString languageCode(const QStringList &preferredLanguages)
{
    if (preferredLanguages.isEmpty())
        return QStringLiteral("zh");
    const QString first = preferredLanguages.constFirst().toLower();
    if (first.startsWith(QLatin1String("en")))
        return QStringLiteral("en");
    if (first.startsWith(QLatin1String("ja")))
        return QStringLiteral("ja");
    if (first.startsWith(QLatin1String("ko")))
        return QStringLiteral("ko");
    return QStringLiteral("zh");
}

QString currentSystemLanguageCode()
{
    return languageCode(QLocale::system().uiLanguages());
}

// The first supported entry wins, so "fr-FR" followed by "ja-JP" gives "ja", and "fr-FR" alone
// gives "en". An empty result stands for the C or POSIX locale, or no list, and makes
// installTranslators() load nothing.
QString interfaceLanguage(const QStringList &uiLanguages)
{
    if (uiLanguages.isEmpty())
        return QString();
    for (const QString &entry : uiLanguages) {
        // Both separators are cut, so "zh-Hans-CN" and "zh_CN" each become "zh".
        QString language = entry.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == QLatin1String("c") || language == QLatin1String("posix"))
            return QString();
        if (language == QLatin1String("zh") || language == QLatin1String("en") ||
            language == QLatin1String("ja") || language == QLatin1String("ko"))
            return language;
    }
    return QStringLiteral("en");
}

QString currentInterfaceLanguage()
{
    const QLocale system = QLocale::system();
    // Qt names the C/POSIX locale "en-US" in uiLanguages(); its language() tells them apart.
    if (system.language() == QLocale::C)
        return QString();
    return interfaceLanguage(system.uiLanguages());
}

// Rewrites each shortcut that starts with ⌘ in the platform's own notation, for example "⌘⇧K" as
// "Ctrl+Shift+K" on an English Linux desktop. Modifier signs without a leading ⌘ are left alone.
QString nativeShortcuts(const QString &text)
{
    static const QChar command(0x2318); // ⌘
    if (!text.contains(command))
        return text;
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != command) {
            result.append(text.at(i));
            continue;
        }
        // ⌘ then any modifier signs, then one key.
        Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
        qsizetype j = i + 1;
        for (; j < text.size(); ++j) {
            // Qt's Control stands for Command on macOS and its Meta for the Control key there,
            // which is why ⌘ pairs with Control and ⌃ with Meta.
            const char16_t c = text.at(j).unicode();
            if (c == u'⇧')
                modifiers |= Qt::ShiftModifier;
            else if (c == u'⌥')
                modifiers |= Qt::AltModifier;
            else if (c == u'⌃')
                modifiers |= Qt::MetaModifier;
            else
                break;
        }
        // The text ended before a key came, so the signs are copied unchanged.
        if (j >= text.size()) {
            result.append(text.mid(i));
            break;
        }
        const char16_t keyChar = text.at(j).unicode();
        // Qt's codes for ASCII digits and capital letters equal the characters themselves, so "k"
        // is raised to "K" and cast.
        Qt::Key key = Qt::Key_unknown;
        if (keyChar == u'↩' || keyChar == u'⏎')
            key = Qt::Key_Return;
        else if (keyChar == u'⌫')
            key = Qt::Key_Backspace;
        else if (keyChar == u'⎋')
            key = Qt::Key_Escape;
        else if (QChar(keyChar).isLetterOrNumber() && keyChar < 0x80)
            key = Qt::Key(QChar(keyChar).toUpper().unicode());
        // For a key not covered above, such as the comma in "⌘,", the signs and the key are copied
        // as they were: from i = 0 to j = 1, two characters.
        if (key == Qt::Key_unknown) {
            result.append(text.mid(i, j - i + 1));
            i = j;
            continue;
        }
        result.append(QKeySequence(QKeyCombination(modifiers, key)).toString(QKeySequence::NativeText));
        // The loop's own increment then steps past the key.
        i = j;
    }
    return result;
}

QString trShortcuts(const char *sourceText)
{
    return nativeShortcuts(tr(sourceText));
}

void installTranslators(QCoreApplication &app)
{
    const QString language = currentInterfaceLanguage();
    if (language.isEmpty())
        return;
    // Chinese needs no file of its own, because a lookup without a translation returns the source
    // text.
    if (language != QLatin1String("zh")) {
        auto *own = new QTranslator(&app);
        if (own->load(QStringLiteral(":/i18n/tolvane_") + language))
            QCoreApplication::installTranslator(own);
    }
    // This second translator covers Qt's own texts, such as standard button labels. The
    // application owns both translators as parent, whether or not loading succeeds.
    auto *qt = new QTranslator(&app);
    const QString qtPath = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Chinese picks its script from the system locale (qtbase_zh_CN, qtbase_zh_TW).
    const bool loaded =
        language == QLatin1String("zh")
            ? qt->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), qtPath)
            : qt->load(QStringLiteral("qtbase_") + language, qtPath);
    if (loaded)
        QCoreApplication::installTranslator(qt);
}

} // namespace L10n
