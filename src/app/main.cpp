#include "app/TolvaneMacApp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QApplication::setApplicationName(QStringLiteral("TolvaneMac"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvane"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    TolvaneMacApp shell;
    shell.showComposer();
    return app.exec();
}
