// The messaging module: the send gate, the text and media sends and the outbox; the hints, the unread
// badge and push registration; the received media and their prefetch; the inbox; edits, recalls and
// deletions; the opening of notifications and the clean-up of those dealt with elsewhere. It joins the
// session's tear-down and puts its services into AppState's feature services.
#pragma once

#include "crypto/media_location_plan.h"
#include "session/app_module.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace kavo {

namespace crypto {
class MediaFileCipher;
}

class AppState;
class ContactBook;
class ContactKeyGate;
class ContactKeyPins;
class ContactMediaSend;
class ContactMessagingLink;
class DeliveryRelay;
class ForegroundModuleNotificationCleanup;
class HistoryClear;
class FreshKeyGate;
class GallerySourcesPort;
class GroupLink;
class InboxCallsPort;
class IncomingCallBridgePort;
class InboxLinkedPort;
class LinkedDeviceSessionPort;
class ImageMetadataPort;
class MediaAvailability;
class MediaCachesPort;
class MediaPrefetch;
class MediaRoadPort;
class MediaSendCompletion;
class MessageChangeRelay;
class MessageEdits;
class MessageRecall;
class NotificationMethodChannel;
class NotificationOpening;
class MediaProcessingPort;
class NotificationsChannel;
class OutboxImagePreparation;
class ReceiveEvents;
class SessionLifecycle;
class SharedPins;
class TaskCardsLink;
struct AppKernel;
struct Inbox;
struct Messaging;
struct MessageNotices;

struct MessagingNeighbours {
    // The linked computer's relay, media road and receive loop, and its end of a session.
    std::shared_ptr<DeliveryRelay> relay;
    std::shared_ptr<MessageChangeRelay> changeRelay;
    std::shared_ptr<MediaRoadPort> road;
    std::shared_ptr<InboxLinkedPort> linkedLoop;
    std::shared_ptr<LinkedDeviceSessionPort> linkedSession;
    // Messages the linked computer's loop stored: their media are fetched ahead.
    ReceiveEvents* received = nullptr;
    // The contacts module's services; they outlive this module.
    ContactKeyPins* keyPins = nullptr;
    FreshKeyGate* freshKeys = nullptr;
    ContactBook* book = nullptr;
    // The contact book's port, joined here to the hints, the badge, the inbox and the notification opening.
    std::shared_ptr<ContactMessagingLink> contacts;
    // What cleans pictures and videos of their location while they are encrypted, and the picture
    // processing of the media send over the module's notifications channel (none: no processing).
    crypto::MediaLocationPlanner locationPlanner = crypto::noLocationPlanner();
    std::function<std::shared_ptr<MediaProcessingPort>(std::shared_ptr<NotificationsChannel>)> processing;
    // The picture-header and video-frame caches: they forget withdrawn media and keep the ratios a send knew.
    std::shared_ptr<MediaCachesPort> caches;
    std::shared_ptr<ImageMetadataPort> imageMetadata;
    // The open galleries' hold on shown files: the media send's completion defers deleting those.
    std::shared_ptr<GallerySourcesPort> gallery;
    // The call signalling the inbox loop and a call notification poll; none: no calls.
    std::shared_ptr<InboxCallsPort> calls;
    // The system incoming-call bridge push registration asks for its token; none: no bridge.
    std::shared_ptr<IncomingCallBridgePort> incomingCalls;
};

class MessagingModule final : public AppModule {
public:
    MessagingModule(const AppKernel& kernel, MessagingNeighbours neighbours);
    ~MessagingModule() override;

