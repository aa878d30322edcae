// Shadows: each one a blurred copy of the shape, offset, in its colour. A long side is drawn from a
// cached shadow of a short box whose middle is stretched (the blur is the same all along a straight
// side), so boxes of many sizes share a handful of bitmaps.
#include "verad/verad_shadow_paint.h"

#include "verad/verad_blur.h"
#include "verad/verad_raster_cache.h"

#include <QPaintEngine>
#include <QPainter>
#include <QHashFunctions>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace kavo {

namespace {

constexpr double kStripe = 2; // the stretched middle of the short box

// How far in from a side the shadow still changes: the corner, the spread and offset, and the blur.
double shadowReach(double radius, const VeradShadowList& shadows)
{
    double reach = 0;
    for (const VeradShadow& s : shadows)
        reach = std::max(reach, radius + s.spread + std::max(std::abs(s.dx), std::abs(s.dy)) + 3 * veradBlurSigma(s.blur));
    return std::ceil(reach) + 1;
}

// One axis of the box: where its three pieces start in the box and how the short box maps onto them.
struct Axis {
    double length;   // of the box
    double shortLength; // of the cached box
    std::array<double, 4> cuts; // piece boundaries in the box, the outer ones past the bleed
    // The short box's coordinate u drawn at offset + scale * u in piece i.
    std::array<double, 3> offset;
    std::array<double, 3> scale;
};

// The axis of a side of the given length, from `start` in device pixels of `deviceScale` per unit.
Axis axisFor(double length, double edge, double bleed, double start, double deviceScale)
{
    Axis a;
    a.length = length;
    const double shortLength = 2 * edge + kStripe;
    if (length <= shortLength) {
        a.shortLength = length;
        a.cuts = {-bleed, length + bleed, length + bleed, length + bleed};
        a.offset = {0, 0, 0};
        a.scale = {1, 1, 1};
        return a;
    }
    a.shortLength = shortLength;
    // Cuts on whole device pixels, so the pieces meet without a gap or an overlap.
    const auto snap = [&](double at) { return std::round((start + at) * deviceScale) / deviceScale - start; };
    const double first = snap(edge);
    const double second = snap(length - edge);
    a.cuts = {-bleed, first, second, length + bleed};
    const double stretch = (length - 2 * edge) / kStripe;
    a.offset = {0, edge - edge * stretch, length - shortLength};
    a.scale = {1, stretch, 1};
    return a;
}

} // namespace

double veradShadowBleed(const VeradShadowList& shadows)
{
    double bleed = 0;
    for (const VeradShadow& s : shadows)
        bleed = std::max(bleed, s.blur + std::max(std::abs(s.dx), std::abs(s.dy)) + s.spread);
    return bleed;
}

namespace {

// The slices of every shadow of the box, each a piece of the short box's cached bitmap.
void paintSlices(QPainter& painter, const QRectF& box, double r, const VeradShadowList& shadows, double bleed, bool skipMiddle)
{
    const double ratio = veradPixelRatio(painter);
    const QTransform device = painter.deviceTransform();
    // Slicing needs the pieces on the device's pixel grid: an axis-aligned transform.
    const bool aligned = device.type() <= QTransform::TxScale;
    const double edge = shadowReach(r, shadows);
    const QPointF origin = device.map(box.topLeft());
    const Axis x = aligned ? axisFor(box.width(), edge, bleed, origin.x() / device.m11(), device.m11())
                           : axisFor(box.width(), box.width(), bleed, 0, 1);
    const Axis y = aligned ? axisFor(box.height(), edge, bleed, origin.y() / device.m22(), device.m22())
                           : axisFor(box.height(), box.height(), bleed, 0, 1);
    const QSizeF shortBox(x.shortLength, y.shortLength);

    QString look = QStringLiteral("box-shadow|%1|%2|%3")
                       .arg(VeradRasterCache::keyNumber(shortBox.width()), VeradRasterCache::keyNumber(shortBox.height()),
                            VeradRasterCache::keyNumber(r));
    // One identity per short box: boxes of other sizes sharing it are not a shadow that animates.
    const QString identity = look;
    for (const VeradShadow& s : shadows)
        look += QStringLiteral("|%1,%2,%3,%4").arg(s.color, 0, 16).arg(s.dx).arg(s.dy).arg(s.blur);
    const auto draw = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        for (const VeradShadow& s : shadows) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(0, 0), shortBox).adjusted(-s.spread, -s.spread, s.spread, s.spread)
                                     .translated(s.dx, s.dy),
                                 r, r);
            const QColor color = QColor::fromRgba(s.color);
            veradPaintBlurred(p, shape.boundingRect(), veradBlurSigma(s.blur), [&](QPainter& q) { q.fillPath(shape, color); });
        }
    };

    skipMiddle = skipMiddle && aligned;
    for (int i = 0; i < 3; ++i) {
        if (x.cuts[i + 1] <= x.cuts[i]) continue;
        for (int j = 0; j < 3; ++j) {
            if (y.cuts[j + 1] <= y.cuts[j]) continue;
            if (skipMiddle && i == 1 && j == 1) continue;
            painter.save();
            painter.translate(box.topLeft());
            painter.setClipRect(QRectF(QPointF(x.cuts[i], y.cuts[j]), QPointF(x.cuts[i + 1], y.cuts[j + 1])),
                                Qt::IntersectClip);
            painter.translate(x.offset[i], y.offset[j]);
            painter.scale(x.scale[i], y.scale[j]);
            VeradRasterCache::shared().paint(painter, draw, identity, look, shortBox, ratio, bleed);
            painter.restore();
        }
    }
}

