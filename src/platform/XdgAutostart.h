#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>

// Starting at login the freedesktop way: a desktop entry of ours in the user's autostart folder,
// which the session reads when the user logs in. The entry starts the app in the tray.
class XdgAutostart
{
public:
    static constexpr auto kFileName = "app.tolvane.Tolvane.desktop";
    // Where a login session finds programs whatever the user's shell adds to PATH.
    static const QStringList kSessionPath;

    // $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset or relative), with Flatpak's
    // marker file.
    static XdgAutostart forCurrentUser();
    XdgAutostart(QString directory, QString sandboxMarker);

    QString directory() const { return m_directory; }
    QString filePath() const;

    // False inside a Flatpak sandbox, whose autostart folder is not the one the host session
    // reads, and where the folder cannot be written (or made).
    bool isAvailable() const;
    // Our entry is there and not switched off (Hidden=true, X-GNOME-Autostart-enabled=false).
    bool isEnabled() const;

    // Writes the entry atomically, making the folder when missing. The error is readable.
    std::expected<void, QString> enable(const QString &command) const;
    // Removes the entry; there being none is success.
    std::expected<void, QString> disable() const;

    // The entry's bytes, its Exec line `command`.
    static QByteArray entry(const QString &command);
    // The command line that starts `binary` in the tray: by its bare name when the session's PATH
    // (`searchPath`) finds exactly this binary under it, else by its absolute path, quoted as the
    // desktop entry format wants.
    static QString launchCommand(const QString &binary, const QStringList &searchPath = kSessionPath);
    // The program that is running: the AppImage itself when run from one (its mount point is gone
    // at the next login), else this executable.
    static QString runningBinary();

private:
    QString m_directory;
    QString m_sandboxMarker;
};
