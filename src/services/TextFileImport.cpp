#include "services/TextFileImport.h"

#include "platform/BoundedFileRead.h"
#include "services/L10n.h"
#include "services/ReadFailure.h"

#include <QFileInfo>
#include <QPromise>
#include <QStringDecoder>
#include <QThreadPool>

#include <memory>

namespace {

QString unreadable(const QString &path, const QString &reason)
{
    return ReadFailure::fileUnreadable(QFileInfo(path).fileName(), reason);
}

} // namespace

namespace TextFileImport {

static_assert(kMaxFileBytes == qint64{256} * 1024, "the refusal names the limit");

Result read(const QString &path)
{
    BoundedFileRead::Limits limits;
    limits.maxBytes = kMaxFileBytes;
    const auto bytes = BoundedFileRead::read(path, limits);
    if (!bytes)
        return std::unexpected(
            unreadable(path, ReadFailure::reason(bytes.error(), L10n::tr("文本文件超过 256 KB"))));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    // A NUL is never in a text file: this is some binary that happens to decode.
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::unexpected(unreadable(path, L10n::tr("文字不是有效的 UTF-8 编码")));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // The file's last line break ends the file, not a line of the moment.
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QFuture<Result> readAsync(const QString &path)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(read(path));
        promise->finish();
    });
    return future;
}

} // namespace TextFileImport
