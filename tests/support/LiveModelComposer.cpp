/*
 * Connects one model-server client to the composer twice: inside the polisher and directly as a
 * dependency. The members build on one another in declaration order: rig, client, polisher, then
 * model.
 */
#include "LiveModelComposer.h"

LiveModelComposer::LiveModelComposer(QList<QUrl> addresses)
    : client(rig.settings, std::move(addresses))
    , polisher(client, [] { return QStringLiteral("zh"); })
{
    ComposerDependencies dependencies{rig.draftStore,
                                      rig.pendingQueueStore,
                                      rig.sentHistoryStore,
                                      rig.trustedPhoneStore,
                                      rig.pairingCodeStore,
                                      rig.sender,
                                      polisher,
                                      rig.settings,
                                      rig.discovery,
                                      &client};
    model = std::make_unique<ComposerViewModel>(dependencies);
}

// Members are destroyed in reverse order, so the model goes before the client it points to.
LiveModelComposer::~LiveModelComposer() = default;
