#pragma once

#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QString>

// Where a phone's inbox listens: the resolved address (an IPv6 link-local address carries its
// interface as scope id) and port, with the advertised host name for display and logging.
struct Endpoint
{
    QString hostName;
    QHostAddress address;
    quint16 port = 0;

    friend bool operator==(const Endpoint &, const Endpoint &) = default;
};

// One phone seen on the network. Identity is the id alone. `name` is the advertised name cut to
// what DNS-SD allows, as it came (see DeviceName for showing it); `serviceName` is the service
// instance name in full, which tells two services with one id apart. A phone the user entered by
// address has the address as its name and service name, and an id made from it.
struct DiscoveredDevice
{
    QString id;
    QString name;
    Endpoint endpoint;
    QString serviceName;
    bool isEnteredByHand = false;

    friend bool operator==(const DiscoveredDevice &a, const DiscoveredDevice &b) { return a.id == b.id; }
};

Q_DECLARE_METATYPE(DiscoveredDevice)
