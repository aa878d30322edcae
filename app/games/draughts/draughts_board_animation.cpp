// The draughts move animation.
#include "games/draughts/draughts_board_animation.h"

#include "games/shell/game_easing.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::draughts {
namespace {

// The -1 for a square not in the list matters: draughtsAnimationFrame compares it with the start
// hop, so such a piece counts as standing.
int indexIn(const std::vector<int>& list, int value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? -1 : int(found - list.begin());
}

} // namespace

int draughtsHopMs(const DraughtsMove& move, int n, int hop)
{
    const int start = hop == 0 ? move.from : move.path[std::size_t(hop - 1)];
    const int end = move.path[std::size_t(hop)];
    const int rows = std::abs(start / n - end / n);
    // The bonus is added after the clamp, so a capture can last up to 345 ms. A capturing hop over
    // two rows takes 120 + 50 + 45 = 215 ms, and a hop along one row is raised from 120 to 145.
    return std::clamp(120 + 25 * rows, 145, 300) + (move.isCapture() ? kDraughtsCaptureBonusMs : 0);
}

int draughtsMoveMs(const DraughtsMove& move, int n, int startHop)
{
    int total = 0;
    for (int j = std::max(startHop, 0); j < int(move.path.size()); ++j) total += draughtsHopMs(move, n, j);
    return total + (move.crowns ? kDraughtsCrownPopMs : 0);
}

double draughtsElasticOut(double v)
{
    // At v = 0 the sine is -1, so the result starts at 0; it passes 1 at v = 0.1, overshoots, then
    // settles close to 1.
    return 1 + std::pow(2.0, -10 * v) * std::sin((v - 0.1) * 2 * std::numbers::pi / 0.4);
}

DraughtsAnimationFrame draughtsAnimationFrame(const DraughtsAnimation& a, DraughtsVariant variant,
                                              const DraughtsBoardGeometry& g, double progress)
{
    DraughtsAnimationFrame frame;
    const DraughtsMove& move = a.move;
    const int k = int(move.path.size());
    const int s = std::clamp(a.startHop, 0, k);
    const int n = g.n;
    const double r = 0.41 * g.cell;

    double total = 0;
    for (int j = s; j < k; ++j) total += draughtsHopMs(move, n, j);
    // total leaves out the crown pop, so elapsed can run past it; the pop below is timed by that
    // excess.
    const double elapsed = std::clamp(progress, 0.0, 1.0) * (total + (move.crowns ? kDraughtsCrownPopMs : 0));
    frame.elapsedMs = elapsed;
    frame.hop = k;
    frame.done = true;
    double start = 0;
    for (int j = s; j < k; ++j) {
        const double length = draughtsHopMs(move, n, j);
        // The strict comparison gives a boundary instant to the next hop. Two hops of 215 ms at
        // elapsed 430 match neither, so done stays true and hop stays k.
        if (start + length > elapsed) {
            frame.hop = j;
            frame.fraction = (elapsed - start) / length;
            frame.done = false;
            break;
        }
        start += length;
    }
    const int h = frame.hop;
    const double f = frame.fraction;

    DraughtsBoard standing = a.before;
    if (move.from >= 0 && move.from < int(standing.size())) standing[std::size_t(move.from)] = 0;
    // captured[j] is treated as the piece taken on hop j, so skipping s hops removes the first s
    // captured pieces.
    const int gone = std::min<int>(s, int(move.captured.size()));
    for (int j = 0; j < gone; ++j) standing[std::size_t(move.captured[std::size_t(j)])] = 0;
    for (int q = 0; q < int(standing.size()); ++q) {
        const std::uint8_t code = standing[std::size_t(q)];
        if (code == 0) continue;
        const int j = indexIn(move.captured, q);
        DraughtsAnimatedPiece piece{q, g.centre(q), code, {}};
        if (j < s) {
            frame.standing.push_back(piece);
            continue;
        }
        if (h > j) continue;
        if (h == j) {
            // The piece stays whole until 45% of its hop and is gone at 90%. At f = 0.675, w is
            // 0.5: half transparent, with the ring at 1.3 r.
            const double w = std::clamp((f - 0.45) / 0.45, 0.0, 1.0);
            piece.look.alpha = 1 - w;
            piece.look.scale = 1 - 0.35 * w;
            if (w > 0) frame.fading.push_back({piece.centre, (1 + 0.6 * w) * r, 0.12 * r * (1 - w), 0.8 * (1 - w)});
            if (piece.look.alpha <= 0) continue;
        }
        frame.captured.push_back(piece);
    }

    const std::uint8_t code = move.from >= 0 && move.from < int(a.before.size()) ? a.before[std::size_t(move.from)] : 0;
    DraughtsAnimatedPiece& traveller = frame.traveller;
    traveller.code = code;
    if (frame.done) {
        traveller.square = move.to();
        traveller.centre = g.centre(move.to());
        if (move.crowns) {
            traveller.code = std::uint8_t(code | kKingBit);
            const double v = std::clamp((elapsed - total) / kDraughtsCrownPopMs, 0.0, 1.0);
            traveller.look.crown = draughtsElasticOut(v);
            frame.burst = DraughtsAnimatedRing{traveller.centre, (1 + 1.2 * v) * r, 0.2 * r * (1 - v), 0.9 * (1 - v)};
        }
        // Returning here is required, since hop equals the path's length and path[h] below would
        // be out of range.
        return frame;
    }
    const int from = h == 0 ? move.from : move.path[std::size_t(h - 1)];
    const int to = move.path[std::size_t(h)];
    const double e = gameEaseInOutCubic().valueForProgress(std::clamp(f, 0.0, 1.0));
    const QPointF a0 = g.centre(from);
    const QPointF a1 = g.centre(to);
    // The lift follows the raw fraction, not the eased one: zero at both ends of the hop and
    // highest halfway.
    const double lift = move.isCapture() ? std::sin(f * std::numbers::pi) : 0;
    traveller.square = to;
    traveller.centre = a0 + (a1 - a0) * e - QPointF(0, 0.22 * g.cell * lift);
    traveller.look.lift = lift;
    traveller.look.scale = 1 + 0.08 * lift;
    if (move.crowns && !draughtsIsKing(code) && DraughtsRules::of(variant).crown == DraughtsCrown::continues) {
        const int farRow = draughtsColorOf(code) == kBlack ? n - 1 : 0;
        // Landings are checked from 0, not s, so a piece crowned in a skipped hop is still drawn
        // as a king. The current landing is excluded: the crown shows from the next hop on.
        for (int j = 0; j < h; ++j) {
            if (move.path[std::size_t(j)] / n == farRow) {
                traveller.code = std::uint8_t(code | kKingBit);
                break;
            }
        }
    }
    return frame;
}

} // namespace kavo::draughts
