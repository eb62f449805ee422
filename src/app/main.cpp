#include "app/LaunchProbe.h"
#include "app/TolvaneMacApp.h"
#include "services/L10n.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The Chinese texts are the keys and the fallback, so a missing translation leaves them standing.
void installTranslators(QApplication &app)
{
    auto *own = new QTranslator(&app);
    if (own->load(QLocale(), QStringLiteral("tolvane"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QApplication::installTranslator(own);
    // The standard dialogs (the file chooser) in the same language.
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QApplication::setApplicationName(QStringLiteral("TolvaneMac"));
    // Matches the installed tolvane.desktop, which names the icon and groups the windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    installTranslators(app);
    // The same as the window's title, so window managers show it once, not "title — name".
    QApplication::setApplicationDisplayName(L10n::tr("Tolvane·随笔"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("tolvane"), QIcon(QStringLiteral(":/tolvane.svg"))));

    QCommandLineParser parser;
    parser.addHelpOption();
    LaunchProbe::addOptions(parser);
    parser.process(app);

    TolvaneMacApp shell;
    const auto probe = LaunchProbe::fromParser(parser, shell);
    shell.start();
    if (probe)
        probe->start();
    return app.exec();
}
