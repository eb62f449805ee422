/*
 * Makes a thumbnail by running a separate worker process for each call, so a decoder that crashes
 * or hangs does not take the calling process with it. encodeJpegThumbnail creates a sealed shared
 * memory buffer, and exchange starts a Worker on it, streams the request and collects the reply
 * under a single deadline. Only when the worker has exited is the body parsed and the buffer
 * mapped as the resulting image; that order keeps the pixels from changing under the reader.
 * Failures come back as an ImageCodecFailure, and leaving scope kills and reaps a worker that
 * still runs. The options set for testing are shared between threads behind a mutex.
 */
#include "platform/ImageCodecProcess.h"

#include "platform/ImageCodecFrame.h"
#include "platform/ProgramFiles.h"

#include <QColorSpace>
#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcImageCodec, "tolvane.imagecodec")

constexpr auto kWorkerName = "tolvane-photo-worker";
// Where the worker expects its end of the socket pair and the shared memory for the bitmap.
constexpr int kChannelFd = 3;
// The highest descriptor number given to the child. start() moves its sources above it, so a
// further descriptor with a higher number would have to raise that bound as well.
constexpr int kPixelsFd = 4;
// The JPEG of a 2048-pixel image is a few megabytes; a reply announcing more than this on top of
// its pixels is garbage.
constexpr qint64 kMaxJpegBytes = qint64{64} * 1024 * 1024;
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

std::mutex &testOptionsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Read or change the result only while holding testOptionsMutex().
std::optional<ImageCodecProcess::Options> &testOptions()
{
    static std::optional<ImageCodecProcess::Options> options;
    return options;
}

using Clock = std::chrono::steady_clock;

// The descriptor moved to `minimum` or above (close-on-exec), so the child's dup2 onto 3 and 4
// cannot overwrite one source with the other.
int above(int fd, int minimum)
{
    if (fd < 0 || fd >= minimum)
        return fd;
    // Takes over `fd`: the old number is closed even when duplicating fails, and the result is
    // then -1. With a minimum of 5, descriptor 4 becomes the lowest free one from 5 up, while 7
    // comes back as it is.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, minimum);
    close(fd);
    return moved;
}

