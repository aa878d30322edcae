// What the messaging engine asks of its neighbours: the linked-computer relay, the fresh-key gate of
// contacts, the groups' sends, the media send, the image metadata cache and the sounds channel. Each is a
// narrow port that its own subsystem fills in; tests use fakes.
#pragma once

#include "base/json_fwd.h"
#include "messaging/outbox_entry.h"
#include "model/chat_message.h"
#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class SendAbort;

// The device directories a message is sealed for, one copy per device; opaque to the messaging engine.
class RelayPlan {
public:
    virtual ~RelayPlan() = default;
};

struct RelayTextSend final {
    QString body;
    bool burnAfterRead = false;
    QString clientMessageId;
    QString messageType; // "text", or the media kind's name
    QString receiverId;
    std::optional<QString> replyTo;
    // The copy for the receiver's primary device: the one-to-one envelope for the confirmed key.
    std::function<QCoro::Task<QString>()> primaryCopy;
    // A media message: the server's media id, and whether it is a voice message.
    std::optional<QString> mediaId;
    bool isVoice = false;
};

class DeliveryRelay {
public:
    virtual ~DeliveryRelay() = default;
    // None on a session whose token carries no device claims (the direct road).
    virtual QCoro::Task<std::shared_ptr<const RelayPlan>> deliveryPlan(QString peerId) = 0;
    // Posts the sealed copies; the server's reply object with "message_id" and "sent_at".
    virtual QCoro::Task<Json> send(RelayTextSend request, std::shared_ptr<const RelayPlan> plan) = 0;
};

class ContactKeyGate {
public:
    virtual ~ContactKeyGate() = default;
    // The contact with its key confirmed by the key directory: ApiException "User key is unavailable"
    // without a key, SafetyKeyChangedException when it differs from the pinned key, "Send session is no
    // longer active" when the session changed meanwhile.
    virtual QCoro::Task<Contact> contactWithFreshPublicKey(Contact contact) = 0;
};

class GroupSendPort {
public:
    virtual ~GroupSendPort() = default;
    // Whether the group list has been loaded in this session (an empty list may be the real one).
    [[nodiscard]] virtual bool groupsLoaded() const = 0;
    // The group of the list with that id and status "active", or none.
    [[nodiscard]] virtual std::optional<OutboxGroup> activeGroup(const QString& groupId) const = 0;
    virtual QCoro::Task<ChatMessage> sendGroupText(OutboxGroup group, std::shared_ptr<TextSendOperation> text) = 0;
    virtual QCoro::Task<ChatMessage> sendGroupMedia(OutboxGroup group, std::shared_ptr<MediaSendOperation> media) = 0;
};

class OutboxMediaPort {
public:
    virtual ~OutboxMediaPort() = default;
    // Fills in a missing aspect ratio.
    virtual QCoro::Task<void> measureMediaSend(std::shared_ptr<MediaSendOperation> media) = 0;
    // One attempt, run in the conversation's turn; stops at its next step once aborted.
    virtual QCoro::Task<ChatMessage> sendMediaNow(Contact contact, std::shared_ptr<MediaSendOperation> media,
                                                  std::shared_ptr<const SendAbort> abort) = 0;
    // Releases or keeps the operation's files after the send.
    virtual QCoro::Task<void> completeMediaSend(std::shared_ptr<MediaSendOperation> media) = 0;
    // Cancels a prepared upload on the server and deletes the encrypted copy and the owned files.
    virtual QCoro::Task<void> discardMediaSend(std::shared_ptr<MediaSendOperation> media) = 0;
    // Prepares the picture of a stored entry that asks for it; false when the entry went meanwhile.
    virtual QCoro::Task<bool> prepareImage(std::shared_ptr<OutboxEntry> entry) = 0;
};

class ImageMetadataPort {
public:
    virtual ~ImageMetadataPort() = default;
    // Keeps a positive finite ratio under the key; ignores none.
    virtual void remember(const QString& key, std::optional<double> aspectRatio) = 0;
};

class SoundsPort {
public:
    virtual ~SoundsPort() = default;
    // Plays "messageSent"; MissingPluginError when the channel has no native side.
    virtual void playMessageSent() = 0;
};

} // namespace kavo
