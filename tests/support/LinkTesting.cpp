/*
 * Turns a send error into short text that a test can compare, such as "timeout" or, with a
 * message, "serverError(disk full)". The template in the header handles success and passes
 * failures on to this function.
 */
#include "support/LinkTesting.h"

namespace LinkTesting {

QString outcome(const MomentSendError &error)
{
    QString name;
    // Without a default, compilers that warn about unhandled enumerators point here when a kind is
    // added; until it is handled, its name stays empty.
    switch (error.kind()) {
    case MomentSendError::Kind::RateLimited:
        name = QStringLiteral("rateLimited");
        break;
    case MomentSendError::Kind::BadRequest:
        name = QStringLiteral("badRequest");
        break;
    case MomentSendError::Kind::ServerError:
        name = QStringLiteral("serverError");
        break;
    case MomentSendError::Kind::ConnectionFailed:
        name = QStringLiteral("connectionFailed");
        break;
    case MomentSendError::Kind::InvalidPairingCode:
        name = QStringLiteral("invalidPairingCode");
        break;
    case MomentSendError::Kind::Timeout:
        name = QStringLiteral("timeout");
        break;
    case MomentSendError::Kind::InvalidResponse:
        name = QStringLiteral("invalidResponse");
        break;
    case MomentSendError::Kind::NotAPhone:
        name = QStringLiteral("notAPhone");
        break;
    }
    if (error.message().isEmpty())
        return name;
    return name + QLatin1Char('(') + error.message() + QLatin1Char(')');
}

} // namespace LinkTesting
