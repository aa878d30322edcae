// LocalStore: the account's local database service. local_store.cpp holds the database file, its opening,
// the choice of account, the memory-cache switch and the wipe; the other operations live in their own files.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "model/contact.h"
#include "store/history_query.h"
#include "store/key_warning.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {
class ChatMessage;
class Clock;
}

namespace kavo::store {

class ConversationHintSnapshot;
struct ConversationPreview;
struct HistoryMemory;
class LocalCipher;
class SessionCacheOwner;
class SqliteDatabase;

// The caller's still-current check: only an explicit false stops the work; an empty check counts as true.
using StillCurrent = std::function<bool()>;

class LocalStore final {
public:
    struct Services {
        SessionCacheOwner* crypto = nullptr;
        // Called with the ids of messages whose media files the store is about to delete.
        std::function<void(const QSet<QString>&)> invalidateMedia;
        // Clears the send log's file and ring; part of the wipe of all local data.
        std::function<QCoro::Task<void>()> wipeSendLog;
        // Seals and opens message bodies (the crypto service's local envelope).
        LocalCipher* cipher = nullptr;
        // Takes a line for the send log (rows that could not be read are reported there).
        std::function<void(const QString&)> recordDiagnostic;
    };

    // At most this many ids go into one statement.
    static constexpr int maxIdsPerStatement = 300;
    // "?, ?, ?" for n bound values.
    [[nodiscard]] static QString placeholders(qsizetype count);

    LocalStore(Services services, Clock& clock);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // The selected account's open database, opened on first use. Waits for a pending switch and a running
    // wipe. Before any account is selected it fails with a StateError, so nothing lands in another account's file.
    QCoro::Task<std::shared_ptr<SqliteDatabase>> database();

    // The documents folder joined with this account's file name.
    [[nodiscard]] QString databasePath() const;
    [[nodiscard]] static QString databaseFileName(const std::optional<QString>& owner, bool legacyFile);

    // Switches run strictly in call order; the same account with the same flag changes nothing.
    QCoro::Task<void> selectAccount(QString owner, bool legacyFile);
    void clearMemoryCache(bool suspend = false);
    void resumeMemoryCache();
    // Sets the media invalidation of the services once the media code exists (it is made after the store).
    void setMediaInvalidation(std::function<void(const QSet<QString>&)> invalidateMedia);
    // At most one wipe at a time: a call during a wipe joins it.
    QCoro::Task<void> destroyAllLocalData();

    // Whether a message row with this id exists; false when the account changed during the wait.
    QCoro::Task<bool> containsMessage(QString id);

    // Conversation pins (shared_message_pins.cpp). Pins of one message go wherever they are.
    [[nodiscard]] QCoro::Task<std::map<QString, QString>> loadConversationPins(QString ownerId);
    QCoro::Task<void> clearConversationPinsForMessages(QSet<QString> messageIds);

    // Stored contacts, pinned keys and key warnings (stored_contacts.cpp). Keys are compared as exact texts.
    [[nodiscard]] QCoro::Task<std::vector<Contact>> loadContacts();
    // The server's full list; creates missing pins, records key warnings, keeps stored notes.
    QCoro::Task<void> replaceContacts(std::vector<Contact> contacts);
    [[nodiscard]] QCoro::Task<std::optional<QString>> loadContactPublicKey(QString userId);
    [[nodiscard]] QCoro::Task<bool> recordKeyWarning(QString userId, QString newKey, QString previousKey);
    [[nodiscard]] QCoro::Task<bool> isRetiredContactKey(QString userId, QString key);
    QCoro::Task<void> clearKeyWarning(QString userId);
    [[nodiscard]] QCoro::Task<std::map<QString, KeyWarning>> loadKeyWarnings();
    // Only for exactly the warned change; keeps the 8 most recently retired keys.
    [[nodiscard]] QCoro::Task<bool> trustContactPublicKey(QString userId, QString previousKey, QString newKey);
    QCoro::Task<void> updateContactNote(QString contactId, QString note);

    // Saving messages (message_save.cpp). A save is dropped when the account changes during it.
    QCoro::Task<void> saveMessage(ChatMessage message);
    [[nodiscard]] QCoro::Task<bool> applyTextEdit(QString newWireBody, Timestamp editedAt, bool outgoing, QString messageId,
                                                  QString conversationId, int editVersion);
    [[nodiscard]] QCoro::Task<bool> updateMessageMediaPath(QString messageId, QString path);
    [[nodiscard]] QCoro::Task<bool> markMediaTransportReady(QString messageId, QString readyPath);
    // Stored history of these messages changed: stamps move, pending loads of the conversation are dropped,
    // the cached records and transport-ready records go and, unless preserveRead, their read memory.
    void messagesChanged(const QStringList& ids, const std::optional<QString>& conversationId, bool preserveRead = false);
    void historyChanged(const std::optional<QString>& conversationId);

