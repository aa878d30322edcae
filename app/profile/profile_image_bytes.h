// The memory cache that turns the base64 avatar texts of users and contacts back into bytes: at most 256
// entries and 16 MiB by its own weight, least recently used first out. Interface thread only.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <list>
#include <memory>
#include <optional>

namespace kavo {

// Decoded bytes as every holder of one text shares them.
using SharedPictureBytes = std::shared_ptr<const QByteArray>;

class ProfileImageByteCache final {
public:
    static constexpr int kEntryLimit = 256;
    static constexpr qint64 kByteBudget = 16'777'216;

    // The bytes of a base64 text, or none for no text, a blank one, one that is not base64 or decodes to
    // nothing. A text seen before gives the very bytes it gave then.
    [[nodiscard]] SharedPictureBytes decode(const std::optional<QString>& text);
    void clear();

    [[nodiscard]] int size() const { return int(order_.size()); }
    [[nodiscard]] qint64 weight() const { return weight_; }
    [[nodiscard]] bool contains(const QString& text) const { return entries_.contains(text); }

    // Decoded bytes plus twice the key's length plus 64.
    [[nodiscard]] static qint64 weightOf(const QString& key, qint64 bytes);

private:
    struct Entry {
        QString key;
        SharedPictureBytes bytes;
        qint64 weight = 0;
    };

    std::list<Entry> order_; // least recently used first
    QHash<QString, std::list<Entry>::iterator> entries_;
    qint64 weight_ = 0;
};

// The program's one cache, made on first use; emptied under memory pressure, at a lock and at a session end.
[[nodiscard]] ProfileImageByteCache& profileImageBytes();
[[nodiscard]] SharedPictureBytes decodeAvatarImage(const std::optional<QString>& text);

} // namespace kavo
