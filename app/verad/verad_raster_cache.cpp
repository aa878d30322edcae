// The bitmap cache of painted art: budget, eviction and the animation test.
#include "verad/verad_raster_cache.h"

#include "base/clock.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace kavo {

// Serves painted art from stored bitmaps, so that a look is drawn once and copied afterwards. A
// paint call works out the bitmap size, looks up the full key and, on a miss, asks whether the art
// is changing too fast to be worth storing. The list holds the bitmaps in order of use and the
// index holds iterators into it, so the two and the byte total must change together.
struct VeradRasterCache::Entry {
    QString key;
    QImage image;
    std::int64_t bytes = 0;
};

VeradRasterCache::VeradRasterCache(Clock& clock) : clock_(&clock) {}

VeradRasterCache::VeradRasterCache() : clock_(nullptr) {}

// Defined here because the list's destructor needs the complete Entry, which the header only
// declares.
VeradRasterCache::~VeradRasterCache() = default;

QString VeradRasterCache::keyNumber(double value)
{
    // Gives 24 as "24.0" and 1.5 as "1.5"; from 1e15 on, integral values also take the shortest
    // form.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString VeradRasterCache::fullKey(const QString& key, QSizeF size, double pixelRatio, double bleed)
{
    return key + QLatin1Char('|') + keyNumber(size.width()) + QLatin1Char('x') + keyNumber(size.height()) +
           QLatin1Char('@') + keyNumber(pixelRatio) + QLatin1Char('+') + keyNumber(bleed);
}

std::optional<QSize> VeradRasterCache::pixelSize(QSizeF size, double pixelRatio, double bleed, std::int64_t maxBytes)
{
    const double width = size.width();
    const double height = size.height();
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 && std::isfinite(pixelRatio) &&
          pixelRatio > 0 && std::isfinite(bleed) && bleed >= 0))
        return std::nullopt;
    const double pixelWidth = std::ceil((width + 2 * bleed) * pixelRatio);
    const double pixelHeight = std::ceil((height + 2 * bleed) * pixelRatio);
    // A product that overflows to infinity fails the comparison and is refused. Art of 24 by 24 at
    // ratio 1.5 with bleed 5 needs ceil(34 * 1.5) = 51 pixels a side, 10404 bytes.
    if (!(pixelWidth > 0 && pixelHeight > 0 && pixelWidth * pixelHeight * 4 <= double(maxBytes)))
        return std::nullopt;
    return QSize(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
}

QImage VeradRasterCache::rasterise(const Painter& painter, QSize pixels, double pixelRatio, double bleed)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage starts with undefined pixels, so it must be cleared before the art is blended
    // in.
    image.fill(Qt::transparent);
    QPainter recording(&image);
    recording.setRenderHint(QPainter::Antialiasing);
    recording.scale(pixelRatio, pixelRatio);
    // Comes after the scale, so the bleed counts in logical pixels: 5 at ratio 1.5 moves the
    // origin by 7.5 bitmap pixels.
    recording.translate(bleed, bleed);
    painter(recording);
    return image;
}

bool VeradRasterCache::contains(const QString& fullKey) const { return index_.contains(fullKey); }

VeradRasterOutcome VeradRasterCache::paint(QPainter& target, const Painter& painter, const QString& identity,
                                           const QString& key, QSizeF size, double pixelRatio, double bleed)
{
    const auto direct = [&] {
        painter(target);
        return VeradRasterOutcome::direct;
    };
    const std::optional<QSize> pixels = pixelSize(size, pixelRatio, bleed, kMaxBitmapBytes);
    if (!pixels)
        return direct();
    const int w = pixels->width();
    const int h = pixels->height();

    const QString full = fullKey(key, size, pixelRatio, bleed);
    VeradRasterOutcome outcome = VeradRasterOutcome::reused;
    EntryList::iterator entry;
    if (const auto found = index_.constFind(full); found != index_.constEnd()) {
        entry = found.value();
        // Splicing moves the node without invalidating its iterator, so the index needs no update.
        entries_.splice(entries_.end(), entries_, entry); // newest position
    } else {
        // Asked only on a miss, so a stored look is still reused while its art is animating.
        if (animating(identity, full))
            return direct();
        QImage image = rasterise(painter, *pixels, pixelRatio, bleed);
        if (image.isNull()) // the allocation failed
            return direct();
        const std::int64_t bytes = std::int64_t(w) * h * 4;
        // The new bytes are counted before evicting, so the loop makes room for them as well.
        totalBytes_ += bytes;
        // The new entry is not in the list yet, so its own arrival never evicts it.
        evict(bytes);
        entry = entries_.insert(entries_.end(), Entry{full, std::move(image), bytes});
        index_.insert(full, entry);
        outcome = VeradRasterOutcome::rasterised;
    }

    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The logical size comes from the rounded-up bitmap, not from size: 24.5 wide at 1.5 gives 37
    // pixels, drawn 24.67 wide, which keeps the copy unstretched.
    target.drawImage(QRectF(-bleed, -bleed, w / pixelRatio, h / pixelRatio), entry->image, QRectF(0, 0, w, h));
    target.restore();
    return outcome;
}

void VeradRasterCache::clear()
{
    entries_.clear();
    index_.clear();
    recent_.clear();
    totalBytes_ = 0;
}

bool VeradRasterCache::animating(const QString& identity, const QString& fullKey)
{
    if (clock_ == nullptr) return false;
    const std::int64_t now = clock_->monotonicMicros();
    auto it = recent_.find(identity);
    // The window is fixed from its first miss and does not slide; the first miss after it has run
    // out starts a new one.
    if (it == recent_.end() || now - it->windowStart > kAnimationWindowMicros) {
        recent_.insert(identity, Renders{now, {fullKey}});
        // Only expired windows are dropped, so the table can exceed the limit while many
        // identities are recent.
        if (recent_.size() > kMaxRecentIdentities) {
            for (auto r = recent_.begin(); r != recent_.end();) {
                if (now - r->windowStart > kAnimationWindowMicros)
                    r = recent_.erase(r);
                else
                    ++r;
            }
        }
        return false;
    }
    std::vector<QString>& keys = it->keys;
    // A look asked for again is a steady one (two widgets of two sizes painted in turn, say), not a frame
    // of a changing art, whose every frame brings a new look.
    if (std::find(keys.begin(), keys.end(), fullKey) != keys.end()) return false;
    // The fourth distinct look brings the list to 4 and answers true. It grows no further, so
    // later new looks in the window also answer true.
    if (keys.size() <= std::size_t(kAnimationKeys)) keys.push_back(fullKey);
    return keys.size() > std::size_t(kAnimationKeys);
}

void VeradRasterCache::evict(std::int64_t incomingBytes)
{
    while (totalBytes_ > std::max(incomingBytes, kMaxTotalBytes) && !entries_.empty()) {
        Entry& oldest = entries_.front();
        totalBytes_ -= oldest.bytes;
        // The key lives inside the entry, so the index entry must go before the node is popped.
        index_.remove(oldest.key);
        entries_.pop_front();
    }
}

double veradPixelRatio(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    // The lengths of the transformed axes ignore rotation: a quarter turn at 2x still gives 2.
    const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    double ratio = std::isfinite(scale) && scale > 0 ? scale : 1.0;
    // Some devices keep their ratio out of the transform.
    if (const QPaintDevice* device = painter.device(); device != nullptr && ratio < device->devicePixelRatioF())
        ratio = device->devicePixelRatioF();
    // Art drawn smaller than 1:1 still gets ratio 1, and strong magnification stops at 8.
    return std::clamp(ratio, 1.0, 8.0);
}

} // namespace kavo
