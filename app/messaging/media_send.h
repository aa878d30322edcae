// The media send to a contact: queued through the send gate without a stall limit, then encrypted once
// into "media_encrypted", announced, uploaded, sent as an encrypted manifest on the direct road or through
// the device relay, and stored. Also the outbox's media port, handing completion, discard and picture
// preparation to their own services.
#pragma once

#include "base/life_guard.h"
#include "messaging/conversation_send_queue.h"
#include "messaging/messaging_ports.h"
#include "model/chat_message.h"
#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace kavo {

class SessionClient;
class ApiClient;
class AppState;
class MediaProcessingPort;
class MediaRoadPort;
class MediaSendCompletion;
class OutboxImagePreparation;
class SendGate;
class SendOperation;
namespace crypto {
class CryptoService;
class MediaFileCipher;
} // namespace crypto
namespace store {
class LocalStore;
}

struct MediaSendServices {
    std::shared_ptr<DeliveryRelay> relay;
    std::shared_ptr<ContactKeyGate> keys;
    std::shared_ptr<MediaRoadPort> road;
    std::shared_ptr<MediaProcessingPort> processing;
    crypto::CryptoService* crypto = nullptr;
    const crypto::MediaFileCipher* cipher = nullptr;
    store::LocalStore* store = nullptr;
    // The session's server client and its clear after session errors; must outlive the service.
    SessionClient* session = nullptr;
    std::shared_ptr<SoundsPort> sounds;
    std::function<bool()> callActive;
    // Stores the operation's entry again (draft, media id, acceptance): the outbox's noteProgress.
    std::function<void(const std::shared_ptr<SendOperation>&)> noteProgress;
    // The documents folder; the state's when empty.
    std::function<QString()> documentsFolder;
    // Observes the durable steps ("encrypted", "prepared", "uploaded", "accepted", "saved") with the client
    // message id.
    std::function<void(std::string_view step, const QString& clientMessageId)> checkpoint;
};

class ContactMediaSend final : public OutboxMediaPort {
public:
    // A document over this many encrypted bytes is refused before it is announced.
    static constexpr std::int64_t maxEncryptedDocumentBytes = 52'428'800;
    // A video preview that takes longer leaves the aspect ratio unset.
    static constexpr std::chrono::seconds videoPreviewWait{2};

    ContactMediaSend(AppState& state, SendGate& gate, MediaSendServices services);
    ~ContactMediaSend() override;
    ContactMediaSend(const ContactMediaSend&) = delete;
    ContactMediaSend& operator=(const ContactMediaSend&) = delete;

    void setCompletion(std::shared_ptr<MediaSendCompletion> completion);
    void setImagePreparation(std::shared_ptr<OutboxImagePreparation> preparation);

    // Queues the send in the contact's conversation; the sent message.
    QCoro::Task<ChatMessage> sendMedia(Contact contact, std::shared_ptr<MediaSendOperation> operation);
    // Completes when the contact can receive voice messages, else "Voice messages require an updated
    // recipient and server"; a 404 of the capabilities counts as cannot.
    QCoro::Task<void> requireVoiceRecipient(Contact contact);

    // OutboxMediaPort
    QCoro::Task<void> measureMediaSend(std::shared_ptr<MediaSendOperation> media) override;
    QCoro::Task<ChatMessage> sendMediaNow(Contact contact, std::shared_ptr<MediaSendOperation> media,
                                          std::shared_ptr<const SendAbort> abort) override;
    QCoro::Task<void> completeMediaSend(std::shared_ptr<MediaSendOperation> media) override;
    QCoro::Task<void> discardMediaSend(std::shared_ptr<MediaSendOperation> media) override;
    QCoro::Task<bool> prepareImage(std::shared_ptr<OutboxEntry> entry) override;

    [[nodiscard]] MediaSendServices& services() { return services_; }

    // The encrypted file of an operation, made once in "media_encrypted" (also for a group's media).
    QCoro::Task<void> encryptDraft(std::shared_ptr<MediaSendOperation> media, std::uint64_t generation,
                                   std::optional<QString> token);
    // The upload of the operation's encrypted file as the prepare reply asks, resuming its progress.
    QCoro::Task<void> upload(ApiClient client, std::shared_ptr<MediaSendOperation> media, QString mediaId,
                             Json prepareReply);

private:
    [[nodiscard]] ChatMessage sentMessageOf(const MediaSendOperation& media, const QString& receiverId) const;
    [[nodiscard]] QString documentsFolder() const;
    void checkpoint(std::string_view step, const QString& clientMessageId) const;

    AppState& state_;
    SendGate& gate_;
    MediaSendServices services_;
    std::shared_ptr<MediaSendCompletion> completion_;
    std::shared_ptr<OutboxImagePreparation> imagePreparation_;
    LifeGuard life_;
};

} // namespace kavo
