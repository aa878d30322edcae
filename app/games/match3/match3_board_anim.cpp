// The board animation model.
#include "games/match3/match3_board_anim.h"

#include "games/match3/match3_game.h"

#include <algorithm>
#include <cmath>

namespace kavo::match3 {

// Queue and running segment are dropped together, so busy() is false afterwards and the caller may
// queue an intro at once.
void M3Anim::reset(const Match3Game& game)
{
    rows = game.rows();
    cols = game.cols();
    tiles = game.tiles();
    jelly = game.jelly();
    ice = game.ice();
    mask = game.mask();
    poses.clear();
    hidden.clear();
    movers.clear();
    effects.clear();
    queue.clear();
    current.reset();
    selected.reset();
    hint.reset();
}

// Each pass starts the next segment, updates the running one and stops, or finishes it and goes
// on. A segment of zero duration therefore begins and ends within one tick.
void M3Anim::tick(double clock)
{
    now = clock;
    while (true) {
        if (!current) {
            if (queue.empty()) break;
            current = std::move(queue.front());
            queue.pop_front();
            segStart = now;
            poses.clear();
            current->begin(*this);
            continue;
        }
        const double x = (now - segStart) * speed;
        // A hair of tolerance: 240 clock ms at 1.45 are 348 segment ms, not 347.99999….
        if (x < current->duration - 1e-9) {
            current->update(*this, x);
            break;
        }
        const double length = current->duration;
        // The last update gets the exact duration, so a late frame still leaves the segment in its
        // final state before end().
        current->update(*this, length);
        // The segment may be reset away by its own end (a settle that reports to a screen which resets).
        auto ending = std::move(current);
        ending->end(*this);
        poses.clear();
        segStart += length / speed;
    }
    std::erase_if(effects, [this](const std::unique_ptr<M3Fx>& fx) { return !(fx->start + fx->duration > now); });
    std::erase_if(jellyWobble, [this](const auto& entry) { return entry.second < now; });
    std::erase_if(iceCrack, [this](const auto& entry) { return entry.second < now; });
    for (const auto& listener : listeners_) listener();
}

bool M3Anim::idleAnimated() const
{
    if (selected || hint || guideSwap || !effects.empty() || now < shakeUntil) return true;
    // Tiles above 7 glow and shimmer at rest, so a single one keeps the frames coming.
    return std::any_of(tiles.begin(), tiles.end(), [](int tile) { return tile > 7; });
}

// Overlapping shakes merge by taking the larger value of each, so a weak one cannot cut a strong
// one short.
void M3Anim::shake(double amplitude, double ms)
{
    shakeAmp = std::max(shakeAmp, amplitude);
    shakeUntil = std::max(shakeUntil, now + ms);
}

QPointF M3Anim::shakeOffset()
{
    if (now >= shakeUntil) {
        shakeAmp = 0;
        return {};
    }
    // Full strength until the last 300 ms, then a linear fade: with 150 ms left the factor is 0.5.
    const double k = std::clamp((shakeUntil - now) / 300, 0.0, 1.0);
    return {std::sin(0.09 * now) * shakeAmp * k, std::cos(0.113 * now) * shakeAmp * k * 0.7};
}

} // namespace kavo::match3
