#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

class Settings;

// One stored setting: its key in the settings file, its type, its default and, for numbers, the
// range a stored value must lie in. Every setting the app keeps is declared once, in
// StoredSettings.h, and read and written only through its declaration.
//
// The types and how the INI file holds them (the formats earlier versions wrote):
//   bool        true / false
//   QString     the text as it is
//   int         the number as text; anything else, or a number out of range, reads as absent
//   QByteArray  QSettings' @ByteArray(…) form (the JSON lists)
template <typename T> class SettingValue
{
public:
    SettingValue(QString key, T defaultValue, std::optional<std::pair<T, T>> bounds = std::nullopt)
        : m_key(std::move(key))
        , m_default(std::move(defaultValue))
        , m_bounds(std::move(bounds))
    {}

    const QString &key() const { return m_key; }
    const T &defaultValue() const { return m_default; }
    // The inclusive range of a number; none for other types.
    const std::optional<std::pair<T, T>> &bounds() const { return m_bounds; }

    // Whether the file holds the key at all, whatever its value.
    bool isStored(const Settings &settings) const;
    // The stored value when it is one of this type (and in range); nothing otherwise.
    std::optional<T> stored(const Settings &settings) const;
    // The stored value, or the default.
    T value(const Settings &settings) const { return stored(settings).value_or(m_default); }
    void setValue(Settings &settings, const T &value) const;
    void remove(Settings &settings) const;

private:
    QString m_key;
    T m_default;
    std::optional<std::pair<T, T>> m_bounds;
};

// Each type reads and writes its own form (SettingValue.cpp).
template <> std::optional<bool> SettingValue<bool>::stored(const Settings &settings) const;
template <> void SettingValue<bool>::setValue(Settings &settings, const bool &value) const;
template <> std::optional<int> SettingValue<int>::stored(const Settings &settings) const;
template <> void SettingValue<int>::setValue(Settings &settings, const int &value) const;
template <> std::optional<QString> SettingValue<QString>::stored(const Settings &settings) const;
template <> void SettingValue<QString>::setValue(Settings &settings, const QString &value) const;
template <> std::optional<QByteArray> SettingValue<QByteArray>::stored(const Settings &settings) const;
template <> void SettingValue<QByteArray>::setValue(Settings &settings, const QByteArray &value) const;

extern template class SettingValue<bool>;
extern template class SettingValue<int>;
extern template class SettingValue<QString>;
extern template class SettingValue<QByteArray>;
