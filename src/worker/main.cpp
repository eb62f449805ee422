// tolvane-photo-worker: decodes one photo for the composer, inside a sandbox, and exits.
//
// The composer starts it for every photo with one end of a socket pair as descriptor 3 and a
// shared memory file for the bitmap as descriptor 4, writes a request (ImageCodecFrame) and reads
// back one reply: the JPEG and the photo's metadata, or why there is none. The worker locks
// itself down before it reads a byte, so a photo crafted to exploit a decoder finds a process that
// can open no file, reach no network and start no program, and whose crash costs the composer
// nothing.
#include "platform/ImageCodecFrame.h"
#include "worker/ImageCodec.h"
#include "worker/Sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using ImageCodecFrame::Status;

// Exit statuses besides 0; the composer treats them all alike, they only help reading a log.
constexpr int kExitUsage = 2;
constexpr int kExitNoSandbox = 3;
constexpr int kExitBadRequest = 4;
constexpr int kExitChannel = 5;

// A bitmap this wide would not fit the address-space limit anyway.
constexpr std::uint32_t kMaxSide = 8192;

// What the tests make the worker do wrong, given as --test-switch=NAME[:ARGUMENT]. Probes report
// what was allowed before and after the lockdown (0 or an errno value, or a namespace's inode).
enum class TestSwitch { None, Crash, Hang, Memory, Garbage, Truncated, Open, Socket, Exec, Network };

struct Arguments
{
    TestSwitch testSwitch = TestSwitch::None;
    std::string testArgument;
};

bool parseArguments(int argc, char **argv, Arguments &arguments)
{
    constexpr std::string_view kPrefix = "--test-switch=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with(kPrefix))
            return false;
        std::string_view name = argument.substr(kPrefix.size());
        if (const auto colon = name.find(':'); colon != std::string_view::npos) {
            arguments.testArgument = std::string(name.substr(colon + 1));
            name = name.substr(0, colon);
        }
        static constexpr std::pair<std::string_view, TestSwitch> kNames[] = {
            {"crash", TestSwitch::Crash},         {"hang", TestSwitch::Hang},
            {"memory", TestSwitch::Memory},       {"garbage", TestSwitch::Garbage},
            {"truncated", TestSwitch::Truncated}, {"open", TestSwitch::Open},
            {"socket", TestSwitch::Socket},       {"exec", TestSwitch::Exec},
            {"network", TestSwitch::Network},
        };
        bool known = false;
        for (const auto &[knownName, value] : kNames) {
            if (name == knownName) {
                arguments.testSwitch = value;
                known = true;
            }
        }
        if (!known)
            return false;
    }
    return true;
}

