// The intro, swap, fall, reshuffle and call segments.
#include "games/match3/match3_segments.h"

#include "games/match3/match3_easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::match3 {

// Animates the board by moving gems as free "movers" while the model's own tiles are hidden or
// blanked, then hands the board back in its final state. A segment's begin captures or prepares
// what its update reads, update rebuilds the movers or poses from the segment time alone, and end
// settles the tiles, so the three must run in that order. The intro and the wave's fall share one
// fall curve, and the swap and reshuffle follow their own paths.
M3FallPose m3FallPos(double from, double to, double t)
{
    const double d = to - from;
    if (d <= 0) return {to, {1, 1}};
    // Time to cover d rows from rest, from d = g·t²/2: one row takes about 110 ms.
    const double fall = std::sqrt(2 * d / kM3Gravity);
    if (t < fall) return {from + kM3Gravity / 2 * t * t, {0.96, 1.05}};
    const double u = (t - fall) / kM3Bounce;
    if (u < 1) {
        // The rebound lifts the gem by at most 0.1 row, less for short drops: one row gives a
        // factor of 0.8, so 0.08 row.
        const double hop = std::sin(std::numbers::pi * u) * 0.1 * std::min(d / 2 + 0.3, 1.0);
        // The squash is over by the middle of the bounce, while the hop lasts until its end.
        const double e = std::min(2 * u, 1.0);
        const double q = 1 - 0.14 * std::sin(std::numbers::pi * e) * (1 - u);
        return {to - hop, {2 - q, q}};
    }
    return {to, {1, 1}};
}

double m3FallTime(double from, double to)
{
    const double d = to - from;
    // Must stay in step with m3FallPos, which reaches its rest pose after exactly this time; one
    // row gives about 110 + 150 = 260 ms.
    return d > 0 ? std::sqrt(2 * d / kM3Gravity) + kM3Bounce : 0;
}

void M3IntroSeg::begin(M3Anim& model)
{
    tiles_ = model.tiles;
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i] >= 0) model.hidden.insert(int(i));
}

void M3IntroSeg::update(M3Anim& model, double t)
{
    model.movers.clear();
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i] < 0) continue;
        const int r = int(i) / cols;
        const int c = int(i) % cols;
        // Columns start from the left and rows from the bottom: with 8 rows, the gem at row 5,
        // column 2 waits 44 + 28 = 72 ms. Until then the clamp holds it at its starting point
        // above the board.
        const double local = std::max(t - (22.0 * c + 14.0 * (rows - r - 1)), 0.0);
        const M3FallPose pose = m3FallPos(r - rows - 0.5, r, local);
        model.movers.push_back({.tile = tiles_[i], .row = pose.row, .col = double(c), .squash = pose.squash, .clipRow = 0.0});
    }
}

void M3IntroSeg::end(M3Anim& model)
{
    model.movers.clear();
    model.hidden.clear();
}

double M3SwapSeg::travel(double t) const
{
    if (valid) return m3EaseInOutCubic(std::clamp(t / duration, 0.0, 1.0));
    const double h = duration / 2;
    if (t < h) return 0.42 * m3EaseOut(t / h);
    // A refused swap goes 0.42 of the way in the first half, then springs back to its start in the
    // second.
    return 0.42 * (1 - m3ElasticOut(std::clamp((t - h) / h, 0.0, 1.0)));
}

void M3SwapSeg::update(M3Anim& model, double t)
{
    const int cols = std::max(model.cols, 1);
    // Both divisions are whole-number ones, so this is the difference in rows; from 10 to 11 on 8
    // columns gives dr = 0 and dc = 1.
    const double dr = to / cols - from / cols;
    const double dc = to % cols - from % cols;
    const double p = travel(t);
    const double wave = std::sin(std::numbers::pi * p);
    model.poses[from] = {dc * p, dr * p, 1 + 0.12 * wave};
    // In a combo only the first gem moves and the second stays in its cell.
    if (!combo) model.poses[to] = {-dc * p, -dr * p, 1 - 0.06 * wave};
}

