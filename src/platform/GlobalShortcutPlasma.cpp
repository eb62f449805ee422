/*
 * Binds one key combination through kglobalaccel with asynchronous D-Bus calls and turns the
 * daemon's press signal into activated(). A bind runs as a chain: register the action, set its
 * keys, compare the answer with the request, ask for the component's object path and subscribe to
 * the press signal there; bound() follows only after the last step. Each bind() and unbind()
 * raises a generation number that the reply handlers compare with the one they captured, so the
 * answer to a superseded request ends without a signal.
 */
#include "platform/GlobalShortcutPlasma.h"

#include "platform/DesktopEntry.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.kde.kglobalaccel"_s;
const QString kPath = u"/kglobalaccel"_s;
const QString kInterface = u"org.kde.KGlobalAccel"_s;
const QString kComponentInterface = u"org.kde.kglobalaccel.Component"_s;
// The desktop entry's name: Plasma's shortcut settings show the binding under the app's icon.
const QString kComponent = DesktopEntry::kName;
const QString kAction = u"showComposer"_s;

// kglobalaccel's flags: the action is there now, and the keys given win over what it stored.
constexpr uint kSetPresent = 2;
constexpr uint kNoAutoloading = 4;

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

// The order in the id matters: the unique names of component and action come first, then the
// display text of each.
GlobalShortcutPlasma::GlobalShortcutPlasma(const QDBusConnection &bus, const QString &actionName,
                                           QObject *parent)
    : GlobalShortcut(parent)
    , m_bus(bus)
    , m_actionId{kComponent, kAction, u"Tolvane"_s, actionName}
{}

// Only the subscription ends here; unlike unbind(), this sends no unRegister.
GlobalShortcutPlasma::~GlobalShortcutPlasma()
{
    stopListening();
}

void GlobalShortcutPlasma::bind(QKeyCombination keys)
{
    // Raised before the check, so that an unbindable combination also supersedes a bind still
    // under way.
    const quint64 generation = ++m_generation;
    if (!isBindable(keys)) {
        Q_EMIT failed(Failure::Unsupported);
        return;
    }
    // Messages on one connection arrive in order: registered before its keys are set.
    QDBusMessage doRegister = call(u"doRegister"_s);
    doRegister << m_actionId;
    m_bus.asyncCall(doRegister);

    // Key and modifiers travel as one integer: Ctrl+Alt+M is 0x04000000 | 0x08000000 | 0x4D =
    // 0x0C00004D.
    const QList<int> wanted{keys.toCombined()};
    QDBusMessage setShortcut = call(u"setShortcut"_s);
    setShortcut << m_actionId << QVariant::fromValue(wanted) << (kSetPresent | kNoAutoloading);
    // As a child of this object the watcher goes with it, so no answer reaches a destroyed
    // back-end.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(setShortcut), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, wanted, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QList<int>> reply = *watcher;
        if (reply.isError()) {
            Q_EMIT failed(Failure::Refused);
            return;
        }
        // kglobalaccel answers with the keys the action really got: none when another action
        // has them.
        if (reply.value() != wanted) {
            Q_EMIT failed(Failure::Taken);
            return;
        }
        QDBusMessage getComponent = call(u"getComponent"_s);
        getComponent << kComponent;
        auto *pathWatcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getComponent), this);
        connect(pathWatcher, &QDBusPendingCallWatcher::finished, this, [this, pathWatcher, generation] {
            pathWatcher->deleteLater();
            if (generation != m_generation)
                return;
            const QDBusPendingReply<QDBusObjectPath> path = *pathWatcher;
            if (path.isError()) {
                Q_EMIT failed(Failure::Refused);
                return;
            }
            listenOn(path.value().path());
            Q_EMIT bound();
        });
    });
}

void GlobalShortcutPlasma::unbind()
{
    // A bind still waiting now finds another number and cannot start listening after the removal.
    ++m_generation;
    stopListening();
    QDBusMessage unRegister = call(u"unRegister"_s);
    unRegister << m_actionId;
    m_bus.asyncCall(unRegister);
}

void GlobalShortcutPlasma::listenOn(const QString &componentPath)
{
    // A rebind that yields the same path keeps the subscription it has.
    if (componentPath == m_componentPath)
        return;
    stopListening();
    m_componentPath = componentPath;
    m_bus.connect(kService, m_componentPath, kComponentInterface, u"globalShortcutPressed"_s, this,
                  SLOT(onPressed(QString, QString, qlonglong)));
}

void GlobalShortcutPlasma::stopListening()
{
    // An empty path stands for "not subscribed", which makes repeated calls harmless.
    if (m_componentPath.isEmpty())
        return;
    // The arguments have to match those given to connect() in listenOn(), or the subscription is
    // not found.
    m_bus.disconnect(kService, m_componentPath, kComponentInterface, u"globalShortcutPressed"_s, this,
                     SLOT(onPressed(QString, QString, qlonglong)));
    m_componentPath.clear();
}

void GlobalShortcutPlasma::onPressed(const QString &component, const QString &action, qlonglong)
{
    if (component == kComponent && action == kAction)
        Q_EMIT activated();
}
