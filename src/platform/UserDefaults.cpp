/*
 * Stores typed settings through one INI-format QSettings object. Each typed getter checks what was
 * loaded and returns nullopt on a mismatch, so callers see a missing key and an unusable value
 * alike.
 */
#include "platform/UserDefaults.h"

UserDefaults::UserDefaults()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tolvane"),
                 QStringLiteral("TolvaneMac"))
{
}

UserDefaults::UserDefaults(const QString &iniPath)
    : m_settings(iniPath, QSettings::IniFormat)
{
}

bool UserDefaults::contains(const QString &key) const
{
    return m_settings.contains(key);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant value = m_settings.value(key);
    // An unquoted comma in the file, as in key=a, b, loads as a string list and is refused here.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    // INI files hold text; only the two words QSettings writes for a bool count as one.
    const QString text = value.toString();
    // The match is exact: True or 1 gives nullopt. A bool set but not yet written passes too,
    // since toString spells it this way.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const QVariant value = m_settings.value(key);
    // Text from the file loads as bytes only in QSettings' @ByteArray(...) form.
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
}

void UserDefaults::setBoolean(const QString &key, bool value)
{
    m_settings.setValue(key, value);
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    m_settings.setValue(key, value);
}

void UserDefaults::remove(const QString &key)
{
    // Child keys go too: removing a also drops a/b.
    m_settings.remove(key);
}

void UserDefaults::sync()
{
    m_settings.sync();
}
