// Message deletion and media clean-up (message_deletion.cpp). Rows, pins, deadlines and cached copies go;
// receipts of incoming messages stay, ready; media files go after the rows, inside the media folders only.
#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kavo::store {

class SqliteDatabase;
class StoreHandle;

class DeletionRepository final {
public:
    explicit DeletionRepository(StoreHandle& handle) : handle_(handle) {}

    QCoro::Task<void> deleteMessage(QString messageId);
    QCoro::Task<void> deleteMessages(QStringList messageIds);
    QCoro::Task<QStringList> deleteMessagesForPeer(QString conversationId);
    // Incoming text messages whose opened body is one of the texts; the number deleted.
    QCoro::Task<int> deleteMessagesWithBodies(QSet<QString> plainTexts);
    // Empties the folder of decrypted media; never fails.
    QCoro::Task<void> clearDecryptedMediaCache();

private:
    // The given ids, or with a conversation every message of it; the ids removed.
    QCoro::Task<QStringList> removeMessages(std::shared_ptr<SqliteDatabase> db, std::optional<QString> conversationId,
                                            QStringList ids);

    StoreHandle& handle_;
};

} // namespace kavo::store
