#pragma once

#include "platform/InstanceProtocol.h"
#include "viewmodels/ComposerViewModel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DBusInterface;
class InstanceServer;
class TolvaneApp;

// The running composer's side of every outside request: the local socket of second starts and,
// when there is a session bus, the D-Bus interface. Both land here and are handled alike; every
// argument is checked by the composer's own rules, whoever sent it.
class InstanceHost : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kBusName = "app.tolvane.Tolvane";
    static constexpr auto kObjectPath = "/app/tolvane/Tolvane";

    explicit InstanceHost(TolvaneApp &shell, QObject *parent = nullptr);
    ~InstanceHost() override;

    // Call only while holding the instance lock.
    bool listen(const QString &socketPath);
    // False when there is no session bus or another composer (of another data folder) has the name.
    bool registerOnSessionBus();

    // Shows the composer and brings it to the front, with the launcher's activation token if any.
    void show(const QString &activationToken);
    // Saves everything, then quits once the caller has been answered.
    void quitSoon();
    QCoro::Task<ComposerViewModel::ExternalSendOutcome> send(QString text, QString photoPath,
                                                             bool isProfessionalInterest,
                                                             Delivery::QueuedCallback onQueued = {});

    // Shows the composer with the files (absolute paths) opened in it; finishes with the refusals.
    QCoro::Task<QStringList> open(QStringList files, QString activationToken);

    // A send tells the sender by `progress` once its moment is in the queue file.
    QCoro::Task<InstanceProtocol::Reply>
    handle(InstanceProtocol::Request request, std::function<void(const InstanceProtocol::Reply &)> progress);

private:
    TolvaneApp &m_shell;
    // For tests of a composer that dies mid-delivery: set TOLVANE_TEST_EXIT_AFTER_QUEUEING and the
    // composer ends at once, without saving or answering further, right after a moment from the
    // socket is in the queue file and its sender has been told so.
    bool m_exitsAfterQueueing = false;
    std::unique_ptr<InstanceServer> m_server;
    std::unique_ptr<DBusInterface> m_dbus;
};
