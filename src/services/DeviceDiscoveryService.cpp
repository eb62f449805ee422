#include "services/DeviceDiscoveryService.h"

#include "platform/AvahiDnsSdBrowser.h"
#include "services/DeviceName.h"
#include "services/DiscoveryDiagnosis.h"

#include <QCollator>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

namespace {

// The TXT entry with the phone's stable id; without a usable one, the instance's full name is.
constexpr QByteArrayView DeviceIdKey = "deviceId";

QString deviceId(const DnsSdBrowseResult &result)
{
    if (const std::optional<QByteArray> value = result.txtRecord.value(DeviceIdKey);
        value && !value->isEmpty()) {
        // Only text counts: bytes that are not UTF-8 fall back like a missing entry.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString id = decoder.decode(*value);
        if (!decoder.hasError() && !id.isEmpty())
            return id;
    }
    return result.name + u'.' + result.type + u'.' + result.domain;
}

// Finder order: case-insensitive, digit runs by value, in the user's language. Qt's collator
// ignores numeric mode in the C locale, so there it sorts as American English does.
QCollator nameCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Device equality is by id alone; a new name or endpoint is still a change to show.
bool sameDevices(const QList<DiscoveredDevice> &a, const QList<DiscoveredDevice> &b)
{
    return std::ranges::equal(a, b, [](const DiscoveredDevice &x, const DiscoveredDevice &y) {
        return x.id == y.id && x.name == y.name && x.endpoint == y.endpoint &&
               x.serviceName == y.serviceName && x.isEnteredByHand == y.isEnteredByHand;
    });
}

} // namespace

QString DeviceDiscoveryService::serviceType()
{
    return QStringLiteral("_tolvane-inbox._tcp");
}

DeviceDiscoveryService::DeviceDiscoveryService(BrowserFactory browserFactory, QObject *parent)
    : QObject(parent)
    , m_browserFactory(std::move(browserFactory))
{
    if (!m_browserFactory) {
        m_browserFactory = [](const QString &type) -> std::unique_ptr<DnsSdBrowser> {
            return std::make_unique<AvahiDnsSdBrowser>(type);
        };
    }
    m_diagnosis = new DiscoveryDiagnosis(*this, this);
}

DeviceDiscoveryService::~DeviceDiscoveryService() = default;

void DeviceDiscoveryService::setSelectedDeviceId(const std::optional<QString> &id)
{
    if (m_selectedDeviceId == id)
        return;
    m_selectedDeviceId = id;
    Q_EMIT selectedDeviceIdChanged();
}

std::optional<DiscoveredDevice> DeviceDiscoveryService::selectedDevice() const
{
    if (!m_selectedDeviceId)
        return std::nullopt;
    const auto it = std::ranges::find_if(m_devices, [this](const DiscoveredDevice &device) {
        return device.id == *m_selectedDeviceId && (!m_selectionCheck || m_selectionCheck(device));
    });
    if (it == m_devices.end())
        return std::nullopt;
    return *it;
}

void DeviceDiscoveryService::setSelectionCheck(SelectionCheck check)
{
    m_selectionCheck = std::move(check);
}

void DeviceDiscoveryService::setKeptInstanceNames(const QStringList &names)
{
    m_keptInstanceNames = names;
    if (m_browser)
        m_browser->setKeptInstanceNames(names);
}

void DeviceDiscoveryService::start()
{
    if (m_browser)
        return;
    std::unique_ptr<DnsSdBrowser> browser = m_browserFactory(serviceType());
    if (!browser)
        return;
    m_browser = browser.release();
    // Owned through the parent until stop() hands it to deleteLater.
    m_browser->setParent(this);
    const DnsSdBrowser *source = m_browser;
    connect(m_browser, &DnsSdBrowser::stateChanged, this,
            [this, source](DnsSdBrowser::State state) { onBrowserState(source, state); });
    connect(m_browser, &DnsSdBrowser::resultsChanged, this,
            [this, source](const QList<DnsSdBrowseResult> &results) { onBrowserResults(source, results); });
    connect(m_browser, &DnsSdBrowser::troubleChanged, this,
            [this, source](DnsSdBrowser::Trouble trouble, const QString &detail) {
                onBrowserTrouble(source, trouble, detail);
            });
    m_browser->setKeptInstanceNames(m_keptInstanceNames);
    setBrowserStatus(DnsSdBrowser::State::Setup, DnsSdBrowser::Trouble::None, QString());
    // Told apart from "no browser" by hasBrowser(), which the status signal covers too.
    Q_EMIT browserStatusChanged();
    m_browser->start();
}

