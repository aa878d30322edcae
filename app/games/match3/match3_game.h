// The deterministic match-3 engine of one level and seed: board, moves and cascades, hints, replay and stars.
#pragma once

#include "games/core/xorshift32.h"
#include "games/match3/match3_spec.h"
#include "games/match3/match3_step.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kavo::match3 {

enum class Match3Status { playing, won, failed, done, stuck };

// "playing", "won", "failed", "done" or "stuck".
[[nodiscard]] std::string_view match3StatusText(Match3Status status);

class Match3Game final {
public:
    // ArgumentError for a spec the engine cannot play (see match3SpecProblem).
    Match3Game(Match3Spec spec, std::int64_t seed);

    // An independent game in the same state, random source included.
    [[nodiscard]] Match3Game copy() const { return *this; }

    // Plays the moves in order on a new game; "Illegal swap" and "Game over" reach the caller.
    [[nodiscard]] static Match3Game replay(const Match3Spec& spec, std::int64_t seed, const std::vector<Match3Move>& moves);

    [[nodiscard]] const Match3Spec& spec() const { return *spec_; }
    [[nodiscard]] std::uint32_t seed() const { return seed_; }
    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int cols() const { return cols_; }
    [[nodiscard]] int colors() const { return colors_; }
    [[nodiscard]] int size() const { return size_; }
    [[nodiscard]] const games::Match3Rng& rng() const { return rng_; }
    [[nodiscard]] const std::vector<int>& mask() const { return *mask_; }
    [[nodiscard]] const std::vector<int>& ice() const { return ice_; }
    [[nodiscard]] const std::vector<int>& jelly() const { return jelly_; }
    [[nodiscard]] const std::vector<int>& tiles() const { return tiles_; }
    [[nodiscard]] const std::vector<std::int64_t>& collected() const { return collected_; }
    [[nodiscard]] int movesLeft() const { return movesLeft_; }
    [[nodiscard]] std::int64_t score() const { return score_; }
    [[nodiscard]] std::int64_t bonus() const { return bonus_; }
    [[nodiscard]] Match3Status status() const { return status_; }
    [[nodiscard]] const std::vector<Match3Move>& moveLog() const { return moveLog_; }
    [[nodiscard]] bool over() const { return status_ != Match3Status::playing; }

    [[nodiscard]] bool hasPiece(int cell) const;
    [[nodiscard]] bool adjacent(int a, int b) const;
    [[nodiscard]] std::optional<Match3SwapKind> swapKind(int a, int b) const;

    // StateError "Game over" once the game has ended, ArgumentError "Illegal swap" for a swap
    // swapKind refuses; nothing changes in either case.
    Match3Step move(int from, int to);

    [[nodiscard]] bool goalDone(const Match3Goal& goal) const;

    [[nodiscard]] std::vector<Match3Move> validMoves() const;
    [[nodiscard]] bool hasValidMove() const;
    // The swap that plays best on a copy; the game itself is untouched.
    [[nodiscard]] std::optional<Match3Move> hint() const;
    // 0 unless won; 1 to 3 by the spec's thresholds on score + bonus.
    [[nodiscard]] int stars() const;

private:
    friend struct Match3GameTestAccess;

    struct Run {
        bool horizontal = false;
        int color = -1;
        std::vector<int> cells;
    };
    struct Group {
        std::vector<Run> runs;
        int color = -1;
        std::vector<int> cells;
    };
    enum class SpecialKind { line, bomb, rainbow };
    struct Special {
        int tile = -1;
        SpecialKind kind = SpecialKind::line;
    };
    struct Area {
        std::vector<int> cells;
        int color = -1;
    };
    // What a combination hits, in order, after it has turned its targets into specials.
    struct ComboEffect {
        Match3ComboKind kind = Match3ComboKind::lineLine;
        int color = -1;
        std::vector<int> targets;
        std::map<int, int> transformed;
    };

    [[nodiscard]] int rowOf(int cell) const { return cell / cols_; }
    [[nodiscard]] int colOf(int cell) const { return cell % cols_; }
    [[nodiscard]] int tileAt(int row, int col) const;
    [[nodiscard]] int allowedColor(int cell);
    [[nodiscard]] int draw(int below) { return static_cast<int>(rng_.next() % static_cast<std::uint32_t>(below)); }
    [[nodiscard]] std::vector<Run> findRuns() const;
    [[nodiscard]] std::vector<Group> findGroups() const;
    [[nodiscard]] bool makesRunThrough(int cell, int a, int b) const;
    [[nodiscard]] bool goalsMet() const;

    // Waves and gravity.
    [[nodiscard]] Match3Wave wave(int index, std::optional<Match3Move> comboCells, std::optional<Match3Move> swapCells);
    void gravity(Match3Wave& wave);

    // Specials and combinations.
    [[nodiscard]] static std::optional<Special> specialOf(const Group& group);
    [[nodiscard]] static int positionOf(const Group& group, SpecialKind kind, std::optional<Match3Move> swapCells);
    [[nodiscard]] std::vector<int> rowCells(int row) const;
    [[nodiscard]] std::vector<int> colCells(int col) const;
    [[nodiscard]] std::vector<int> square(int cell, int radius) const;
    [[nodiscard]] int mostColor() const;
    [[nodiscard]] Area firingArea(int cell, int tile) const;
    [[nodiscard]] ComboEffect combine(int a, int b);

    bool reshuffle();
    [[nodiscard]] bool playable() const;

    std::shared_ptr<const Match3Spec> spec_;
    std::uint32_t seed_ = 0;
    int rows_ = 0;
    int cols_ = 0;
    int colors_ = 0;
    int size_ = 0;
    games::Match3Rng rng_;
    // Never changes after construction, so copies share it.
    std::shared_ptr<const std::vector<int>> mask_;
    std::vector<int> ice_;
    std::vector<int> jelly_;
    std::vector<int> tiles_;
    std::vector<std::int64_t> collected_;
    int movesLeft_ = 0;
    std::int64_t score_ = 0;
    std::int64_t bonus_ = 0;
    Match3Status status_ = Match3Status::playing;
    std::vector<Match3Move> moveLog_;
};

} // namespace kavo::match3
