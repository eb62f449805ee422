#pragma once

#include <QString>

// Why talking to the phone failed. Every case has the text the composer shows; the first four
// carry a message (the phone's own, or the network's description of what went wrong).
class MomentSendError
{
public:
    // A message longer than this many characters is cut, with "…" as its last one: it is shown in
    // a toast and kept with a queued moment, and the phone or the network may send anything.
    static constexpr qsizetype kMaxMessageLength = 300;
    // `message` cut to kMaxMessageLength as above; also for messages kept from before the cut.
    static QString clippedMessage(const QString &message);

    enum class Kind {
        RateLimited,
        BadRequest,
        ServerError,
        ConnectionFailed,
        InvalidPairingCode,
        Timeout,
        InvalidResponse,
        // Something answered, but not the way a phone does: a web server on a mistyped address,
        // or a service that only borrows the phone's service type.
        NotAPhone,
    };

    static MomentSendError rateLimited(const QString &message);
    static MomentSendError badRequest(const QString &message);
    static MomentSendError serverError(const QString &message);
    static MomentSendError connectionFailed(const QString &message);
    // `connectionFailed` for a phone that took the connection and closed it without sending a
    // byte back; the message is looked up in the string table now.
    static MomentSendError closedWithoutReply();
    static MomentSendError invalidPairingCode();
    static MomentSendError timeout();
    static MomentSendError invalidResponse();
    static MomentSendError notAPhone();

    Kind kind() const { return m_kind; }
    // Empty for the cases that carry none.
    QString message() const { return m_message; }
    // The user-facing text, looked up in the string table just now.
    QString description() const;

    friend bool operator==(const MomentSendError &, const MomentSendError &) = default;

private:
    MomentSendError(Kind kind, const QString &message);

    Kind m_kind;
    QString m_message;
};
