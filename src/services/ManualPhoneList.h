#pragma once

#include "services/DiscoveredDevice.h"
#include "services/PhoneAddress.h"

#include <QCoroTask>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <expected>
#include <functional>

class DeviceDiscoveryService;
class MomentSender;
class QTimer;
class Settings;

// The phones the user entered by address, for networks where DNS-SD cannot find them. Kept in
// the settings under "tolvane.mac.manualPhones.v1" (a JSON array of "host:port" texts). Each is
// asked for the ping now and then; the ones that answer are listed by the discovery service like
// advertised phones, so pairing, trust, sending and the queue treat them alike.
class ManualPhoneList : public QObject
{
    Q_OBJECT
public:
    // How often every entry is asked again.
    static constexpr int kRecheckMs = 15'000;
    // A listed phone goes after this many pings in a row without an answer: a phone busy with a
    // large delivery may miss one.
    static constexpr int kMissesBeforeGone = 2;

    // The addresses a host name stands for, empty when it does not resolve.
    using Resolver = std::function<QCoro::Task<QList<QHostAddress>>(QString host)>;

    // Without a resolver, names go through the system's resolver.
    ManualPhoneList(Settings &settings, MomentSender &sender, DeviceDiscoveryService &discovery,
                    Resolver resolver = {}, QObject *parent = nullptr);
    ~ManualPhoneList() override;

    const QList<PhoneAddress> &addresses() const { return m_addresses; }
    bool isAnswering(const PhoneAddress &address) const { return m_answering.contains(address.deviceId()); }

    // Checks the text and the phone behind it; on success remembers it, lists it and returns it.
    // On failure nothing changes and the result is the message to show.
    QCoro::Task<std::expected<DiscoveredDevice, QString>> add(QString text);
    // Forgets an entry; false when there was none with this device id.
    bool remove(const QString &deviceId);
    // Asks every entry again now (a rescan).
    void checkAll();
    // Starts the regular checks and checks every entry once.
    void start();

Q_SIGNALS:
    void addressesChanged();

private:
    void followAddresses();
    struct Reached
    {
        Endpoint endpoint;
        int misses = 0;
    };

    // The first of the address's endpoints where a phone answers; or whether something other
    // than a phone answered at any of them.
    struct Reach
    {
        std::optional<Endpoint> endpoint;
        bool foundSomethingElse = false;
    };
    QCoro::Task<Reach> reach(PhoneAddress address);
    QCoro::Task<> check(PhoneAddress address);
    DiscoveredDevice device(const PhoneAddress &address, const Endpoint &endpoint) const;
    void load();
    void persist();
    void publish();

    Settings &m_settings;
    MomentSender &m_sender;
    DeviceDiscoveryService &m_discovery;
    Resolver m_resolver;
    QTimer *m_recheckTimer = nullptr;
    bool m_started = false;
    QList<PhoneAddress> m_addresses;
    // By device id.
    QHash<QString, Reached> m_answering;
    QSet<QString> m_checking;
};
