#pragma once

#include <QString>
#include <QTemporaryFile>

// Collects what the code under test writes to the standard output (its log lines) while it lives.
// QtTest's own output resumes once it is gone.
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
};
