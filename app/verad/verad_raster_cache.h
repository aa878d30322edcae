// The bitmap cache of costly painted art (glyphs, gems, game covers): drawn once at the device's pixel
// density within a fixed memory budget, least recently used out first, and painted directly while a piece
// of art changes on every frame. Each root holds its own (VeradPaintCaches).
#pragma once

#include <QHash>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QPainter;
class QSizeF;

namespace kavo {

class Clock;

enum class VeradRasterOutcome {
    direct,     // painted straight onto the target, nothing stored
    rasterised, // drawn into a new bitmap, stored and copied
    reused,     // copied from a stored bitmap
};

class VeradRasterCache final {
public:
    static constexpr std::int64_t kMaxBitmapBytes = 8'388'608;   // 8 MiB
    static constexpr std::int64_t kMaxTotalBytes = 41'943'040;   // 40 MiB
    static constexpr std::int64_t kAnimationWindowMicros = 500'000;
    static constexpr int kAnimationKeys = 3; // more distinct keys in one window means animating
    static constexpr int kMaxRecentIdentities = 512;

    // Draws in logical pixels, origin at the top left of the art.
    using Painter = std::function<void(QPainter&)>;

    explicit VeradRasterCache(Clock& clock);
    // A cache kept for one painting: without a clock no art counts as animating.
    VeradRasterCache();
    ~VeradRasterCache();
    VeradRasterCache(const VeradRasterCache&) = delete;
    VeradRasterCache& operator=(const VeradRasterCache&) = delete;

    // Paints the art at the origin of the target. identity names one piece of art across its looks;
    // key changes whenever the look changes; bleed is the margin the drawing may use around the size.
    VeradRasterOutcome paint(QPainter& target, const Painter& painter, const QString& identity, const QString& key,
                             QSizeF size, double pixelRatio, double bleed = 0);

    // Forgets every bitmap (memory release).
    void clear();

    // The stored key of a look: key|24.0x24.0@1.5+5.0.
    [[nodiscard]] static QString fullKey(const QString& key, QSizeF size, double pixelRatio, double bleed);
    // A number as keys write it: integral values keep ".0" (24.0), others the shortest exact text.
    [[nodiscard]] static QString keyNumber(double value);
    // The bitmap size of art of the logical size drawn at the ratio with the bleed around it, or none when
    // it cannot be cached: a size or ratio that is not finite and positive, a bleed that is not finite and
    // at least 0, or more than maxBytes of 4-byte pixels. Checked in doubles before any conversion, so a
    // finite but huge size never reaches an integer.
    [[nodiscard]] static std::optional<QSize> pixelSize(QSizeF size, double pixelRatio, double bleed, std::int64_t maxBytes);
    // The art drawn into a transparent bitmap of the pixel size, scaled by the ratio and shifted by the
    // bleed; a null image when the bitmap cannot be allocated.
    [[nodiscard]] static QImage rasterise(const Painter& painter, QSize pixels, double pixelRatio, double bleed);
    [[nodiscard]] bool contains(const QString& fullKey) const;
    [[nodiscard]] std::int64_t totalBytes() const { return totalBytes_; }
    [[nodiscard]] int entryCount() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry;
    struct Renders {
        std::int64_t windowStart = 0;
        // The distinct looks not found stored in this window, up to kAnimationKeys + 1 of them.
        std::vector<QString> keys;
    };
    using EntryList = std::list<Entry>;

    [[nodiscard]] bool animating(const QString& identity, const QString& fullKey);
    void evict(std::int64_t incomingBytes);

    Clock* clock_;
    EntryList entries_; // oldest first
    QHash<QString, EntryList::iterator> index_;
    QHash<QString, Renders> recent_;
    std::int64_t totalBytes_ = 0;
};

// The device pixels per logical pixel that a painter draws at: its device's ratio and any scale of its
// transform (a widget rendered into a 2x picture, an item drawn scaled), at least 1.
[[nodiscard]] double veradPixelRatio(const QPainter& painter);

} // namespace kavo
