// The kept whole shadows: laid together from their slices once, least recently used out first.
#include "verad/verad_whole_shadows.h"

#include <QHashFunctions>
#include <QPainter>

#include <algorithm>

namespace kavo {

namespace {

// The four corners of a whole shadow, each where cornerPieces puts it: the near ones at the top left.
QImage corners(const QImage& whole, int pad, const VeradWholeShadows::Key& key, int side)
{
    // From here on sizes are device pixels: a box 100 wide at ratio 2 spans 200, starting pad
    // pixels into the whole image.
    const int width = int(key.width) * key.ratio;
    const int height = int(key.height) * key.ratio;
    const VeradWholeShadows::Pieces p = VeradWholeShadows::cornerPieces(width, height, side);
    QImage kept(p.nearX + p.farX, p.nearY + p.farY, QImage::Format_ARGB32_Premultiplied);
    kept.fill(Qt::transparent);
    QPainter painter(&kept);
    // Source mode copies the pixels with their alpha instead of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), whole, QRect(pad, pad, p.nearX, p.nearY));
    painter.drawImage(QPoint(p.nearX, 0), whole, QRect(pad + width - p.farX, pad, p.farX, p.nearY));
    painter.drawImage(QPoint(0, p.nearY), whole, QRect(pad, pad + height - p.farY, p.nearX, p.farY));
    painter.drawImage(QPoint(p.nearX, p.nearY), whole, QRect(pad + width - p.farX, pad + height - p.farY, p.farX, p.farY));
    return kept;
}

} // namespace

const QImage& VeradWholeShadows::image(const Key& key, int pad, int side, const Slices& slices)
{
    // A hit compares the key alone, so pad, side and what slices paints must follow from the key.
    // The splice moves the node to the front without invalidating iterators, which keeps index_
    // correct.
    if (const auto found = index_.find(key); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->second;
    }
    QImage image(int(key.width) * key.ratio + 2 * pad, int(key.height) * key.ratio + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is cropped or moved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(key.ratio, key.ratio);
        // The painter is scaled, so the pad is converted to logical units: 6 at ratio 2 is 3,
        // which lands on device pixel 6.
        const double at = double(pad) / key.ratio;
        slices(painter, QRectF(at, at, key.width, key.height));
    }
    if (key.cornersOnly) image = corners(image, pad, key, side);
    // Set after the cropping, whose rectangles count raw pixels.
    image.setDevicePixelRatio(key.ratio);
    bytes_ += image.sizeInBytes();
    entries_.emplace_front(key, std::move(image));
    index_.emplace(key, entries_.begin());
    // The newest entry stays even if it alone exceeds kBytes, since a reference to it is returned.
    // That reference holds until a later call evicts the entry or clear runs.
    while (entries_.size() > 1 && (entries_.size() > kEntries || bytes_ > kBytes)) {
        bytes_ -= entries_.back().second.sizeInBytes();
        // The index goes first, as its key is read from the list node about to be removed.
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    return entries_.front().second;
}

VeradWholeShadows::Pieces VeradWholeShadows::cornerPieces(int width, int height, int side)
{
    const int nearX = std::min(side, width);
    // The near corner is served first: with side 20, a width of 30 gives 20 and 10, and a width of
    // 12 gives 12 and 0.
    const int nearY = std::min(side, height);
    return {nearX, std::min(side, width - nearX), nearY, std::min(side, height - nearY)};
}

void VeradWholeShadows::clear()
{
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

std::size_t VeradWholeShadows::KeyHash::operator()(const Key& k) const
{
    std::size_t h = qHashMulti(0, k.width, k.height, k.radius, k.ratio, k.skipMiddle, k.cornersOnly);
    // Each shadow is hashed with the previous result as seed, so the order of the shadows counts.
    for (const VeradShadow& s : k.shadows) h = qHashMulti(h, s.color, s.dx, s.dy, s.blur, s.spread);
    return h;
}

} // namespace kavo
