#include "viewmodels/ComposerPreferences.h"

#include "platform/Settings.h"
#include "platform/XdgAutostart.h"
#include "services/L10n.h"
#include "viewmodels/Observable.h"

namespace {

const QString kAutoFlushKey = QStringLiteral("tolvane.mac.autoFlushOnConnect");

} // namespace

ComposerPreferences::ComposerPreferences(Settings &defaults, QObject *parent)
    : ComposerPreferences(defaults, XdgAutostart::forCurrentUser(), parent)
{}

ComposerPreferences::ComposerPreferences(Settings &defaults, const XdgAutostart &autostart, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_autostart(std::make_unique<XdgAutostart>(autostart))
{
    if (!m_defaults.contains(kAutoFlushKey))
        m_defaults.setBoolean(kAutoFlushKey, true);
    m_autoFlushOnConnect = m_defaults.boolean(kAutoFlushKey).value_or(true);
    m_canStartAtLogin = m_autostart->isAvailable();
    m_startsAtLogin = m_canStartAtLogin && m_autostart->isEnabled();
}

ComposerPreferences::~ComposerPreferences() = default;

void ComposerPreferences::setIsPinnedOnTop(bool value)
{
    assignAndNotify(this, m_isPinnedOnTop, value, &ComposerPreferences::isPinnedOnTopChanged);
}

void ComposerPreferences::setAutoFlushOnConnect(bool value)
{
    if (m_autoFlushOnConnect == value)
        return;
    m_autoFlushOnConnect = value;
    // Written before anyone hears of it: a flush it starts finds the setting saved.
    m_defaults.setBoolean(kAutoFlushKey, value);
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
