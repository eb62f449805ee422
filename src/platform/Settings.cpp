#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QSettings writes through QSaveFile, which gives a new file the umask's mode (0644 as a rule) but
// keeps the mode of the file it replaces. So the file is made here first, private to the user.
void prepareFile(const QString &path)
{
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return; // there already, or the write will report it
    ::fchmod(fd, 0600);
    ::close(fd);
}

} // namespace

Settings::Settings()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tolvane"),
                 QStringLiteral("TolvaneMac"))
{
    prepareFile(m_settings.fileName());
}

Settings::Settings(const QString &iniPath)
    : m_settings(iniPath, QSettings::IniFormat)
{
    prepareFile(m_settings.fileName());
}

QString Settings::fileName() const
{
    return m_settings.fileName();
}

void Settings::refresh() const
{
    // QSettings answers from what it read last; sync() reads the file again when its size or time
    // changed (a stat otherwise) and merges this process's own changes, key by key, on top.
    m_settings.sync();
}

bool Settings::contains(const QString &key) const
{
    refresh();
    return m_settings.contains(key);
}

std::optional<QString> Settings::string(const QString &key) const
{
    refresh();
    const QVariant value = m_settings.value(key);
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> Settings::boolean(const QString &key) const
{
    refresh();
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    // INI files hold text; only the two words QSettings writes for a bool count as one.
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QByteArray> Settings::data(const QString &key) const
{
    refresh();
    const QVariant value = m_settings.value(key);
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void Settings::setString(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
}

void Settings::setBoolean(const QString &key, bool value)
{
    m_settings.setValue(key, value);
}

void Settings::setData(const QString &key, const QByteArray &value)
{
    m_settings.setValue(key, value);
}

void Settings::remove(const QString &key)
{
    m_settings.remove(key);
}

void Settings::sync()
{
    m_settings.sync();
}
