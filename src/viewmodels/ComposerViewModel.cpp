/*
 * Builds the composer's parts, wires them together, runs the launch steps and takes the parts down
 * again. Each part receives references to the ones made before it, so the order of construction
 * matters. Callbacks carry questions to parts made later, and these must cope with a part that
 * does not exist yet. The remaining methods pass requests on to the parts.
 */
#include "viewmodels/ComposerViewModel.h"

#include "platform/LocalModelServerClient.h"
#include "services/L10n.h"
#include "services/ManualPhoneList.h"

#include <utility>

ComposerViewModel::ComposerViewModel(const ComposerDependencies &dependencies, QObject *parent)
    : QObject(parent)
{
    // Made first: the parts below report through it.
    m_toast = new ComposerToast(this);
    m_preferences = new ComposerPreferences(dependencies.settings, this);
    connect(m_preferences, &ComposerPreferences::startsAtLoginFailed, m_toast, &ComposerToast::show);
    connect(m_preferences, &ComposerPreferences::globalShortcutFailed, m_toast, &ComposerToast::show);
    // A delivery that succeeds resets the composer: a photo attached meanwhile would be lost.
    m_photo = new PhotoAttachment(
        *m_toast,
        [this] {
            if (!isSending())
                return false;
            m_toast->show(L10n::tr("正在发送，请稍候再添加配图"));
            return true;
        },
        this);
    // The lock is asked for through a callback because polishing and delivery are made after the
    // draft; until then their pointers are null and the draft counts as unlocked.
    m_draft = new ComposerDraft(
        dependencies.draftStore, *m_photo, *m_toast,
        [this] { return (m_polishing && m_polishing->isPolishing()) || isSending(); }, this);
    m_polishing = new Polishing(*m_draft, dependencies.discoveryService, dependencies.sender,
                                dependencies.polisher, dependencies.settings, *m_toast, this);
    m_pairing = new Pairing(dependencies.discoveryService, dependencies.trustedPhoneStore,
                            dependencies.pairingCodeStore, dependencies.sender, *m_polishing, *m_toast,
                            dependencies.settings, this);
    m_delivery = new Delivery(*m_draft, *m_photo, *m_polishing, *m_pairing, *m_preferences, *m_toast,
                              Delivery::Stores{dependencies.pendingQueueStore, dependencies.sentHistoryStore},
                              dependencies.sender, this);
    m_phoneState = new PhoneState(*m_draft, *m_photo, *m_polishing, *m_pairing, *m_delivery, this);

    LocalModelServerClient *modelServer = dependencies.modelServer;
    if (!modelServer) {
        // Owned by a member, which outlives the destructor's body: the preferences part that
        // refers to it is deleted there first.
        m_ownModelServer = std::make_unique<LocalModelServerClient>(dependencies.settings);
        modelServer = m_ownModelServer.get();
    }
    m_modelServer = new ModelServerPreferences(dependencies.settings, *modelServer, this);

    // The draft works out its lock from the callback above and cannot see either state change, so
    // both signals are passed on as its own.
    connect(m_polishing, &Polishing::isPolishingChanged, m_draft, &ComposerDraft::isEditingLockedChanged);
    connect(m_delivery, &Delivery::isSendingChanged, m_draft, &ComposerDraft::isEditingLockedChanged);
    // Connected before the launch steps below, so a notice raised during them is already passed
    // on.
    connect(m_delivery, &Delivery::noticeWorthTelling, this, &ComposerViewModel::noticeWorthTelling);
    connect(m_pairing, &Pairing::noticeWorthTelling, this, &ComposerViewModel::noticeWorthTelling);

    // The launch: the queue and the history, the phones, the draft, then browsing.
    m_delivery->load();
    m_pairing->bind();
    m_draft->restoreIfNeeded();
    m_pairing->startDiscovery();
}

ComposerViewModel::~ComposerViewModel()
{
    // Each part leans on those made before it: they go in the reverse order.
    delete std::exchange(m_modelServer, nullptr);
    // The exchange clears the member before the part's destructor runs. A callback that arrives
    // during the teardown therefore meets null, which isSending and the draft's lock check for,
    // instead of a half-destroyed part. Leaving this to QObject's own child cleanup would also run
    // after the members here are gone.
    delete std::exchange(m_phoneState, nullptr);
    delete std::exchange(m_delivery, nullptr);
    delete std::exchange(m_pairing, nullptr);
    delete std::exchange(m_polishing, nullptr);
    delete std::exchange(m_draft, nullptr);
    delete std::exchange(m_photo, nullptr);
    delete std::exchange(m_preferences, nullptr);
    delete std::exchange(m_toast, nullptr);
}

bool ComposerViewModel::isSending() const
{
    return m_delivery && m_delivery->isSending();
}

void ComposerViewModel::clearDraft()
{
    m_draft->resetSilently();
    showToast(L10n::tr("已清空当前草稿"));
}

void ComposerViewModel::saveBeforeQuit()
{
    m_draft->flushPendingSave();
    m_delivery->waitForPendingWrites();
}

QList<PhoneAddress> ComposerViewModel::manualAddresses() const
{
    // Asked of the pairing part on each call; no copy is kept here that could fall behind.
    return m_pairing->manualPhones().addresses();
}

bool ComposerViewModel::isManualAddressAnswering(const PhoneAddress &address) const
{
    return m_pairing->manualPhones().isAnswering(address);
}
