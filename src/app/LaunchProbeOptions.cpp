/*
 * Registers the probe's two options on the parser under the same name constants that fromParser
 * reads them back with, and keeps both out of the help text.
 */
#include "app/LaunchProbe.h"

#include <QCommandLineParser>

void LaunchProbe::addOptions(QCommandLineParser &parser)
{
    // The third argument, the value's name, is what makes the option take a value.
    QCommandLineOption shot(QString(kShotOption),
                            QStringLiteral("Screenshot and report MS ms after the composer appears."),
                            QStringLiteral("ms:path"));
    shot.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption quit(QString(kQuitOption), QStringLiteral("Quit MS ms after the composer appears."),
                            QStringLiteral("ms"));
    quit.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(shot);
    parser.addOption(quit);
}
