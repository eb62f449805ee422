#pragma once

#include "ComposerTestRig.h"
#include "platform/LocalModelServerClient.h"

#include <memory>

// A composer as the app builds it around the model server: the polisher and the Preferences ask
// one real client, over the rig's settings file, at these addresses.
struct LiveModelComposer
{
    explicit LiveModelComposer(QList<QUrl> addresses);
    ~LiveModelComposer();

    ComposerTestRig rig;
    LocalModelServerClient client;
    MomentPolisher polisher;
    std::unique_ptr<ComposerViewModel> model;
};
