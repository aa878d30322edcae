// ChatOutbox: the persistent per-account queue through which conversations send. Every message is stored
// as a sealed row before its first attempt, sent in order per conversation, retried with a growing pause,
// classified when it cannot be sent, and reported as events until the sent message replaces it.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "messaging/outbox_entry.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace kavo {

class AppState;
class GroupSendPort;
class ImageMetadataPort;
class OutboxMediaPort;
class SendDiagnostics;
class SendGate;
namespace store {
class LocalCipher;
class LocalStore;
} // namespace store

struct OutboxServices {
    store::LocalStore* store = nullptr;
    store::LocalCipher* cipher = nullptr;
    SendDiagnostics* diagnostics = nullptr;
    std::shared_ptr<SendGate> gate;
    // The direct text send to a contact, through the send gate.
    std::function<QCoro::Task<ChatMessage>(Contact, std::shared_ptr<TextSendOperation>)> sendText;
    std::shared_ptr<GroupSendPort> groups;
    std::shared_ptr<OutboxMediaPort> media;
    std::shared_ptr<ImageMetadataPort> imageMetadata;
    // Observes the durable steps ("row-committed", "before-delete"), for tracing and the crash tests.
    std::function<void(std::string_view step, const QString& key)> checkpoint;
    // The application-support folder; the state's when empty.
    std::function<QString()> supportFolder;
};

// A caller's way to give up a delivery wait.
class DeliveryCancel final {
public:
    void cancel();
    [[nodiscard]] bool cancelled() const { return cancelled_; }

private:
    friend class ChatOutbox;
    bool cancelled_ = false;
    std::vector<std::function<void()>> listeners_;
};

class ChatOutbox final : public QObject {
    Q_OBJECT
public:
    // Each attempt is up to this many tries, these pauses apart.
    static constexpr int maxTries = 3;
    static constexpr std::chrono::milliseconds tryPauses[2]{std::chrono::milliseconds(700), std::chrono::seconds(2)};
    // Retry rounds after a failure: 4 s, 12 s, 30 s, then every 60 s.
    static constexpr std::chrono::seconds retryPauses[4]{std::chrono::seconds(4), std::chrono::seconds(12),
                                                         std::chrono::seconds(30), std::chrono::seconds(60)};
    // A delivery wait gives up when a network failure outlasts this window.
    static constexpr std::chrono::seconds deliveryWindow{30};
    // At sign-out the table is cleared after the pending writes, or after this long.
    static constexpr std::chrono::seconds cleanUpWait{2};

    ChatOutbox(AppState& state, OutboxServices services, QObject* parent = nullptr);
    ~ChatOutbox() override;

    // The new entry, at once; SendSessionGone for an operation of another session.
    std::shared_ptr<OutboxEntry> enqueueText(QString conversationId, std::shared_ptr<TextSendOperation> operation,
                                             std::optional<Contact> contact = std::nullopt,
                                             std::optional<OutboxGroup> group = std::nullopt);
    // One entry per operation, in order, after the sources were adopted and measured.
    QCoro::Task<std::vector<std::shared_ptr<OutboxEntry>>> enqueueMedia(
        QString conversationId, std::vector<std::shared_ptr<MediaSendOperation>> operations,
        std::optional<Contact> contact = std::nullopt, bool flowBound = false,
        std::optional<OutboxGroup> group = std::nullopt);

    // The conversation's entries by seq.
    [[nodiscard]] std::vector<std::shared_ptr<OutboxEntry>> entriesFor(const QString& conversationId) const;
    [[nodiscard]] std::shared_ptr<OutboxEntry> entry(const QString& key) const;
    [[nodiscard]] const std::vector<std::shared_ptr<OutboxEntry>>& entries() const { return entries_; }
    // Drops an entry with its row and files; an attempt in flight lands nothing.
    QCoro::Task<void> remove(QString key);
    QCoro::Task<void> discardConversation(QString conversationId);

    // The sent message of one entry, for a flow that waits for it. A wait that fails, runs out or is
    // cancelled withdraws the entry; a message sent after all goes to sentAfterAll.
    QCoro::Task<ChatMessage> delivery(std::shared_ptr<OutboxEntry> entry, std::shared_ptr<DeliveryCancel> cancel,
                                      std::function<void(const ChatMessage&)> sentAfterAll,
                                      std::function<void()> networkFailure);
    // Removes the entry as soon as no attempt of it runs; a message sent meanwhile goes to sentAfterAll.
    void withdraw(std::shared_ptr<OutboxEntry> entry, std::function<void(const ChatMessage&)> sentAfterAll);
    // The entry standing for the conversation in the list: the last failed one, else the last one.
    [[nodiscard]] std::shared_ptr<OutboxEntry> shownFor(const QString& conversationId) const;
    [[nodiscard]] std::map<QString, Timestamp> latestActivity() const;
    [[nodiscard]] bool waitingForNetwork(const QString& conversationId) const;
    // Stores the operation's entry again (media progress, the server's acceptance).
    void noteProgress(const std::shared_ptr<SendOperation>& operation);
    void retry(const QString& key);
    void retryConversation(const QString& conversationId, const std::set<OutboxFailure>& kinds);

    // Loads the stored entries for the current session once.
    QCoro::Task<void> ensureLoaded();
    // Ends the session's outbox at once; files and (with clearStorage) the table go in the background.
    void endSession(bool clearStorage = true);
    void dispose();
    [[nodiscard]] bool isDisposed() const { return disposed_; }
    [[nodiscard]] bool canSend() const;

