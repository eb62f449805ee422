/*
 * Calls from the session bus are passed on to the InstanceHost here. Sending and opening finish
 * later than the slot that starts them: the slot marks the reply as delayed and hands a copy of
 * the call to a coroutine, which awaits the host and then sends the reply itself.
 */
#include "app/DBusInterface.h"

#include "app/InstanceHost.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>

namespace {

QString outcomeName(ComposerViewModel::ExternalSendOutcome::Kind kind)
{
    switch (kind) {
    case ComposerViewModel::ExternalSendOutcome::Kind::Delivered:
        return QStringLiteral("delivered");
    case ComposerViewModel::ExternalSendOutcome::Kind::Queued:
        return QStringLiteral("queued");
    case ComposerViewModel::ExternalSendOutcome::Kind::Refused:
        return QStringLiteral("refused");
    }
    return QStringLiteral("refused");
}

} // namespace

DBusInterface::DBusInterface(InstanceHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{}

void DBusInterface::ShowComposer()
{
    m_host.show({});
}

void DBusInterface::Quit()
{
    m_host.quitSoon();
}

void DBusInterface::SendMoment(const QString &text, const QString &photoPath, bool showOnCard,
                               QString &outcome, QString &message)
{
    // A delivery waits for the phone; the answer goes out when it is known.
    setDelayedReply(true);
    // The call's message is at hand only while the slot runs, so it is taken now.
    answerSend(QDBusContext::message(), text, photoPath, showOnCard);
    // With the reply delayed, Qt sends none of these values.
    outcome.clear();
    message.clear();
}

QCoro::Task<> DBusInterface::answerSend(QDBusMessage call, QString text, QString photoPath,
                                        bool isProfessionalInterest)
{
    // This object may be deleted during the wait; the call then gets no reply from here.
    QPointer<DBusInterface> self(this);
    const auto outcome = co_await m_host.send(std::move(text), std::move(photoPath), isProfessionalInterest);
    if (!self)
        co_return;
    // Two reply arguments, in the order of the slot's output parameters.
    QDBusConnection::sessionBus().send(call.createReply({outcomeName(outcome.kind), outcome.message}));
}

QStringList DBusInterface::OpenFiles(const QStringList &paths)
{
    setDelayedReply(true);
    answerOpen(QDBusContext::message(), paths);
    return {};
}

QCoro::Task<> DBusInterface::answerOpen(QDBusMessage call, QStringList paths)
{
    QPointer<DBusInterface> self(this);
    const QStringList refusals = co_await m_host.open(std::move(paths), {});
    if (!self)
        co_return;
    // The QVariant keeps the list one argument, an array of strings, even when empty.
    QDBusConnection::sessionBus().send(call.createReply(QVariant(refusals)));
}
