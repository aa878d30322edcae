// The rows a deleted message takes with it, inside the caller's transaction: pins, receipts made ready,
// deadline and the message row; and the media paths those rows name.
#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>

namespace kavo::store {

class SqlExecutor;

// Called after every statement; throws to stop (and roll back) the transaction.
using StaleCheck = std::function<void()>;

// The distinct non-empty media_local_path values of these messages, in the order first found.
[[nodiscard]] QCoro::Task<QStringList> mediaPathsForIds(SqlExecutor& tx, QStringList ids, StaleCheck check);
// With cancelSharedPins, withdrawals of the shared pins on these messages are queued first.
QCoro::Task<void> deleteMessageRows(SqlExecutor& tx, QStringList ids, bool cancelSharedPins, StaleCheck check);

} // namespace kavo::store
