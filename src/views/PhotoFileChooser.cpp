#include "views/PhotoFileChooser.h"

#include "services/L10n.h"
#include "services/PhotoProcessor.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStringList>

namespace PhotoFileChooser {

QString nameFilter()
{
    QStringList patterns;
    const QMimeDatabase database;
    for (const QMimeType &type : database.allMimeTypes()) {
        if (!PhotoProcessor::isImageMimeName(type.name()))
            continue;
        for (const QString &pattern : type.globPatterns()) {
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    patterns.sort();
    // Named in words: the dialog shows the name alone (the patterns are dozens, starting with the
    // obscure ones) and still filters by the patterns after it.
    return L10n::tr("图片（JPEG、PNG、HEIC、WebP、GIF 等）") + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString startFolder()
{
    // Handed a path that does not exist, Qt's dialog opens its parent and offers the last part as
    // the file name ("Pictures"); only an existing folder opens with the name left empty.
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

std::optional<QString> choose(QWidget *parent)
{
    const QString start = startFolder();
    const QString path = QFileDialog::getOpenFileName(parent, L10n::tr("选择 1 张配图"), start, nameFilter(),
                                                      nullptr, QFileDialog::HideNameFilterDetails);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace PhotoFileChooser
