/*
 * Builds composers over real stores and services whose outside world is faked: credentials, phone
 * link, language model and network browser. A test arranges the stores, calls makeModel(), then
 * drives the result. showPhones() reaches that model through the browser discovery last asked for,
 * so it must follow makeModel(). makeConnectedModel() runs these steps in that order.
 */
#include "ComposerTestRig.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

// Members are built in the header's order: m_root comes first because the settings path is taken
// from it, and browsers before discovery, which gets its factory function.
ComposerTestRig::ComposerTestRig()
    : settings(m_root.filePath(QStringLiteral("settings.ini")))
    , draftStore([this] { return m_root.path(); })
    , pendingQueueStore([this] { return m_root.path(); })
    , sentHistoryStore([this] { return m_root.path(); })
    , trustedPhoneStore(settings, credentials)
    , pairingCodeStore(settings, credentials)
    , polisher(model, [] { return QStringLiteral("zh"); })
    , discovery(browsers.function())
{
    // Browsers are made when the model starts browsing, after this.
    browsers.readyOnStart = true;
    // The codes stand for a keyring's, and the machine for one on a network: tests of what the
    // composer says when either is not so set it up themselves.
    credentials.setKeepsSecretsAcrossRuns(true);
    discovery.diagnosis().setEnvironment(
        DnsSdEnvironment(DnsSdEnvironment::Paths{{}, {}, {}}, [] { return true; }));
}

ComposerTestRig::~ComposerTestRig() = default;

std::unique_ptr<ComposerViewModel> ComposerTestRig::makeModel()
{
    ComposerDependencies dependencies{draftStore,        pendingQueueStore, sentHistoryStore,
                                      trustedPhoneStore, pairingCodeStore,  sender,
                                      polisher,          settings,          discovery};
    auto model = std::make_unique<ComposerViewModel>(dependencies);
    // Watched before the queued events run, so a code request among them is counted. watch() also
    // lets go of the model made before.
    pairingCodeEntry.watch(*model);
    // Let the launch's queued deliveries arrive.
    QCoreApplication::processEvents();
    return model;
}

DiscoveredDevice ComposerTestRig::phone(const QString &id, const QString &name, quint16 port)
{
    DiscoveredDevice device;
    device.id = id;
    device.name = name;
    device.serviceName = name;
    device.endpoint.hostName = QStringLiteral("phone.local");
    device.endpoint.address = QHostAddress::LocalHost;
    device.endpoint.port = port;
    return device;
}

std::unique_ptr<ComposerViewModel> ComposerTestRig::makeConnectedModel(const DiscoveredDevice &phone)
{
    trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
    auto model = makeModel();
    showPhones({phone});
    // QTRY_VERIFY leaves its function with a bare return on failure, which only a void lambda
    // allows here. The test is then marked failed, but the caller still gets the model.
    [&] {
        QTRY_VERIFY(model->pairing()->isPhoneOnline());
    }();
    return model;
}

MomentDraft ComposerTestRig::storeDraft(bool usingPolished, const std::optional<QString> &polished)
{
    MomentDraft draft;
    draft.id = QUuid::createUuid();
    draft.originalText = QStringLiteral("original");
    draft.polishedText = polished;
    draft.isUsingPolished = usingPolished;
    draft.isProfessionalInterest = true;
    draft.updatedAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    draft.photoMetadata =
        DraftPhotoMetadata{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2, 2, 10};
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    draftStore.save(draft, jpeg);
    return draft;
}

void ComposerTestRig::showPhones(const QList<DiscoveredDevice> &devices)
{
    QList<DnsSdBrowseResult> results;
    for (const DiscoveredDevice &device : devices) {
        const QString name = device.serviceName.isEmpty() ? device.name : device.serviceName;
        DnsSdBrowseResult result = FakeDnsSdBrowser::result(name, device.id.toUtf8(), device.endpoint.port);
        result.address = device.endpoint.address;
        if (!device.endpoint.hostName.isEmpty())
            result.hostName = device.endpoint.hostName;
        results.append(result);
    }
    // Without a live browser the phones are dropped, not kept for a later one.
    if (FakeDnsSdBrowser *browser = browsers.last())
        browser->reportResults(results);
}
