#pragma once

#include "platform/DnsSdEnvironment.h"

#include <QObject>
#include <QString>

class DeviceDiscoveryService;
class QTimer;

// Why no phone is listed, in an order the user can work through: the mDNS responder is not
// installed, is not running, or refuses us; no network interface has an address; or browsing has
// run a while and nothing answered. Follows the discovery service, and looks at the machine again
// every couple of seconds while nothing is listed, so the cause goes as soon as the user fixes it.
class DiscoveryDiagnosis : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Cause cause READ cause NOTIFY causeChanged)
public:
    enum class Cause {
        None,             // a phone is listed
        Searching,        // browsing, not long enough to say more
        ResponderMissing, // avahi-daemon is not installed
        ResponderStopped, // installed, not running
        ResponderRefused, // running, and it turned us away
        NoNetwork,        // no interface with an address
        NothingAnswers,   // browsing for a while, nothing found
    };
    Q_ENUM(Cause)

    // How long browsing with nothing found is still just searching.
    static constexpr int kQuietBrowsingMs = 10'000;
    // How often the machine is looked at again while nothing is listed.
    static constexpr int kRecheckMs = 2'000;

    explicit DiscoveryDiagnosis(const DeviceDiscoveryService &discovery, QObject *parent = nullptr);
    ~DiscoveryDiagnosis() override;

    void setEnvironment(DnsSdEnvironment environment);

    // While someone looks at the cause (a view showing it is on screen), the machine is looked at
    // again every kRecheckMs; otherwise only the browser's own news re-evaluates it, so a composer
    // sitting in the tray does not wake up for it. Looking starts with a fresh evaluation.
    void setWatched(bool watched);
    bool isWatched() const { return m_watched; }

    Cause cause() const { return m_cause; }
    // The responder's own words for a refusal (English, from Avahi); empty otherwise.
    QString refusal() const { return m_refusal; }
    // The command that starts the responder here.
    QString startCommand() const { return m_startCommand; }

Q_SIGNALS:
    // The cause, the refusal or the command changed.
    void causeChanged();

private:
    void evaluate();
    void followQuietBrowsing();

    const DeviceDiscoveryService &m_discovery;
    DnsSdEnvironment m_environment;
    QTimer *m_quietTimer = nullptr;
    QTimer *m_recheckTimer = nullptr;
    bool m_quietLongEnough = false;
    bool m_watched = false;
    Cause m_cause = Cause::Searching;
    QString m_refusal;
    QString m_startCommand;
};
