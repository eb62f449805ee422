#pragma once

#include "platform/BoundedFileRead.h"

#include <QString>

// Why a file given to the composer was not read, in the user's words: the photo intake and the
// text files opened from outside read through BoundedFileRead and say the same for the same
// failure, each naming its own size bound.
namespace ReadFailure {

QString reason(const BoundedFileRead::Error &error, const QString &tooLarge);
// "Could not read the file “shownName”: reason", the one refusal for a file that was not read.
QString fileUnreadable(const QString &shownName, const QString &reason);

} // namespace ReadFailure
