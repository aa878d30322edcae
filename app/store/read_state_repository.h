// Read state and read-once deadlines (read_state.cpp). Nothing is written while the cache is suspended.
#pragma once

#include "base/async.h"
#include "base/timestamp.h"
#include "store/message_window.h"
#include "store/store_handle.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

namespace kavo {
class ChatMessage;
}

namespace kavo::store {

class SqliteDatabase;

class ReadStateRepository final {
public:
    explicit ReadStateRepository(StoreHandle& handle) : handle_(handle) {}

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

private:
    QCoro::Task<void> writeReadMark(QStringList ids, QSet<QString> conversations, StillCurrent mayContinue);
    QCoro::Task<QStringList> deleteExpiredMessages(std::shared_ptr<SqliteDatabase> db);

    StoreHandle& handle_;
    SharedTask<void> runningReadMark_;
};

} // namespace kavo::store
