#include "platform/SystemBusSocketWatch.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// libdbus's default when DBUS_SYSTEM_BUS_ADDRESS is not set; /var/run leads to /run.
const char *const kDefaultSocketPath = "/var/run/dbus/system_bus_socket";

bool exists(const QByteArray &path)
{
    struct stat info
    {
    };
    return ::stat(path.constData(), &info) == 0;
}

} // namespace

QByteArray SystemBusSocketWatch::socketPath(const QByteArray &address)
{
    if (address.isEmpty())
        return kDefaultSocketPath;
    // More than one address: libdbus tries them in turn, which one answers is not ours to guess.
    if (address.contains(';') && !address.endsWith(';'))
        return {};
    QByteArray entry = address;
    if (entry.endsWith(';'))
        entry.chop(1);
    if (!entry.startsWith("unix:"))
        return {};
    for (const QByteArray &pair : entry.mid(5).split(',')) {
        if (pair.startsWith("path="))
            return QByteArray::fromPercentEncoding(pair.mid(5));
    }
    return {};
}

SystemBusSocketWatch::SystemBusSocketWatch(QByteArray socketPath)
    : m_socketPath(std::move(socketPath))
{}

SystemBusSocketWatch::~SystemBusSocketWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SystemBusSocketWatch::arm()
{
    if (!m_socketPath.startsWith('/') || exists(m_socketPath))
        return false;
    // The nearest folder that exists, and the name in it that leads on to the socket.
    QByteArray folder = m_socketPath;
    QByteArray name;
    do {
        const qsizetype slash = folder.lastIndexOf('/');
        name = folder.mid(slash + 1);
        folder = slash > 0 ? folder.left(slash) : QByteArray("/");
    } while (!exists(folder) && folder != "/");

    if (m_fd < 0)
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    // One watch per descriptor and folder: adding the same folder again only updates the mask.
    const int watch = ::inotify_add_watch(
        m_fd, folder.constData(), IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (watch < 0)
        return false;
    if (m_watch >= 0 && m_watch != watch)
        ::inotify_rm_watch(m_fd, m_watch);
    m_watch = watch;
    m_awaitedName = name;
    // It may have come between the look above and the watch.
    return !exists(folder == "/" ? "/" + name : folder + '/' + name);
}

bool SystemBusSocketWatch::consume()
{
    if (m_fd < 0)
        return false;
    bool relevant = false;
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Events were lost, or the watched folder itself went or moved: look again from the
            // start. (A watch given up for a deeper folder reports itself ignored: not news.)
            const bool ours = event->wd == m_watch;
            const bool lost = (event->mask & IN_Q_OVERFLOW) != 0;
            const bool folderGone = ours && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED));
            const bool awaited = ours && event->len > 0 && QByteArray(event->name) == m_awaitedName;
            if (lost || folderGone || awaited)
                relevant = true;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return relevant;
}
