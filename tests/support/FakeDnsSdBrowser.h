#pragma once

#include "platform/DnsSdBrowser.h"
#include "services/DeviceDiscoveryService.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

// A browser the test drives by hand: it reports the states and result sets it is told to, when
// it is told to. It never reports anything by itself unless readyOnStart is set.
class FakeDnsSdBrowser final : public DnsSdBrowser
{
    Q_OBJECT
public:
    // Makes the fakes for a DeviceDiscoveryService and keeps track of them, so a test can drive
    // every browser the service asked for, also one the service has dropped (until it is deleted).
    class Factory
    {
    public:
        DeviceDiscoveryService::BrowserFactory function();

        FakeDnsSdBrowser *last() const { return m_browsers.isEmpty() ? nullptr : m_browsers.last().data(); }
        const QList<QPointer<FakeDnsSdBrowser>> &browsers() const { return m_browsers; }
        const QStringList &requestedTypes() const { return m_requestedTypes; }
        // Each new browser reports Ready one event-loop turn after start().
        bool readyOnStart = false;

    private:
        QList<QPointer<FakeDnsSdBrowser>> m_browsers;
        QStringList m_requestedTypes;
    };

    // One resolved "_tolvane-inbox._tcp" instance in "local", with a "deviceId" entry when given.
    static DnsSdBrowseResult result(const QString &name,
                                    const std::optional<QByteArray> &deviceId = std::nullopt,
                                    quint16 port = 8421);

    void start() override;
    void cancel() override;

    void reportState(State state) { Q_EMIT stateChanged(state); }
    void reportResults(const QList<DnsSdBrowseResult> &results) { Q_EMIT resultsChanged(results); }

    bool isStarted() const { return m_started; }
    bool isCancelled() const { return m_cancelled; }

private:
    bool m_readyOnStart = false;
    bool m_started = false;
    bool m_cancelled = false;
};
