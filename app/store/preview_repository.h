// Conversation previews and unread hints (conversation_previews.cpp).
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <memory>

namespace kavo::store {

// Loads contact message hints and conversation previews through a StoreHandle held by reference,
// so the handle has to outlive the repository and any task of it that is still running.
class ConversationHintSnapshot;
struct ConversationPreview;
class SqliteDatabase;
class StoreHandle;

class PreviewRepository final {
public:
    explicit PreviewRepository(StoreHandle& handle) : handle_(handle) {}

    [[nodiscard]] QCoro::Task<ConversationHintSnapshot> loadContactMessageHints();

private:
    QCoro::Task<std::map<QString, ConversationPreview>> loadConversationPreviews(std::shared_ptr<SqliteDatabase> db);

    StoreHandle& handle_;
};

} // namespace kavo::store
