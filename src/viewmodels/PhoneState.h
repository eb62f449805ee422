#pragma once

#include "services/DiscoveredDevice.h"

#include <QObject>
#include <QString>

#include <optional>

class ComposerDraft;
class Delivery;
class Pairing;
class PhotoAttachment;
class Polishing;

// Where the phone stands, derived from discovery, pairing and delivery, in one text that every
// view shows the same way: the status capsule, the tray panel, the queue and the send button.
class PhoneState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind NOTIFY phoneChanged)
    Q_PROPERTY(QString text READ text NOTIFY phoneChanged)
public:
    enum class Kind { NoneFound, FoundNotPaired, PairedOnline, PairedOffline, Sending };
    Q_ENUM(Kind)

    // What a click on the send button does now, told by its label and tooltip.
    enum class SendAction { Send, AskForPairingCode, Queue, Busy };
    struct SendButton
    {
        SendAction action = SendAction::Queue;
        QString label;
        // The phone's state on the first line, then what the click does, or why it cannot.
        QString toolTip;
        bool isEnabled = false;
    };

    PhoneState(const ComposerDraft &draft, const PhotoAttachment &photo, const Polishing &polishing,
               const Pairing &pairing, const Delivery &delivery, QObject *parent = nullptr);

    Kind kind() const;
    // The phone the state is about: the connected one, none otherwise.
    std::optional<DiscoveredDevice> device() const;
    QString text() const;
    // The text while no phone is found, the longest of the fixed ones: views that keep it on one
    // line are made wide enough for it.
    static QString noneFoundText();
    // The dot beside the text is green.
    bool isOnline() const;
    SendButton sendButton() const;

Q_SIGNALS:
    // Anything kind(), device(), text() or isOnline() read may have changed; never for the draft
    // alone, so views of the phone do not redo their work on every keystroke.
    void phoneChanged();
    // Anything kind(), text() or sendButton() read may have changed: phoneChanged, and the draft,
    // photo, polishing and pairing code the send button depends on.
    void changed();

private:
    SendAction sendAction() const;
    std::optional<QString> sendRefusal() const;

    const ComposerDraft &m_draft;
    const PhotoAttachment &m_photo;
    const Polishing &m_polishing;
    const Pairing &m_pairing;
    const Delivery &m_delivery;
};
