// The animation model of one match-3 board view: the tiles, jelly and ice as the board shows them, the queue
// of segments that replay each engine result, the gems posed in their cells or flying free this frame, the
// running effects, the shake, the selection, hint and guide marks, the jelly and ice flashes and the cues
// raised since the last frame. It has no timer: the view ticks it once per frame with its board clock.
#pragma once

#include "games/match3/match3_fx.h"
#include "games/match3/match3_geo.h"
#include "games/match3/match3_sfx.h"

#include <QFont>
#include <QPointF>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kavo::match3 {

class Match3Game;
class M3Anim;

// A gem drawn in its cell, displaced by (dx, dy) cells and scaled.
struct M3Pose {
    double dx = 0;
    double dy = 0;
    double scale = 1;
};

// A gem drawn free of the grid this frame, at fractional cell coordinates of its centre.
struct M3Mover {
    int tile = -1;
    double row = 0;
    double col = 0;
    double scale = 1;
    double alpha = 1;
    double rotation = 0;
    std::pair<double, double> squash{1, 1};
    // Clipped to the board below the top edge of this row (a gem entering from above emerges there).
    std::optional<double> clipRow = std::nullopt;
};

// One step of the replay; t is segment time in milliseconds, the last update has t = duration.
class M3Seg {
public:
    explicit M3Seg(double duration = 0) : duration(duration) {}
    virtual ~M3Seg() = default;
    virtual void begin(M3Anim&) {}
    virtual void update(M3Anim&, double) {}
    virtual void end(M3Anim&) {}

    double duration;
};

using M3CellPair = std::pair<int, int>;

class M3Anim final {
public:
    static constexpr double kSpeed = 1.45;
    static constexpr double kReducedSpeed = 2.4;

    M3Anim() = default;
    M3Anim(const M3Anim&) = delete;
    M3Anim& operator=(const M3Anim&) = delete;

    // Shows the game at rest; drops queued and running segments (without ending them), movers, poses,
    // effects, the selection and the hint; keeps the clock, the shake, the guide and the flashes.
    void reset(const Match3Game& game);
    // Runs the segments up to the board clock, drops finished effects and flashes, tells the listeners.
    void tick(double now);
    [[nodiscard]] bool busy() const { return current != nullptr || !queue.empty(); }
    [[nodiscard]] bool idleAnimated() const;
    void shake(double amplitude, double ms);
    // Clears the amplitude once the shake has ended.
    [[nodiscard]] QPointF shakeOffset();
    // The clock time of a segment-time delay in the running segment.
    [[nodiscard]] double at(double delay) const { return segStart + delay / speed; }

    void listen(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    std::optional<M3Geo> geo;
    std::vector<int> tiles;
    std::vector<int> jelly;
    std::vector<int> ice;
    std::vector<int> mask;
    int rows = 0;
    int cols = 0;
    std::map<int, M3Pose> poses;
    std::set<int> hidden;
    std::vector<M3Mover> movers;
    std::vector<std::unique_ptr<M3Fx>> effects;
    double now = 0;
    double shakeUntil = 0;
    double shakeAmp = 0;
    std::deque<std::unique_ptr<M3Seg>> queue;
    std::unique_ptr<M3Seg> current;
    double segStart = 0;
    std::optional<int> selected;
    std::optional<M3CellPair> hint;
    double hintSince = 0;
    std::optional<M3CellPair> guideSwap;
    std::vector<int> guideCells;
    double speed = kSpeed;
    std::optional<QFont> textStyle;
    std::map<int, double> jellyWobble;
    std::map<int, double> iceCrack;
    std::vector<std::pair<M3Sfx, double>> sfxQueue;

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace kavo::match3
