// The development server's state on disk: an SQLite file in the data folder that keeps, in order, every
// change the server accepted (accounts signed in, the peers it holds, the operator's deliveries, and each
// request that changed something with the moment it arrived) and the seed of its rooms. The server
// replays it at start, so a restart finds the accounts, devices, contacts, chats, media, groups and rooms.
#pragma once

#include "base/json.h"
#include "base/timestamp.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kavo::store {
class SqliteDatabase;
}

namespace kavo::devserver {

class DevJournal final {
public:
    struct Entry {
        QString kind;
        Timestamp at;
        Json body;
    };

    // Opens (creating when absent) the folder and its "devserver.sqlite"; the entries found are read once.
    // A folder that cannot be made or a file that is not the server's fails with a KavoError.
    static QCoro::Task<std::unique_ptr<DevJournal>> open(QString folder);
    ~DevJournal();
    DevJournal(const DevJournal&) = delete;
    DevJournal& operator=(const DevJournal&) = delete;

    [[nodiscard]] std::uint64_t seed() const { return seed_; }
    // What the file held when it was opened, oldest first.
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    // Appends an entry; written in order in the background.
    void record(const QString& kind, Timestamp at, const Json& body);
    // Waits for the writes in flight and closes the file.
    QCoro::Task<void> close();

private:
    explicit DevJournal(std::shared_ptr<store::SqliteDatabase> db) : db_(std::move(db)) {}

    std::shared_ptr<store::SqliteDatabase> db_;
    std::uint64_t seed_ = 0;
    std::vector<Entry> entries_;
};

} // namespace kavo::devserver
