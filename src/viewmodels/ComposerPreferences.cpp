/*
 * Keeps the user's lasting choices and signals their changes. Choices held in the settings are
 * read from there on each call, while window stacking, login start and the shortcut's state for
 * this run are cached in members. Setters of stored choices write before they signal, so a
 * listener that reads back finds the new value. Refusals and failures leave as ready toast texts
 * through two signals.
 */
#include "viewmodels/ComposerPreferences.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "platform/XdgAutostart.h"
#include "services/L10n.h"
#include "viewmodels/Observable.h"

#include <QGuiApplication>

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
    // Searches with toRawValue itself, so the two directions cannot disagree. The match is exact:
    // "dark" gives Dark, "Dark" gives nothing. A choice added to the enum must join this list, or
    // its stored name is not recognised.
    for (const auto choice :
         {ColorSchemeChoice::FollowDesktop, ColorSchemeChoice::Light, ColorSchemeChoice::Dark})
        if (toRawValue(choice) == raw)
            return choice;
    return std::nullopt;
}

ComposerPreferences::ComposerPreferences(Settings &settings, QObject *parent)
    : ComposerPreferences(settings, XdgAutostart::forCurrentUser(), parent)
{}

ComposerPreferences::ComposerPreferences(Settings &settings, const XdgAutostart &autostart, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_autostart(std::make_unique<XdgAutostart>(autostart))
{
    const auto &autoFlush = StoredSettings::autoFlushOnConnect;
    if (!autoFlush.isStored(m_settings))
        autoFlush.setValue(m_settings, autoFlush.defaultValue());
    m_canKeepOnTop = canKeepOnTopOn(QGuiApplication::platformName());
    m_canStartAtLogin = m_autostart->isAvailable();
    // The entry is looked up only where login start is available; elsewhere this stays false.
    m_startsAtLogin = m_canStartAtLogin && m_autostart->isEnabled();
}

ComposerPreferences::~ComposerPreferences() = default;

void ComposerPreferences::setIsKeptOnTop(bool value)
{
    if (value && !m_canKeepOnTop)
        return;
    assignAndNotify(this, m_isKeptOnTop, value, &ComposerPreferences::isKeptOnTopChanged);
}

bool ComposerPreferences::canKeepOnTopOn(QStringView platformName)
{
    // Matches the prefix: "wayland" and "wayland-egl" give false, "xcb" gives true.
    return !platformName.startsWith(u"wayland");
}

void ComposerPreferences::setCanKeepOnTop(bool value)
{
    // Released while the capability still stands, so a listener to canKeepOnTopChanged never finds
    // the window marked as kept on top without it.
    if (!value)
        setIsKeptOnTop(false);
    assignAndNotify(this, m_canKeepOnTop, value, &ComposerPreferences::canKeepOnTopChanged);
}

QString ComposerPreferences::keepOnTopUnavailableText()
{
    return L10n::tr("在 Wayland 下窗口的前后次序由桌面决定，无法保持置顶");
}

bool ComposerPreferences::autoFlushOnConnect() const
{
    // From the file each time: a value edited there while the app runs counts at once.
    return StoredSettings::autoFlushOnConnect.value(m_settings);
}

void ComposerPreferences::setAutoFlushOnConnect(bool value)
{
    if (autoFlushOnConnect() == value)
        return;
    // Written before anyone hears of it: a flush it starts finds the setting saved.
    StoredSettings::autoFlushOnConnect.setValue(m_settings, value);
    Q_EMIT autoFlushOnConnectChanged();
}

void ComposerPreferences::setStartsAtLogin(bool value)
{
    // Compared with the cached state, not the folder: after an outside change,
    // refreshStartsAtLogin must run first, or a request can be dropped as already met.
    if (!m_canStartAtLogin || m_startsAtLogin == value)
        return;
    const auto done = value ? m_autostart->enable(XdgAutostart::launchCommand(XdgAutostart::runningBinary()))
                            : m_autostart->disable();
    // What the folder now holds, whatever happened: a failed write leaves the old entry (or none).
    refreshStartsAtLogin();
    // Told after the refresh, so a handler of the failure reads the state taken from the folder.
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
    return colorSchemeChoiceFromRawValue(StoredSettings::colorScheme.value(m_settings))
        .value_or(ColorSchemeChoice::FollowDesktop);
}

void ComposerPreferences::setColorSchemeChoice(ColorSchemeChoice choice)
{
    // An unknown stored name already reads as FollowDesktop, so choosing FollowDesktop then writes
    // nothing and the unknown name stays in the file.
    if (colorSchemeChoice() == choice)
        return;
    StoredSettings::colorScheme.setValue(m_settings, toRawValue(choice));
    Q_EMIT colorSchemeChoiceChanged();
}

void ComposerPreferences::setHasGlobalShortcut(bool value)
{
    assignAndNotify(this, m_hasGlobalShortcut, value, &ComposerPreferences::hasGlobalShortcutChanged);
}

bool ComposerPreferences::globalShortcutEnabled() const
{
    // A failure at launch hides the stored value without changing it. The flag starts false in
    // each run, so a stored "on" counts again at the next launch.
    return !m_globalShortcutFailedAtLaunch && StoredSettings::globalShortcutEnabled.value(m_settings);
}

void ComposerPreferences::setGlobalShortcutEnabled(bool value)
{
    if (globalShortcutEnabled() == value)
        return;
    // Both flags are settled before the signal: a listener that binds in its handler may report a
    // failure at once, and reportGlobalShortcutFailure decides by them. Turning on after a failed
    // launch gets past the check above because the shortcut reads as off.
    m_globalShortcutChangedThisRun = true;
    m_globalShortcutFailedAtLaunch = false;
    StoredSettings::globalShortcutEnabled.setValue(m_settings, value);
    Q_EMIT globalShortcutChanged();
}

QKeySequence ComposerPreferences::globalShortcutKeys() const
{
    const auto &setting = StoredSettings::globalShortcutKeys;
    const QKeySequence stored =
        QKeySequence::fromString(setting.value(m_settings), QKeySequence::PortableText);
    // Only the first combination counts: a stored "Ctrl+K, Ctrl+C" gives Ctrl+K. An empty or
    // unbindable one falls through to the default, and the file is left as it is.
    if (!stored.isEmpty() && GlobalShortcut::isBindable(stored[0]))
        return QKeySequence(stored[0]);
    return QKeySequence::fromString(setting.defaultValue(), QKeySequence::PortableText);
}

void ComposerPreferences::setGlobalShortcutKeys(const QKeySequence &keys)
{
    if (keys.isEmpty())
        return;
    const QKeySequence first(keys[0]);
    if (!GlobalShortcut::isBindable(first[0])) {
        Q_EMIT globalShortcutFailed(
            L10n::format("⚠️ %@ 不能用作全局快捷键：需要包含 Ctrl、Alt 或 Super",
                         {first.toString(QKeySequence::NativeText)}));
        // The editor that offered it goes back to the stored one.
        Q_EMIT globalShortcutChanged();
        return;
    }
    if (first == globalShortcutKeys())
        return;
    // The launch failure flag is left alone: new keys do not turn a failed shortcut back on.
    m_globalShortcutChangedThisRun = true;
    // Portable text is what globalShortcutKeys parses; the native form is for messages.
    StoredSettings::globalShortcutKeys.setValue(m_settings, first.toString(QKeySequence::PortableText));
    Q_EMIT globalShortcutChanged();
}

void ComposerPreferences::reportGlobalShortcutFailure(GlobalShortcut::Failure failure)
{
    const QString keys = globalShortcutKeys().toString(QKeySequence::NativeText);
    switch (failure) {
    case GlobalShortcut::Failure::Taken:
        Q_EMIT globalShortcutFailed(
            L10n::format("⚠️ 全局快捷键 %@ 已被其他程序占用", {keys}));
        break;
    case GlobalShortcut::Failure::Unsupported:
        Q_EMIT globalShortcutFailed(L10n::format("⚠️ 此桌面无法设置全局快捷键 %@", {keys}));
        break;
    case GlobalShortcut::Failure::Refused:
        Q_EMIT globalShortcutFailed(L10n::format("⚠️ 桌面未能设置全局快捷键 %@", {keys}));
        break;
    }
    // Example: the bind at launch fails, so only the flag below is set. The user turns the
    // shortcut on again, which marks a change in this run; if that bind fails too, off is stored
    // here.
    if (m_globalShortcutChangedThisRun) {
        setGlobalShortcutEnabled(false);
        return;
    }
    // The bind at launch of an earlier choice: a desktop slow to answer at login, or another
    // program's grab, may be gone next time, so the stored choice stays.
    if (!m_globalShortcutFailedAtLaunch) {
        m_globalShortcutFailedAtLaunch = true;
        Q_EMIT globalShortcutChanged();
    }
}

QString ComposerPreferences::settingsFileName() const
{
    return m_settings.fileName();
}
