#include "services/StoreFiles.h"

#include "platform/AtomicFile.h"
#include "services/ConsoleLog.h"

#include <QFile>
#include <QFileInfo>

namespace StoreFiles {

bool keepUnreadable(const QString &path, const QString &why, StoreLoadReport *report)
{
    const QString name = QFileInfo(path).fileName();
    const auto kept = AtomicFile::keepAside(path);
    if (!kept) {
        ConsoleLog::line(QStringLiteral("⚠️ 无法读取 %1（%2），也未能另存：%3")
                             .arg(name, why, kept.error()));
        return false;
    }
    ConsoleLog::line(
        QStringLiteral("⚠️ 无法读取 %1（%2），已另存为 %3").arg(name, why, *kept));
    if (report)
        report->keptAs = *kept;
    return true;
}

void tightenPrivateFiles(const QStringList &otherFiles)
{
    const QString folder = AtomicFile::storageDirectory();
    QStringList changed;
    for (const QString &name : AtomicFile::tightenPermissions(folder))
        changed.append(name == QLatin1String(".") ? folder : name);
    for (const QString &path : otherFiles) {
        QFile file(path);
        const auto loose = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink() && (file.permissions() & loose) &&
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            changed.append(path);
    }
    if (!changed.isEmpty())
        ConsoleLog::line(QStringLiteral("🔒 数据文件权限过宽，已改为仅本人可读写：%1")
                             .arg(changed.join(QStringLiteral(", "))));
}

} // namespace StoreFiles