    [[nodiscard]] SendGate& sendGate() const { return *services_.gate; }
    [[nodiscard]] std::optional<QString> accountFolder() const;
    [[nodiscard]] std::optional<QString> outboxFolder() const;
    // Completes once every row write queued so far has reached the database (or given up).
    QCoro::Task<void> writesSettled() const;
    // Completes when the background clean-up of the last endSession has finished.
    QCoro::Task<void> cleanUpFinished() const;

signals:
    void changed();
    void outboxEvent(const OutboxEvent& event);
    // The event stream ended: the outbox was disposed.
    void eventsClosed();

private:
    struct SessionMark {
        std::optional<QString> userId;
        std::uint64_t generation = 0;
        friend bool operator==(const SessionMark&, const SessionMark&) = default;
    };

    [[nodiscard]] SessionMark mark() const;
    [[nodiscard]] std::optional<QString> accountTag() const;
    [[nodiscard]] bool isQueued(const std::shared_ptr<OutboxEntry>& entry) const;
    [[nodiscard]] Clock& clock() const;
    std::int64_t nextSeq();

    void add(const std::shared_ptr<OutboxEntry>& entry, bool drain = true);
    SharedTask<bool> store(const std::shared_ptr<OutboxEntry>& entry);
    SharedTask<bool> unstore(const QString& key);
    SharedTask<bool> write(const QString& key, std::function<QCoro::Task<void>()> job);
    QCoro::Task<bool> runWrite(SharedTask<bool> previous, std::function<QCoro::Task<void>()> job, QString key,
                               std::uint64_t serial);
    QCoro::Task<void> storeJob(std::shared_ptr<OutboxEntry> entry, SessionMark mark, std::optional<QString> tag);
    QCoro::Task<void> unstoreJob(QString key, SessionMark mark);
    void drain(const QString& conversationId);
    QCoro::Task<void> drainConversation(QString conversationId, std::uint64_t serial);
    // Whether the stored rows of the current session are in: false while the store is not the signed-in
    // account's yet (the load that follows the binding drains what waited).
    QCoro::Task<bool> storedRowsLoaded();
    // Forgets the drain with this serial; true when it was asked to look again meanwhile.
    bool endDrain(const QString& conversationId, std::uint64_t serial);
    QCoro::Task<void> attempt(std::shared_ptr<OutboxEntry> entry);
    // The pause between two tries: the clock ends it, or dispose() does, so no attempt is left waiting.
    struct TryPause;
    void endTryPauses();
    QCoro::Task<bool> ensureDurable(std::shared_ptr<OutboxEntry> entry);
    QCoro::Task<ChatMessage> sendOnce(std::shared_ptr<OutboxEntry> entry);
    void failed(const std::shared_ptr<OutboxEntry>& entry, std::exception_ptr error);
    QCoro::Task<void> sent(std::shared_ptr<OutboxEntry> entry, ChatMessage message);
    bool requeue(const QString& conversationId, const std::set<OutboxFailure>& kinds);
    void scheduleRetry();
    void retryRoundNow();
    void takeOut(const std::shared_ptr<OutboxEntry>& entry);
    std::shared_ptr<MediaSendOperation> adoptSource(std::shared_ptr<MediaSendOperation> media);
    void startImagePreparation(const std::shared_ptr<OutboxEntry>& entry);

    void appChanged();
    QCoro::Task<void> load(SessionMark mark);
    // Puts the loaded entries before those queued during the load, numbering these above them.
    void placeBeforeQueued(std::vector<std::shared_ptr<OutboxEntry>> restored);
    QCoro::Task<void> cleanUp(std::vector<std::shared_ptr<OutboxEntry>> entries, std::vector<SharedTask<bool>> writes,
                              std::optional<QString> accountFolder, bool clearStorage,
                              std::optional<std::uint64_t> storeAccount);
    static QCoro::Task<void> deleteFiles(std::shared_ptr<MediaSendOperation> media);
    void resolveFolders();

    void note(const QString& line) const;
    [[nodiscard]] QString flags() const;
    void checkpoint(std::string_view step, const QString& key) const;

    AppState& state_;
    OutboxServices services_;
    std::optional<QString> supportFolder_;
    std::vector<std::shared_ptr<OutboxEntry>> entries_;
    std::map<std::weak_ptr<SendOperation>, std::weak_ptr<OutboxEntry>, std::owner_less<std::weak_ptr<SendOperation>>>
        outboxEntry_;
    std::map<QString, std::uint64_t> draining_;
    // Conversations whose drain was asked for while one ran.
    std::set<QString> drainAgain_;
    struct PendingWrite {
        SharedTask<bool> tail;
        std::uint64_t serial = 0;
    };
    std::map<QString, PendingWrite> pendingWrites_;
    std::map<QString, SharedTask<bool>> imagePreparations_;
    // Keys that left the outbox in this session: a load still reading their rows must not bring them back.
    std::set<QString> departed_;
    std::int64_t lastSeq_ = 0;
    std::optional<SessionMark> loadedFor_;
    SharedTask<void> loading_;
    SharedTask<void> cleanUp_;
    ClockTimer retryTimer_;
    std::vector<std::shared_ptr<TryPause>> pauses_;
    int retryRound_ = 0;
    bool lastOffline_ = false;
    bool lastCanSend_ = true;
    bool disposed_ = false;
    std::uint64_t serials_ = 0;
    QMetaObject::Connection appConnection_;
    LifeGuard life_;
};

} // namespace kavo
