#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>
#include <memory>

// Runs widgets on a virtual X server (xvfb-run, from the xvfb package), so tests see real X11
// windows, focus and screen pixels without a desktop, and never the developer's own display.
namespace XvfbTesting {

// The xvfb-run command line up to the program to run, or empty when xvfb-run is not installed.
QStringList xvfbRunCommand();

// Puts Qt on the xcb platform and points both D-Bus buses at nothing, so nothing started on the
// virtual display reaches the host's session or system bus (and libdbus does not autolaunch one).
void prepareEnvironment(QProcessEnvironment &environment);

// For a test's main(): when not yet on the virtual display, runs this executable again under
// xvfb-run (replacing this process) and does not return; without xvfb-run it prints a skip line
// and returns 0. On the virtual display it returns -1: go on with the test.
int reexecUnderXvfb(int argc, char **argv);

// An X server of the test's own (Xvfb), for programs the test starts on it and for a display that
// must outlive them. -displayfd picks a free display, so tests can run side by side.
class XvfbServer
{
public:
    static bool isInstalled();

    // Starts it and waits for its display; display() is empty when it did not come up (error()).
    XvfbServer();
    // Ends it.
    ~XvfbServer();

    QByteArray display() const { return m_display; }
    QString error() const { return m_error; }

private:
    QProcess m_process;
    QByteArray m_display;
    QString m_error;
};

} // namespace XvfbTesting

// A QTEST_MAIN for widget tests that must run on X11.
#define TOLVANE_XVFB_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (const int status = XvfbTesting::reexecUnderXvfb(argc, argv); status >= 0)                        \
            return status;                                                                                   \
        QApplication app(argc, argv);                                                                        \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

// For a test's initTestCase(): starts an X server of the test's own into `server` (a
// std::unique_ptr<XvfbTesting::XvfbServer>), or skips the whole test with the line CTest takes for
// a skip when Xvfb is not installed.
#define TOLVANE_START_OWN_XVFB(server)                                                                       \
    do {                                                                                                     \
        if (!XvfbTesting::XvfbServer::isInstalled()) {                                                       \
            std::printf("SKIP: Xvfb is not installed (package xvfb)\n");                                     \
            QSKIP("no Xvfb");                                                                                \
        }                                                                                                    \
        (server) = std::make_unique<XvfbTesting::XvfbServer>();                                              \
        QVERIFY2(!(server)->display().isEmpty(), qPrintable((server)->error()));                             \
    } while (false)
