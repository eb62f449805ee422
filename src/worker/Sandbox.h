#pragma once

#include <cstdint>

// The walls around one decoding. In two steps, because libvips must load its modules in between:
// prepare() while the process is still single-threaded (a new user namespace demands it), then
// lockDown() once nothing is left to open.
namespace Sandbox {

// The channel to the composer, and the shared memory file the bitmap goes into.
inline constexpr int kChannelFd = 3;
inline constexpr int kPixelsFd = 4;

// Address space for the whole worker: a 100-megapixel photo decodes in strips within it, a
// decompression bomb that slips past the pixel cap does not.
inline constexpr std::uint64_t kAddressSpaceBytes = std::uint64_t{1} << 30;
// CPU seconds over all threads; the composer's wall-clock deadline usually strikes first.
inline constexpr std::uint64_t kCpuSeconds = 60;

struct Prepared
{
    bool ownNetwork = false; // in a network namespace of its own, with no interface but a down lo
    bool ownUsers = false;   // ... inside a user namespace of its own
};

// Dies with the composer, closes every inherited descriptor but 0 to 4, sets the resource limits
// (address space, CPU time, no file growth, no core dumps) and leaves the network namespace where
// that is allowed.
Prepared prepare();

// No new privileges, then a seccomp filter that allows computing, memory, threads and the I/O on
// the descriptors already open; opening files, sockets, exec and fork fail with EPERM. False when
// the filter could not be installed: the caller must then refuse to work.
bool lockDown();

} // namespace Sandbox
