// The kept whole shadows of boxes repainted as they are (a list scrolling moves its rows over several
// frames): one bitmap copy then stands for the nine slices of each shadow. Kept for whole device pixels
// only, where the slices fall on the same pixels wherever the box lies. A box held to its own rect shows
// only its four corners: of those only the corners are kept, small enough that the short boxes of a long
// transcript's many bubble sizes all stay.
#pragma once

#include "verad/verad_tokens.h"

#include <QImage>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

class QPainter;

namespace kavo {

class VeradWholeShadows final {
public:
    struct Key {
        double width = 0;
        double height = 0;
        double radius = 0;
        int ratio = 1;
        bool skipMiddle = false;
        bool cornersOnly = false;
        VeradShadowList shadows;
        friend bool operator==(const Key&, const Key&) = default;
    };
    static constexpr std::size_t kEntries = 2048;
    static constexpr std::int64_t kBytes = 8'388'608;

    // Paints the slices of the key's shadows around the box.
    using Slices = std::function<void(QPainter&, const QRectF& box)>;

    // The whole shadow of the key's box, pad device pixels around it, drawn by slices when not kept; for a
    // corners-only key its corners of side device pixels, laid together (see cornerPieces).
    const QImage& image(const Key& key, int pad, int side, const Slices& slices);

    // Along one side of a box of length device pixels, how far its near and its far corner reach: side
    // each, meeting without an overlap on a box shorter than both.
    struct Pieces {
        int nearX, farX, nearY, farY;
    };
    [[nodiscard]] static Pieces cornerPieces(int width, int height, int side);

    void clear();
    [[nodiscard]] int count() const { return int(entries_.size()); }
    [[nodiscard]] std::int64_t bytes() const { return bytes_; }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    using Entries = std::list<std::pair<Key, QImage>>; // newest first
    Entries entries_;
    std::unordered_map<Key, Entries::iterator, KeyHash> index_;
    std::int64_t bytes_ = 0;
};

} // namespace kavo