// A shared memory file for the worker's bitmap, sealed at its size: a worker that shrank it while
// the composer reads it would crash the composer.
class PixelBuffer
{
public:
    explicit PixelBuffer(std::size_t size)
        : m_size(size)
    {
        // Without MFD_ALLOW_SEALING the kernel would refuse the seals added below.
        m_fd = memfd_create("tolvane-photo-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (m_fd < 0)
            return;
        // The size has to be set before the seals, as F_SEAL_GROW would refuse it afterwards.
        // F_SEAL_SEAL keeps the worker from adding seals of its own, and writing stays open
        // because the worker has to fill the bitmap.
        if (ftruncate(m_fd, static_cast<off_t>(size)) != 0 ||
            fcntl(m_fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~PixelBuffer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    PixelBuffer(const PixelBuffer &) = delete;
    PixelBuffer &operator=(const PixelBuffer &) = delete;

    int fd() const { return m_fd; }

    // The bitmap as an image that reads the shared pages where they are; they are unmapped with
    // the last copy of the image. Call it only once the worker has exited.
    QImage image(int width, int height) const
    {
        // Maps the whole buffer, whatever the image's size. The mapping holds its own reference to
        // the memory, so the image stays valid after this object has closed the descriptor.
        void *mapped = mmap(nullptr, m_size, PROT_READ, MAP_SHARED, m_fd, 0);
        if (mapped == MAP_FAILED)
            return {};
        // On the heap because QImage hands its cleanup function a single pointer, while munmap
        // needs both address and size.
        auto *mapping = new Mapping{mapped, m_size};
        const auto unmap = [](void *info) {
            auto *m = static_cast<Mapping *>(info);
            munmap(m->address, m->size);
            delete m;
        };
        // The pointer to const makes QImage treat the pixels as read-only: a later change to the
        // image works on a copy and does not write to the PROT_READ pages. The sides must fit the
        // buffer, which decodeReplyBody ensures by capping them at the `maxSide` it was sized for.
        // A width of 5 gives 15 bytes of pixels in a row of 16.
        QImage image(static_cast<const uchar *>(mapped), width, height,
                     static_cast<qsizetype>(ImageCodecFrame::rowStride(static_cast<std::uint32_t>(width))),
                     QImage::Format_RGB888, unmap, mapping);
        if (image.isNull())
            unmap(mapping);
        return image;
    }

private:
    struct Mapping
    {
        void *address;
        std::size_t size;
    };
    int m_fd = -1;
    std::size_t m_size = 0;
};

// The timeout for poll, held between 0 and 60,000. A passed deadline has to give 0, since poll
// takes a negative timeout as waiting without end.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

// One worker process: started with its end of the socket pair, reaped (and killed first if need
// be) when this goes out of scope.
class Worker
{
public:
    Worker() = default;
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;
    ~Worker()
    {
        if (m_socket >= 0)
            close(m_socket);
        // m_pid is 0 once the process is reaped. Without this check, kill would get 0, which
        // addresses the composer's own process group.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            reap();
        }
        if (m_pidfd >= 0)
            close(m_pidfd);
    }

    // `pixelsFd` is -1 when the worker gets no bitmap; otherwise it is duplicated and stays the
    // caller's. After a false return the destructor closes m_socket, and the other descriptors are
    // already closed here.
    bool start(const QString &path, const QStringList &arguments, int pixelsFd)
    {
        const QByteArray program = QFile::encodeName(path);
        if (program.isEmpty() || access(program.constData(), X_OK) != 0) {
            qCWarning(lcImageCodec) << "no photo worker at" << path;
            return false;
        }
        int pair[2];
        // Close-on-exec on both ends keeps them out of processes that other threads start
        // meanwhile. One that held the child's end would keep the composer from ever seeing the
        // end of the reply.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return false;
        m_socket = pair[0];
        // Also keeps dup2 from landing a descriptor on itself, which would leave close-on-exec set.
        const int child = above(pair[1], kPixelsFd + 1);
        if (child < 0)
            return false;
        const int pixels = pixelsFd >= 0 ? fcntl(pixelsFd, F_DUPFD_CLOEXEC, kPixelsFd + 1) : -1;
        if (pixelsFd >= 0 && pixels < 0) {
            close(child);
            return false;
        }

        QList<QByteArray> argumentBytes;
        argumentBytes.append(program);
        for (const QString &argument : arguments)
            argumentBytes.append(argument.toLocal8Bit());
        // These pointers borrow from argumentBytes, which has to stay unchanged until posix_spawn
        // returns. The program path comes first and a null pointer ends the list.
        std::vector<char *> argv;
        for (QByteArray &argument : argumentBytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The channel first: the socket may sit on 0 or 1 when the composer runs without them.
        posix_spawn_file_actions_adddup2(&actions, child, kChannelFd);
        if (pixels >= 0)
            posix_spawn_file_actions_adddup2(&actions, pixels, kPixelsFd);
        // File actions run in the order they were added, so this may replace a descriptor 0 that
        // the dup2 above has already copied. Standard error is left alone, and the worker's
        // messages go where the composer's go.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // The child starts with no signal blocked and with default handling for all. A blocked or
        // ignored signal of the composer would otherwise carry over through exec.
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        // Without these flags both signal sets above would be ignored.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const int spawned =
            posix_spawn(&m_pid, program.constData(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The composer must not keep the child's end: while any copy is open, recv reports no end
        // of stream, even after the worker has exited.
        close(child);
        if (pixels >= 0)
            close(pixels);
        if (spawned != 0) {
            // After a failed spawn the pid's value is unspecified, and the destructor would send
            // SIGKILL to whatever it names.
            m_pid = 0;
            qCWarning(lcImageCodec) << "cannot start" << path << ":" << qt_error_string(spawned);
            return false;
        }
        // glibc 2.36's <sys/pidfd.h> lacks the C linkage for C++, so the call is made directly.
        m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
        fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
        return true;
    }

    int socket() const { return m_socket; }
    // Resetting to -1 keeps the destructor from closing the same number again, which may belong to
    // another file by then.
    void closeSocket()
    {
        close(m_socket);
        m_socket = -1;
    }

    // Waits for the worker to exit until the deadline; kills it there. The exit status, or
    // nothing when it had to be killed.
    std::optional<int> wait(Clock::time_point deadline)
    {
        int status = 0;
        if (m_pidfd >= 0) {
            // A pidfd turns readable when its process exits, so this sleeps until then or until
            // the deadline. After an interruption the remaining time is worked out anew.
            pollfd exited{m_pidfd, POLLIN, 0};
            while (poll(&exited, 1, remainingMs(deadline)) < 0 && errno == EINTR) {
            }
            // Tells an exit from a timeout, as poll's result is not kept. Once reaped, the pid may
            // be reused, so m_pid is cleared to keep later kills off it.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return status;
            }
        } else {
            // No pidfd (a kernel before 5.3): look every few milliseconds.
            for (;;) {
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = 0;
                    return status;
                }
                // Checked after waitpid, so a worker that has already exited is still collected
                // when the deadline has passed.
                if (Clock::now() >= deadline)
                    break;
                usleep(2000);
            }
        }
        kill(m_pid, SIGKILL);
        reap();
        return std::nullopt;
    }

private:
    // Blocks until the process is gone, so call it only after SIGKILL. An interrupted wait is
    // repeated, or a zombie would stay behind.
    void reap()
    {
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
    }

    pid_t m_pid = 0;
    int m_pidfd = -1;
    int m_socket = -1;
};

// Writes the request and reads the reply frame at the same time (a worker that answers before
// reading everything must not leave both sides waiting). The reply's body, or why there is none.
std::expected<QByteArray, ImageCodecFailure> exchange(const std::vector<std::byte> &header,
                                                      const QByteArray &data, qint64 maxBody, int pixelsFd,
                                                      const ImageCodecProcess::Options &options)
{
    // One deadline covers starting the worker, the transfer and its exit; the later steps get what
    // the earlier ones left.
    const Clock::time_point deadline = Clock::now() + options.deadline;
    Worker worker;
    if (!worker.start(options.workerPath, options.workerArguments, pixelsFd))
        return std::unexpected(ImageCodecFailure::NoWorker);

    // Header and image are sent from where they lie, which spares a joined copy of a large photo.
    const std::span<const std::byte> outgoing[] = {header,
                                                   std::as_bytes(std::span(data.constData(), data.size()))};
    // `part` is the span being sent and `written` the offset in it. When all 28 header bytes are
    // out, the rest is empty, and the position moves on to part 1, offset 0.
    std::size_t part = 0;
    std::size_t written = 0;
    bool writing = true;

    std::byte prefix[ImageCodecFrame::kReplyHeaderSize];
    std::size_t prefixRead = 0;
    QByteArray body;
    qint64 bodyRead = 0;
    bool malformed = false;
    bool finished = false;

    while (!finished) {
        // POLLOUT is asked for only while something is left to send. An idle socket is almost
        // always writable, and poll would return at once in a busy loop.
        pollfd channel{worker.socket(), static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
        const int ready = poll(&channel, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            qCWarning(lcImageCodec) << "photo worker missed its deadline";
            return std::unexpected(ImageCodecFailure::TimedOut); // ~Worker kills it
        }
        if (writing && (channel.revents & (POLLOUT | POLLERR | POLLHUP))) {
            while (part < std::size(outgoing)) {
                const std::span<const std::byte> rest = outgoing[part].subspan(written);
                if (rest.empty()) {
                    ++part;
                    written = 0;
                    continue;
                }
                // MSG_NOSIGNAL turns the SIGPIPE of a worker that closed its end into an error
                // code. When the socket's buffer is full, EAGAIN leads back to poll, so the reply
                // is read in between.
                const ssize_t put =
                    send(worker.socket(), rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (put > 0) {
                    written += static_cast<std::size_t>(put);
                    continue;
                }
                if (put < 0 && (errno == EAGAIN || errno == EINTR))
                    break;
                // The worker stopped reading: its exit status and reply tell why.
                part = std::size(outgoing);
            }
            if (part == std::size(outgoing)) {
                writing = false;
                // Closes only the sending direction: the worker sees the end of the request, and
                // its reply can still arrive. An empty request, as probe sends, gets here without
                // sending a byte.
                shutdown(worker.socket(), SHUT_WR);
            }
        }
        if (!(channel.revents & (POLLIN | POLLERR | POLLHUP)))
            continue;
        // Reads until the socket runs dry, first the 12-byte prefix and then the body, each in as
        // many pieces as arrive.
        for (;;) {
            ssize_t got = 0;
            if (prefixRead < sizeof prefix) {
                got = recv(worker.socket(), prefix + prefixRead, sizeof prefix - prefixRead, MSG_DONTWAIT);
                if (got > 0) {
                    prefixRead += static_cast<std::size_t>(got);
                    if (prefixRead == sizeof prefix) {
                        const auto size = ImageCodecFrame::decodeReplyHeader(prefix);
                        // The announced size is checked before anything is allocated for it. A bad
                        // header ends the reading, but the worker's exit is still awaited below,
                        // as a crash explains more than a malformed reply.
                        if (!size || *size > static_cast<std::uint64_t>(maxBody)) {
                            malformed = true;
                            finished = true;
                            break;
                        }
                        body = QByteArray(static_cast<qsizetype>(*size), Qt::Uninitialized);
                    }
                    continue;
                }
            } else {
                // One byte more than announced is room to notice trailing garbage.
                const qint64 room = body.size() - bodyRead + 1;
                char spare = 0;
                // With all 100 bytes of a 100-byte body in, the next read goes to `spare`: end of
                // stream there means a complete reply, and a byte means a malformed one.
                char *into = bodyRead < body.size() ? body.data() + bodyRead : &spare;
                got =
                    recv(worker.socket(), into,
                         static_cast<std::size_t>(std::min<qint64>(room, qint64{kReadChunk})), MSG_DONTWAIT);
                if (got > 0) {
                    bodyRead += got;
                    if (bodyRead > body.size()) {
                        malformed = true;
                        finished = true;
                        break;
                    }
                    continue;
                }
            }
            // Nothing more to read for now, so back to poll, which also checks the deadline.
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                break;
            finished = true; // end of stream, or the connection reset
            break;
        }
    }
    // Closed before the wait, so a worker still sending gets an error and can exit instead of
    // blocking until the deadline.
    worker.closeSocket();

    const std::optional<int> status = worker.wait(deadline);
    if (!status) {
        qCWarning(lcImageCodec) << "photo worker did not exit by its deadline";
        return std::unexpected(ImageCodecFailure::TimedOut);
    }
    // The exit is judged before the reply, so a crash is reported as Crashed and not as the
    // cut-off reply it leaves behind.
    if (WIFSIGNALED(*status)) {
        qCWarning(lcImageCodec) << "photo worker died of signal" << WTERMSIG(*status);
        return std::unexpected(ImageCodecFailure::Crashed);
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        qCWarning(lcImageCodec) << "photo worker failed with exit status" << WEXITSTATUS(*status);
        return std::unexpected(ImageCodecFailure::BadReply);
    }
    // Catches a stream that ended early, for example 3000 bytes of an announced 5000. The body was
    // allocated uninitialized, so it may only be returned when completely filled.
    if (malformed || prefixRead < sizeof prefix || bodyRead != body.size()) {
        qCWarning(lcImageCodec) << "photo worker sent an incomplete or malformed reply";
        return std::unexpected(ImageCodecFailure::BadReply);
    }
    return body;
}

// Reads the bytes as UTF-8. An empty text stays present, so it can still be told from a missing
// one.
std::optional<QString> textOf(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
}

ImageMetadataFields fieldsOf(const ImageCodecFrame::MetadataFields &fields)
{
    ImageMetadataFields result;
    result.exifDateTimeOriginal = textOf(fields.exifDateTimeOriginal);
    result.exifDateTimeDigitized = textOf(fields.exifDateTimeDigitized);
    result.tiffDateTime = textOf(fields.tiffDateTime);
    result.gpsLatitude = fields.gpsLatitude;
    result.gpsLatitudeRef = textOf(fields.gpsLatitudeRef);
    result.gpsLongitude = fields.gpsLongitude;
    result.gpsLongitudeRef = textOf(fields.gpsLongitudeRef);
    return result;
}

} // namespace

std::expected<EncodedImage, ImageCodecFailure> ImageCodecProcess::encodeJpegThumbnail(const QByteArray &data,
                                                                                      const Limits &limits)
{
    return encodeJpegThumbnail(data, limits, defaultOptions());
}

std::expected<EncodedImage, ImageCodecFailure>
ImageCodecProcess::encodeJpegThumbnail(const QByteArray &data, const Limits &limits, const Options &options)
{
    // Refused before any memory or process is created. A positive `maxSide` also keeps the cast to
    // unsigned below from wrapping.
    if (data.isEmpty() || static_cast<std::uint64_t>(data.size()) > ImageCodecFrame::kMaxDataSize ||
        limits.maxSide <= 0)
        return std::unexpected(ImageCodecFailure::Unreadable);
    ImageCodecFrame::Request request;
    request.maxSide = static_cast<std::uint32_t>(limits.maxSide);
    request.quality = static_cast<std::uint32_t>(limits.quality);
    // A negative limit becomes 0; cast directly, it would turn into a huge one.
    request.maxPixels = static_cast<std::uint64_t>(std::max<qint64>(limits.maxPixels, 0));
    const qint64 maxBody = kMaxJpegBytes;
    // Sized for the largest result allowed, as the real size is known only from the reply. A
    // `maxSide` of 2048 gives rows of 6144 bytes and 12 MiB in all.
    const PixelBuffer pixels(ImageCodecFrame::pixelBufferSize(request.maxSide));
    if (pixels.fd() < 0) {
        qCWarning(lcImageCodec) << "no shared memory for the photo's bitmap:" << qt_error_string(errno);
        return std::unexpected(ImageCodecFailure::NoWorker);
    }

    const auto body =
        exchange(ImageCodecFrame::encodeRequestHeader(request, static_cast<std::uint64_t>(data.size())), data,
                 maxBody, pixels.fd(), options);
    if (!body)
        return std::unexpected(body.error());
    // reply->jpeg points into `body`, so `body` has to stay alive until the JPEG is copied below.
    const auto reply = ImageCodecFrame::decodeReplyBody(
        std::as_bytes(std::span(body->constData(), body->size())), request.maxSide);
    if (!reply) {
        qCWarning(lcImageCodec) << "photo worker sent a malformed reply";
        return std::unexpected(ImageCodecFailure::BadReply);
    }
    // Listing the statuses without a default lets the compiler warn when a new one is added.
    switch (reply->status) {
    case ImageCodecFrame::Status::Encoded:
        break;
    case ImageCodecFrame::Status::Unreadable:
        return std::unexpected(ImageCodecFailure::Unreadable);
    case ImageCodecFrame::Status::Damaged:
        return std::unexpected(ImageCodecFailure::Damaged);
    case ImageCodecFrame::Status::EncodingFailed:
        return std::unexpected(ImageCodecFailure::EncodingFailed);
    case ImageCodecFrame::Status::TooManyPixels:
        return std::unexpected(ImageCodecFailure::TooManyPixels);
    case ImageCodecFrame::Status::Probe:
        return std::unexpected(ImageCodecFailure::BadReply);
    }

    EncodedImage result;
    // The worker is gone (exchange reaped it), so nobody writes to the pixels any more.
    result.image = pixels.image(static_cast<int>(reply->width), static_cast<int>(reply->height));
    if (result.image.isNull())
        return std::unexpected(ImageCodecFailure::EncodingFailed);
    // Only labels the image and converts nothing: the shared pages hold bare RGB bytes with no
    // word of their colour space.
    result.image.setColorSpace(QColorSpace::SRgb);
    // A deep copy, since the reply's view ends with `body` when this function returns.
    result.jpegData = QByteArray(reinterpret_cast<const char *>(reply->jpeg.data()),
                                 static_cast<qsizetype>(reply->jpeg.size()));
    result.metadata = fieldsOf(reply->metadata);
    return result;
}

std::expected<std::pair<qint64, qint64>, ImageCodecFailure> ImageCodecProcess::probe(const Options &options)
{
    // Sends no request at all, so only options.workerArguments can tell the worker what to do. The
    // limit of 64 leaves room for a probe body of 4 + 8 + 8 = 20 bytes, and -1 means no bitmap.
    const auto body = exchange({}, {}, 64, -1, options);
    if (!body)
        return std::unexpected(body.error());
    const auto reply =
        ImageCodecFrame::decodeReplyBody(std::as_bytes(std::span(body->constData(), body->size())), 0);
    if (!reply || reply->status != ImageCodecFrame::Status::Probe)
        return std::unexpected(ImageCodecFailure::BadReply);
    return std::pair<qint64, qint64>(reply->probeBefore, reply->probeAfter);
}

QString ImageCodecProcess::locateWorker()
{
    // A path set in the environment wins and is not checked here; start() reports one that cannot
    // be run.
    QString configured = qEnvironmentVariable("TOLVANE_PHOTO_WORKER");
    if (!configured.isEmpty())
        return configured;
    return ProgramFiles::locate(QLatin1StringView(kWorkerName),
                                QStringLiteral(TOLVANE_PHOTO_WORKER_RELATIVE));
}

ImageCodecProcess::Options ImageCodecProcess::defaultOptions()
{
    {
        // Options set for testing replace the defaults as a whole, including the worker's path.
        // They are copied under the lock, which is released before locateWorker looks for the
        // program.
        const std::lock_guard lock(testOptionsMutex());
        if (testOptions())
            return *testOptions();
    }
    Options options;
    options.workerPath = locateWorker();
    return options;
}

// Passing nothing brings the normal defaults back. A call already running keeps the copy it got
// from defaultOptions.
void ImageCodecProcess::setDefaultOptionsForTesting(std::optional<Options> options)
{
    const std::lock_guard lock(testOptionsMutex());
    testOptions() = std::move(options);
}
