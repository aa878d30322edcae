// A process-wide store of recorded (vector) pictures by text key, for board art that is costly to draw
// and drawn at many places: the pieces of a board game, the board bases, the woods and felts. It keeps at
// most its capacity of pictures and, past that, forgets the one inserted first. Interface thread only.
#pragma once

#include <QPicture>
#include <QString>

#include <deque>
#include <functional>
#include <unordered_map>

class QPainter;
class QSizeF;

namespace kavo {

// The key of a board's art at a size and tone: "<width>x<height>-<dark>", the size rounded to whole pixels.
[[nodiscard]] QString boardArtKey(QSizeF size, bool dark);

class RecordedPictureCache final {
public:
    using Recorder = std::function<void(QPainter&)>;

    explicit RecordedPictureCache(int capacity) : capacity_(capacity < 1 ? 1 : capacity) {}
    RecordedPictureCache(const RecordedPictureCache&) = delete;
    RecordedPictureCache& operator=(const RecordedPictureCache&) = delete;

    // The picture under the key; a missing one is recorded by the recorder and inserted first.
    const QPicture& picture(const QString& key, const Recorder& record);

    [[nodiscard]] bool contains(const QString& key) const { return pictures_.contains(key); }
    [[nodiscard]] int size() const { return int(pictures_.size()); }
    [[nodiscard]] int capacity() const { return capacity_; }
    // The keys, oldest insertion first.
    [[nodiscard]] const std::deque<QString>& keys() const { return order_; }

private:
    struct KeyHash {
        std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
    };

    int capacity_;
    std::unordered_map<QString, QPicture, KeyHash> pictures_;
    std::deque<QString> order_;
};

} // namespace kavo
