// Match-3 moves: the swap, the cascade waves with their hits and scores, gravity and the refill.
#include "games/match3/match3_game.h"

#include "base/errors.h"
#include "games/match3/match3_tiles.h"

#include <algorithm>

namespace kavo::match3 {

namespace {

// Caps one move at 200 waves, the first included, so refills that keep forming groups cannot
// cascade without end.
constexpr int kMaxWaves = 200;

// The hit rule of one wave: each cell is cleared at most once, ice is struck at most once.
class WaveHits final {
public:
    // Keeps references, not copies: the three vectors must outlive this object and stay unchanged
    // while hits are gathered, because hit() reads them on each call.
    WaveHits(const std::vector<int>& mask, const std::vector<int>& ice, const std::vector<int>& tiles)
        : mask_(mask), ice_(ice), tiles_(tiles), hit_(mask.size(), 0), struck_(mask.size(), 0)
    {
    }

    // True only when this call is the one that clears the cell. Ice takes the blow for its gem, so
    // an iced cell is struck and answers false; cells off the mask and empty cells are ignored.
    bool hit(int cell)
    {
        const auto i = static_cast<std::size_t>(cell);
        if (mask_[i] == 0) return false;
        if (ice_[i] > 0) {
            strike(cell);
            return false;
        }
        if (tiles_[i] < 0 || hit_[i] != 0) return false;
        hit_[i] = 1;
        hits_.push_back(cell);
        return true;
    }

    // However many blows land, a cell loses one layer per wave: ice of 2 beside three matched gems
    // goes to 1.
    void strike(int cell)
    {
        const auto i = static_cast<std::size_t>(cell);
        if (struck_[i] != 0) return;
        struck_[i] = 1;
        struckOrder_.push_back(cell);
    }

