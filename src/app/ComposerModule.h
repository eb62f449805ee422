#pragma once

#include "app/CommandLine.h"

#include <QString>
#include <QStringList>

class InstanceLock;
class QMainWindow;
class QObject;
class QWidget;

// The composer is a library of its own (libtolvane-composer.so: the services, view models and
// views, and Qt Network, QCoro and D-Bus under them). The program loads it on a thread while it
// puts the first frame on screen, which needs none of that, and calls in here. Both sides come
// from one build.
namespace ComposerModule {

inline constexpr auto kFileName = "libtolvane-composer.so";

struct Launch
{
    LaunchRequest request;
    // The program's arguments, for the hidden launch-check options.
    QStringList arguments;
    QString dataFolder;
    // The composer's window (from ComposerFrame) with its first frame on screen, which the
    // composer takes over, and the splash over it (null once it has gone). Both null in the tray.
    QMainWindow *window = nullptr;
    QWidget *splash = nullptr;
};

struct EntryPoints
{
    // The running composer; deleting it ends it. Call with the event loop about to run or running.
    QObject *(*startComposer)(const Launch &launch);
    // A start that hands its request to the running composer (Handover), with the standard input
    // read first where the request says so. The exit status. Needs a QCoreApplication.
    int (*handOver)(LaunchRequest request, InstanceLock &lock, const QString &dataFolder, char **argv);
};

} // namespace ComposerModule

// The library's one exported symbol.
extern "C" __attribute__((visibility("default"))) const ComposerModule::EntryPoints *
tolvane_composer_entry_points();
