#pragma once

#include "FakeDnsSdBrowser.h"
#include "FakeLanguageModel.h"
#include "FakeMomentSender.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/UserDefaults.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DraftStore.h"
#include "services/MacMomentPolisher.h"
#include "services/PairingCodeStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/ComposerViewModel.h"

#include <QTemporaryDir>

#include <memory>

// Everything a ComposerViewModel works with, in a temporary folder, with a fake phone link, a fake
// network browser and a fake language model. Build the model with makeModel() after arranging
// the stores.
class ComposerTestRig
{
public:
    ComposerTestRig();
    ~ComposerTestRig();

    std::unique_ptr<ComposerViewModel> makeModel();

    // Reports these phones on the network (through the fake browser), each with its device id.
    void showPhones(const QList<DiscoveredDevice> &devices);
    static DiscoveredDevice phone(const QString &id, const QString &name, quint16 port = 8421);

    QString dir() const { return m_root.path(); }

    QTemporaryDir m_root;
    UserDefaults defaults;
    InMemoryCredentialStore credentials;
    DraftStore draftStore;
    PendingQueueStore pendingQueueStore;
    SentHistoryStore sentHistoryStore;
    TrustedPhoneStore trustedPhoneStore;
    PairingCodeStore pairingCodeStore;
    FakeMomentSender sender;
    FakeLanguageModel model;
    MacMomentPolisher polisher;
    FakeDnsSdBrowser::Factory browsers;
    DeviceDiscoveryService discovery;
};