// The slices of a box laid together once, for boxes repainted as they are (a list scrolling moves its
// rows over several frames): one bitmap copy then stands for the nine pieces of each shadow. Kept for
// whole device pixels only, where the slices fall on the same pixels wherever the box lies. A box held to
// its own rect shows only its four corners: of those only the corners are kept, small enough that the
// short boxes of a long transcript's many bubble sizes all stay.
class WholeShadows final {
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

    // Process-wide: painted shadows keyed by their box and look, a pure memo emptied with the painted art.
    static WholeShadows& shared()
    {
        static WholeShadows cache;
        return cache;
    }

    // The whole shadow of the key's box, pad device pixels around it; for a corners-only key its corners
    // of side device pixels, laid together (see cornerPieces).
    const QImage& image(const Key& key, int pad, int side = 0)
    {
        if (const auto found = index_.find(key); found != index_.end()) {
            entries_.splice(entries_.begin(), entries_, found->second);
            return found->second->second;
        }
        QImage image(int(key.width) * key.ratio + 2 * pad, int(key.height) * key.ratio + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(key.ratio, key.ratio);
            const double at = double(pad) / key.ratio;
            paintSlices(painter, QRectF(at, at, key.width, key.height), key.radius, key.shadows,
                        veradShadowBleed(key.shadows), key.skipMiddle);
        }
        if (key.cornersOnly) image = corners(image, pad, key, side);
        image.setDevicePixelRatio(key.ratio);
        bytes_ += image.sizeInBytes();
        entries_.emplace_front(key, std::move(image));
        index_.emplace(key, entries_.begin());
        while (entries_.size() > 1 && (entries_.size() > kEntries || bytes_ > kBytes)) {
            bytes_ -= entries_.back().second.sizeInBytes();
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return entries_.front().second;
    }

    // Along one side of a box of length device pixels, how far its near and its far corner reach: side
    // each, meeting without an overlap on a box shorter than both.
    struct Pieces {
        int nearX, farX, nearY, farY;
    };
    static Pieces cornerPieces(int width, int height, int side)
    {
        const int nearX = std::min(side, width);
        const int nearY = std::min(side, height);
        return {nearX, std::min(side, width - nearX), nearY, std::min(side, height - nearY)};
    }

    void clear()
    {
        entries_.clear();
        index_.clear();
        bytes_ = 0;
    }
    [[nodiscard]] int count() const { return int(entries_.size()); }

private:
    // The four corners of a whole shadow, each where cornerPieces puts it: the near ones at the top left.
    static QImage corners(const QImage& whole, int pad, const Key& key, int side)
    {
        const int width = int(key.width) * key.ratio;
        const int height = int(key.height) * key.ratio;
        const Pieces p = cornerPieces(width, height, side);
        QImage kept(p.nearX + p.farX, p.nearY + p.farY, QImage::Format_ARGB32_Premultiplied);
        kept.fill(Qt::transparent);
        QPainter painter(&kept);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), whole, QRect(pad, pad, p.nearX, p.nearY));
        painter.drawImage(QPoint(p.nearX, 0), whole, QRect(pad + width - p.farX, pad, p.farX, p.nearY));
        painter.drawImage(QPoint(0, p.nearY), whole, QRect(pad, pad + height - p.farY, p.nearX, p.farY));
        painter.drawImage(QPoint(p.nearX, p.nearY), whole, QRect(pad + width - p.farX, pad + height - p.farY, p.farX, p.farY));
        return kept;
    }

    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            std::size_t h = qHashMulti(0, k.width, k.height, k.radius, k.ratio, k.skipMiddle, k.cornersOnly);
            for (const VeradShadow& s : k.shadows) h = qHashMulti(h, s.color, s.dx, s.dy, s.blur, s.spread);
            return h;
        }
    };
    using Entries = std::list<std::pair<Key, QImage>>; // newest first
    Entries entries_;
    std::unordered_map<Key, Entries::iterator, KeyHash> index_;
    std::int64_t bytes_ = 0;
};

bool whole(double value) { return std::isfinite(value) && value == std::floor(value); }

