// The stored messages: saving (message_save.cpp) and loading history (message_history.cpp).
#pragma once

#include "base/async.h"
#include "base/timestamp.h"
#include "store/history_query.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {
class ChatMessage;
}

namespace kavo::store {

class StoreHandle;

class MessageRepository final {
public:
    explicit MessageRepository(StoreHandle& handle) : handle_(handle) {}

    // Whether a message row with this id exists; false when the account changed during the wait.
    QCoro::Task<bool> containsMessage(QString id);

    // A save is dropped when the account changes during it.
    QCoro::Task<void> saveMessage(ChatMessage message);
    [[nodiscard]] QCoro::Task<bool> applyTextEdit(QString newWireBody, Timestamp editedAt, bool outgoing, QString messageId,
                                                  QString conversationId, int editVersion);
    [[nodiscard]] QCoro::Task<bool> updateMessageMediaPath(QString messageId, QString path);
    [[nodiscard]] QCoro::Task<bool> markMediaTransportReady(QString messageId, QString readyPath);

    // Windows are oldest first; a window still current is answered as the very list given as knownMessages.
    [[nodiscard]] QCoro::Task<MessageWindow> loadMessages(QString conversationId, ChatHistoryQuery query,
                                                          MessageWindow knownMessages = {});
    [[nodiscard]] QCoro::Task<MessageRecord> loadMessageById(QString id);
    // Records `merged` (earlier page then shown window, the same records) as a known window under mergedKey.
    void adoptHistoryWindow(const QString& conversationId, const MessageWindow& shown, const QSet<QString>& shownKeys,
                            const MessageWindow& merged, const MessageWindow& earlier, const QString& earlierKey,
                            const QString& mergedKey);

private:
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

    StoreHandle& handle_;
};

} // namespace kavo::store
