/*
 * Builds the errors of talking to the phone and turns them into the text shown to the user. The
 * named factories all go through one private constructor, which clips the message, so no instance
 * holds an overlong one. The kind is stored and description looks up its wording on each call,
 * whereas a message keeps the text it was created with.
 */
#include "services/MomentSendError.h"

#include "platform/GraphemeClusters.h"
#include "services/L10n.h"

QString MomentSendError::clippedMessage(const QString &message)
{
    // No text has more characters than UTF-16 units: the short ones need no counting.
    if (message.size() <= MomentSendError::kMaxMessageLength)
        return message;
    // More than 300 units may still be few characters: 200 emoji of two units each take 400 units
    // and are returned whole.
    if (GraphemeClusters::prefixLength(message, MomentSendError::kMaxMessageLength) == message.size())
        return message;
    // One character is left for the "…": a text of 301 characters keeps 299 and ends up with 300.
    // Cutting at a character's end keeps surrogate pairs and combined emoji whole.
    const qsizetype kept = GraphemeClusters::prefixLength(message, MomentSendError::kMaxMessageLength - 1);
    return message.first(kept) + QChar(0x2026);
}

MomentSendError::MomentSendError(Kind kind, const QString &message)
    : m_kind(kind)
    , m_message(clippedMessage(message))
{}

MomentSendError MomentSendError::rateLimited(const QString &message)
{
    return {Kind::RateLimited, message};
}

MomentSendError MomentSendError::badRequest(const QString &message)
{
    return {Kind::BadRequest, message};
}

MomentSendError MomentSendError::serverError(const QString &message)
{
    return {Kind::ServerError, message};
}

MomentSendError MomentSendError::connectionFailed(const QString &message)
{
    return {Kind::ConnectionFailed, message};
}

MomentSendError MomentSendError::closedWithoutReply()
{
    // This text becomes the message, so description puts it behind the connection failure wording.
    return connectionFailed(L10n::tr("手机未回复就关闭了连接"));
}

MomentSendError MomentSendError::invalidPairingCode()
{
    return {Kind::InvalidPairingCode, {}};
}

MomentSendError MomentSendError::timeout()
{
    return {Kind::Timeout, {}};
}

MomentSendError MomentSendError::invalidResponse()
{
    return {Kind::InvalidResponse, {}};
}

MomentSendError MomentSendError::notAPhone()
{
    return {Kind::NotAPhone, {}};
}

QString MomentSendError::description() const
{
    // The phone's own message wins when it sent one; it is shown as it came, never looked up.
    switch (m_kind) {
    case Kind::RateLimited:
        return m_message.isEmpty() ? L10n::tr("配对码错误次数过多，请稍后重试") : m_message;
    case Kind::BadRequest:
        return m_message.isEmpty() ? L10n::tr("请求内容无效") : m_message;
    case Kind::ServerError:
        return m_message.isEmpty() ? L10n::tr("手机端写入失败，请重试") : m_message;
    case Kind::ConnectionFailed:
        // Has no fallback text: with an empty message only the lead-in is shown.
        return L10n::format("连接手机失败：%@", {m_message});
    case Kind::InvalidPairingCode:
        return L10n::tr("配对码不正确，请核对手机上的 4 位配对码");
    case Kind::Timeout:
        return L10n::tr("发送超时，请确认旁边的 iPhone 亮屏且「Tolvane」在前台");
    case Kind::InvalidResponse:
        return L10n::tr("收到无法解析的手机端响应");
    case Kind::NotAPhone:
        return L10n::tr("该服务不是「Tolvane」手机，配对码没有发给它");
    }
    // Every kind returns above; this covers a value outside the enumeration.
    return {};
}
