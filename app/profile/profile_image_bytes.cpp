// Lookups move their entry to the most recent end; a new entry first makes room by count and by weight.
#include "profile/profile_image_bytes.h"

namespace kavo {

qint64 ProfileImageByteCache::weightOf(const QString& key, qint64 bytes)
{
    return bytes + 2 * qint64(key.size()) + 64;
}

SharedPictureBytes ProfileImageByteCache::decode(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty()) return nullptr;
    if (const auto found = entries_.constFind(*text); found != entries_.cend()) {
        order_.splice(order_.end(), order_, *found);
        return (*found)->bytes;
    }
    const QByteArray latin = text->toLatin1();
    if (latin.size() != text->size() || QString::fromLatin1(latin) != *text) return nullptr;
    auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return nullptr;
    auto bytes = std::make_shared<const QByteArray>(std::move(decoded.decoded));
    const qint64 weight = weightOf(*text, bytes->size());
    if (weight > kByteBudget) return bytes;
    while (!order_.empty() && (int(order_.size()) >= kEntryLimit || weight_ + weight > kByteBudget)) {
        weight_ -= order_.front().weight;
        entries_.remove(order_.front().key);
        order_.pop_front();
    }
    order_.push_back(Entry{*text, bytes, weight});
    entries_.insert(*text, std::prev(order_.end()));
    weight_ += weight;
    return bytes;
}

void ProfileImageByteCache::clear()
{
    entries_.clear();
    order_.clear();
    weight_ = 0;
}

ProfileImageByteCache& profileImageBytes()
{
    // Process-wide: a memo of decoded avatar texts, keyed by the text itself.
    static ProfileImageByteCache cache;
    return cache;
}

SharedPictureBytes decodeAvatarImage(const std::optional<QString>& text)
{
    return profileImageBytes().decode(text);
}

} // namespace kavo
