// The Chinese checkers search of one request: alpha-beta over the seat's own moves, with paranoid
// replies of the other seats from level 3 on, ordered and pruned by distance gain.
#pragma once

#include "games/chinese_checkers/chinese_checkers_ai.h"
#include "games/chinese_checkers/chinese_checkers_geo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kavo {
class SeededRandom;
}

namespace kavo::chinese_checkers {

class CcEngine final {
public:
    // `timeMs` is the effective budget of this request (0 for none), measured by `stopwatch` from its start.
    CcEngine(int players, const std::vector<std::vector<int>>& pieces, const std::vector<int>& out, int me,
             const CcAiLevel& level, SeededRandom& random, int timeMs, const games::SearchStopper& stopwatch);

    [[nodiscard]] std::optional<std::pair<int, int>> best();
    [[nodiscard]] std::int64_t nodes() const { return nodes_; }

private:
    // A move in the search: from x 512 + to; the gain orders the moves.
    struct Scored {
        int code;
        int gain;
    };
    struct Reply {
        int seat;
        int code;
        int gain;
    };

    [[nodiscard]] std::int64_t next(int depth, std::int64_t alpha, std::int64_t beta, int ply);
    [[nodiscard]] std::int64_t maxNode(int depth, std::int64_t alpha, std::int64_t beta, int ply);
    [[nodiscard]] std::int64_t minNode(int depth, std::int64_t alpha, std::int64_t beta, int ply);
    [[nodiscard]] std::int64_t value();
    [[nodiscard]] std::int64_t score(int seat) const;
    [[nodiscard]] int gain(int seat, int from, int to, int rearmost) const;
    [[nodiscard]] int bestGain(int seat);
    void gen(int seat, std::vector<int>& into);
    void ordered(int seat, int keep, std::vector<Scored>& into);
    int make(int seat, int from, int to);
    void unmake(int seat, int from, int to, int doneSeat);
    [[nodiscard]] std::size_t slot(int seat, int hole) const;
    [[nodiscard]] bool filled(int seat) const;
    void tick();
    [[nodiscard]] const std::uint8_t* distOf(int seat) const { return dist_[static_cast<std::size_t>(seat)]; }
    [[nodiscard]] std::vector<Scored>& movesAt(int ply);

    int players_;
    int me_;
    int timeMs_;
    const CcAiLevel& level_;
    SeededRandom& random_;
    const games::SearchStopper& stopwatch_;

    std::array<std::int8_t, kCcCells> occ_{};
    std::vector<int> targetOf_;
    std::array<std::int8_t, kCcCamps> seatOfTarget_{};
    std::vector<std::vector<std::int16_t>> pc_;
    std::vector<const std::uint8_t*> dist_;
    std::vector<bool> racing_;
    std::vector<bool> done_;
    std::vector<int> opponents_;
    bool two_ = false;

    std::array<std::uint32_t, kCcCells> stamp_{};
    std::array<std::uint32_t, kCcCells> target_{};
    std::array<std::int16_t, kCcCells> queue_{};
    std::uint32_t mark_ = 0;
    std::int64_t nodes_ = 0;
    std::int64_t deadline_ = 0;

    // Scratch lists reused per ply, so the search allocates nothing once warmed up.
    std::vector<std::vector<Scored>> plyMoves_;
    std::vector<std::vector<Reply>> plyReplies_;
    std::vector<int> genBuffer_;
};

} // namespace kavo::chinese_checkers
