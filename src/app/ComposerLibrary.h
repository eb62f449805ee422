#pragma once

#include "app/ComposerModule.h"

#include <QString>

// Loads the composer library (ComposerModule): from beside the program in a build tree, else from
// where the package installs it. The window's first frame needs none of it, so a start loads it
// right after that frame: loaded on a thread while the frame was being made, the library's
// mapping and relocation held the frame back by more than the load itself takes.
namespace ComposerLibrary {

struct Loaded
{
    // Null when the library could not be loaded, with the reason in `error`.
    const ComposerModule::EntryPoints *entryPoints = nullptr;
    QString error;
};

// Loaded once; it stays loaded until the process ends.
Loaded load();

QString location();

} // namespace ComposerLibrary
