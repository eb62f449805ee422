#include "viewmodels/ComposerPreferences.h"

#include "platform/Settings.h"
#include "viewmodels/Observable.h"

namespace {

const QString kAutoFlushKey = QStringLiteral("tolvane.mac.autoFlushOnConnect");

} // namespace

ComposerPreferences::ComposerPreferences(Settings &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    if (!m_defaults.contains(kAutoFlushKey))
        m_defaults.setBoolean(kAutoFlushKey, true);
    m_autoFlushOnConnect = m_defaults.boolean(kAutoFlushKey).value_or(true);
}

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
