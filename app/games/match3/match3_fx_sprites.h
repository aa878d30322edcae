// The bitmaps a board's effects keep and copy instead of filling the same vectors every frame: the white
// twinkles by size and turn, and the outlines the specials' shimmer is cut to.
#pragma once

#include "verad/verad_ramp.h"

#include <QHash>
#include <QImage>
#include <QPointF>

#include <optional>

class QPainter;

namespace kavo::match3 {

// The four-pointed white twinkle of half-size around the centre, turned by angle (radians), at alpha, from
// vectors.
void paintM3TwinkleVectors(QPainter& canvas, QPointF centre, double size, double angle, double alpha);

class M3FxSprites final {
public:
    static constexpr int kTwinkleTurns = 64; // steps of a quarter turn (the twinkle's own symmetry)
    // A burst's twinkles shrink through some forty sizes at every turn: a few thousand small bitmaps. Past
    // this many bytes they are made afresh.
    static constexpr qsizetype kMaxTwinkleBytes = 16 << 20;

    // The twinkle on an unturned canvas copied from a bitmap kept per half device pixel of size and 64th
    // of a quarter turn, centred on the device pixel nearest the centre; from vectors otherwise.
    void twinkle(QPainter& canvas, QPointF centre, double size, double angle, double alpha);
    [[nodiscard]] int twinkleCount() const { return int(twinkles_.size()); }

    // The shimmer band at the phase over a special at rest (paintM3Shimmer's look), its gem's outline kept as
    // a coverage mask per shape, size and 64th of a device pixel of place, the band blended straight into the
    // painter's image; false, with nothing painted, where that cannot be.
    static constexpr int kMaxShimmerMasks = 256; // past this many they are made afresh
    bool shimmer(QPainter& canvas, int tile, QPointF centre, double r, double phase);
    [[nodiscard]] int shimmerMaskCount() const { return int(shimmerMasks_.size()); }

private:
    QHash<quint32, QImage> twinkles_;
    qsizetype twinkleBytes_ = 0;
    struct Mask {
        QImage coverage; // Alpha8
        QPoint at;       // its top left in device pixels, from the device pixel holding the centre
    };
    QHash<quint64, Mask> shimmerMasks_;
    std::optional<VeradRamp> shimmerRamp_; // the band's colours, made on the first shimmer
};

} // namespace kavo::match3
