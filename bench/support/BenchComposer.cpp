/*
 * Builds a composer model over the test rig's stores and drives the event loop by hand until it is
 * usable. The order matters: stores are filled first, then the model is made, then the phone is
 * announced, and spinUntil() pumps events until phone and queue are both in. InstantPhone stands
 * in for the network by answering without looking at endpoint or code.
 */
#include "BenchComposer.h"

#include "BenchFixtures.h"
#include "platform/StoredSettings.h"

#include <QCoreApplication>
#include <QCoroTimer>

bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Wakes the loop now and then, so `done` is looked at even when nothing else happens.
    QTimer wake;
    wake.start(5);
    while (!done()) {
        // Tested only between event-loop turns, so one long handler can overrun the limit, and a
        // condition that holds by then still counts as success.
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

BenchComposer::BenchComposer(MomentSender &sender, quint16 port,
                             const std::function<void(ComposerTestRig &)> &arrange)
{
    StoredSettings::autoFlushOnConnect.setValue(m_rig.settings, false);
    const QString phoneId = QLatin1String(kPhoneId);
    m_rig.trustedPhoneStore.trust(phoneId, QStringLiteral("Bench Phone"),
                                  QLatin1String(BenchFixtures::kPhoneSimCode));
    if (arrange)
        arrange(m_rig);
    // The count below is what readiness is measured against, so everything `arrange` queued must
    // be written first.
    m_rig.pendingQueueStore.waitForPendingWrites();
    const qsizetype stored = m_rig.pendingQueueStore.loadAll().size();

    ComposerDependencies dependencies{
        m_rig.draftStore,        m_rig.pendingQueueStore, m_rig.sentHistoryStore,
        m_rig.trustedPhoneStore, m_rig.pairingCodeStore,  sender,
        m_rig.polisher,          m_rig.settings,          m_rig.discovery};
    m_model = std::make_unique<ComposerViewModel>(dependencies);
    QCoreApplication::processEvents();
    m_rig.showPhones({ComposerTestRig::phone(phoneId, QStringLiteral("Bench Phone"), port)});
    // A timeout does not fail construction; it only leaves isReady() false, which callers must
    // check.
    m_ready = spinUntil(
        [&] {
            return m_model->pairing()->isPhoneOnline() &&
                   m_model->delivery()->pendingQueue().size() == stored;
        },
        20'000);
}

BenchComposer::~BenchComposer()
{
    m_model.reset();
}

QCoro::Task<std::expected<MomentSendResult, SendFailure>> InstantPhone::send(MomentTransferPayload payload,
                                                                             Endpoint, QString)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return MomentSendResult{payload.id, false};
}

QCoro::Task<std::expected<void, MomentSendError>> InstantPhone::verifyPairingCode(Endpoint, QString)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return std::expected<void, MomentSendError>{};
}

QCoro::Task<std::optional<SyncedPolishConfig>> InstantPhone::fetchPolishConfig(Endpoint)
{
    // With nothing to await, this finishes within the call, unlike the two above.
    co_return std::nullopt;
}
