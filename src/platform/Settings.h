#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <optional>

// The settings: one INI file, $XDG_CONFIG_HOME/Tolvane/TolvaneMac.ini (QSettings gives an INI file
// the ".ini" suffix; ".conf" is its native format's), readable by the user alone. Keys are the
// dotted names the app has always used ("tolvane.mac.autoFlushOnConnect"); they are stored verbatim.
// Every setting is declared in StoredSettings.h and read and written through that declaration.
class Settings
{
public:
    Settings();
    // For tests: a settings file of its own.
    explicit Settings(const QString &iniPath);

    // The INI file; created empty (0600) by the constructor when missing.
    QString fileName() const;

    // Every read sees the file as it is now: a value a person edits while the app runs is read,
    // and a write changes only its own key, never the others with an older copy.
    bool contains(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setBoolean(const QString &key, bool value);
    void setData(const QString &key, const QByteArray &value);
    void remove(const QString &key);
    // Writes pending changes to disk now; QSettings otherwise writes on its own schedule.
    void sync();

private:
    void refresh() const;

    // QSettings treats '/' as a group separator and ',' specially in INI keys; our dotted keys
    // contain neither, so they go in as they are.
    mutable QSettings m_settings;
};