    // Loading history (message_history.cpp). Windows are oldest first; a window still current is answered
    // as the very list given as knownMessages.
    [[nodiscard]] QCoro::Task<MessageWindow> loadMessages(QString conversationId, ChatHistoryQuery query,
                                                          MessageWindow knownMessages = {});
    [[nodiscard]] QCoro::Task<MessageRecord> loadMessageById(QString id);
    // Records `merged` (earlier page then shown window, the same records) as a known window under mergedKey.
    void adoptHistoryWindow(const QString& conversationId, const MessageWindow& shown, const QSet<QString>& shownKeys,
                            const MessageWindow& merged, const MessageWindow& earlier, const QString& earlierKey,
                            const QString& mergedKey);
    [[nodiscard]] HistoryStamp historyStamp(const std::optional<QString>& conversationId) const;
    void rememberRead(const QStringList& ids);
    [[nodiscard]] bool remembersRead(const QString& id) const;
    [[nodiscard]] MessageRecord cachedMessage(const QString& id) const;

    // Conversation previews and unread hints (conversation_previews.cpp).
    [[nodiscard]] QCoro::Task<ConversationHintSnapshot> loadContactMessageHints();

    // Read state and read-once deadlines (read_state.cpp). Nothing is written while the cache is suspended.
    // One read mark writes at a time; a second waits for it and then writes only what is still unread.
    QCoro::Task<void> markMessagesRead(MessageList messages, StillCurrent mayContinue = {});
    // The incoming unread messages of these conversations, marked read; their ids.
    [[nodiscard]] QCoro::Task<QStringList> markIncomingReadForPeers(QSet<QString> conversationIds);
    // Countdowns of shown read-once messages: stored deadlines stay, new ones are now + seconds. Media that
    // wait to be opened get none yet.
    [[nodiscard]] QCoro::Task<std::map<QString, Timestamp>> ensureReadDeleteDeadlines(MessageList messages,
                                                                                      std::int64_t seconds,
                                                                                      StillCurrent mayContinue = {});
    // The countdown of an opened medium. ReadOperationCancelled when the check or the store stopped it.
    [[nodiscard]] QCoro::Task<Timestamp> ensureReadDeleteDeadline(ChatMessage message, std::int64_t seconds,
                                                                  StillCurrent mayContinue = {});
    // Deletes read-once messages whose deadline is reached and those without one older than a day.
    QCoro::Task<QStringList> deleteExpiredReadDeleteMessages();

    // Unread-badge receipts and notification ids (unread_badge_receipts.cpp).
    QCoro::Task<void> queueUnreadBadgeReceipts(QStringList messageIds);
    // Whether the message was received here once: its receipt outlives the row (false when the account
    // changed during the wait).
    [[nodiscard]] QCoro::Task<bool> hasUnreadBadgeReceipt(QString messageId);
    // Runs badge jobs one at a time in call order; a failed job fails only its own caller.
    template <typename Job> auto serializeUnreadBadge(Job job) -> decltype(job())
    {
        return unreadBadgeChain_.run(std::move(job));
    }
    // At most 200 ready, unacknowledged receipts in id order; a medium counts once its ready file exists.
    [[nodiscard]] QCoro::Task<QStringList> pendingUnreadBadgeReceipts();
    // Stored here, or settled by a ready receipt.
    [[nodiscard]] QCoro::Task<QSet<QString>> resolvedMessageNotificationIds(QStringList messageIds);
    // Incoming and read, recalled or counting down; or gone with a ready receipt.
    [[nodiscard]] QCoro::Task<QStringList> dismissibleMessageNotificationIds(QStringList messageIds);

    // Message deletion and media clean-up (message_deletion.cpp). Rows, pins, deadlines and cached copies go;
    // receipts of incoming messages stay, ready; media files go after the rows, inside the media folders only.
    QCoro::Task<void> deleteMessage(QString messageId);
    QCoro::Task<void> deleteMessages(QStringList messageIds);
    QCoro::Task<QStringList> deleteMessagesForPeer(QString conversationId);
    // Incoming text messages whose opened body is one of the texts; the number deleted.
    QCoro::Task<int> deleteMessagesWithBodies(QSet<QString> plainTexts);
    // Empties the folder of decrypted media; never fails.
    QCoro::Task<void> clearDecryptedMediaCache();

    // Deletions in flight, which an account switch waits for.
    void trackTaskInFlight(SharedTask<void> task);

