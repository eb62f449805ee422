#include "worker/Sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <linux/close_range.h>
#include <malloc.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Sandbox {

namespace {

// The sanitizers reserve terabytes of shadow memory up front; under them an address-space limit
// would leave no room for a single allocation.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

void limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit value{soft, hard};
    if (setrlimit(resource, &value) != 0)
        std::perror("tolvane-photo-worker: setrlimit");
}

// What decoding, scaling and encoding in libvips' threads need once the photo's bytes are in
// memory (read off strace over every format the tests decode). Everything else fails with EPERM:
// among what is tried and refused, liborc's temporary files for its code (it falls back to
// anonymous executable memory, which mmap allows), a look at /proc/sys/vm and GLib's tty checks.
constexpr int kAllowed[] = {
    // I/O on the descriptors already open: the channel, the bitmap's shared memory and stderr
    SCMP_SYS(read),
    SCMP_SYS(write),
    SCMP_SYS(writev),
    SCMP_SYS(close),
    SCMP_SYS(fstat),
    // memory
    SCMP_SYS(brk),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(madvise),
    // threads and their synchronisation
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(gettid),
    SCMP_SYS(getpid),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
    // signals, for the thread machinery and for abort()
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    // time and randomness
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(nanosleep),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(getrandom),
    // facts about the machine that allocators and thread pools look at
    SCMP_SYS(sysinfo),
};

// libseccomp's SCMP_A0() and friends are C compound literals.
scmp_arg_cmp argumentMasked(unsigned int argument, scmp_datum_t mask, scmp_datum_t value)
{
    return scmp_arg_cmp{argument, SCMP_CMP_MASKED_EQ, mask, value};
}

// An int argument: only its low 32 bits are defined.
scmp_arg_cmp argumentIs(unsigned int argument, std::uint32_t value)
{
    return argumentMasked(argument, 0xffffffffU, value);
}

bool installFilter()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return false;
    int failed = 0;
    for (const int call : kAllowed)
        failed |= seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0);
    // Threads, never processes: clone only with CLONE_THREAD. clone3 hides its flags in memory
    // the filter cannot read, so it is refused as unknown and the C library falls back to clone.
    failed |= seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                               argumentMasked(0, CLONE_THREAD, CLONE_THREAD));
    failed |= seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    // A signal only to itself (abort() raises SIGABRT this way).
    failed |= seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                               argumentIs(0, static_cast<std::uint32_t>(getpid())));
    // Reading a limit, never setting one (a root worker could raise its own).
    failed |=
        seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 1, scmp_arg_cmp{2, SCMP_CMP_EQ, 0, 0});
    // Naming its threads.
    failed |= seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1, argumentIs(0, PR_SET_NAME));
    failed |= seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1, argumentIs(0, PR_GET_NAME));
    // The C library's fstat() is fstatat() on an empty path.
    failed |= seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(newfstatat), 1,
                               argumentMasked(3, AT_EMPTY_PATH, AT_EMPTY_PATH));
    const bool loaded = failed == 0 && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded;
}

} // namespace

Prepared prepare()
{
    // The composer may die without killing its worker; its end of the socket closes then too, but a
    // worker busy decoding would not notice.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Nothing the composer left open by mistake stays reachable.
    syscall(SYS_close_range, kPixelsFd + 1, ~0U, 0);
    // A write that the file-size limit refuses fails with EFBIG instead of killing the worker (a
    // warning on a stderr that was redirected to a file), and so does one to a closed socket.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    // glibc reserves 64 MiB of address space for every thread's malloc arena, up to eight per
    // processor: on a large machine libvips' threads alone would fill the limit. Four are enough
    // for its few, large allocations.
    mallopt(M_ARENA_MAX, 4);
    limit(RLIMIT_CORE, 0, 0);
    limit(RLIMIT_FSIZE, 0, 0);
    limit(RLIMIT_CPU, kCpuSeconds, kCpuSeconds + 5);
    if (kLimitAddressSpace)
        limit(RLIMIT_AS, kAddressSpaceBytes, kAddressSpaceBytes);

    Prepared prepared;
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) {
        prepared.ownUsers = true;
        prepared.ownNetwork = true;
    } else if (unshare(CLONE_NEWNET) == 0) {
        // No unprivileged user namespaces here, but the worker runs as root.
        prepared.ownNetwork = true;
    }
    return prepared;
}

bool lockDown()
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    return installFilter();
}

} // namespace Sandbox
