// The hop-by-hop move animation of the draughts board: its timing (the one rule the owners wait by too),
// the record of one move to show, and what a frame of it draws: the pieces that stay, the captured
// pieces fading as the travelling piece passes them, and the travelling piece eased, lifted during
// captures, crowned mid-capture where the rules crown at once, and its crown popping at the end.
#pragma once

#include "games/draughts/draughts_board_geometry.h"
#include "games/draughts/draughts_move.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/draughts/draughts_rules.h"

#include <QPointF>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::draughts {

inline constexpr int kDraughtsCrownPopMs = 280;
inline constexpr int kDraughtsCaptureBonusMs = 45;

// How long hop j of the move lasts.
[[nodiscard]] int draughtsHopMs(const DraughtsMove& move, int n, int hop);
// The animation time of the move from that hop on, the crown pop included when it crowns.
[[nodiscard]] int draughtsMoveMs(const DraughtsMove& move, int n, int startHop = 0);

// One move to show, made by the board's owner; the view plays each id once.
struct DraughtsAnimation {
    int id = 0;
    DraughtsBoard before;
    DraughtsMove move;
    // The first hop to show: the ones before it were shown already.
    int startHop = 0;
};

struct DraughtsAnimatedPiece {
    int square = -1;
    QPointF centre;
    std::uint8_t code = 0;
    DraughtsPieceLook look;
};

struct DraughtsAnimatedRing {
    QPointF centre;
    double radius = 0;
    double width = 0;
    double opacity = 0;
};

struct DraughtsAnimationFrame {
    int hop = 0; // the hop under way; the path's length once done
    double fraction = 0;
    bool done = false;
    double elapsedMs = 0;
    // The still part: pieces this animation does not take.
    std::vector<DraughtsAnimatedPiece> standing;
    // The moving part: the pieces it takes that still show, with their fading rings.
    std::vector<DraughtsAnimatedPiece> captured;
    std::vector<DraughtsAnimatedRing> fading;
    DraughtsAnimatedPiece traveller;
    std::optional<DraughtsAnimatedRing> burst;
};

// The frame at progress 0..1 of the animation's whole time.
[[nodiscard]] DraughtsAnimationFrame draughtsAnimationFrame(const DraughtsAnimation& animation, DraughtsVariant variant,
                                                            const DraughtsBoardGeometry& geometry, double progress);

// 1 + 2^(-10v) sin((v - 0.1) 2 pi / 0.4): the crown's pop.
[[nodiscard]] double draughtsElasticOut(double v);

} // namespace kavo::draughts
