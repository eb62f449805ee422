/*
 * Gives discovery browsers that a test can still reach. The caller of the factory's function owns
 * each browser, while the factory keeps guarded pointers that turn null on deletion. Results come
 * only from the test's own calls; start() and cancel() mainly set flags.
 */
#include "support/FakeDnsSdBrowser.h"

#include <QTimer>

DeviceDiscoveryService::BrowserFactory FakeDnsSdBrowser::Factory::function()
{
    return [this](const QString &serviceType) -> std::unique_ptr<DnsSdBrowser> {
        auto browser = std::make_unique<FakeDnsSdBrowser>();
        // Read at creation: changing readyOnStart later leaves this browser as it is.
        browser->m_readyOnStart = readyOnStart;
        m_browsers.append(browser.get());
        m_requestedTypes.append(serviceType);
        return browser;
    };
}

DnsSdBrowseResult FakeDnsSdBrowser::result(const QString &name, const std::optional<QByteArray> &deviceId,
                                           quint16 port)
{
    QList<QByteArray> entries{QByteArrayLiteral("v=1")};
    if (deviceId)
        entries.append("deviceId=" + *deviceId);
    return DnsSdBrowseResult{name,
                             QStringLiteral("_tolvane-inbox._tcp"),
                             QStringLiteral("local"),
                             DnsSdTxtRecord(entries),
                             QStringLiteral("phone.local"),
                             QHostAddress(QStringLiteral("192.0.2.10")),
                             port};
}

void FakeDnsSdBrowser::start()
{
    m_started = true;
    if (m_readyOnStart)
        QTimer::singleShot(0, this, [this] {
            // A cancel() before this turn suppresses Ready, and deleting the browser drops the
            // timer call.
            if (!m_cancelled)
                reportState(State::Ready);
        });
}

void FakeDnsSdBrowser::cancel()
{
    m_cancelled = true;
}