// The device pixels a painter can still reach when its painting is held to a known region (a widget
// paints within its own), or none when nothing says so.
std::optional<QRect> reachable(QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr) return std::nullopt;
    const QRegion held = engine->systemClip();
    if (held.isEmpty()) return std::nullopt;
    QRect area = held.boundingRect();
    if (painter.hasClipping()) area &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    return area;
}

// Copies the four corners of a box's whole shadow when they are all that shows: the painter reaches
// nowhere outside the box, and the fill hides the box but for its rounded corners. Near a corner a box's
// shadow is its short box's, whose whole shadow is kept once for every box that shares it.
bool paintCorners(QPainter& painter, const QRectF& box, double r, const VeradShadowList& shadows, double bleed, double ratio)
{
    const std::optional<QRect> area = reachable(painter);
    const QPointF origin = painter.deviceTransform().map(box.topLeft());
    const QRect device(int(origin.x()), int(origin.y()), int(box.width() * ratio), int(box.height() * ratio));
    if (!area || !device.contains(*area)) return false;
    const double shortLength = 2 * shadowReach(r, shadows) + kStripe;
    const WholeShadows::Key key{std::min(box.width(), shortLength), std::min(box.height(), shortLength), r, int(ratio), true, true, shadows};
    const int pad = int(std::ceil(bleed * ratio));
    const int side = int(std::ceil(r * ratio));
    const QImage& image = WholeShadows::shared().image(key, pad, side);
    // A box longer than its short box has the short box's corners: the same pieces.
    const WholeShadows::Pieces p = WholeShadows::cornerPieces(device.width(), device.height(), side);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // x and y in device pixels from the box's top left, width and height the piece's.
    const auto copy = [&](int x, int y, int width, int height, int fromX, int fromY) {
        if (width <= 0 || height <= 0) return;
        painter.drawImage(QRectF(box.topLeft() + QPointF(x, y) / ratio, QSizeF(width, height) / ratio), image,
                          QRectF(fromX, fromY, width, height));
    };
    const int rightX = device.width() - p.farX;
    const int bottomY = device.height() - p.farY;
    copy(0, 0, p.nearX, p.nearY, 0, 0);
    copy(rightX, 0, p.farX, p.nearY, p.nearX, 0);
    copy(0, bottomY, p.nearX, p.farY, 0, p.nearY);
    copy(rightX, bottomY, p.farX, p.farY, p.nearX, p.nearY);
    painter.restore();
    return true;
}

} // namespace

void veradPaintBoxShadows(QPainter& painter, const QRectF& box, double radius, const VeradShadowList& shadows,
                          bool coveredInside)
{
    if (shadows.empty() || box.isEmpty())
        return;
    const double r = std::min(radius, std::min(box.width(), box.height()) / 2);
    const double bleed = veradShadowBleed(shadows);
    // The middle piece lies inside the shape by the corner and the shadows' whole reach: an opaque fill
    // drawn over it at full opacity leaves nothing of it to see.
    const bool sourceOver = painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const bool skipMiddle = coveredInside && painter.opacity() >= 1 && sourceOver;
    const QTransform device = painter.deviceTransform();
    const double ratio = veradPixelRatio(painter);
    const QPointF origin = device.map(box.topLeft());
    const bool onPixels = sourceOver && device.type() <= QTransform::TxScale && whole(ratio) && device.m11() == ratio &&
                          device.m22() == ratio && whole(origin.x()) && whole(origin.y()) && whole(box.width()) &&
                          whole(box.height()) && box.width() * box.height() * ratio * ratio <= 1'000'000;
    if (!onPixels) {
        paintSlices(painter, box, r, shadows, bleed, skipMiddle);
        return;
    }
    if (skipMiddle && paintCorners(painter, box, r, shadows, bleed, ratio)) return;
    const int pad = int(std::ceil(bleed * ratio));
    const QImage& image = WholeShadows::shared().image({box.width(), box.height(), r, int(ratio), skipMiddle, false, shadows}, pad);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QPointF at = box.topLeft() - QPointF(pad, pad) / ratio;
    // Between the corners the fill hides the box from edge to edge: only the bands around it are copied.
    const int left = pad + int(std::ceil(r * ratio));
    const int right = pad + int(std::floor((box.width() - r) * ratio));
    if (skipMiddle && right > left) {
        const int rows = image.height();
        const int bottom = pad + int(box.height() * ratio);
        const auto copy = [&](int x, int y, int width, int height) {
            if (width <= 0 || height <= 0) return;
            painter.drawImage(QRectF(at + QPointF(x, y) / ratio, QSizeF(width, height) / ratio), image, QRectF(x, y, width, height));
        };
        copy(0, 0, left, rows);
        copy(right, 0, image.width() - right, rows);
        copy(left, 0, right - left, pad);
        copy(left, bottom, right - left, rows - bottom);
    } else {
        painter.drawImage(at, image);
    }
    painter.restore();
}

void veradForgetBoxShadows() { WholeShadows::shared().clear(); }

int veradKeptBoxShadows() { return WholeShadows::shared().count(); }

} // namespace kavo
