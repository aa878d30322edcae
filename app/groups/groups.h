// The groups of the signed-in user on AppState: the list and its refresh, the cache on the secure store,
// the member key pins, the derived views, the text send to a group, the group actions and key trust.
#pragma once

#include "base/async.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "groups/group_state.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class ContactMediaSend;
class GroupTexts;
class MediaSendOperation;
class NotificationsChannel;
class SecretStore;
class SendGate;
class SendOperation;
class SessionClient;
class TextSendOperation;
struct GroupListRefreshOnce;
struct SealedGroupText;
struct UserAccount;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

// What the groups use of their neighbours; the pointers outlive the service, an empty function is a
// neighbour that is not there.
struct GroupServices {
    SessionClient* session = nullptr;
    SecretStore* secrets = nullptr;
    crypto::CryptoService* crypto = nullptr;
    store::LocalStore* store = nullptr;
    std::shared_ptr<SendGate> gate;
    std::shared_ptr<NotificationsChannel> notifications;
    // The media send's encrypted file and upload; without it a group's media cannot be sent.
    ContactMediaSend* media = nullptr;
    // The texts the operations fail with; the groups refuse to start without them.
    std::shared_ptr<const GroupTexts> texts;
    // The unread hint count of a conversation.
    std::function<int(const QString& conversationId)> unreadCount;
    // Resynchronises the unread badge in the background.
    std::function<void()> resyncBadge;
    // Drops the outbox entries of a conversation.
    std::function<QCoro::Task<void>(QString conversationId)> discardConversation;
    // Completes when the running message synchronisation, if any, has finished.
    std::function<QCoro::Task<void>()> syncCompletion;
    // After a history deletion: the cached media of the deleted ids go, the hints reload.
    std::function<void(const QSet<QString>& messageIds)> invalidateMedia;
    std::function<void()> reloadHints;
    // The sent feedback of an operation, once.
    std::function<void(SendOperation& operation)> sentFeedback;
};

// The secure-store entry of a user's group cache.
[[nodiscard]] QString groupCacheKey(const QString& userId);

class GroupState final : public QObject {
    Q_OBJECT
public:
    // Unforced refreshes closer together than this make no request.
    static constexpr std::int64_t refreshSpacingMicros = 4'000'000;
    // Texts longer than this are encoded and decoded on a worker.
    static constexpr qsizetype workerJsonLength = 65535;

    GroupState(AppState& state, GroupServices services, QObject* parent = nullptr);
    ~GroupState() override;

    [[nodiscard]] const GroupSlice& slice() const { return slice_; }
    [[nodiscard]] AppState& appState() const { return state_; }

    // Forced: a failure passes to the caller and the answer was asked for after the call; unforced:
    // coalesced and failures swallowed.
    QCoro::Task<void> refreshGroups(bool force = false);

    [[nodiscard]] QList<ChatGroup> listedGroups() const;
    [[nodiscard]] int groupInvitationCount() const;
    [[nodiscard]] QString groupInvitationLabel() const;
    // Unread hints, invitations and pending contact requests: the chats tab's badge.
    [[nodiscard]] int chatActivityCount() const;
    [[nodiscard]] bool isGroupUnavailable(const QString& groupId) const;
    // The list has been answered by the server in this session.
    [[nodiscard]] bool groupsLoaded() const { return slice_.refreshedAt.has_value(); }
    [[nodiscard]] std::optional<ChatGroup> activeGroup(const QString& groupId) const;

    // The cache writes, one after another; the transform gets the stored object and returns the new one.
    QCoro::Task<void> updateGroupCache(QString userId, std::function<Json(Json)> transform);
    // Stores the list and the pins as they are now.
    QCoro::Task<void> saveGroupCache(QString userId);

    // The sent message; runs in the conversation's turn of the send queue.
    QCoro::Task<ChatMessage> sendGroupText(ChatGroup group, std::shared_ptr<TextSendOperation> operation);

