// Match-3 special gems: which special a group makes and where, what a firing special clears, combinations.
#include "games/match3/match3_game.h"

#include "games/match3/match3_tiles.h"

#include <algorithm>

namespace kavo::match3 {

// Turns matched groups into special gems and special gems into the cells they clear. For a group,
// specialOf picks the gem and positionOf, which needs the kind just picked, finds its cell. A
// single special goes through firingArea, which only reads the board, while two specials joined go
// through combine, which may also rewrite tiles_. Both build their areas from the row, column and
// square helpers, which leave holes out by way of mask_. Cells are numbered row by row, so row *
// cols_ + column is the index throughout.
int match3ComboBonus(Match3ComboKind kind)
{
    switch (kind) {
    case Match3ComboKind::rainbowRainbow: return 1000;
    case Match3ComboKind::rainbowNormal: return 100;
    case Match3ComboKind::rainbowLine: return 300;
    case Match3ComboKind::rainbowBomb: return 400;
    case Match3ComboKind::lineLine: return 100;
    case Match3ComboKind::lineBomb: return 200;
    case Match3ComboKind::bombBomb: return 300;
    }
    return 0;
}

namespace {

bool contains(const std::vector<int>& cells, int cell) { return std::find(cells.begin(), cells.end(), cell) != cells.end(); }

void sortUnique(std::vector<int>& cells)
{
    // Sorting has to come first, since std::unique drops only equal neighbours.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

// The board cells (holes left out) of a line: count cells from first, step apart.
std::vector<int> boardCells(const std::vector<int>& mask, int first, int step, int count)
{
    // The mask is read without a range check, so callers must pass a line that lies on the board.
    // Column 2 of a board 8 wide and 3 high is first 2, step 8, count 3: cells 2, 10 and 18.
    std::vector<int> cells;
    for (int k = 0, cell = first; k < count; ++k, cell += step) {
        if (mask[static_cast<std::size_t>(cell)] == 1) cells.push_back(cell);
    }
    return cells;
}

} // namespace

std::optional<Match3Game::Special> Match3Game::specialOf(const Group& group)
{
    // The tests below run from strongest to weakest. A run of five gives a rainbow even when
    // another run crosses it, and a row of four crossed by a column of three gives a bomb, not a
    // line. A lone run of three gives nothing.
    std::size_t longest = 0;
    bool horizontal = false;
    bool vertical = false;
    for (const Run& run : group.runs) {
        longest = std::max(longest, run.cells.size());
        (run.horizontal ? horizontal : vertical) = true;
    }
    if (longest >= 5) return Special{kRainbowTile, SpecialKind::rainbow};
    if (horizontal && vertical) return Special{m3Tile(kBomb, group.color), SpecialKind::bomb};
    if (longest == 4) {
        const auto four = std::find_if(group.runs.begin(), group.runs.end(), [](const Run& r) { return r.cells.size() == 4; });
        // A row of four makes the gem that clears a column, and the other way round.
        return Special{m3Tile(four->horizontal ? kColumnLine : kRowLine, group.color), SpecialKind::line};
    }
    return std::nullopt;
}

int Match3Game::positionOf(const Group& group, SpecialKind kind, std::optional<Match3Move> swapCells)
{
    // A cell of the swap wins over the shape of the group, the second one before the first. The
    // rules below serve groups that hold neither cell or came about without a swap.
    if (swapCells) {
        if (contains(group.cells, (*swapCells)[1])) return (*swapCells)[1];
        if (contains(group.cells, (*swapCells)[0])) return (*swapCells)[0];
    }
    // A bomb goes where a row and a column of the group meet; if no cell lies in both, the longest
    // run decides, as for the other kinds.
    if (kind == SpecialKind::bomb) {
        for (int cell : group.cells) {
            bool inRow = false;
            bool inColumn = false;
            for (const Run& run : group.runs) {
                if (contains(run.cells, cell)) (run.horizontal ? inRow : inColumn) = true;
            }
            if (inRow && inColumn) return cell;
        }
    }
    // Among equally long runs the one with the smallest cell index wins, so the result does not
    // depend on the order of the runs. The group must have at least one run, or chosen stays null.
    std::size_t longest = 0;
    for (const Run& run : group.runs) longest = std::max(longest, run.cells.size());
    const Run* chosen = nullptr;
    for (const Run& run : group.runs) {
        if (run.cells.size() != longest) continue;
        if (chosen == nullptr || *std::min_element(run.cells.begin(), run.cells.end()) <
                                     *std::min_element(chosen->cells.begin(), chosen->cells.end()))
            chosen = &run;
    }
    std::vector<int> cells = chosen->cells;
    std::sort(cells.begin(), cells.end());
    // The middle cell, or the earlier of the two middle ones for an even length: index 1 of four,
    // index 2 of five.
    return cells[(cells.size() - 1) / 2];
}

std::vector<int> Match3Game::rowCells(int row) const
{
    // An index off the board gives no cells. combine relies on this when it asks for the lines
    // beside an edge row or column.
    if (row < 0 || row >= rows_) return {};
    return boardCells(*mask_, row * cols_, 1, cols_);
}

std::vector<int> Match3Game::colCells(int col) const
{
    if (col < 0 || col >= cols_) return {};
    return boardCells(*mask_, col, cols_, rows_);
}

std::vector<int> Match3Game::square(int cell, int radius) const
{
    std::vector<int> cells;
    const int r0 = rowOf(cell);
    const int c0 = colOf(cell);
    // Rows and columns are clamped separately, so a square at the edge is cut off and does not
    // wrap into the next row. On a board 8 wide, cell 0 with radius 1 gives 0, 1, 8 and 9.
    for (int r = std::max(0, r0 - radius); r <= std::min(rows_ - 1, r0 + radius); ++r) {
        for (int c = std::max(0, c0 - radius); c <= std::min(cols_ - 1, c0 + radius); ++c) {
            if ((*mask_)[static_cast<std::size_t>(r * cols_ + c)] == 1) cells.push_back(r * cols_ + c);
        }
    }
    return cells;
}

int Match3Game::mostColor() const
{
    int counts[kMatch3MaxColors] = {};
    for (int i = 0; i < size_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int color = m3ColorOf(tiles_[k]);
        // Holes and iced cells do not count. The colour range test also keeps tiles without an
        // ordinary colour from indexing outside counts.
        if ((*mask_)[k] == 1 && ice_[k] == 0 && color >= 0 && color < colors_) ++counts[color];
    }
    int best = -1;
    for (int color = 0; color < colors_; ++color) {
        // The strict comparison gives a tie to the lowest colour; -1 is left when no cell counted.
        if (counts[color] > 0 && (best < 0 || counts[color] > counts[best])) best = color;
    }
    return best;
}

Match3Game::Area Match3Game::firingArea(int cell, int tile) const
{
    Area area;
    switch (m3TypeOf(tile)) {
    case kRowLine: area.cells = rowCells(rowOf(cell)); break;
    case kColumnLine: area.cells = colCells(colOf(cell)); break;
    case kBomb: area.cells = square(cell, 1); break;
    case kRainbow:
        area.color = mostColor();
        // With no colour to pick, the loop does not start and the area stays empty.
        for (int i = 0; i < size_ && area.color >= 0; ++i) {
            if (hasPiece(i) && m3ColorOf(tiles_[static_cast<std::size_t>(i)]) == area.color) area.cells.push_back(i);
        }
        break;
    default: break;
    }
    sortUnique(area.cells);
    return area;
}

Match3Game::ComboEffect Match3Game::combine(int a, int b)
{
    // Both types are read before anything is changed. Areas are centred on b, so swapping the
    // arguments can move the effect.
    const int ta = m3TypeOf(tiles_[static_cast<std::size_t>(a)]);
    const int tb = m3TypeOf(tiles_[static_cast<std::size_t>(b)]);
    const int row = rowOf(b);
    const int col = colOf(b);
    ComboEffect effect;
    if (ta == kRainbow && tb == kRainbow) {
        effect.kind = Match3ComboKind::rainbowRainbow;
        // Takes every index without looking at the mask, unlike the other branches.
        for (int i = 0; i < size_; ++i) effect.targets.push_back(i);
        return effect;
    }
    if (ta == kRainbow || tb == kRainbow) {
        // Two rainbows have already returned, so exactly one of the pair is a rainbow and the
        // other one sets the colour.
        const int partner = tiles_[static_cast<std::size_t>(ta == kRainbow ? b : a)];
        const int color = m3ColorOf(partner);
        const int partnerType = m3TypeOf(partner);
        effect.kind = partnerType == kPlainGem ? Match3ComboKind::rainbowNormal
                      : partnerType == kBomb  ? Match3ComboKind::rainbowBomb
                                              : Match3ComboKind::rainbowLine;
        effect.color = color;
        for (int i = 0; i < size_; ++i) {
            // The two joined cells are left out of the targets and are not transformed.
            if (i == a || i == b || !hasPiece(i) || m3ColorOf(tiles_[static_cast<std::size_t>(i)]) != color) continue;
            if (effect.kind == Match3ComboKind::rainbowBomb) {
                tiles_[static_cast<std::size_t>(i)] = m3Tile(kBomb, color);
            } else if (effect.kind == Match3ComboKind::rainbowLine) {
                // A checkerboard of directions, so the lines cross the board both ways.
                const bool even = (rowOf(i) + colOf(i)) % 2 == 0;
                tiles_[static_cast<std::size_t>(i)] = m3Tile(even ? kRowLine : kColumnLine, color);
            }
            // Records the new tile after the write above, so the effect lists the changes already
            // made to tiles_.
            if (effect.kind != Match3ComboKind::rainbowNormal) effect.transformed[i] = tiles_[static_cast<std::size_t>(i)];
            effect.targets.push_back(i);
        }
        return effect;
    }
    const bool lineA = ta == kRowLine || ta == kColumnLine;
    const bool lineB = tb == kRowLine || tb == kColumnLine;
    if (lineA && lineB) {
        effect.kind = Match3ComboKind::lineLine;
        effect.targets = rowCells(row);
        const auto column = colCells(col);
        effect.targets.insert(effect.targets.end(), column.begin(), column.end());
    } else if (ta == kBomb && tb == kBomb) {
        effect.kind = Match3ComboKind::bombBomb;
        effect.targets = square(b, 2);
    } else {
        // Whatever matched nothing above is treated as a line with a bomb, so callers must pass
        // only pairs that combine.
        effect.kind = Match3ComboKind::lineBomb;
        for (int r = row - 1; r <= row + 1; ++r) {
            const auto cells = rowCells(r);
            effect.targets.insert(effect.targets.end(), cells.begin(), cells.end());
        }
        for (int c = col - 1; c <= col + 1; ++c) {
            const auto cells = colCells(c);
            effect.targets.insert(effect.targets.end(), cells.begin(), cells.end());
        }
    }
    // The row and column both contain their crossing cell. For a line with a bomb away from the
    // edges of an 8 by 8 board without holes, 24 + 24 entries overlap in 9, leaving 39 cells.
    sortUnique(effect.targets);
    return effect;
}

} // namespace kavo::match3
