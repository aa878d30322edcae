// The effects' kept bitmaps.
#include "games/match3/match3_fx_sprites.h"

#include "games/match3/match3_board_painter.h"
#include "games/match3/match3_direct_fills.h"
#include "games/match3/match3_geo.h"
#include "games/shell/game_sparkle.h"
#include "verad/verad_raster_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::match3 {

// Draws twinkles and the shimmer from bitmaps that are built on first need and kept under a key
// made of rounded size, turn and place. A twinkle goes from key to bitmap, then straight into the
// painter's image or, where there is no direct target, through a snapped drawImage; sizes outside
// the kept range go to the vector routine. The shimmer has no such second route: it refuses before
// touching the canvas. Both caches are emptied whole when full, before the new entry goes in.
void paintM3TwinkleVectors(QPainter& canvas, QPointF centre, double size, double angle, double alpha)
{
    if (size <= 0 || alpha <= 0) return;
    QColor white(Qt::white);
    white.setAlphaF(float(std::min(alpha, 1.0)));
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.translate(centre);
    canvas.rotate(angle * 180 / std::numbers::pi);
    canvas.fillPath(gameSparkle(QPointF(0, 0), size), white);
    canvas.restore();
}

void M3FxSprites::twinkle(QPainter& canvas, QPointF centre, double size, double angle, double alpha)
{
    if (size <= 0 || alpha <= 0) return;
    // Size 5.3 at density 2 gives 21.2, kept as 21 halves, or 10.5 device pixels. A density of 0
    // gives 0 halves and so takes the vector route.
    const double halves = std::round(size * m3EvenDensity(canvas) * 2); // the size in half device pixels
    if (halves < 1 || halves > 512) {
        paintM3TwinkleVectors(canvas, centre, size, angle, alpha);
        return;
    }
    // Taking off the floor brings negative angles into 0..1 too: -π/8 is -0.25 turns, becomes 0.75
    // and gives step 48. A fraction just under 1 rounds up to 64, which the remainder folds back
    // to step 0, the same picture.
    const double turns = angle / (std::numbers::pi / 2); // the twinkle looks the same every quarter turn
    const int step = int(std::lround((turns - std::floor(turns)) * kTwinkleTurns)) % kTwinkleTurns;
    const double half = halves / 2;
    // A whole number, so the centre falls on a pixel corner, with at least one spare pixel around
    // the points for their soft edges: half 10.5 gives middle 12 and a side of 24.
    const double middle = std::ceil(half) + 1;
    const quint32 key = quint32(halves) * kTwinkleTurns + quint32(step);
    auto found = twinkles_.constFind(key);
    if (found == twinkles_.constEnd()) {
        // Tested before the new bitmap is counted, so the total can pass the limit by one bitmap.
        // Clearing invalidates the iterator, which the insert below sets again.
        if (twinkleBytes_ >= kMaxTwinkleBytes) {
            twinkles_.clear();
            twinkleBytes_ = 0;
        }
        const int side = int(2 * middle);
        QImage sprite = VeradRasterCache::rasterise(
            [half, step, middle](QPainter& p) {
                p.translate(middle, middle);
                p.rotate(90.0 * step / kTwinkleTurns);
                p.fillPath(gameSparkle(QPointF(0, 0), half), Qt::white);
            },
            QSize(side, side), 1, 0);
        if (sprite.isNull()) return; // the allocation failed
        twinkleBytes_ += sprite.sizeInBytes();
        found = twinkles_.insert(key, std::move(sprite));
    }
    // A burst copies dozens of these a frame: straight into the painter's image where it allows.
    if (const M3DirectTarget direct = m3DirectTarget(canvas); direct.image != nullptr) {
        const QPointF pixel = canvas.deviceTransform().map(centre);
        const int offset = int(middle);
        m3BlendImage(direct, *found, QPoint(int(std::round(pixel.x())) - offset, int(std::round(pixel.y())) - offset), std::min(alpha, 1.0));
        return;
    }
    canvas.save();
    m3SnapToDevicePixels(canvas, centre);
    canvas.setOpacity(canvas.opacity() * std::min(alpha, 1.0));
    canvas.drawImage(QPointF(-middle, -middle), *found);
    canvas.restore();
}