    [[nodiscard]] const std::vector<int>& hits() const { return hits_; }
    [[nodiscard]] const std::vector<int>& struck() const { return struckOrder_; }

private:
    const std::vector<int>& mask_;
    const std::vector<int>& ice_;
    const std::vector<int>& tiles_;
    std::vector<char> hit_;
    std::vector<char> struck_;
    std::vector<int> hits_;
    std::vector<int> struckOrder_;
};

// Flat points for a special gem that a group leaves behind; the wave multiplier does not touch
// them.
int spawnBonus(int tile)
{
    switch (m3TypeOf(tile)) {
    case kRowLine:
    case kColumnLine: return 60;
    case kBomb: return 100;
    case kRainbow: return 200;
    default: return 0;
    }
}

} // namespace

// Both checks throw before this method changes anything. A legal move then alternates wave and
// gravity until no group is left, and settles the outcome once at the end.
Match3Step Match3Game::move(int from, int to)
{
    if (status_ != Match3Status::playing) throw StateError("Game over");
    const auto kind = swapKind(from, to);
    if (!kind) throw ArgumentError("Illegal swap");
    Match3Step step;
    step.from = from;
    step.to = to;
    step.kind = *kind;
    const Match3Move cells{from, to};
    if (*kind == Match3SwapKind::combo) {
        // A combination is not swapped on the board: the wave reads both gems in the cells they
        // started from.
        step.waves.push_back(wave(0, cells, std::nullopt));
    } else {
        // The swap must come before the wave, which looks for groups on the board as it then
        // stands.
        std::swap(tiles_[static_cast<std::size_t>(from)], tiles_[static_cast<std::size_t>(to)]);
        step.waves.push_back(wave(0, std::nullopt, cells));
    }
    // Each wave leaves holes, so gravity has to refill the board before findGroups looks at it
    // again.
    gravity(step.waves.back());
    for (int index = 1; index < kMaxWaves && !findGroups().empty(); ++index) {
        step.waves.push_back(wave(index, std::nullopt, std::nullopt));
        gravity(step.waves.back());
    }
    // The whole cascade costs one move, whatever its number of waves.
    --movesLeft_;
    moveLog_.push_back(cells);
    // Goals come before the budget: goals met by the last move still win, with a bonus of 0.
    if (goalsMet()) {
        // With 3 moves left the bonus is 450; it is kept apart from score_ here.
        bonus_ = static_cast<std::int64_t>(movesLeft_) * 150;
        status_ = Match3Status::won;
    } else if (movesLeft_ != 0 && !hasValidMove()) {
        step.shuffleBefore = tiles_;
        reshuffle();
        step.shuffleAfter = tiles_;
    } else if (movesLeft_ == 0) {
        status_ = spec_->goals.empty() ? Match3Status::done : Match3Status::failed;
    }
    step.movesLeft = movesLeft_;
    return step;
}

// Works in a fixed order: gather hits on an unchanged board, clear them, wear down the ice, place
// new specials, then score. A combination passes comboCells, the first wave of a match passes
// swapCells, and later waves pass neither.
Match3Wave Match3Game::wave(int index, std::optional<Match3Move> comboCells, std::optional<Match3Move> swapCells)
{
    Match3Wave w;
    w.index = index;
    w.before = tiles_;
    WaveHits hits(*mask_, ice_, tiles_);
    std::vector<int> matched;
    struct Placement {
        int cell;
        int tile;
    };
    // New specials wait here until the clearing is done. Placed earlier, they would alter the
    // tiles the hits are read from and could be cleared in the same wave.
    std::vector<Placement> placements;
    int comboBonus = 0;
    bool chain = true;

    if (!comboCells) {
        for (const Group& group : findGroups()) {
            for (int cell : group.cells) {
                hits.hit(cell);
                matched.push_back(cell);
            }
            const auto special = specialOf(group);
            if (!special) {
                w.groups.push_back(Match3Group{group.cells, group.color, -1, -1});
                continue;
            }
            const int at = positionOf(group, special->kind, swapCells);
            placements.push_back({at, special->tile});
            w.groups.push_back(Match3Group{group.cells, group.color, special->tile, at});
        }
    } else {
        const auto [a, b] = *comboCells;
        hits.hit(a);
        hits.hit(b);
        ComboEffect effect = combine(a, b);
        for (int cell : effect.targets) hits.hit(cell);
        w.transformed = std::move(effect.transformed);
        w.combo = Match3Combo{effect.kind, a, b, effect.color};
        comboBonus = match3ComboBonus(effect.kind);
        // Two rainbows set off no chain: specials they hit are cleared without firing.
        chain = effect.kind != Match3ComboKind::rainbowRainbow;
    }

    if (chain) {
        // Specials hit so far fire, then whatever they hit; the swapped pair of a combination never does.
        std::vector<int> queue;
        for (int cell : hits.hits()) {
            const bool comboCell = comboCells && (cell == (*comboCells)[0] || cell == (*comboCells)[1]);
            // Tiles above 7 are specials, as plain gems are 0 to 7: tile 10 is a row line (type 1)
            // of colour 2.
            if (tiles_[static_cast<std::size_t>(cell)] > 7 && !comboCell) queue.push_back(cell);
        }
        // The first specials fire in cell order, whatever order they were hit in; those they set
        // off join the end of the queue.
        std::sort(queue.begin(), queue.end());
        std::vector<char> fired(static_cast<std::size_t>(size_), 0);
        // Runs by index because the body appends to the queue, which would invalidate iterators.
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const int cell = queue[q];
            if (fired[static_cast<std::size_t>(cell)] != 0) continue;
            fired[static_cast<std::size_t>(cell)] = 1;
            const int tile = tiles_[static_cast<std::size_t>(cell)];
            Area area = firingArea(cell, tile);
            Match3Activation activation{cell, tile, std::move(area.cells), {}, area.color};
            for (int target : activation.area) {
                // Only newly cleared cells are credited to this firing, so a gem in two areas
                // belongs to the first. Ice in the area is struck by the same call.
                if (!hits.hit(target)) continue;
                activation.hits.push_back(target);
                if (tiles_[static_cast<std::size_t>(target)] > 7) queue.push_back(target);
            }
            w.activations.push_back(std::move(activation));
        }
    }

