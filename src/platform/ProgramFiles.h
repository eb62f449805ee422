#pragma once

#include <QString>

// The program's own files beside its executable: in a build tree they lie next to it, once
// installed under the same prefix at a path relative to its folder (for /usr/bin/tolvane,
// "../libexec/tolvane/tolvane-photo-worker" is /usr/libexec/tolvane/tolvane-photo-worker), so
// that a package built for any prefix finds them.
namespace ProgramFiles {

// `name` beside the running executable when it is there, else `installedRelative` resolved
// against the executable's folder. Empty when the executable cannot be told.
QString locate(const QString &name, const QString &installedRelative);

// The same for an executable given by path, for tests.
QString locateFor(const QString &executable, const QString &name, const QString &installedRelative);

} // namespace ProgramFiles
