#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

// The desktop's colour scheme as the XDG desktop portal tells it (the Settings interface,
// org.freedesktop.appearance color-scheme), followed while the app runs. Without a session bus or
// a portal, and until the portal has answered, the desktop has no preference.
class DesktopAppearance : public QObject
{
    Q_OBJECT
public:
    // The portal's values.
    enum class ColorScheme { NoPreference = 0, Dark = 1, Light = 2 };

    // Asks the portal on `bus` at once; the answer comes back by colorSchemeChanged.
    explicit DesktopAppearance(const QDBusConnection &bus, QObject *parent = nullptr);
    ~DesktopAppearance() override;

    ColorScheme colorScheme() const { return m_colorScheme; }
    // Whether the portal has answered, whatever it said.
    bool hasAnswered() const { return m_hasAnswered; }

    // The portal's value as this enumeration; nothing for a value it does not define.
    static std::optional<ColorScheme> fromRawValue(uint raw);

Q_SIGNALS:
    void colorSchemeChanged();
    // Once, when the first answer (or the lack of one) is in.
    void answered();

private Q_SLOTS:
    // The portal's signal; only the colour scheme of the appearance namespace counts.
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &method);
    void onReadFinished(QDBusPendingCallWatcher *watcher, const QString &method);
    void finishFirstAnswer();
    void take(const QVariant &value);

    QDBusConnection m_bus;
    ColorScheme m_colorScheme = ColorScheme::NoPreference;
    bool m_hasAnswered = false;
};