void DeviceDiscoveryService::stop()
{
    if (DnsSdBrowser *browser = std::exchange(m_browser, nullptr)) {
        browser->cancel();
        // Not deleted here: stop() may run inside one of the browser's own signals.
        browser->deleteLater();
        setBrowserStatus(DnsSdBrowser::State::Setup, DnsSdBrowser::Trouble::None, QString());
        Q_EMIT browserStatusChanged();
    }
    setIsBrowsing(false);
    m_browsedDevices.clear();
    rebuildDevices();
    setSelectedDeviceId(std::nullopt);
}

void DeviceDiscoveryService::setManualDevices(QList<DiscoveredDevice> devices)
{
    if (sameDevices(m_manualDevices, devices))
        return;
    m_manualDevices = std::move(devices);
    rebuildDevices();
}

void DeviceDiscoveryService::onBrowserTrouble(const DnsSdBrowser *source, DnsSdBrowser::Trouble trouble,
                                              const QString &detail)
{
    if (source != m_browser)
        return;
    setBrowserStatus(m_browserState, trouble, detail);
}

void DeviceDiscoveryService::setBrowserStatus(DnsSdBrowser::State state, DnsSdBrowser::Trouble trouble,
                                              const QString &detail)
{
    if (m_browserState == state && m_browserTrouble == trouble && m_browserTroubleDetail == detail)
        return;
    m_browserState = state;
    m_browserTrouble = trouble;
    m_browserTroubleDetail = detail;
    Q_EMIT browserStatusChanged();
}

void DeviceDiscoveryService::onBrowserState(const DnsSdBrowser *source, DnsSdBrowser::State state)
{
    // A browser that was stopped or replaced reports its end late; it must not touch the flag of
    // the one running now.
    if (source != m_browser)
        return;
    // A browser that is browsing again has nothing wrong any more, whatever it said before.
    if (state == DnsSdBrowser::State::Ready)
        setBrowserStatus(state, DnsSdBrowser::Trouble::None, QString());
    else
        setBrowserStatus(state, m_browserTrouble, m_browserTroubleDetail);
    switch (state) {
    case DnsSdBrowser::State::Ready:
        setIsBrowsing(true);
        break;
    case DnsSdBrowser::State::Waiting:
    case DnsSdBrowser::State::Failed:
    case DnsSdBrowser::State::Cancelled:
        setIsBrowsing(false);
        break;
    case DnsSdBrowser::State::Setup:
        break;
    }
}

void DeviceDiscoveryService::onBrowserResults(const DnsSdBrowser *source,
                                              const QList<DnsSdBrowseResult> &results)
{
    if (source != m_browser)
        return;
    QList<DiscoveredDevice> browsed;
    browsed.reserve(results.size());
    for (const DnsSdBrowseResult &result : results) {
        browsed.append(DiscoveredDevice{deviceId(result), DeviceName::cut(result.name),
                                        Endpoint{result.hostName, result.address, result.port}, result.name});
    }
    m_browsedDevices = std::move(browsed);
    rebuildDevices();
}

void DeviceDiscoveryService::rebuildDevices()
{
    struct Sorted
    {
        QString key;
        DiscoveredDevice device;
    };
    QList<Sorted> sorted;
    sorted.reserve(m_browsedDevices.size() + m_manualDevices.size());
    for (const QList<DiscoveredDevice> *list : {&m_browsedDevices, &m_manualDevices}) {
        for (const DiscoveredDevice &device : *list) {
            // Sorted as shown: characters that are not shown do not move a name up the list.
            sorted.append(Sorted{DeviceName::label(device.name, device.id).text, device});
        }
    }
    // Stable: equal names keep the browser's order. Two instances with one deviceId both stay.
    const QCollator collator = nameCollator();
    std::ranges::stable_sort(
        sorted, [&collator](const Sorted &a, const Sorted &b) { return collator.compare(a.key, b.key) < 0; });
    QList<DiscoveredDevice> devices;
    devices.reserve(sorted.size());
    for (Sorted &entry : sorted)
        devices.append(std::move(entry.device));
    setDevices(std::move(devices));
    if (m_selectedDeviceId &&
        std::ranges::find(m_devices, *m_selectedDeviceId, &DiscoveredDevice::id) == m_devices.end())
        setSelectedDeviceId(std::nullopt);
}

void DeviceDiscoveryService::setDevices(QList<DiscoveredDevice> devices)
{
    if (sameDevices(m_devices, devices))
        return;
    m_devices = std::move(devices);
    Q_EMIT devicesChanged();
}

void DeviceDiscoveryService::setIsBrowsing(bool isBrowsing)
{
    if (m_isBrowsing == isBrowsing)
        return;
    m_isBrowsing = isBrowsing;
    Q_EMIT isBrowsingChanged();
}
