#pragma once

#include "platform/DnsSdBrowseResult.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Browses for one DNS-SD service type in the default domain. A browser is started once and
// cancelled once; the owner makes a new one to browse again. Signals arrive on the thread the
// browser lives in, never from inside start() or cancel().
class DnsSdBrowser : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Setup,     // created, not yet browsing
        Ready,     // browsing
        Waiting,   // the mDNS responder is away; browsing resumes by itself when it returns
        Failed,    // browsing stopped for good
        Cancelled, // cancel() took effect
    };
    Q_ENUM(State)

    // Why a browser is not browsing, as far as it can tell. Reported before the state it explains.
    enum class Trouble {
        None,
        ResponderAbsent,  // no mDNS responder answers on the bus
        ResponderRefused, // the responder is there but turned us away
    };
    Q_ENUM(Trouble)

    using QObject::QObject;
    ~DnsSdBrowser() override;

    virtual void start() = 0;
    virtual void cancel() = 0;
    // Instances with these names are never dropped to make room for others. May be called at any
    // time; browsers without a limit ignore it.
    virtual void setKeptInstanceNames(const QStringList &names);

Q_SIGNALS:
    void stateChanged(DnsSdBrowser::State state);
    // `detail` is the responder's own words for a refusal, in English; empty otherwise.
    void troubleChanged(DnsSdBrowser::Trouble trouble, const QString &detail);
    // The complete current set of instances, sent whenever it changes.
    void resultsChanged(const QList<DnsSdBrowseResult> &results);
};
