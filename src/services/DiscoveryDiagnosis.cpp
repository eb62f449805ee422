/*
 * Turns the discovery service's state and a look at the machine into one cause for an empty phone
 * list. The service's signals, both timers, a new environment and the start of watching lead to
 * evaluate(), which works the cause out afresh and emits causeChanged() only when something
 * differs. How long browsing has been fruitless is carried between those runs in
 * m_quietLongEnough, which followQuietBrowsing() and the quiet timer maintain.
 */
#include "services/DiscoveryDiagnosis.h"

#include "services/DeviceDiscoveryService.h"

#include <QTimer>

#include <utility>

// The service is held by reference and must outlive this object: a timer may read it at any later
// moment.
DiscoveryDiagnosis::DiscoveryDiagnosis(const DeviceDiscoveryService &discovery, QObject *parent)
    : QObject(parent)
    , m_discovery(discovery)
{
    m_quietTimer = new QTimer(this);
    m_quietTimer->setSingleShot(true);
    m_quietTimer->setInterval(kQuietBrowsingMs);
    connect(m_quietTimer, &QTimer::timeout, this, [this] {
        m_quietLongEnough = true;
        evaluate();
    });
    m_recheckTimer = new QTimer(this);
    m_recheckTimer->setInterval(kRecheckMs);
    connect(m_recheckTimer, &QTimer::timeout, this, &DiscoveryDiagnosis::evaluate);

    for (auto signal : {&DeviceDiscoveryService::devicesChanged, &DeviceDiscoveryService::isBrowsingChanged,
                        &DeviceDiscoveryService::browserStatusChanged}) {
        // The order matters: evaluate() reads the flag that followQuietBrowsing() may just have
        // reset.
        connect(&m_discovery, signal, this, [this] {
            followQuietBrowsing();
            evaluate();
        });
    }
    evaluate();
}

DiscoveryDiagnosis::~DiscoveryDiagnosis() = default;

void DiscoveryDiagnosis::setEnvironment(DnsSdEnvironment environment)
{
    m_environment = std::move(environment);
    evaluate();
}

void DiscoveryDiagnosis::setWatched(bool watched)
{
    if (watched == m_watched)
        return;
    m_watched = watched;
    // Left alone it only stops looking; no news then (the view that stopped looking may be in the
    // middle of being destroyed).
    if (!m_watched) {
        m_recheckTimer->stop();
        return;
    }
    evaluate();
}

void DiscoveryDiagnosis::followQuietBrowsing()
{
    // The quiet stretch counts from when browsing began with nothing listed (or the list last
    // became empty); a new scan starts it again.
    const bool quiet = m_discovery.isBrowsing() && m_discovery.devices().isEmpty();
    if (!quiet) {
        m_quietTimer->stop();
        m_quietLongEnough = false;
    } else if (!m_quietTimer->isActive() && !m_quietLongEnough) {
        // Reached only when the timer is neither running nor already expired, so repeated signals
        // do not push the deadline back. Browsing with an empty list from 0 s gives NothingAnswers
        // at 10 s, not 10 s after the latest signal.
        m_quietTimer->start();
    }
}

void DiscoveryDiagnosis::evaluate()
{
    using Trouble = DnsSdBrowser::Trouble;
    using State = DnsSdBrowser::State;
    // The first branch that matches wins, and Searching is what remains when none does.
    Cause cause = Cause::Searching;
    QString refusal;
    const Trouble trouble = m_discovery.browserTrouble();
    const State state = m_discovery.browserState();
    if (!m_discovery.devices().isEmpty()) {
        cause = Cause::None;
    } else if (trouble == Trouble::ResponderAbsent || (state == State::Waiting && trouble == Trouble::None)) {
        // A browser that waits without naming a trouble counts as having no responder; the
        // environment then tells missing from stopped.
        cause = m_environment.isResponderInstalled() ? Cause::ResponderStopped : Cause::ResponderMissing;
    } else if (trouble == Trouble::ResponderRefused || state == State::Failed) {
        cause = Cause::ResponderRefused;
        refusal = m_discovery.browserTroubleDetail();
    } else if (!m_environment.hasNetworkAddress()) {
        cause = Cause::NoNetwork;
    } else if (m_discovery.isBrowsing() && m_quietLongEnough) {
        cause = Cause::NothingAnswers;
    }
    const QString command = m_environment.responderStartCommand();

    // Nothing to look at again while a phone is listed, or while nobody looks.
    if (cause == Cause::None || !m_watched)
        m_recheckTimer->stop();
    else if (!m_recheckTimer->isActive())
        m_recheckTimer->start();

    // The recheck timer is settled before this return, because m_watched can change while the
    // cause stays the same.
    if (cause == m_cause && refusal == m_refusal && command == m_startCommand)
        return;
    m_cause = cause;
    m_refusal = refusal;
    m_startCommand = command;
    Q_EMIT causeChanged();
}
