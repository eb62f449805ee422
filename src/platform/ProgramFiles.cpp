/*
 * Looks for a program file in the executable's own folder first, then falls back to the installed
 * path, which is returned without checking that anything exists there.
 */
#include "platform/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ProgramFiles::locateFor(const QString &executable, const QString &name,
                                const QString &installedRelative)
{
    if (executable.isEmpty())
        return {};
    const QDir folder = QFileInfo(executable).dir();
    QString beside = folder.filePath(name);
    // A folder of that name does not count.
    if (QFileInfo(beside).isFile())
        return beside;
    return QDir::cleanPath(folder.filePath(installedRelative));
}

QString ProgramFiles::locate(const QString &name, const QString &installedRelative)
{
    return locateFor(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), name, installedRelative);
}
