#include "platform/DesktopAppearance.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcAppearance, "tolvane.appearance")

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
const QString kNamespace = u"org.freedesktop.appearance"_s;
const QString kKey = u"color-scheme"_s;

// The value inside however many variants hold it: Read wraps the setting in one more than ReadOne.
QVariant unwrap(QVariant value)
{
    for (int depth = 0; depth < 4; ++depth) {
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.metaType() == QMetaType::fromType<QDBusArgument>())
            value = qdbus_cast<QDBusVariant>(value.value<QDBusArgument>()).variant();
        else
            break;
    }
    return value;
}

} // namespace

DesktopAppearance::DesktopAppearance(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected()) {
        // Nothing to ask: the answer is that there is none, on the next turn like a real one.
        QMetaObject::invokeMethod(this, &DesktopAppearance::finishFirstAnswer, Qt::QueuedConnection);
        return;
    }
    // Subscribed before asking, so a change between the two is not missed.
    // The slot's argument type must be known to the meta-type system before QtDBus can match
    // the signal's signature to it, and nothing else may have needed it yet.
    qRegisterMetaType<QDBusVariant>();
    if (!m_bus.connect(kService, kPath, kInterface, u"SettingChanged"_s, this,
                       SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qCWarning(lcAppearance) << "cannot follow the desktop's colour scheme:"
                                << m_bus.lastError().message();
    read(u"ReadOne"_s);
}

DesktopAppearance::~DesktopAppearance()
{
    if (m_bus.isConnected())
        m_bus.disconnect(kService, kPath, kInterface, u"SettingChanged"_s, this,
                         SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<DesktopAppearance::ColorScheme> DesktopAppearance::fromRawValue(uint raw)
{
    switch (raw) {
    case 0:
        return ColorScheme::NoPreference;
    case 1:
        return ColorScheme::Dark;
    case 2:
        return ColorScheme::Light;
    default:
        return std::nullopt;
    }
}

void DesktopAppearance::read(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    // The bus starts the portal if the session has one that is not running yet; the answer comes
    // whenever it is up, and the window is never held for it.
    call << kNamespace << kKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) { onReadFinished(finished, method); });
}

void DesktopAppearance::onReadFinished(QDBusPendingCallWatcher *watcher, const QString &method)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        // Portals before 1.15 have only Read.
        if (method == u"ReadOne"_s && reply.error().type() == QDBusError::UnknownMethod) {
            read(u"Read"_s);
            return;
        }
        qCDebug(lcAppearance) << "no colour scheme from the portal:" << reply.error().message();
    } else {
        take(reply.argumentAt(0));
    }
    finishFirstAnswer();
}

void DesktopAppearance::finishFirstAnswer()
{
    if (m_hasAnswered)
        return;
    m_hasAnswered = true;
    Q_EMIT answered();
}

void DesktopAppearance::onSettingChanged(const QString &nameSpace, const QString &key,
                                         const QDBusVariant &value)
{
    if (nameSpace == kNamespace && key == kKey)
        take(value.variant());
}

void DesktopAppearance::take(const QVariant &value)
{
    const QVariant inner = unwrap(value);
    bool isNumber = false;
    const uint raw = inner.toUInt(&isNumber);
    // An unknown value says nothing the app could follow; the scheme stays as it was.
    const std::optional<ColorScheme> scheme = isNumber ? fromRawValue(raw) : std::nullopt;
    if (!scheme) {
        qCDebug(lcAppearance) << "unknown colour scheme from the portal:" << inner;
        return;
    }
    if (*scheme == m_colorScheme)
        return;
    m_colorScheme = *scheme;
    Q_EMIT colorSchemeChanged();
}
