#include "services/L10n.h"

#include <QCoreApplication>
#include <QLocale>

namespace L10n {

namespace {
// lupdate files L10n::tr("…") and L10n::format("…") under this context (see
// src/resources/translations/README.md).
constexpr const char *kContext = "L10n";
} // namespace

QString tr(const char *sourceText)
{
    return QCoreApplication::translate(kContext, sourceText);
}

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
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            result.append(c);
            continue;
        }
        const QChar conversion = format.at(i + 1);
        if (conversion == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
        } else if (conversion == QLatin1Char('@') || conversion == QLatin1Char('d')) {
            if (next != arguments.end()) {
                if (conversion == QLatin1Char('d'))
                    result.append(locale.toString(next->toLongLong()));
                else
                    result.append(next->toString());
                ++next;
            }
            ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

QString format(const char *formatText, std::initializer_list<QVariant> arguments)
{
    return fill(tr(formatText), arguments);
}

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

} // namespace L10n