    // The counters that make earlier work stale; a service guards its waits with them (GenerationGuard).
    [[nodiscard]] const Generation& accountGeneration() const { return accountGeneration_; }
    [[nodiscard]] const Generation& storeEpoch() const { return storeEpoch_; }
    [[nodiscard]] const Generation& historyVersion() const { return historyVersion_; }
    [[nodiscard]] const Generation& historyGeneration() const { return historyGeneration_; }
    [[nodiscard]] bool memoryCacheEnabled() const { return cacheEnabled_; }
    [[nodiscard]] const std::optional<QString>& accountOwner() const { return accountOwner_; }
    [[nodiscard]] bool legacyFile() const { return legacyFile_; }
    [[nodiscard]] Clock& clock() const { return clock_; }

private:
    QCoro::Task<std::shared_ptr<SqliteDatabase>> openDatabase(GenerationGuard<1> account);
    QCoro::Task<void> runSwitch(SharedTask<void> earlier, std::vector<SharedTask<void>> inFlight, QString owner,
                                bool legacyFile);
    QCoro::Task<void> runWipe();
    // Empties the open and opening slots, waits for the opening and closes the file.
    QCoro::Task<void> releaseDatabase();
    QCoro::Task<void> forget(SharedTask<void> task, SharedTask<void>* slot);
    // Thrown into a task of the store that resumes after the store is gone.
    static void throwIfGone(const LifeGuard::Watch& alive);

    void cacheMessage(const MessageRecord& record);
    // What messagesChanged and messagesChangedForPeers share: pending loads that match go, and the ids' memory.
    void dropPendingLoads(const std::function<bool(const std::optional<QString>& conversationId)>& matches);
    void forgetMessages(const QStringList& ids, bool preserveRead);
    void messagesChangedForPeers(const QStringList& ids, const QSet<QString>& conversationIds);

    QCoro::Task<void> writeReadMark(QStringList ids, QSet<QString> conversations, StillCurrent mayContinue);
    // The deletion frame: none while a switch is pending; the body runs on the account's open database
    // and is among the tasks in flight until it ends.
    QCoro::Task<QStringList> withMessageDeletion(std::function<QCoro::Task<QStringList>(std::shared_ptr<SqliteDatabase>)> body);
    QCoro::Task<QStringList> runMessageDeletion(std::function<QCoro::Task<QStringList>(std::shared_ptr<SqliteDatabase>)> body);
    QCoro::Task<QStringList> deleteExpiredMessages(std::shared_ptr<SqliteDatabase> db);
    // The given ids, or with a conversation every message of it; the ids removed.
    QCoro::Task<QStringList> removeMessages(std::shared_ptr<SqliteDatabase> db, std::optional<QString> conversationId,
                                            QStringList ids);
    void deleteMediaFiles(const QStringList& paths, const QStringList& ids);
    void reportRowFault(const QString& what, const QString& messageId, const std::exception_ptr& error);
    [[nodiscard]] LocalCipher& cipher() const;
    SharedTask<MessageWindow> loadSelection(QString loadKey, std::optional<QString> conversationId,
                                            std::optional<QString> messageId, MessageWindow known,
                                            std::optional<ChatHistoryQuery> query);
    QCoro::Task<void> forgetPendingLoad(QString loadKey, SharedTask<MessageWindow> load);
    QCoro::Task<MessageWindow> runSelection(QString loadKey, std::optional<QString> conversationId,
                                            std::optional<QString> messageId, MessageWindow known,
                                            std::optional<ChatHistoryQuery> query);
    QCoro::Task<MessageWindow> loadMessagesPass(std::optional<QString> conversationId, MessageWindow known,
                                                std::uint64_t epoch, std::optional<QString> messageId,
                                                std::optional<ChatHistoryQuery> query);
    QCoro::Task<std::map<QString, ConversationPreview>> loadConversationPreviews(std::shared_ptr<SqliteDatabase> db);

    Services services_;
    Clock& clock_;
    std::shared_ptr<SqliteDatabase> open_;
    SharedTask<std::shared_ptr<SqliteDatabase>> opening_;
    SharedTask<void> pendingSwitch_;
    std::vector<SharedTask<void>> tasksInFlight_;
    std::optional<QString> accountOwner_;
    bool legacyFile_ = true;
    SharedTask<void> wipeInFlight_;
    Generation accountGeneration_;
    Generation storeEpoch_;
    bool cacheEnabled_ = true;
    Generation historyVersion_;
    Generation historyGeneration_;
    std::unique_ptr<HistoryMemory> memory_;
    SharedTask<void> runningReadMark_;
    SerialChain unreadBadgeChain_;
    // Last, so it goes first: the store's own tasks (switch, wipe, open, history loads, read marks,
    // deletions and their bookkeeping) check it after each wait and end without touching a destroyed store.
    LifeGuard life_;
};

} // namespace kavo::store
