// LocalStore: the account's local database service, a set of per-feature repositories over one handle.
// The handle (store_handle.h) holds the file, the choice of account, the wipe, the counters that make
// earlier work stale and the memory cache; callers reach those here and the rest through a repository.
#pragma once

#include "model/chat_message.h"
#include "store/contact_repository.h"
#include "store/conversation_preview.h"
#include "store/deletion_repository.h"
#include "store/message_repository.h"
#include "store/preview_repository.h"
#include "store/read_state_repository.h"
#include "store/receipt_repository.h"
#include "store/shared_message_pins.h"
#include "store/store_handle.h"

namespace kavo::store {

// The handle is a private base so that the repositories, which hold it, are built after it and go before it.
class LocalStore final : private StoreHandle {
public:
    using StoreHandle::Services;

    LocalStore(Services services, Clock& clock);

    [[nodiscard]] MessageRepository& messages() { return messages_; }
    [[nodiscard]] ContactRepository& contacts() { return contacts_; }
    [[nodiscard]] ReadStateRepository& readState() { return readState_; }
    [[nodiscard]] PinRepository& pins() { return pins_; }
    [[nodiscard]] ReceiptRepository& receipts() { return receipts_; }
    [[nodiscard]] DeletionRepository& deletions() { return deletions_; }
    [[nodiscard]] PreviewRepository& previews() { return previews_; }

    using StoreHandle::maxIdsPerStatement;
    using StoreHandle::placeholders;
    using StoreHandle::database;
    using StoreHandle::databasePath;
    using StoreHandle::databaseFileName;
    using StoreHandle::selectAccount;
    using StoreHandle::clearMemoryCache;
    using StoreHandle::resumeMemoryCache;
    using StoreHandle::setMediaInvalidation;
    using StoreHandle::destroyAllLocalData;
    using StoreHandle::messagesChanged;
    using StoreHandle::historyChanged;
    using StoreHandle::historyStamp;
    using StoreHandle::rememberRead;
    using StoreHandle::remembersRead;
    using StoreHandle::cachedMessage;
    using StoreHandle::trackTaskInFlight;
    using StoreHandle::accountGeneration;
    using StoreHandle::storeEpoch;
    using StoreHandle::historyVersion;
    using StoreHandle::historyGeneration;
    using StoreHandle::memoryCacheEnabled;
    using StoreHandle::accountOwner;
    using StoreHandle::legacyFile;
    using StoreHandle::clock;