    [[nodiscard]] const Messaging& messaging() const { return *messaging_; }
    // The message hints, the unread badge and push registration.
    [[nodiscard]] const MessageNotices& notices() const { return *notices_; }
    // The inbox synchronisation loop and the read state.
    [[nodiscard]] const Inbox& inbox() const { return *inbox_; }
    [[nodiscard]] ContactMediaSend& mediaSend() const { return *mediaSend_; }
    [[nodiscard]] MediaAvailability& mediaAvailability() const { return *mediaAvailability_; }
    [[nodiscard]] MediaPrefetch& mediaPrefetch() const { return *mediaPrefetch_; }
    [[nodiscard]] NotificationOpening& notificationOpening() const { return *notificationOpening_; }
    [[nodiscard]] ForegroundModuleNotificationCleanup& notificationCleanup() const { return *notificationCleanup_; }
    // The groups' ports that the outbox, the inbox and the badge hold; the groups join it.
    [[nodiscard]] GroupLink& groupLink() const { return *groupLink_; }
    // The inbox's task-card port; the tasks join it.
    [[nodiscard]] TaskCardsLink& taskCardsLink() const { return *taskCardsLink_; }
    // The account's conversation pins, shared with the contacts.
    [[nodiscard]] SharedPins& sharedPins() const { return *sharedPins_; }
    [[nodiscard]] std::shared_ptr<NotificationsChannel> notificationsChannel() const { return notifications_; }

    // After any change of the state: the sync timer, and once init has run the notification that opened
    // the program.
    void stateChanged();

    void sessionStarted() override;
    void foregroundChanged(bool foreground) override;
    void sessionEnding() override;
    void sessionInvalidated() override;
    void sessionForgotten() override;
    void wiped() override;
    QCoro::Task<void> settle() override;
    // The outbox, the loop, the badge, the hints and the notification targets end; then the store writes,
    // the hints' and the badge's work settle.
    QCoro::Task<void> shutdown() override;

private:
    void makeSends(const AppKernel& kernel, const MessagingNeighbours& neighbours);
    void makeReceivedMedia(const AppKernel& kernel, const MessagingNeighbours& neighbours);
    void makeMessageChanges(const AppKernel& kernel, const MessagingNeighbours& neighbours);
    void makeNotificationOpening(const AppKernel& kernel, ContactBook& book);
    void takeNotificationsAfterFrame();
    void each(void (SessionEndPort::*step)());

    AppState& state_;
    SessionLifecycle& session_;
    std::shared_ptr<NotificationsChannel> notifications_;
    std::shared_ptr<NotificationMethodChannel> notificationChannel_;
    std::shared_ptr<ContactKeyGate> keys_;
    std::shared_ptr<GroupLink> groupLink_;
    std::shared_ptr<TaskCardsLink> taskCardsLink_;
    std::shared_ptr<SharedPins> sharedPins_;
    std::shared_ptr<MediaRoadPort> road_;
    std::unique_ptr<crypto::MediaFileCipher> mediaCipher_;
    std::shared_ptr<ContactMediaSend> mediaSend_;
    std::unique_ptr<Messaging> messaging_;
    std::unique_ptr<MessageNotices> notices_;
    std::shared_ptr<MediaAvailability> mediaAvailability_;
    std::shared_ptr<MediaPrefetch> mediaPrefetch_;
    std::shared_ptr<MediaSendCompletion> mediaCompletion_;
    std::shared_ptr<OutboxImagePreparation> imagePreparation_;
    std::shared_ptr<MediaProcessingPort> processing_;
    std::unique_ptr<Inbox> inbox_;
    std::shared_ptr<HistoryClear> historyClear_;
    std::shared_ptr<MessageEdits> messageEdits_;
    std::shared_ptr<MessageRecall> messageRecall_;
    std::shared_ptr<NotificationOpening> notificationOpening_;
    std::shared_ptr<ForegroundModuleNotificationCleanup> notificationCleanup_;
    std::shared_ptr<InboxCallsPort> calls_;
    // The services' own end steps, in the order the session tear-down has always run them.
    std::vector<std::shared_ptr<SessionEndPort>> ends_;
    bool initSeen_ = false;
    bool shutDown_ = false;
};

[[nodiscard]] std::unique_ptr<MessagingModule> installMessagingModule(const AppKernel& kernel,
                                                                      MessagingNeighbours neighbours);

} // namespace kavo
