#include "viewmodels/ComposerPreferences.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "platform/XdgAutostart.h"
#include "services/L10n.h"
#include "viewmodels/Observable.h"

using namespace Qt::StringLiterals;

QString toRawValue(ColorSchemeChoice choice)
{
    switch (choice) {
    case ColorSchemeChoice::Light:
        return u"light"_s;
    case ColorSchemeChoice::Dark:
        return u"dark"_s;
    case ColorSchemeChoice::FollowDesktop:
        break;
    }
    return u"system"_s;
}

std::optional<ColorSchemeChoice> colorSchemeChoiceFromRawValue(const QString &raw)
{
    for (const auto choice :
         {ColorSchemeChoice::FollowDesktop, ColorSchemeChoice::Light, ColorSchemeChoice::Dark})
        if (toRawValue(choice) == raw)
            return choice;
    return std::nullopt;
}

ComposerPreferences::ComposerPreferences(Settings &defaults, QObject *parent)
    : ComposerPreferences(defaults, XdgAutostart::forCurrentUser(), parent)
{}

ComposerPreferences::ComposerPreferences(Settings &defaults, const XdgAutostart &autostart, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_autostart(std::make_unique<XdgAutostart>(autostart))
{
    const auto &autoFlush = StoredSettings::autoFlushOnConnect;
    if (!autoFlush.isStored(m_defaults))
        autoFlush.setValue(m_defaults, autoFlush.defaultValue());
    m_canStartAtLogin = m_autostart->isAvailable();
    m_startsAtLogin = m_canStartAtLogin && m_autostart->isEnabled();
}

ComposerPreferences::~ComposerPreferences() = default;

void ComposerPreferences::setIsPinnedOnTop(bool value)
{
    assignAndNotify(this, m_isPinnedOnTop, value, &ComposerPreferences::isPinnedOnTopChanged);
}

bool ComposerPreferences::autoFlushOnConnect() const
{
    // From the file each time: a value edited there while the app runs counts at once.
    return StoredSettings::autoFlushOnConnect.value(m_defaults);
}

void ComposerPreferences::setAutoFlushOnConnect(bool value)
{
    if (autoFlushOnConnect() == value)
        return;
    // Written before anyone hears of it: a flush it starts finds the setting saved.
    StoredSettings::autoFlushOnConnect.setValue(m_defaults, value);
    Q_EMIT autoFlushOnConnectChanged();
}

void ComposerPreferences::setStartsAtLogin(bool value)
{
    if (!m_canStartAtLogin || m_startsAtLogin == value)
        return;
    const auto done = value ? m_autostart->enable(XdgAutostart::launchCommand(XdgAutostart::runningBinary()))
                            : m_autostart->disable();
    // What the folder now holds, whatever happened: a failed write leaves the old entry (or none).
    refreshStartsAtLogin();
    if (!done)
        Q_EMIT startsAtLoginFailed(
            value ? L10n::format("⚠️ 未能设为登录时启动：%@", {done.error()})
                  : L10n::format("⚠️ 未能取消登录时启动：%@", {done.error()}));
}

void ComposerPreferences::refreshStartsAtLogin()
{
    if (m_canStartAtLogin)
        assignAndNotify(this, m_startsAtLogin, m_autostart->isEnabled(),
                        &ComposerPreferences::startsAtLoginChanged);
}

ColorSchemeChoice ComposerPreferences::colorSchemeChoice() const
{
    return colorSchemeChoiceFromRawValue(StoredSettings::colorScheme.value(m_defaults))
        .value_or(ColorSchemeChoice::FollowDesktop);
}

void ComposerPreferences::setColorSchemeChoice(ColorSchemeChoice choice)
{
    if (colorSchemeChoice() == choice)
        return;
    StoredSettings::colorScheme.setValue(m_defaults, toRawValue(choice));
    Q_EMIT colorSchemeChoiceChanged();
}
