// Match-3 searches and verdicts: valid swaps, the hint, the reshuffle, replay and stars.
#include "games/match3/match3_game.h"

#include "games/match3/match3_tiles.h"

namespace kavo::match3 {

namespace {

// Scans the board for legal swaps and bases the game's decisions on them: which swap to suggest,
// whether play can go on, and how to remix a board that is stuck. The hint tries each candidate on
// a copy, so the live game stays as it is, while the reshuffle rewrites the tiles in place and
// tests every attempt with the same scan. Replay and stars stand apart from this, one rebuilding a
// game from its seed and moves, the other grading a won game.
constexpr int kShuffleAttempts = 20;
constexpr int kRecolourAttempts = 20;

int specialValue(int tile)
{
    switch (m3TypeOf(tile)) {
    case kRainbow: return 900;
    case kBomb: return 500;
    case kRowLine:
    case kColumnLine: return 300;
    default: return 0;
    }
}

} // namespace

std::vector<Match3Move> Match3Game::validMoves() const
{
    std::vector<Match3Move> moves;
    for (int i = 0; i < size_; ++i) {
        // Looking only right and down meets each neighbouring pair once, smaller index first; the
        // column test keeps a row's last cell from pairing with the start of the next row.
        if (colOf(i) != cols_ - 1 && swapKind(i, i + 1)) moves.push_back({i, i + 1});
        if (i + cols_ < size_ && swapKind(i, i + cols_)) moves.push_back({i, i + cols_});
    }
    return moves;
}

bool Match3Game::hasValidMove() const
{
    for (int i = 0; i < size_; ++i) {
        if (colOf(i) != cols_ - 1 && swapKind(i, i + 1)) return true;
        if (i + cols_ < size_ && swapKind(i, i + cols_)) return true;
    }
    return false;
}

std::optional<Match3Move> Match3Game::hint() const
{
    if (status_ != Match3Status::playing) return std::nullopt;
    std::optional<Match3Move> best;
    double bestValue = 0;
    for (const Match3Move& pair : validMoves()) {
        Match3Game trial = copy();
        const Match3Step step = trial.move(pair[0], pair[1]);
        // front() needs at least one wave, so a pair that swapKind accepts must also produce one
        // in move.
        const Match3Wave& first = step.waves.front();
        double value = static_cast<double>(first.score);
        if (first.combo) value += 2000 + match3ComboBonus(first.combo->kind);
        for (const Match3Group& group : first.groups) {
            if (group.special != -1) value += specialValue(group.special);
        }
        for (const Match3Goal& goal : spec_->goals) {
            if (goal.type == "collect") {
                const auto color = static_cast<std::size_t>(*goal.color);
                // This gain comes from the trial's totals after the whole move, while the jelly
                // and ice values look at the first wave alone.
                value += 15.0 * static_cast<double>(trial.collected_[color] - collected_[color]);
            } else if (goal.type == "jelly") {
                value += 25.0 * static_cast<double>(first.jellyHits.size());
            } else if (goal.type == "ice") {
                value += 30.0 * static_cast<double>(first.iceHits.size());
            }
        }
        // Of otherwise equal swaps the one lower on the board wins.
        value += 0.01 * rowOf(pair[1]);
        // A first wave scoring 60 that makes a line gem and hits two cells under a jelly goal,
        // with its second cell in row 5, is worth 60 + 300 + 50 + 0.05 = 410.05. On an exact tie
        // the pair found first stays.
        if (!best || value > bestValue) {
            best = pair;
            bestValue = value;
        }
    }
    return best;
}

bool Match3Game::playable() const { return findRuns().empty() && hasValidMove(); }

bool Match3Game::reshuffle()
{
    std::vector<int> pool;
    for (int i = 0; i < size_; ++i) {
        const int tile = tiles_[static_cast<std::size_t>(i)];
        // Gaps, iced cells and tiles outside 0 to 7 stay out of the pool and so keep their place.
        if ((*mask_)[static_cast<std::size_t>(i)] == 1 && ice_[static_cast<std::size_t>(i)] == 0 && tile >= 0 && tile <= 7)
            pool.push_back(i);
    }
    std::vector<int> values(pool.size());
    for (int attempt = 0; attempt < kShuffleAttempts; ++attempt) {
        for (std::size_t k = 0; k < pool.size(); ++k) values[k] = tiles_[static_cast<std::size_t>(pool[k])];
        // A Fisher-Yates pass: the gems only trade places, so the count of each tile is unchanged,
        // and an empty pool skips the loop.
        for (int i = static_cast<int>(pool.size()) - 1; i >= 1; --i)
            std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(draw(i + 1))]);
        for (std::size_t k = 0; k < pool.size(); ++k) tiles_[static_cast<std::size_t>(pool[k])] = values[k];
        if (playable()) return true;
    }
    for (int attempt = 0; attempt < kRecolourAttempts; ++attempt) {
        // Once shuffling has failed, the old gems are given up and each pool cell gets a new
        // colour, so the tile counts may change.
        for (int cell : pool) tiles_[static_cast<std::size_t>(cell)] = allowedColor(cell);
        if (playable()) return true;
    }
    status_ = Match3Status::stuck;
    return false;
}

Match3Game Match3Game::replay(const Match3Spec& spec, std::int64_t seed, const std::vector<Match3Move>& moves)
{
    Match3Game game(spec, seed);
    for (const Match3Move& m : moves) game.move(m[0], m[1]);
    return game;
}

int Match3Game::stars() const
{
    if (status_ != Match3Status::won) return 0;
    const auto& thresholds = spec_->stars;
    if (!thresholds || thresholds->size() < 2) return 1;
    const std::int64_t total = score_ + bonus_;
    // The higher threshold is tested first: with {1000, 2000}, a total of 2000 earns 3 stars, 1999
    // earns 2 and 999 earns 1.
    if (total >= (*thresholds)[1]) return 3;
    if (total >= (*thresholds)[0]) return 2;
    return 1;
}

} // namespace kavo::match3
