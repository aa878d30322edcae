// What the store keeps in memory about stored history: the message cache, the conversation versions,
// pending loads, known windows, read memory, transport-ready records and the preview cache.
#pragma once

#include "base/async.h"
#include "store/conversation_preview.h"
#include "store/message_cache.h"
#include "store/message_window.h"
#include "store/recent_map.h"
#include "store/sql_value.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace kavo::store {

struct PendingLoad {
    SharedTask<MessageWindow> load;
    std::optional<QString> conversationId;
};

// Held weakly by the identity of the list it describes.
struct KnownWindow {
    std::weak_ptr<const MessageList> list;
    QString conversationId;
    std::optional<QString> queryKey;
    HistoryStamp stamp;
};

// The rows of the window a backwards read asks for next, read while the present one is opened, with what
// they were read under: they serve only that very statement on that database while nothing changed.
struct ReadAhead {
    const void* database = nullptr;
    QString sql;
    SqlParams args;
    std::optional<QString> conversationId;
    HistoryStamp stamp;
    std::uint64_t epoch = 0;
    SharedTask<SqlRows> rows;
};

struct TransportReadyRecord {
    std::int64_t changedAt = 0;
    std::int64_t modifiedAt = 0;
    QString path;
    std::int64_t size = 0;
    friend bool operator==(const TransportReadyRecord&, const TransportReadyRecord&) = default;
};

struct HistoryMemory {
    static constexpr qsizetype maxConversationVersions = 256;
    static constexpr qsizetype maxReadIds = 8192;
    static constexpr qsizetype maxTransportReady = 256;

    MessageCache cache;
    QHash<QString, std::uint64_t> conversationVersions;
    std::map<QString, PendingLoad> pendingLoads;
    QHash<const MessageList*, KnownWindow> knownWindows;
    RecentMap<char> readIds;
    RecentMap<TransportReadyRecord> transportReady;
    ConversationPreviews previewCache;
    std::optional<ReadAhead> readAhead;
    qsizetype knownWindowsPruneAt = 64;

    // The entry of this very list, when it is still alive.
    [[nodiscard]] const KnownWindow* knownWindow(const MessageWindow& list) const;
    void rememberWindow(const MessageWindow& list, KnownWindow window);
    // What a clearing of the memory cache empties (pending loads and known windows go stale by their stamps).
    void clear();
};

} // namespace kavo::store
