// Files handed to the composer from outside: Open With in a file manager, `tolvane FILE…`, D-Bus.

#include "services/L10n.h"
#include "services/PhotoProcessor.h"
#include "services/ReadFailure.h"
#include "services/TextFileImport.h"
#include "viewmodels/ComposerViewModel.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>

namespace {

enum class FileKind { Photo, Text, Other };

// By the name alone, as a drop is judged; a name that says nothing is tried as text, and its
// bytes decide.
FileKind kindOf(const QString &path)
{
    if (PhotoProcessor::isSupportedImageURL(QUrl::fromLocalFile(path)))
        return FileKind::Photo;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault() || type.inherits(QStringLiteral("text/plain")))
        return FileKind::Text;
    return FileKind::Other;
}

} // namespace

QCoro::Task<QStringList> ComposerViewModel::openFiles(QStringList paths)
{
    QPointer<ComposerViewModel> self(this);
    QStringList refusals;
    std::optional<QString> photoPath;
    QStringList texts;
    for (const QString &path : std::as_const(paths)) {
        if (!QFileInfo(path).isAbsolute()) {
            refusals.append(ReadFailure::fileUnreadable(path, L10n::tr("不是绝对路径")));
            continue;
        }
        switch (kindOf(path)) {
        case FileKind::Photo:
            // One photo, as a drop of several takes one.
            if (!photoPath)
                photoPath = path;
            break;
        case FileKind::Text: {
            const TextFileImport::Result text = co_await TextFileImport::readAsync(path);
            if (!self)
                co_return refusals;
            if (text)
                texts.append(*text);
            else
                refusals.append(text.error());
            break;
        }
        case FileKind::Other:
            refusals.append(
                L10n::format("无法打开“%@”：只能打开图片或纯文本文件", {QFileInfo(path).fileName()}));
            break;
        }
    }

    if (!texts.isEmpty()) {
        const QString joined = texts.join(u'\n');
        if (m_draft->isEditingLocked()) {
            // The polish answer or the reset after the delivery would overwrite it.
            refusals.append(L10n::tr("正在润色或发送，请稍候再插入文字"));
        } else if (!m_textInserter || !m_textInserter(joined)) {
            const QString current = m_draft->text();
            m_draft->setText(current.isEmpty() ? joined : current + u'\n' + joined);
        }
    }
    if (photoPath) {
        const std::optional<QString> refusal = co_await m_photo->attachFile(*photoPath);
        if (!self)
            co_return refusals;
        if (refusal)
            refusals.append(*refusal);
    }
    // Every file not taken, in place of the photo's own toast.
    if (!refusals.isEmpty())
        m_toast->show(QStringLiteral("⚠️ ") + refusals.join(u'\n'));
    co_return refusals;
}