bool readAll(int fd, std::byte *into, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = read(fd, into, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const std::byte *from, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = write(fd, from, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

[[noreturn]] void replyAndExit(const std::vector<std::byte> &frame)
{
    // _exit: libvips' and the C++ runtime's teardown would only cost time.
    _exit(writeAll(Sandbox::kChannelFd, frame.data(), frame.size()) ? 0 : kExitChannel);
}

std::int64_t errnoOf(int result)
{
    return result < 0 ? errno : 0;
}

std::int64_t tryOpen(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    return errnoOf(fd);
}

std::int64_t trySocket()
{
    // A path-named Unix socket (the session bus, say) is reachable from any network namespace;
    // only the filter keeps it out of reach.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0)
        close(fd);
    return errnoOf(fd);
}

std::int64_t networkNamespace()
{
    struct stat info = {};
    return stat("/proc/self/ns/net", &info) == 0 ? static_cast<std::int64_t>(info.st_ino) : -1;
}

// Probes that run once the sandbox is closed. `before` was measured while it was still open.
[[noreturn]] void runProbe(const Arguments &arguments, std::int64_t before)
{
    std::int64_t after = 0;
    switch (arguments.testSwitch) {
    case TestSwitch::Open:
        after = tryOpen(arguments.testArgument);
        break;
    case TestSwitch::Socket:
        after = trySocket();
        break;
    case TestSwitch::Exec: {
        char *const argv[] = {const_cast<char *>("true"), nullptr};
        after = errnoOf(execve("/bin/true", argv, environ));
        break;
    }
    default:
        break;
    }
    replyAndExit(ImageCodecFrame::encodeProbeReply(before, after));
}

// The composer's shared memory file, mapped; empty when it is missing or too small.
std::span<std::byte> mapPixels(std::uint32_t maxSide)
{
    const std::size_t size = ImageCodecFrame::pixelBufferSize(maxSide);
    struct stat info = {};
    if (fstat(Sandbox::kPixelsFd, &info) != 0 || info.st_size < 0 ||
        static_cast<std::size_t>(info.st_size) < size)
        return {};
    void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, Sandbox::kPixelsFd, 0);
    if (mapped == MAP_FAILED)
        return {};
    return {static_cast<std::byte *>(mapped), size};
}

std::vector<std::byte> encode(const ImageCodecFrame::Request &request, std::span<const std::byte> data)
{
    const auto header = ImageCodec::readHeader(data);
    if (!header || header->width <= 0 || header->height <= 0)
        return ImageCodecFrame::encodeStatusReply(Status::Unreadable);
    // The header alone decides: a file that claims a gigantic size is refused before its decoder
    // is asked for a single pixel.
    if (static_cast<std::uint64_t>(header->width) * static_cast<std::uint64_t>(header->height) >
        request.maxPixels)
        return ImageCodecFrame::encodeStatusReply(Status::TooManyPixels);

    const std::span<std::byte> pixels = mapPixels(request.maxSide);
    if (pixels.empty())
        return ImageCodecFrame::encodeStatusReply(Status::EncodingFailed);
    const auto encoded = ImageCodec::encodeJpegThumbnail(data, *header, static_cast<int>(request.maxSide),
                                                         static_cast<int>(request.quality), pixels);
    if (!encoded) {
        switch (encoded.error()) {
        case ImageCodecError::EncodingFailed:
            return ImageCodecFrame::encodeStatusReply(Status::EncodingFailed);
        case ImageCodecError::Damaged:
            return ImageCodecFrame::encodeStatusReply(Status::Damaged);
        case ImageCodecError::Unreadable:
            break;
        }
        return ImageCodecFrame::encodeStatusReply(Status::Unreadable);
    }
    return ImageCodecFrame::encodeImageReply(header->metadata, static_cast<std::uint32_t>(encoded->width),
                                             static_cast<std::uint32_t>(encoded->height), encoded->jpegData);
}

} // namespace

int main(int argc, char **argv)
{
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        std::fprintf(stderr, "tolvane-photo-worker: started by the composer only\n");
        return kExitUsage;
    }

    // What a probe compares with: the same act while the sandbox is still open.
    std::int64_t before = 0;
    if (arguments.testSwitch == TestSwitch::Open)
        before = tryOpen(arguments.testArgument);
    else if (arguments.testSwitch == TestSwitch::Socket)
        before = trySocket();
    else if (arguments.testSwitch == TestSwitch::Exec)
        before = errnoOf(access("/bin/true", X_OK));
    const std::int64_t outerNetwork = networkNamespace();

    Sandbox::prepare();
    const std::int64_t innerNetwork = networkNamespace();
    if (!ImageCodec::start(argv[0]))
        return kExitNoSandbox;
    if (!Sandbox::lockDown()) {
        std::fprintf(stderr, "tolvane-photo-worker: the seccomp filter could not be installed\n");
        return kExitNoSandbox;
    }

    // The namespace the composer runs in and the worker's own, both read before the lockdown.
    if (arguments.testSwitch == TestSwitch::Network)
        replyAndExit(ImageCodecFrame::encodeProbeReply(outerNetwork, innerNetwork));
    if (arguments.testSwitch == TestSwitch::Open || arguments.testSwitch == TestSwitch::Socket ||
        arguments.testSwitch == TestSwitch::Exec)
        runProbe(arguments, before);

    std::byte headerBytes[ImageCodecFrame::kRequestHeaderSize];
    ImageCodecFrame::Request request;
    std::uint64_t dataSize = 0;
    if (!readAll(Sandbox::kChannelFd, headerBytes, sizeof headerBytes) ||
        !ImageCodecFrame::decodeRequestHeader(headerBytes, request, dataSize) ||
        dataSize > ImageCodecFrame::kMaxDataSize || request.maxSide == 0 || request.maxSide > kMaxSide ||
        request.quality < 1 || request.quality > 100)
        return kExitBadRequest;
    // Not zeroed first: every byte is read into it at once.
    std::unique_ptr<std::byte[]> buffer;
    try {
        buffer = std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(dataSize));
    } catch (const std::bad_alloc &) {
        replyAndExit(ImageCodecFrame::encodeStatusReply(Status::Unreadable));
    }
    const std::span<const std::byte> data(buffer.get(), static_cast<std::size_t>(dataSize));
    if (!readAll(Sandbox::kChannelFd, buffer.get(), data.size()))
        return kExitBadRequest;

    switch (arguments.testSwitch) {
    case TestSwitch::Crash:
        // An illegal instruction rather than a segmentation fault, which AddressSanitizer would
        // catch and turn into an exit status.
        __builtin_trap();
    case TestSwitch::Hang:
        for (;;)
            sleep(60);
    case TestSwitch::Memory: {
        // Twice the address-space limit, touched page by page, as a runaway decoder would.
        constexpr std::size_t kSize = std::size_t{2} * Sandbox::kAddressSpaceBytes;
        auto *block = static_cast<volatile char *>(std::malloc(kSize));
        if (!block)
            std::abort();
        for (std::size_t i = 0; i < kSize; i += 4096)
            block[i] = 1;
        break; // not stopped: carry on as if nothing happened
    }
    case TestSwitch::Garbage: {
        std::vector<std::byte> noise(4096);
        unsigned state = 12345;
        for (std::byte &b : noise) {
            state = state * 1103515245U + 12345U;
            b = static_cast<std::byte>(state >> 16);
        }
        replyAndExit(noise);
    }
    case TestSwitch::Truncated: {
        std::vector<std::byte> frame = encode(request, data);
        frame.resize(frame.size() / 2);
        replyAndExit(frame);
    }
    default:
        break;
    }

    replyAndExit(encode(request, data));
}