void M3SwapSeg::end(M3Anim& model)
{
    if (combo) {
        // The tiles are not exchanged after a combo; the moved gem's cell is hidden instead. A
        // refused swap changes nothing here.
        model.hidden.insert(from);
    } else if (valid && from >= 0 && to >= 0 && std::size_t(std::max(from, to)) < model.tiles.size()) {
        std::swap(model.tiles[std::size_t(from)], model.tiles[std::size_t(to)]);
    }
}

void M3FallSeg::begin(M3Anim& model)
{
    model.tiles = wave->cleared;
    // Blanks the cells that gems leave, or each falling gem would also show at its old place.
    for (const Match3Fall& fall : wave->falls)
        if (fall.from >= 0 && std::size_t(fall.from) < model.tiles.size()) model.tiles[std::size_t(fall.from)] = -1;
    drops.clear();
    for (const Match3Fall& fall : wave->falls)
        drops.push_back({fall.tile, double(fall.from / cols), double(fall.to / cols), fall.to % cols, std::nullopt});
    for (const Match3Spawn& spawn : wave->spawns)
        drops.push_back({spawn.tile, double(spawn.fromRow), double(spawn.cell / cols), spawn.cell % cols, double(spawn.entryRow)});
    duration = 0;
    // The length is known only once begin has run: drops of one and three rows give about 341 ms,
    // set by the longer one, while the shorter rests at its target.
    for (const Drop& drop : drops) duration = std::max(duration, m3FallTime(drop.fromRow, drop.toRow));
}

void M3FallSeg::update(M3Anim& model, double t)
{
    model.movers.clear();
    for (const Drop& drop : drops) {
        const M3FallPose pose = m3FallPos(drop.fromRow, drop.toRow, t);
        model.movers.push_back(
            {.tile = drop.tile, .row = pose.row, .col = double(drop.col), .squash = pose.squash, .clipRow = drop.clipRow});
    }
}

void M3FallSeg::end(M3Anim& model)
{
    model.movers.clear();
    // Takes over the wave's final board, so the landed gems remain when the movers go.
    model.tiles = wave->after;
}

void M3ReshuffleSeg::begin(M3Anim& model)
{
    cells.clear();
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] >= 0 && before[i] <= 7) {
            cells.push_back(int(i));
            model.hidden.insert(int(i));
        }
    model.effects.push_back(std::make_unique<M3Banner>(model.at(0), kBannerMs, text, style));
}

void M3ReshuffleSeg::update(M3Anim& model, double t)
{
    model.movers.clear();
    const int c = std::max(cols, 1);
    const int rows = int(before.size()) / c;
    const double cr = (rows - 1) / 2.0;
    const double cc = (c - 1) / 2.0;
    for (const int cell : cells) {
        const double dy = cell / c - cr;
        const double dx = cell % c - cc;
        // Each gem's place is held as an angle and a distance from the board's centre, so the
        // swirl only has to turn the one and shrink the other.
        const double a = std::atan2(dy, dx);
        const double rho = std::sqrt(dx * dx + dy * dy);
        M3Mover mover;
        if (t < 420) {
            const double u = m3EaseInCubic(t / 420);
            mover.tile = before[std::size_t(cell)];
            mover.row = cr + rho * (1 - u) * std::sin(a + 2.2 * u);
            mover.col = cc + rho * (1 - u) * std::cos(a + 2.2 * u);
            mover.scale = 1 - 0.45 * u;
            mover.rotation = 3 * u;
        } else {
            // Both halves meet at the centre with scale 0.55 and rotation 3, so the change from
            // old to new tile at 420 ms makes no jump.
            const double v = m3EaseOutBack(std::clamp((t - 420) / 480, 0.0, 1.0));
            mover.tile = std::size_t(cell) < after.size() ? after[std::size_t(cell)] : -1;
            mover.row = cr + rho * v * std::sin(a + 2.2 * (1 - v));
            mover.col = cc + rho * v * std::cos(a + 2.2 * (1 - v));
            // The easing overshoots 1, which lets the position swing past its cell; the clamp
            // keeps the scale from exceeding 1.
            mover.scale = 0.55 + 0.45 * std::clamp(v, 0.0, 1.0);
            mover.rotation = 3 * (1 - v);
        }
        model.movers.push_back(mover);
    }
}

void M3ReshuffleSeg::end(M3Anim& model)
{
    model.movers.clear();
    model.hidden.clear();
    model.tiles = after;
}

} // namespace kavo::match3
