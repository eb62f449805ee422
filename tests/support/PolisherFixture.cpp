/*
 * Wires a polisher to a model client whose settings point at the fake server, and lets a test call
 * it like a plain function. The members are built in the order the struct declares them: the
 * folder before the settings file in it, the client before the polisher that uses it.
 */
#include "PolisherFixture.h"

#include "platform/StoredSettings.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

const char *kindName(PolishOutcome::Kind kind)
{
    switch (kind) {
    case PolishOutcome::Kind::Success:
        return "success";
    case PolishOutcome::Kind::Unavailable:
        return "unavailable";
    case PolishOutcome::Kind::Failure:
        return "failure";
    case PolishOutcome::Kind::Cancelled:
        return "cancelled";
    }
    return "?";
}

} // namespace

// The callback reads langCode when it is called, not when the fixture is built.
PolisherFixture::PolisherFixture(QList<QUrl> fallbacks)
    : settings(dir.filePath(u"settings.conf"_s))
    , client(settings, std::move(fallbacks))
    , polisher(client, [this] { return langCode; })
{
    settings.setString(StoredSettings::localModelEndpoint.key(), server.baseUrl().toString());
}

PolishOutcome PolisherFixture::polish(const QString &body, PersonalStyle style, PolishLevel level,
                                      std::stop_token stop)
{
    // Runs an event loop until the coroutine is done, so the caller gets the outcome itself.
    return QCoro::waitFor(polisher.polish(body, style, level, stop));
}

namespace QTest {
// QtTest frees the returned text with delete[], hence the qstrdup copy.
template <> char *toString(const PolishOutcome &outcome)
{
    return qstrdup(qPrintable(u"%1(%2)"_s.arg(QLatin1String(kindName(outcome.kind)), outcome.text)));
}
} // namespace QTest