    if (!comboCells) {
        // Only cells of the groups themselves crack the ice beside them; cells cleared by a firing
        // special do not.
        for (int cell : matched) {
            const int r = rowOf(cell);
            const int c = colOf(cell);
            const int neighbours[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
            for (const auto& [nr, nc] : neighbours) {
                if (nr < 0 || nr >= rows_ || nc < 0 || nc >= cols_) continue;
                const auto n = static_cast<std::size_t>(nr * cols_ + nc);
                if ((*mask_)[n] == 1 && ice_[n] > 0) hits.strike(nr * cols_ + nc);
            }
        }
    }

    w.hits = hits.hits();
    int layers = 0;
    // Clearing runs in cell order while w.hits keeps the order of the hits. tileOf remembers each
    // tile so that hitTiles lines up with w.hits entry by entry.
    std::vector<int> cleared = w.hits;
    std::sort(cleared.begin(), cleared.end());
    std::vector<int> tileOf(static_cast<std::size_t>(size_), kEmptyTile);
    for (int cell : cleared) {
        const auto i = static_cast<std::size_t>(cell);
        // A rainbow has no colour, so it counts towards no collected total.
        const int color = m3ColorOf(tiles_[i]);
        if (color >= 0 && color < colors_) ++collected_[static_cast<std::size_t>(color)];
        tileOf[i] = tiles_[i];
        tiles_[i] = kEmptyTile;
        if (jelly_[i] > 0) {
            --jelly_[i];
            w.jellyHits.push_back(cell);
            ++layers;
        }
    }
    w.hitTiles.reserve(w.hits.size());
    for (int cell : w.hits) w.hitTiles.push_back(tileOf[static_cast<std::size_t>(cell)]);

    // Ice wears down only after the hits are settled, so even a last layer shields its gem for
    // this whole wave. Gravity then sees the cell as free.
    for (int cell : hits.struck()) {
        --ice_[static_cast<std::size_t>(cell)];
        ++layers;
    }
    w.iceHits = hits.struck();

    int bonuses = comboBonus;
    for (const Placement& p : placements) {
        tiles_[static_cast<std::size_t>(p.cell)] = p.tile;
        bonuses += spawnBonus(p.tile);
    }
    // Example: the second wave (multiplier 2) clears 4 gems and one jelly layer and makes a row
    // line: 4 * 10 * 2 + 20 + 60 = 160.
    w.score = static_cast<std::int64_t>(w.hits.size()) * 10 * w.multiplier() + layers * 20 + bonuses;
    score_ += w.score;
    // Taken after the new specials are placed and before anything falls.
    w.cleared = tiles_;
    w.jellyAfter = jelly_;
    w.iceAfter = ice_;
    return w;
}

// Splits each column into segments at iced cells, which hold their gem and block the fall. Cells
// off the mask are skipped without ending a segment, so gems drop past them.
void Match3Game::gravity(Match3Wave& w)
{
    std::vector<int> segment;
    segment.reserve(static_cast<std::size_t>(rows_));
    // Rows of the spawn each emptied cell waits for; the refill gives them their tiles.
    std::vector<Match3Spawn> pending(static_cast<std::size_t>(size_));
    // Packs the gems of one segment towards its bottom, keeping their order; segment lists its
    // cells from the bottom up. The cells left over at the top await new gems.
    const auto close = [&](int entryRow) {
        std::vector<int> kept;
        std::vector<int> keptFrom;
        for (int cell : segment) {
            if (tiles_[static_cast<std::size_t>(cell)] < 0) continue;
            kept.push_back(tiles_[static_cast<std::size_t>(cell)]);
            keptFrom.push_back(cell);
        }
        const int keptCount = static_cast<int>(kept.size());
        for (int k = 0; k < static_cast<int>(segment.size()); ++k) {
            const int cell = segment[static_cast<std::size_t>(k)];
            if (k < keptCount) {
                const int from = keptFrom[static_cast<std::size_t>(k)];
                tiles_[static_cast<std::size_t>(cell)] = kept[static_cast<std::size_t>(k)];
                if (from != cell) w.falls.push_back(Match3Fall{from, cell, kept[static_cast<std::size_t>(k)]});
            } else {
                tiles_[static_cast<std::size_t>(cell)] = kEmptyTile;
                // Starting rows stack upwards from the entry: with entryRow 0, five cells and
                // three gems kept, the two new gems start at rows -1 and -2.
                pending[static_cast<std::size_t>(cell)] = Match3Spawn{cell, entryRow - 1 - (k - keptCount), entryRow, kEmptyTile};
            }
        }
        segment.clear();
    };
    for (int c = 0; c < cols_; ++c) {
        // Ends as the highest open cell of the column, so a column whose row 0 is off the mask
        // takes its new gems in at row 1.
        int top = rows_ - 1;
        for (int r = rows_ - 1; r >= 0; --r) {
            const auto i = static_cast<std::size_t>(r * cols_ + c);
            if ((*mask_)[i] == 0) continue;
            if (ice_[i] > 0) {
                // New gems for the segment under the ice enter just below it.
                if (!segment.empty()) close(r + 1);
                continue;
            }
            segment.push_back(r * cols_ + c);
            top = r;
        }
        if (!segment.empty()) close(top);
    }
    // Draws run in cell order over the whole board, not column by column; that order decides which
    // cell gets which drawn tile.
    for (int cell = 0; cell < size_; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        if ((*mask_)[i] != 1 || ice_[i] != 0 || tiles_[i] != kEmptyTile) continue;
        tiles_[i] = draw(colors_);
        Match3Spawn spawn = pending[i];
        spawn.tile = tiles_[i];
        w.spawns.push_back(spawn);
    }
    w.after = tiles_;
}

} // namespace kavo::match3
