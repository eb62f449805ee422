#pragma once

#include "platform/DnsSdBrowser.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// DNS-SD browsing through avahi-daemon: a service browser plus one resolver per instance and
// interface for its TXT record, host, address and port. The Avahi client runs on a thread of its
// own (Avahi's threaded poll); what it finds reaches this object's thread as a queued call.
//
// When avahi-daemon is not running at start, or goes away later, the browser reports Waiting and
// resumes by itself once the daemon is back. A daemon that goes away takes its results with it:
// with nobody to say a phone left, a listed phone might be gone; the new daemon lists again
// whatever is still there.
//
// The Avahi client library is loaded (RuntimeLibrary) by the first start() of the process. When it
// cannot be, the browser fails as it does when Avahi's poll thread cannot start.
class AvahiDnsSdBrowser final : public DnsSdBrowser
{
    Q_OBJECT
public:
    // Which addresses to resolve instances to. With Any, an instance seen over IPv4 and IPv6 is
    // reported once, with its IPv4 address.
    enum class AddressFamily { Any, IPv4, IPv6 };

    explicit AvahiDnsSdBrowser(const QString &serviceType, AddressFamily family = AddressFamily::Any,
                               QObject *parent = nullptr);
    ~AvahiDnsSdBrowser() override;

    static constexpr const char *kLibrary = "libavahi-client.so.3";

    // The soname start() loads the Avahi client by; tests name one that is not there.
    void setLibrary(const QString &soname);

    void start() override;
    void cancel() override;
    void setKeptInstanceNames(const QStringList &names) override;

private:
    struct Worker;

    void deliverPending();

    std::unique_ptr<Worker> m_worker;
    QString m_library = QString::fromLatin1(kLibrary);
    bool m_started = false;
    bool m_cancelled = false;
    std::optional<State> m_lastState;
    std::optional<std::pair<Trouble, QString>> m_lastTrouble;
    QList<DnsSdBrowseResult> m_lastResults;
};
