#pragma once

#include <QString>
#include <QTemporaryFile>

// Collects what the code under test writes to the standard output while it lives, and the stores'
// log lines (the tolvane.store category) as they are written, each on a line of its own; other
// messages go on to QtTest. QtTest's own output resumes once it is gone.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // The lines written so far, without their line ends.
    QStringList lines();

private:
    QTemporaryFile m_file;
    int m_savedStdout = -1;
    bool m_installedHandler = false;
};
