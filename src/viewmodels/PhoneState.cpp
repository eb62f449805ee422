/*
 * Turns the current state of pairing, delivery, draft, photo and polishing into one phone status
 * and one description of the send button. Nothing is cached: each getter asks the referenced
 * objects again, so they must outlive this one. The constructor sorts their signals into two
 * levels, phoneChanged for the status and changed for the status plus the button, and views call
 * the getters again when one arrives.
 */
#include "viewmodels/PhoneState.h"

#include "services/DeviceName.h"
#include "services/L10n.h"
#include "viewmodels/ComposerDraft.h"
#include "viewmodels/Delivery.h"
#include "viewmodels/Pairing.h"
#include "viewmodels/PhotoAttachment.h"
#include "viewmodels/Polishing.h"

PhoneState::PhoneState(const ComposerDraft &draft, const PhotoAttachment &photo, const Polishing &polishing,
                       const Pairing &pairing, const Delivery &delivery, QObject *parent)
    : QObject(parent)
    , m_draft(draft)
    , m_photo(photo)
    , m_polishing(polishing)
    , m_pairing(pairing)
    , m_delivery(delivery)
{
    for (auto signal : {&Pairing::phoneStatusChanged, &Pairing::discoveredDevicesChanged,
                        &Pairing::selectedDeviceIdChanged, &Pairing::trustedPhonesChanged})
        connect(&m_pairing, signal, this, &PhoneState::phoneChanged);
    connect(&m_delivery, &Delivery::isSendingChanged, this, &PhoneState::phoneChanged);
    // Chained, so whatever raises phoneChanged raises changed too; the sources connected above
    // need no second connection. Those below reach changed alone, since the status reads none of
    // them.
    connect(this, &PhoneState::phoneChanged, this, &PhoneState::changed);
    connect(&m_pairing, &Pairing::pairingCodeChanged, this, &PhoneState::changed);
    connect(&m_delivery, &Delivery::canSendChanged, this, &PhoneState::changed);
    for (auto signal : {&ComposerDraft::textChanged, &ComposerDraft::contentChanged})
        connect(&m_draft, signal, this, &PhoneState::changed);
    connect(&m_photo, &PhotoAttachment::photoChanged, this, &PhoneState::changed);
    connect(&m_polishing, &Polishing::isPolishingChanged, this, &PhoneState::changed);
}

// The first match wins, so the order is the priority. With a trusted phone away and another one
// listed, the result is FoundNotPaired, not PairedOffline.
PhoneState::Kind PhoneState::kind() const
{
    if (m_delivery.isSending())
        return Kind::Sending;
    if (m_pairing.selectedDevice())
        return Kind::PairedOnline;
    if (!m_pairing.discoveredDevices().isEmpty())
        return Kind::FoundNotPaired;
    return m_pairing.hasTrustedPhones() ? Kind::PairedOffline : Kind::NoneFound;
}

std::optional<DiscoveredDevice> PhoneState::device() const
{
    return m_pairing.selectedDevice();
}

bool PhoneState::isOnline() const
{
    const Kind now = kind();
    // Sending hides whether a phone is connected, so that case looks at the device again.
    return now == Kind::PairedOnline || (now == Kind::Sending && device());
}

QString PhoneState::noneFoundText()
{
    return L10n::tr("请打开iPhone上的「Tolvane」应用");
}

QString PhoneState::text() const
{
    // May be empty while sending, which is why that case has a fallback. PairedOnline can
    // dereference it unchecked, because kind() returns that only when the same selectedDevice()
    // has a value.
    const auto phone = device();
    switch (kind()) {
    case Kind::NoneFound:
        return noneFoundText();
    case Kind::FoundNotPaired:
        return L10n::tr("发现 iPhone · 点击配对");
    case Kind::PairedOffline:
        return L10n::tr("已配对的 iPhone 暂未在线");
    case Kind::PairedOnline:
        return L10n::format("已连接 · %@", {DeviceName::forDisplay(phone->name, phone->id)});
    case Kind::Sending:
        return phone ? L10n::format("正在发送到「%@」…", {DeviceName::forDisplay(phone->name, phone->id)})
                     : L10n::tr("发送中…");
    }
    return {};
}

PhoneState::SendAction PhoneState::sendAction() const
{
    // The same order of checks as the send itself, past the text's own.
    if (m_delivery.isSending())
        return SendAction::Busy;
    if (!m_pairing.selectedDevice())
        return m_pairing.discoveredDevices().isEmpty() ? SendAction::Queue : SendAction::AskForPairingCode;
    // A connected phone is not enough: with three digits in the code field the click still asks
    // for the code.
    return m_pairing.hasCompletePairingCode() ? SendAction::Send : SendAction::AskForPairingCode;
}

std::optional<QString> PhoneState::sendRefusal() const
{
    // A photo goes out only with a moment's text; saying "write something" next to a photo
    // would not tell why.
    if (m_draft.text().trimmed().isEmpty() && m_photo.jpegData())
        return L10n::tr("配图需要配上文字才能发送，请先写点什么");
    return m_delivery.sendRefusal();
}

PhoneState::SendButton PhoneState::sendButton() const
{
    SendButton button;
    button.action = sendAction();
    button.isEnabled = m_delivery.canSend();
    // Stays empty for Busy, which leaves the tooltip with the status line alone.
    QString does;
    switch (button.action) {
    case SendAction::Busy:
        button.label = L10n::tr("发送中…");
        break;
    case SendAction::Send:
        button.label = L10n::tr("发送到Tolvane");
        does = L10n::trShortcuts("立即局域网直推至身旁 iPhone（⌘↩）");
        break;
    case SendAction::AskForPairingCode:
        button.label = L10n::tr("输入配对码");
        does = L10n::trShortcuts("先输入手机上显示的 4 位配对码，配对后再发送（⌘↩）");
        break;
    case SendAction::Queue:
        button.label = L10n::tr("暂存待发队列");
        does = L10n::trShortcuts("手机暂未在线，先存入待发队列（⌘↩）");
        break;
    }
    // A blank composer needs no reason; content that cannot go out as it is does.
    if (!button.isEnabled && m_draft.hasAnyContent() && !m_delivery.isSending() &&
        !m_polishing.isPolishing()) {
        // The reason replaces what the click would do, as the button is disabled. Without a
        // refusal the action's own text stays.
        if (const auto refusal = sendRefusal())
            does = *refusal;
    }
    button.toolTip = does.isEmpty() ? text() : text() + u'\n' + does;
    return button;
}
