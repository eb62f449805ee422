#pragma once

#include "platform/LocalModelServerClient.h"
#include "platform/Settings.h"
#include "services/MomentPolisher.h"
#include "services/PolishOutcome.h"
#include "support/FakeModelServer.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <stop_token>

// One polisher over a client with a settings file of its own, pointed at the fake server.
struct PolisherFixture
{
    explicit PolisherFixture(QList<QUrl> fallbacks = LocalModelServerClient::defaultEndpoints());

    PolishOutcome polish(const QString &body, PersonalStyle style = PersonalStyle::Default,
                         PolishLevel level = PolishLevel::Moderate, std::stop_token stop = {});

    QTemporaryDir dir;
    FakeModelServer server;
    Settings settings;
    LocalModelServerClient client;
    QString langCode = QStringLiteral("zh");
    MomentPolisher polisher;
};

// An outcome in a failed comparison: "failure(端侧润色失败：…)".
namespace QTest {
template <> char *toString(const PolishOutcome &outcome);
} // namespace QTest
