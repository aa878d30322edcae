// The development server's state on disk: an SQLite file in the data folder that keeps, in order, every
// change the server accepted (accounts signed in, the peers it holds, the operator's deliveries, and each
// request that changed something with the moment it arrived) and the seed of its rooms. The server
// replays it at start, so a restart finds the accounts, devices, contacts, chats, media, groups and rooms.
// Each entry is committed (WAL, synced) before record returns, so nothing the server acknowledged is lost
// when the process ends, by a signal or by a kill; one program at a time holds the folder.
#pragma once

#include "base/json.h"
#include "base/timestamp.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3;
class QLockFile;

namespace kavo::devserver {

class DevJournal final {
public:
    struct Entry {
        QString kind;
        Timestamp at;
        Json body;
    };

    // Opens (creating when absent) the folder and its "devserver.sqlite"; the entries found are read once.
    // A folder that cannot be made, one another program holds, or a file that is not the server's fails
    // with a KavoError.
    static QCoro::Task<std::unique_ptr<DevJournal>> open(QString folder);
    // The same at once, for the program's start and the benchmarks.
    static std::unique_ptr<DevJournal> openNow(const QString& folder);
    ~DevJournal();
    DevJournal(const DevJournal&) = delete;
    DevJournal& operator=(const DevJournal&) = delete;

    [[nodiscard]] std::uint64_t seed() const { return seed_; }
    // What sets this folder's message ids apart from every other run's; empty for a folder an earlier version
    // began, whose ids go on as they were.
    [[nodiscard]] QString idRun() const { return idRun_; }
    // What the file held when it was opened, oldest first.
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    // Appends an entry and commits it to the disk before it returns; a failed write is a StateError.
    void record(const QString& kind, Timestamp at, const Json& body);
    // Closes the file and lets the folder go.
    QCoro::Task<void> close();
    void closeNow();

private:
    DevJournal() = default;
    void execute(const char* sql);

    sqlite3* db_ = nullptr;
    std::unique_ptr<QLockFile> lock_;
    std::uint64_t seed_ = 0;
    QString idRun_;
    std::vector<Entry> entries_;
};

} // namespace kavo::devserver
