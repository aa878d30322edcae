// The outbox's table in the account's database: sealed rows written, deleted, loaded and cleared.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavo::store {
class LocalCipher;
class LocalStore;
} // namespace kavo::store

namespace kavo {

// Answers whether the caller still wants its storage work done; asked before and after each wait.
using StillValid = std::function<bool()>;

struct StoredOutboxRow final {
    QString id;
    QString json; // the opened row text
};

struct LoadedOutbox final {
    std::vector<StoredOutboxRow> rows; // by seq ascending
    // Rows kept in the table that could not be opened.
    std::vector<QString> unreadable;
};

// Seals the row text and inserts it under the id, replacing an earlier row. Dropped silently when the
// store's epoch changed or the test fails; a database error is passed on.
QCoro::Task<void> saveOutboxEntry(store::LocalStore& store, store::LocalCipher& cipher, QString rowJson, QString id,
                                  QString peerId, std::int64_t seq, StillValid stillValid);
QCoro::Task<void> deleteOutboxEntry(store::LocalStore& store, QString id, StillValid stillValid);
// Every row opened, by seq. When the rows do not open as one batch, each is opened alone and those that do
// not open are left out (and stay stored). Empty when the store's epoch changed meanwhile.
QCoro::Task<LoadedOutbox> loadOutbox(store::LocalStore& store, store::LocalCipher& cipher);
// Deletes every row, only while the store's account generation is still the given one (a later account's
// table is never cleared).
QCoro::Task<void> clearOutbox(store::LocalStore& store, std::uint64_t accountGeneration);

} // namespace kavo