    // The text sealed for each recipient of the group as it stands, as `own`; `check` runs before every
    // copy and after every pause. Fails when no member can get a copy.
    QCoro::Task<SealedGroupText> sealGroupText(ChatGroup group, std::shared_ptr<TextSendOperation> operation,
                                               UserAccount own, std::function<void()> check);

    // The sent media message; runs in the conversation's turn of the send queue. The group is the one the
    // outbox took: a membership revision changed since then fails the send.
    QCoro::Task<ChatMessage> sendGroupMedia(ChatGroup group, std::shared_ptr<MediaSendOperation> operation);

    // The key to open a member's delivery with, or none (a changed key raises the notice). A sender without
    // a pin or not active forces a refresh first, once per pass when one is given.
    QCoro::Task<std::optional<QString>> memberSenderKey(QString groupId, QString senderId, QString presentedKey,
                                                        std::function<bool()> stillCurrent,
                                                        std::shared_ptr<GroupListRefreshOnce> pass = nullptr);
    [[nodiscard]] bool destructiveActionRunning() const { return slice_.historyClearHolds > 0; }
    // An invitation sent in the last ten minutes still lists its member as invited.
    [[nodiscard]] bool invitationAnswerAwaited() const;

    // True when the action took effect locally, false when skipped or the session changed.
    QCoro::Task<bool> groupAction(ChatGroup group, QString action, Json body);
    QCoro::Task<void> createGroup(QString title);
    // Withdraws a group message from every member's copy on the server ("/groups/{id}/recall"); the local
    // copy is the caller's to delete. Fails with the server's refusal; StateError when the session changed.
    QCoro::Task<void> recallGroupMessage(QString groupId, QString messageId);
    // Pins the current key of every member (empty for none), replacing earlier pins; saves the cache.
    QCoro::Task<void> trustGroupKeys(ChatGroup group);

    // The app locked with a password: the pins, the cache owner and the refresh time go; the list stays.
    void appLocked();
    // The session ended: the list too, and the key notice.
    void sessionEnded();
    // Completes when the cache writes queued so far have ended.
    QCoro::Task<void> settle();

signals:
    void changed();

private:
    class ClearHold;
    friend class ClearHold;

    [[nodiscard]] bool mayRefresh() const;
    [[nodiscard]] bool unlockedInFront() const;
    QCoro::Task<void> runRefresh(QString token, QString userId, std::uint64_t lockGeneration,
                                 std::uint64_t listGeneration);
    // Runs the send in the group conversation's turn of the send queue.
    QCoro::Task<ChatMessage> inSendTurn(const QString& peerId, std::shared_ptr<SendOperation> operation,
                                        std::function<QCoro::Task<ChatMessage>(GroupState&)> send);
    QCoro::Task<ChatMessage> sendGroupTextNow(ChatGroup group, std::shared_ptr<TextSendOperation> operation);
    QCoro::Task<ChatMessage> sendGroupMediaNow(ChatGroup handed, std::shared_ptr<MediaSendOperation> operation);
    // The envelope entries of the copies for the group's recipients, each with "recipient_id" (and the
    // attachment when given) added; members whose key differs from the pin get none and are listed in held.
    QCoro::Task<Json> sealCopies(ChatGroup group, Json inner, Json attachment, QString ownId,
                                 std::function<void()> check, QStringList* held);
    QCoro::Task<void> clearGroupInvitationNotifications(QStringList groupIds);
    QCoro::Task<bool> runGroupAction(ChatGroup group, QString action, Json body);
    QCoro::Task<void> deleteGroupHistory(QString groupId);
    void notify();
    void raiseKeyNotice();

    AppState& state_;
    GroupServices services_;
    GroupSlice slice_;
    SharedTask<void> refresh_;
    SharedTask<void> cacheWrite_;
    LifeGuard life_;
};

} // namespace kavo
