#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <expected>

// Reads a whole file that the user named (in a file dialog, by a drop, on the clipboard), which
// may be anything a path can name: a symlink to a device, a FIFO nobody writes to, a file on a
// network share that stopped answering. Only a regular file is read, only up to a size, and a
// read that stops making progress is given up on rather than waited for.
namespace BoundedFileRead {

struct Limits
{
    qint64 maxBytes = 0;
    // The longest the file system may take to open the file or to hand over its next piece.
    std::chrono::milliseconds stallLimit{10'000};
    // Tests stand a FIFO in for a file system that stops answering; nothing else sets this.
    bool acceptsNonRegularFiles = false;
};

struct Error
{
    enum class Kind {
        // open, fstat or read failed; `systemError` is its errno.
        System,
        // A FIFO, a device, a socket, a directory.
        NotRegularFile,
        // Larger than Limits::maxBytes, by its size or by what reading it gave.
        TooLarge,
        // No progress within Limits::stallLimit. The read goes on in the background until the
        // file system answers, and its result is dropped.
        Stalled,
    };
    Kind kind = Kind::System;
    int systemError = 0;
};

// Symlinks are followed (a picked file may well be one); what they lead to is checked on the open
// descriptor. Blocks the calling thread for at most about `stallLimit` without progress.
std::expected<QByteArray, Error> read(const QString &path, const Limits &limits);

} // namespace BoundedFileRead
