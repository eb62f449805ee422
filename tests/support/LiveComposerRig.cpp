/*
 * Wires the real stores, sender and discovery to one composer model. The three file stores share
 * the "store" subfolder, and the settings file lies beside it.
 */
#include "LiveComposerRig.h"

#include <QDir>

namespace {

DraftStore::DirectoryProvider storeFolder(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("store"));
    // Created up front, since the provider itself merely returns the path.
    QDir().mkpath(path);
    return [path] {
        return path;
    };
}

} // namespace

LiveComposerRig::LiveComposerRig(const QString &folder)
    : settings(QDir(folder).filePath(QStringLiteral("settings.ini")))
    , draftStore(storeFolder(folder))
    , queueStore(storeFolder(folder))
    , historyStore(storeFolder(folder))
    , trusted(settings, credentials)
    , pairingCode(settings, credentials)
    , sender(settings)
    , polisher(languageModel)
    , m_model(std::make_unique<ComposerViewModel>(ComposerDependencies{
          draftStore, queueStore, historyStore, trusted, pairingCode, sender, polisher, settings, discovery}))
{}

LiveComposerRig::~LiveComposerRig()
{
    // The model works on the rig's other members, so it has to go before they do.
    m_model.reset();
}
