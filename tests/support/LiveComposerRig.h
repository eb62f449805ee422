#pragma once

#include "FakeLanguageModel.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/Settings.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DraftStore.h"
#include "services/MomentPolisher.h"
#include "services/MomentSenderService.h"
#include "services/PairingCodeStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/ComposerViewModel.h"

#include <memory>

// The composer as the app builds it — the real phone link and the real discovery on avahi-daemon —
// with its files in `folder`, the codes in memory and a fake language model. For tests that run
// against phone-sim in the test namespace.
class LiveComposerRig
{
public:
    explicit LiveComposerRig(const QString &folder);
    ~LiveComposerRig();

    ComposerViewModel &model() { return *m_model; }

    Settings settings;
    InMemoryCredentialStore credentials;
    DraftStore draftStore;
    PendingQueueStore queueStore;
    SentHistoryStore historyStore;
    TrustedPhoneStore trusted;
    PairingCodeStore pairingCode;
    MomentSenderService sender;
    FakeLanguageModel languageModel;
    MomentPolisher polisher;
    DeviceDiscoveryService discovery;

private:
    std::unique_ptr<ComposerViewModel> m_model;
};
