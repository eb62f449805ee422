/*
 * Converts each setting between its C++ type and the form Settings holds. isStored() and remove()
 * are shared by the types, while stored() and setValue() are specialised per type. No value is
 * cached here, so each read goes to Settings, and value() falls back to the default when stored()
 * returns nothing.
 */
#include "platform/SettingValue.h"

#include "platform/Settings.h"

template <typename T> bool SettingValue<T>::isStored(const Settings &settings) const
{
    return settings.contains(m_key);
}

template <typename T> void SettingValue<T>::remove(Settings &settings) const
{
    settings.remove(m_key);
}

template <> std::optional<bool> SettingValue<bool>::stored(const Settings &settings) const
{
    return settings.boolean(m_key);
}

template <> void SettingValue<bool>::setValue(Settings &settings, const bool &value) const
{
    settings.setBoolean(m_key, value);
}

template <> std::optional<QString> SettingValue<QString>::stored(const Settings &settings) const
{
    return settings.string(m_key);
}

template <> void SettingValue<QString>::setValue(Settings &settings, const QString &value) const
{
    settings.setString(m_key, value);
}

template <> std::optional<int> SettingValue<int>::stored(const Settings &settings) const
{
    const std::optional<QString> text = settings.string(m_key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int number = text->trimmed().toInt(&ok);
    // With bounds 1 to 86400, " 45 " gives 45, while "0", "12s" and a number too large for int
    // give nothing.
    if (!ok || (m_bounds && (number < m_bounds->first || number > m_bounds->second)))
        return std::nullopt;
    return number;
}

template <> void SettingValue<int>::setValue(Settings &settings, const int &value) const
{
    // As text: what a person writes in the file, and what earlier versions read.
    settings.setString(m_key, QString::number(value));
}

template <> std::optional<QByteArray> SettingValue<QByteArray>::stored(const Settings &settings) const
{
    return settings.data(m_key);
}

template <> void SettingValue<QByteArray>::setValue(Settings &settings, const QByteArray &value) const
{
    settings.setData(m_key, value);
}

// Other files link to the isStored() and remove() generated here, since the header declares these
// instantiations extern; another type needs its own line.
template class SettingValue<bool>;
template class SettingValue<int>;
template class SettingValue<QString>;
template class SettingValue<QByteArray>;
