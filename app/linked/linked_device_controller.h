// LinkedDeviceController: the linked-computer road of one AppState: device directories, relayed sends,
// the receive loop with token renewal, sign-in by pairing, and the approval and revocation operations.
#pragma once

#include "base/async.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "linked/desktop_pairing.h"
#include "linked/device_delivery.h"
#include "linked/device_directory.h"
#include "linked/linked_device_record.h"
#include "net/api_path.h"
#include "session/session_lifecycle_ports.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class ApiClient;
class AppState;
class ChatMessage;
struct MediaAttachment;
class Contact;
class SessionLifecycle;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

// What the controller asks of neighbours that are not built into it; every member may stay empty.
struct LinkedDeviceHooks {
    // The desktop bridge: a message from another user was stored (raises the desktop notification).
    std::function<void(const ChatMessage&)> messageArrived;
    // After a round that changed something: hints, badge and media prefetch.
    std::function<QCoro::Task<void>()> present;
    // A contact's primary device presented a key other than the pinned one (user id, pinned, presented).
    std::function<void(const QString&, const QString&, const QString&)> noteContactKeyChange;
    // A stored message was recalled: its media caches, pins, read-once deadline and row go.
    std::function<QCoro::Task<void>(ChatMessage)> removeRecalled;
    // The name a conversation shows for a contact.
    std::function<QString(const Contact&)> displayContactName;
    // This computer's network host name (the default computer name).
    std::function<QString()> hostName;
    // Takes a line for the send log.
    std::function<void(const QString&)> recordDiagnostic;
};

class LinkedDeviceController final : public LinkedDeviceSessionPort {
public:
    static constexpr std::chrono::seconds longPollWait{25};
    static constexpr int ackChunk = 200;

    // One-to-one copy for the receiver's primary device; called once per attempt that seals copies.
    using PrimaryCopy = std::function<QCoro::Task<QString>()>;

    LinkedDeviceController(AppState& state, SessionLifecycle& lifecycle, crypto::CryptoService& crypto,
                           store::LocalStore& store, LinkedDeviceHooks hooks = {});
    ~LinkedDeviceController() override;
    LinkedDeviceController(const LinkedDeviceController&) = delete;
    LinkedDeviceController& operator=(const LinkedDeviceController&) = delete;

    // Session kind and paths.
    [[nodiscard]] bool active() const;
    // "d:" and the session id on a linked computer, "p" on a primary session.
    [[nodiscard]] QString endpoint() const;
    [[nodiscard]] QString mediaPath(const QString& mediaId) const;
    [[nodiscard]] QString mediaPreparePath() const;

    // Device directories.
    QCoro::Task<void> ensureDirectories(QStringList userIds, bool force = false);
    [[nodiscard]] const DeviceDirectoryCache& directories() const { return directories_; }
    [[nodiscard]] QCoro::Task<bool> isLinkedKeyOf(QString userId, QString key);
    void observePeer(const QString& peerId);
    [[nodiscard]] bool peerNeedsUpdate(const QString& peerId) const;
    [[nodiscard]] std::optional<QString> deviceNoticeFor(const Contact& contact) const;
    QCoro::Task<void> dismissDeviceNotice(QString userId);
    QCoro::Task<void> refreshForSafetyCode(QString peerId);
    [[nodiscard]] std::optional<QString> safetyCodeFor(const QString& ownKey, const QString& peerId,
                                                       const QString& peerKey) const;
    [[nodiscard]] int safetyCodeComputers(const QString& peerId) const;
    [[nodiscard]] bool safetyCodePeerOutdated(const QString& peerId) const;

    // Relayed send, edit and recall.
    [[nodiscard]] QCoro::Task<std::optional<DeliveryPlan>> deliveryPlan(QString peerId);
    [[nodiscard]] QCoro::Task<bool> involvesDevices(QString peerId);
    QCoro::Task<void> requireReachablePeer(QString peerId);
    [[nodiscard]] QCoro::Task<Json> send(RelayedMessage message, PrimaryCopy primaryCopy, DeliveryPlan plan);
    [[nodiscard]] QCoro::Task<Json> edit(QString newText, ChatMessage message, PrimaryCopy primaryCopy,
                                         DeliveryPlan plan);
    [[nodiscard]] QCoro::Task<Json> recall(ChatMessage message);

    // The receive loop.
    void ensureDesktopLoop();
    QCoro::Task<void> syncDevices(int waitSeconds = 0);
    [[nodiscard]] bool loopRunning() const { return loopRunning_; }
    [[nodiscard]] bool longPollInFlight() const { return longPollInFlight_; }
    // Resets the session state at once; the running loop ends by itself.
    void resetSession();
    QCoro::Task<void> endSession() override;
    QCoro::Task<bool> revokeThisComputer(QString token, AppConfig config) override;

    // Sign-in by pairing.
    QCoro::Task<void> startDesktopLogin(QString userName, QString password, QString computerName);
    QCoro::Task<void> pollPairing();
    void cancelDesktopLogin(bool notifyListeners = true);
    [[nodiscard]] const std::optional<DesktopPairing>& pairing() const { return pairing_; }

    // Approval and revocation of computers.
    [[nodiscard]] QCoro::Task<std::optional<LinkedDeviceRecord>> approve(DevicePairingRequest request, QString code);
    QCoro::Task<void> reject(DevicePairingRequest request);
    [[nodiscard]] std::optional<DevicePairingRequest> takeApprovalRequest();
    QCoro::Task<void> refreshPairingRequests();
    [[nodiscard]] const QList<DevicePairingRequest>& pairingRequests() const { return pairingRequests_; }
    [[nodiscard]] QCoro::Task<QList<LinkedDeviceRecord>> listDevices();
    QCoro::Task<void> revoke(QString deviceId);
    [[nodiscard]] QCoro::Task<bool> revokeSelf();

