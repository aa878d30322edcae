// The key directory of the server and its memory: what the directory showed for each user in the last
// 120 seconds, one lookup per user in flight, and nothing remembered across a session or lock change.
#pragma once

#include "base/async.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace kavo {

class AppState;
class SessionLifecycle;

class DirectoryKeys final {
public:
    static constexpr std::chrono::seconds memoryLifetime{120};

    DirectoryKeys(AppState& state, SessionLifecycle& session);
    ~DirectoryKeys();
    DirectoryKeys(const DirectoryKeys&) = delete;
    DirectoryKeys& operator=(const DirectoryKeys&) = delete;

    // Asks the directory now, bypassing the memory; the user's key, empty when it has none.
    [[nodiscard]] QCoro::Task<QString> fetch(QString userId);
    // The remembered key when younger than the lifetime, else the lookup in flight, else a new lookup.
    // None when the directory has no key. Errors of the request reach the caller.
    [[nodiscard]] QCoro::Task<std::optional<QString>> keyOf(QString userId);

    // Stores the key as seen now; an empty key is stored as none.
    void remember(const QString& userId, const QString& key);
    // From the server's contact list: every object with a non-empty "id" and "public_key".
    void rememberList(const Json& contacts);
    // Forgets everything; lookups in flight are no longer remembered.
    void forget();

private:
    struct Entry {
        std::int64_t at = 0; // monotonic microseconds
        std::optional<QString> key;
    };
    QCoro::Task<std::optional<QString>> lookUp(QString userId);
    // Forgets when the session or the lock moved on since the memory was filled.
    void dropStale();

    AppState& state_;
    SessionLifecycle& session_;
    QMap<QString, Entry> keys_;
    QMap<QString, SharedTask<std::optional<QString>>> fetches_;
    Generation generation_;
    std::uint64_t sessionAt_ = 0;
    std::uint64_t lockAt_ = 0;
    LifeGuard life_;
};

} // namespace kavo
