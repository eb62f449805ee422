/*
 * Gets tests onto a virtual X display in two ways: by replacing the test process with xvfb-run
 * running the same executable, or by owning an Xvfb child whose display number is read from its
 * output. The first way sets a marker in the environment before the exec, so the second pass
 * through main() goes on to the tests. The settings written into a child's environment are the
 * same ones the re-exec puts into its own.
 */
#include "XvfbTesting.h"

#include <QByteArray>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace XvfbTesting {

namespace {

// The re-executed process inherits this variable; without it that process would start xvfb-run
// again, and so on without end.
const char *const kOnDisplayMarker = "TOLVANE_ON_XVFB";
// A bus address that cannot be connected to: the tests own nothing on either bus.
const char *const kNoBus = "unix:path=/nonexistent/tolvane-test-no-bus";

} // namespace

QStringList xvfbRunCommand()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (program.isEmpty())
        return {};
    // -a finds a free display number, so tests can run side by side.
    return {program, QStringLiteral("-a"), QStringLiteral("-s"),
            QStringLiteral("-screen 0 1280x800x24 -nolisten tcp")};
}

void prepareEnvironment(QProcessEnvironment &environment)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(kNoBus));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromLatin1(kNoBus));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
}

int reexecUnderXvfb(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kOnDisplayMarker))
        return -1;
    const QStringList command = xvfbRunCommand();
    if (command.isEmpty()) {
        std::printf("SKIP: xvfb-run is not installed (scripts/bootstrap-test installs xvfb and xauth)\n");
        return 0;
    }
    qputenv(kOnDisplayMarker, "1");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBus);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", kNoBus);
    qunsetenv("WAYLAND_DISPLAY");

    // These arrays own the characters that the argument pointers refer to, so the vector is filled
    // completely before a pointer is taken and lives until execv.
    std::vector<QByteArray> storage;
    for (const QString &part : command)
        storage.push_back(part.toLocal8Bit());
    std::vector<char *> arguments;
    for (QByteArray &part : storage)
        arguments.push_back(part.data());
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execv(arguments.front(), arguments.data());
    // Reached only when execv failed, since a successful call does not return.
    std::perror("xvfb-run");
    return 1;
}

bool XvfbServer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

XvfbServer::XvfbServer()
{
    // Standard output stays captured because -displayfd 1 writes the display number there; errors
    // pass through to the test's own stderr.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp")});
    if (!m_process.waitForStarted()) {
        m_error = m_process.errorString();
        return;
    }
    // The display number, on a line of its own once the server listens.
    while (!m_process.canReadLine()) {
        // Output may arrive without its newline, hence the loop; the 20 s apply to each wait.
        if (!m_process.waitForReadyRead(20000)) {
            m_error = QStringLiteral("Xvfb named no display within 20 s");
            return;
        }
    }
    // A line "99\n" becomes ":99", the form DISPLAY takes.
    m_display = ':' + m_process.readLine().trimmed();
}

XvfbServer::~XvfbServer()
{
    m_process.terminate();
    m_process.waitForFinished(5000);
}

} // namespace XvfbTesting