    struct Page;
    struct PageCounts;

private:
    enum class Outcome { saved, duplicate, held, rejected };
    // The senders of one page whose directories were force-refreshed, and whether that refresh succeeded.
    using PageRefreshes = QHash<QString, bool>;

    [[nodiscard]] bool live(const std::optional<QString>& token) const;
    [[nodiscard]] ApiClient api(const std::optional<QString>& token) const;
    [[nodiscard]] std::optional<QString> signedInUserId() const;
    void notify();

    // Directories (linked_device_directories.cpp).
    void storeDirectories(const QMap<QString, DeviceDirectory>& directories);
    QCoro::Task<void> observeNotices(QString me, QList<DeviceDirectory> directories);
    QCoro::Task<void> loadNoticeState(QString me);
    QCoro::Task<std::optional<QString>> verifiedSenderKey(QString token, bool fromOther, QString senderId,
                                                          PageRefreshes* refreshed, QString senderEndpoint,
                                                          QString presentedKey);

    // Relay (linked_device_relay.cpp).
    QCoro::Task<Json> postSealed(Json body, QString path, QString peerId, DeliveryPlan plan,
                                 std::function<QCoro::Task<Json>(DeliveryPlan)> seal);
    QCoro::Task<Json> sealCopies(SealRequest request, DeliveryPlan plan, PrimaryCopy primaryCopy);

    // Receive loop (linked_device_receive.cpp).
    QCoro::Task<void> runLoop(QString token);
    QCoro::Task<void> desktopLoop(QString token);
    struct PollWait;
    // Ends the loop's long poll and pause at once.
    void abandonWaits();
    QCoro::Task<void> pause(std::chrono::microseconds duration);
    static QCoro::Task<void> runLongPoll(ApiClient client, QueryParameters query, std::chrono::seconds timeout,
                                         std::shared_ptr<PollWait> slot);
    QCoro::Task<Json> longPoll(QString token, QueryParameters query, std::chrono::seconds timeout);
    QCoro::Task<void> runRounds(QString token, int waitSeconds);
    QCoro::Task<void> syncRound(QString token, int waitSeconds);
    QCoro::Task<PageCounts> receivePage(QString token, Json page);
    QCoro::Task<Outcome> receiveCopy(QString token, Json record, PageRefreshes* refreshed);
    QCoro::Task<Outcome> receiveEdit(QString token, Json record, PageRefreshes* refreshed);
    QCoro::Task<bool> applyRecall(QString token, Json record);
    QCoro::Task<std::optional<QString>> downloadCopyMedia(QString token, QString messageId, MediaAttachment media);
    QCoro::Task<void> present();
    QCoro::Task<bool> renewIfNeeded(QString token);
    QCoro::Task<void> storeRenewedToken(QString token, QString renewed, std::uint64_t epoch);
    [[nodiscard]] bool recallRemembered(const QString& messageId) const;
    void rememberRecall(const QString& messageId, const QString& conversation, const QString& senderId);

    // Pairing (linked_device_pairing.cpp).
    void setPairingDeadline(Timestamp expiry);
    // Whether the current pairing's code is past its expiry by this computer's count.
    [[nodiscard]] bool pairingExpiredLocally() const;
    void schedulePairingPoll(std::optional<std::chrono::microseconds> delay = std::nullopt);
    QCoro::Task<void> completeDesktopLogin(std::uint64_t pairingSerial, Json reply);
    void endPairing(std::uint64_t pairingSerial, DesktopPairingStatus status, const QString& textKey);
    QCoro::Task<QString> deviceId();

    void closeRequest(const QString& requestId);

    AppState& state_;
    SessionLifecycle& lifecycle_;
    crypto::CryptoService& crypto_;
    store::LocalStore& store_;
    LinkedDeviceHooks hooks_;
    LifeGuard life_;

    DeviceDirectoryCache directories_;
    QMap<QString, std::int64_t> forcedRefreshAt_; // monotonic micros
    std::optional<QString> noticeOwner_;
    SharedTask<void> noticeLoad_;
    QMap<QString, QStringList> seenFingerprints_;
    QMap<QString, QString> pendingNotices_;

    Generation sessionEpoch_;
    SharedTask<void> round_;
    std::uint64_t roundSerial_ = 0;
    // The long poll in flight and the pause between rounds, which the end of a session abandons at once.
    std::shared_ptr<PollWait> poll_;
    std::shared_ptr<PollWait> pause_;
    bool rerunRequested_ = false;
    bool longPollInFlight_ = false;
    std::optional<QString> since_;
    bool loopRunning_ = false;
    bool renewalChecked_ = false;
    std::optional<std::int64_t> lastRenewalAt_; // monotonic micros
    int failures_ = 0;
    std::optional<std::chrono::seconds> retryPause_;
    bool allHeld_ = false;
    // Edits that arrived before their message, kept unacknowledged until the copy is stored.
    QSet<QString> heldEdits_;
    // Recalls of messages not stored yet: message id → conversation and sender, with the time they arrived.
    struct RememberedRecall {
        QString conversation;
        QString senderId;
        std::int64_t at = 0;
    };
    QMap<QString, RememberedRecall> recalledIds_;
    SerialChain tokenWrites_;

    std::optional<DesktopPairing> pairing_;
    std::uint64_t pairingSerial_ = 0;
    std::optional<std::int64_t> pairingDeadline_; // monotonic micros
    std::uint64_t pairingTimer_ = 0;
    bool pairingTimerArmed_ = false;

    QList<DevicePairingRequest> pairingRequests_;
    std::optional<DevicePairingRequest> approvalRequest_;
    QSet<QString> handledRequestIds_;
};

} // namespace kavo