    // Until the callers reach the repositories themselves.
    QCoro::Task<bool> containsMessage(QString id) { return messages_.containsMessage(std::move(id)); }
    QCoro::Task<void> saveMessage(ChatMessage message) { return messages_.saveMessage(std::move(message)); }
    QCoro::Task<bool> applyTextEdit(QString newWireBody, Timestamp editedAt, bool outgoing, QString messageId, QString conversationId, int editVersion) { return messages_.applyTextEdit(std::move(newWireBody), std::move(editedAt), std::move(outgoing), std::move(messageId), std::move(conversationId), std::move(editVersion)); }
    QCoro::Task<bool> updateMessageMediaPath(QString messageId, QString path) { return messages_.updateMessageMediaPath(std::move(messageId), std::move(path)); }
    QCoro::Task<bool> markMediaTransportReady(QString messageId, QString readyPath) { return messages_.markMediaTransportReady(std::move(messageId), std::move(readyPath)); }
    QCoro::Task<MessageWindow> loadMessages(QString conversationId, ChatHistoryQuery query, MessageWindow knownMessages = {}) { return messages_.loadMessages(std::move(conversationId), std::move(query), std::move(knownMessages)); }
    QCoro::Task<MessageRecord> loadMessageById(QString id) { return messages_.loadMessageById(std::move(id)); }
    void adoptHistoryWindow(const QString& conversationId, const MessageWindow& shown, const QSet<QString>& shownKeys, const MessageWindow& merged, const MessageWindow& earlier, const QString& earlierKey, const QString& mergedKey) { return messages_.adoptHistoryWindow(conversationId, shown, shownKeys, merged, earlier, earlierKey, mergedKey); }
    QCoro::Task<std::vector<Contact>> loadContacts() { return contacts_.loadContacts(); }
    QCoro::Task<void> replaceContacts(std::vector<Contact> contacts) { return contacts_.replaceContacts(std::move(contacts)); }
    QCoro::Task<std::optional<QString>> loadContactPublicKey(QString userId) { return contacts_.loadContactPublicKey(std::move(userId)); }
    QCoro::Task<bool> recordKeyWarning(QString userId, QString newKey, QString previousKey) { return contacts_.recordKeyWarning(std::move(userId), std::move(newKey), std::move(previousKey)); }
    QCoro::Task<bool> isRetiredContactKey(QString userId, QString key) { return contacts_.isRetiredContactKey(std::move(userId), std::move(key)); }
    QCoro::Task<void> clearKeyWarning(QString userId) { return contacts_.clearKeyWarning(std::move(userId)); }
    QCoro::Task<std::map<QString, KeyWarning>> loadKeyWarnings() { return contacts_.loadKeyWarnings(); }
    QCoro::Task<bool> trustContactPublicKey(QString userId, QString previousKey, QString newKey) { return contacts_.trustContactPublicKey(std::move(userId), std::move(previousKey), std::move(newKey)); }
    QCoro::Task<void> updateContactNote(QString contactId, QString note) { return contacts_.updateContactNote(std::move(contactId), std::move(note)); }
    QCoro::Task<void> markMessagesRead(MessageList messages, StillCurrent mayContinue = {}) { return readState_.markMessagesRead(std::move(messages), std::move(mayContinue)); }
    QCoro::Task<QStringList> markIncomingReadForPeers(QSet<QString> conversationIds) { return readState_.markIncomingReadForPeers(std::move(conversationIds)); }
    QCoro::Task<std::map<QString, Timestamp>> ensureReadDeleteDeadlines(MessageList messages, std::int64_t seconds, StillCurrent mayContinue = {}) { return readState_.ensureReadDeleteDeadlines(std::move(messages), std::move(seconds), std::move(mayContinue)); }
    QCoro::Task<Timestamp> ensureReadDeleteDeadline(ChatMessage message, std::int64_t seconds, StillCurrent mayContinue = {}) { return readState_.ensureReadDeleteDeadline(std::move(message), std::move(seconds), std::move(mayContinue)); }
    QCoro::Task<QStringList> deleteExpiredReadDeleteMessages() { return readState_.deleteExpiredReadDeleteMessages(); }
    QCoro::Task<std::map<QString, QString>> loadConversationPins(QString ownerId) { return pins_.loadConversationPins(std::move(ownerId)); }
    QCoro::Task<void> clearConversationPinsForMessages(QSet<QString> messageIds) { return pins_.clearConversationPinsForMessages(std::move(messageIds)); }
    QCoro::Task<void> queueUnreadBadgeReceipts(QStringList messageIds) { return receipts_.queueUnreadBadgeReceipts(std::move(messageIds)); }
    QCoro::Task<bool> hasUnreadBadgeReceipt(QString messageId) { return receipts_.hasUnreadBadgeReceipt(std::move(messageId)); }
    QCoro::Task<QStringList> pendingUnreadBadgeReceipts() { return receipts_.pendingUnreadBadgeReceipts(); }
    QCoro::Task<QSet<QString>> resolvedMessageNotificationIds(QStringList messageIds) { return receipts_.resolvedMessageNotificationIds(std::move(messageIds)); }
    QCoro::Task<QStringList> dismissibleMessageNotificationIds(QStringList messageIds) { return receipts_.dismissibleMessageNotificationIds(std::move(messageIds)); }
    QCoro::Task<void> deleteMessage(QString messageId) { return deletions_.deleteMessage(std::move(messageId)); }
    QCoro::Task<void> deleteMessages(QStringList messageIds) { return deletions_.deleteMessages(std::move(messageIds)); }
    QCoro::Task<QStringList> deleteMessagesForPeer(QString conversationId) { return deletions_.deleteMessagesForPeer(std::move(conversationId)); }
    QCoro::Task<int> deleteMessagesWithBodies(QSet<QString> plainTexts) { return deletions_.deleteMessagesWithBodies(std::move(plainTexts)); }
    QCoro::Task<void> clearDecryptedMediaCache() { return deletions_.clearDecryptedMediaCache(); }
    QCoro::Task<ConversationHintSnapshot> loadContactMessageHints() { return previews_.loadContactMessageHints(); }
    template <typename Job> auto serializeUnreadBadge(Job job) -> decltype(job()) { return receipts_.serializeUnreadBadge(std::move(job)); }

private:
    MessageRepository messages_;
    ContactRepository contacts_;
    ReadStateRepository readState_;
    PinRepository pins_;
    ReceiptRepository receipts_;
    DeletionRepository deletions_;
    PreviewRepository previews_;
};

// Until the callers reach the pins repository themselves.
class SharedPinLocalStore final {
public:
    explicit SharedPinLocalStore(LocalStore& store) : pins_(store.pins()) {}
    QCoro::Task<void> applySharedMessagePins(QString ownerId, std::vector<SharedMessagePin> pins, bool fullSnapshot = false) { return pins_.applySharedMessagePins(std::move(ownerId), std::move(pins), std::move(fullSnapshot)); }
    QCoro::Task<std::vector<SharedPinCleanup>> pendingSharedPinCleanup(QString ownerId) { return pins_.pendingSharedPinCleanup(std::move(ownerId)); }
    QCoro::Task<void> acknowledgeSharedPinCleanup(QString ownerId, QString operationId) { return pins_.acknowledgeSharedPinCleanup(std::move(ownerId), std::move(operationId)); }
    QCoro::Task<void> cancelSharedPinsForMessages(QStringList messageIds) { return pins_.cancelSharedPinsForMessages(std::move(messageIds)); }
    QCoro::Task<bool> isSharedPinTarget(QString conversationId, QString messageId) { return pins_.isSharedPinTarget(std::move(conversationId), std::move(messageId)); }

private:
    PinRepository& pins_;
};

} // namespace kavo::store
