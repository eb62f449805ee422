/*
 * Puts the outcome of a bounded read into words: reason picks the text for the kind of error, and
 * fileUnreadable sets such a reason behind the file's name.
 */
#include "services/ReadFailure.h"

#include "services/L10n.h"

namespace ReadFailure {

QString reason(const BoundedFileRead::Error &error, const QString &tooLarge)
{
    switch (error.kind) {
    case BoundedFileRead::Error::Kind::System:
        return qt_error_string(error.systemError);
    case BoundedFileRead::Error::Kind::NotRegularFile:
        return L10n::tr("不是普通文件");
    case BoundedFileRead::Error::Kind::TooLarge:
        // The caller words this one, because only it knows its limit.
        return tooLarge;
    case BoundedFileRead::Error::Kind::Stalled:
        return L10n::tr("读取超时");
    }
    return {};
}

QString fileUnreadable(const QString &shownName, const QString &reason)
{
    return L10n::format("无法读取文件“%@”：%@", {shownName, reason});
}

} // namespace ReadFailure
