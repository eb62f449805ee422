/*
 * Handles damaged store files and file permissions for the stores. A load that fails outright goes
 * through giveUp, which removes the file only once keepUnreadable has made a copy; both report
 * through the lcStore log. tightenPrivateFiles works apart from them.
 */
#include "services/StoreFiles.h"

#include "platform/AtomicFile.h"
#include "services/L10n.h"

#include <QFile>
#include <QFileInfo>

Q_LOGGING_CATEGORY(lcStore, "tolvane.store")

namespace StoreFiles {

bool keepUnreadable(const QString &path, const QString &why, StoreLoadReport *report)
{
    const QString name = QFileInfo(path).fileName();
    const auto kept = AtomicFile::keepAside(path);
    if (!kept) {
        qCWarning(lcStore, "%s",
                  qUtf8Printable(L10n::format("⚠️ 无法读取 %@（%@），也未能另存：%@",
                                              {name, why, kept.error()})));
        return false;
    }
    qCWarning(
        lcStore, "%s",
        qUtf8Printable(L10n::format("⚠️ 无法读取 %@（%@），已另存为 %@", {name, why, *kept})));
    if (report)
        report->keptAs = *kept;
    return true;
}

void giveUp(const QString &path, const QString &why, StoreLoadReport *report)
{
    if (keepUnreadable(path, why, report))
        AtomicFile::remove(path);
}

void tightenPrivateFiles(const QStringList &otherFiles)
{
    const QString folder = AtomicFile::storageDirectory();
    QStringList changed;
    // The storage folder itself comes back as ".", which would tell a reader of the log nothing,
    // so its path is put in.
    for (const QString &name : AtomicFile::tightenPermissions(folder))
        changed.append(name == QLatin1String(".") ? folder : name);
    for (const QString &path : otherFiles) {
        QFile file(path);
        const auto loose = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileInfo info(path);
        // Symlinks are skipped because setPermissions would change the file they lead to. The
        // change comes last in the condition, so only files really altered are listed: 0644
        // becomes 0600, while 0600 is left alone.
        if (info.isFile() && !info.isSymLink() && (file.permissions() & loose) &&
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            changed.append(path);
    }
    if (!changed.isEmpty())
        qCInfo(lcStore, "%s",
               qUtf8Printable(L10n::format("🔒 数据文件权限过宽，已改为仅本人可读写：%@",
                                           {changed.join(QStringLiteral(", "))})));
}

} // namespace StoreFiles
