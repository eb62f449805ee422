#pragma once

#include <QString>

// Makes a folder refuse every write for a while, for real: as a user by taking away its write
// permission, as root (whom permissions do not stop) by a read-only bind mount of the folder onto
// itself, made in a mount namespace of this thread's own so nothing outside the test sees it.
// Threads started after the first use share the namespace; start the code under test after it.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // Call before anything starts threads that should see the read-only folder (root only). On
    // failure makeReadOnly() fails with the same reason.
    static bool prepare(QString *whyNot);

    bool makeReadOnly(QString *whyNot);
    void makeWritable();

private:
    QString m_path;
    bool m_mounted = false;
    bool m_chmodded = false;
};
