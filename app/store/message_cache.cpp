// The weighted message cache.
#include "store/message_cache.h"

#include "model/chat_message.h"

namespace kavo::store {

std::int64_t MessageCache::messageBytes(const ChatMessage& message)
{
    std::int64_t size = 512 + 2 * (message.body().size() + message.storageEnvelope.value_or(QString()).size());
    if (message.media) {
        const auto& m = *message.media;
        size += 512 + 2 * (m.mediaId.size() + m.mimeType.size() + m.originalName.size() + m.key.size() +
                           m.noncePrefix.size() + m.encryptedSha256.size() + m.encryptedLocalPath.value_or(QString()).size());
    }
    return size;
}

MessageRecord MessageCache::find(const QString& id) const
{
    const Entry* entry = entries_.find(id);
    return entry ? entry->record : nullptr;
}

void MessageCache::put(const MessageRecord& record)
{
    if (!record) return;
    const Entry* held = entries_.find(record->id);
    if (held && held->record == record) {
        entries_.touch(record->id);
        return;
    }
    evict(record->id);
    const std::int64_t size = messageBytes(*record);
    if (size > maxBytes) return;
    while (!entries_.empty() && (entries_.size() >= maxMessages || bytes_ + size > maxBytes))
        bytes_ -= entries_.takeOldest().second.bytes;
    entries_.put(record->id, Entry{record, size});
    bytes_ += size;
}

void MessageCache::evict(const QString& id)
{
    if (auto entry = entries_.take(id)) bytes_ -= entry->bytes;
}

void MessageCache::clear()
{
    entries_.clear();
    bytes_ = 0;
}

} // namespace kavo::store