bool M3FxSprites::shimmer(QPainter& canvas, int tile, QPointF centre, double r, double phase)
{
    const M3DirectTarget direct = m3DirectTarget(canvas);
    const double density = m3EvenDensity(canvas);
    const double pixels = r * density;
    // The size limits bound both the mask's memory and the size field of the key.
    if (direct.image == nullptr || density == 0 || !canvas.testRenderHint(QPainter::Antialiasing) || pixels < 1 || pixels > 512)
        return false;
    const QPointF at = canvas.deviceTransform().map(centre);
    const QPoint whole(int(std::floor(at.x())), int(std::floor(at.y())));
    // The fraction is rounded to 64ths, so 0.3 becomes 19 and anything from 127/128 up becomes 64.
    // That is why each of the two fractions needs seven bits in the key.
    const int fx = int(std::lround((at.x() - whole.x()) * 64));
    const int fy = int(std::lround((at.y() - whole.y()) * 64));
    // The key holds the shape and not the tile, so tiles that share a shape share a mask: 3, 11
    // and 19 all give 3.
    const int shape = tile >= 24 ? 6 : tile % 8;
    const quint64 key = (quint64(std::lround(pixels * 64)) << 20) | (quint64(shape) << 14) | (quint64(fx) << 7) | quint64(fy);
    auto found = shimmerMasks_.constFind(key);
    if (found == shimmerMasks_.constEnd()) {
        if (shimmerMasks_.size() >= kMaxShimmerMasks) shimmerMasks_.clear();
        const QPointF offset(fx / 64.0, fy / 64.0);
        const QPainterPath outline = m3ShimmerOutline(tile, pixels);
        // Measured from the whole device pixel under the centre, rounded outwards, with one more
        // pixel on each side for antialiasing.
        const QRect box = outline.boundingRect().translated(offset).toAlignedRect().adjusted(-1, -1, 1, 1);
        Mask mask{QImage(box.size(), QImage::Format_Alpha8), box.topLeft()};
        mask.coverage.fill(0);
        {
            // The inner scope ends this painter before the mask is moved into the cache.
            QPainter p(&mask.coverage);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(offset - QPointF(box.topLeft()));
            p.fillPath(outline, Qt::black);
        }
        found = shimmerMasks_.insert(key, std::move(mask));
    }
    // The band's colour at each pixel's centre, as the raster engine looks a linear gradient up, times the
    // area of the pixel the outline covers.
    const M3ShimmerBand band = m3ShimmerBand(pixels, phase);
    if (!shimmerRamp_) shimmerRamp_.emplace(m3ShimmerStops());
    const VeradRamp& ramp = *shimmerRamp_;
    const double cosine = std::cos(kM3ShimmerTurn);
    const double sine = std::sin(kM3ShimmerTurn);
    const QImage& coverage = found->coverage;
    for (int y = 0; y < coverage.height(); ++y) {
        const int row = whole.y() + found->at.y() + y;
        if (row < direct.bounds.top() || row > direct.bounds.bottom()) continue;
        const uchar* mask = coverage.constScanLine(y);
        auto* line = reinterpret_cast<quint32*>(direct.image->scanLine(row));
        const double dy = row + 0.5 - at.y();
        for (int x = 0; x < coverage.width(); ++x) {
            if (mask[x] == 0) continue;
            const int column = whole.x() + found->at.x() + x;
            if (column < direct.bounds.left() || column > direct.bounds.right()) continue;
            // The distance of the pixel's centre from the gem's centre, measured along the band's
            // direction. With band.from -4 and width 8, a distance of 0 gives place 0.5; at or
            // beyond either end nothing is blended.
            const double along = (column + 0.5 - at.x()) * cosine + dy * sine;
            const double place = (along - band.from) / band.width;
            if (place <= 0 || place >= 1) continue;
            const quint32 colour = ramp.at(place);
            if (qAlpha(colour) != 0) veradBlendCovered(line[column], colour, mask[x]);
        }
    }
    return true;
}

} // namespace kavo::match3
