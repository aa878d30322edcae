// The match-3 board: construction from a spec and seed, elementary queries, runs, groups and swap kinds.
#include "games/match3/match3_game.h"

#include "base/errors.h"
#include "games/match3/match3_tiles.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace kavo::match3 {

// Builds a match-3 board from a checked spec and a seed, and answers questions about its runs,
// groups, swaps and goals. Cells are numbered row by row as row * cols_ + column, and that number
// indexes the mask, ice, jelly and tile arrays alike. The constructor lays out obstacles first and
// then deals colours, drawing from rng_ cell by cell, so a change in the order of draws changes
// the board a seed gives. findGroups joins what findRuns finds, while swapKind tests an exchange
// through makesRunThrough without making it.
std::string_view match3StatusText(Match3Status status)
{
    switch (status) {
    case Match3Status::playing: return "playing";
    case Match3Status::won: return "won";
    case Match3Status::failed: return "failed";
    case Match3Status::done: return "done";
    case Match3Status::stuck: return "stuck";
    }
    return "playing";
}

namespace {

// Throws before anything is built, so a bad spec never reaches the board arithmetic.
Match3Spec checked(Match3Spec spec)
{
    if (auto problem = match3SpecProblem(spec)) throw ArgumentError("level " + std::to_string(spec.id) + ": " + *problem);
    return spec;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order here: spec_ has
// to come before the sizes read from it, and size_ before the arrays. The parameter is moved from,
// so everything after reads spec_. The seed keeps its low 32 bits, so 5 and 4294967301 deal the
// same board.
Match3Game::Match3Game(Match3Spec spec, std::int64_t seed)
    : spec_(std::make_shared<const Match3Spec>(checked(std::move(spec))))
    , seed_(static_cast<std::uint32_t>(seed))
    , rows_(spec_->rows)
    , cols_(spec_->cols)
    , colors_(spec_->colors)
    , size_(rows_ * cols_)
    , rng_(seed_)
    , ice_(static_cast<std::size_t>(size_), 0)
    , jelly_(static_cast<std::size_t>(size_), 0)
    , tiles_(static_cast<std::size_t>(size_), kEmptyTile)
    , collected_(static_cast<std::size_t>(colors_), 0)
    , movesLeft_(spec_->moves)
{
    // 1 marks a cell of the board and 0 a hole; without a layout every cell is open.
    std::vector<int> mask(static_cast<std::size_t>(size_), 1);
    if (spec_->layout) {
        for (int r = 0; r < rows_; ++r) {
            const std::string& text = (*spec_->layout)[static_cast<std::size_t>(r)];
            for (int c = 0; c < cols_; ++c) {
                const auto i = static_cast<std::size_t>(r * cols_ + c);
                switch (match3LayoutChar(text, c)) {
                // Holes and iced cells start without a piece, while a jelly cell is dealt one like
                // a plain cell. The digits and the two cases of j set the number of layers.
                case U'#': mask[i] = 0; break;
                case U'j': jelly_[i] = 1; break;
                case U'J': jelly_[i] = 2; break;
                case U'1': ice_[i] = 1; break;
                case U'2': ice_[i] = 2; break;
                case U'3': ice_[i] = 3; break;
                default: break;
                }
            }
        }
    }
    mask_ = std::make_shared<const std::vector<int>>(std::move(mask));
    // The ascending order matters: allowedColor looks only left and up, at cells already dealt,
    // and that is enough to keep the first board free of runs.
    for (int i = 0; i < size_; ++i) {
        if ((*mask_)[static_cast<std::size_t>(i)] == 1 && ice_[static_cast<std::size_t>(i)] == 0)
            tiles_[static_cast<std::size_t>(i)] = allowedColor(i);
    }
    // Dealing without runs does not ensure that a swap can make one.
    if (!hasValidMove()) reshuffle();
}

bool Match3Game::hasPiece(int cell) const
{
    if (cell < 0 || cell >= size_) return false;
    const auto i = static_cast<std::size_t>(cell);
    return (*mask_)[i] == 1 && ice_[i] == 0 && tiles_[i] >= 0;
}

bool Match3Game::adjacent(int a, int b) const
{
    // Rows and columns are compared rather than indices: on a board 8 wide, cells 7 and 8 are
    // neighbours in number but lie at distance 1 + 7.
    return std::abs(rowOf(a) - rowOf(b)) + std::abs(colOf(a) - colOf(b)) == 1;
}

int Match3Game::tileAt(int row, int col) const
{
    // Reads past an edge count as empty, so allowedColor needs no border checks.
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return kEmptyTile;
    return tiles_[static_cast<std::size_t>(row * cols_ + col)];
}

int Match3Game::allowedColor(int cell)
{
    const int r = rowOf(cell);
    const int c = colOf(cell);
    // The colour two neighbours share, which a third piece would turn into a run, or -1, which
    // matches no candidate. With 2, 2 to the left, 4, 4 above and six colours, the candidates are
    // 0, 1, 3 and 5.
    const auto excluded = [](int a, int b) { return a >= 0 && a == b ? a : -1; };
    const int left = excluded(m3ColorOf(tileAt(r, c - 1)), m3ColorOf(tileAt(r, c - 2)));
    const int up = excluded(m3ColorOf(tileAt(r - 1, c)), m3ColorOf(tileAt(r - 2, c)));
    int candidates[kMatch3MaxColors];
    int count = 0;
    for (int color = 0; color < colors_; ++color) {
        if (color != left && color != up) candidates[count++] = color;
    }
    // At least three colours leave at least one candidate.
    return candidates[draw(count)];
}

// Finds maximal runs, so five in a line make one run and not three overlapping ones. Colours 1 1 1
// 2 2 give a run of the first three; the scan then resumes at the fourth, where a stretch of two
// is too short.
std::vector<Match3Game::Run> Match3Game::findRuns() const
{
    std::vector<Run> runs;
    const auto scan = [&](bool horizontal, int lines, int length, auto cellOf) {
        for (int line = 0; line < lines; ++line) {
            int start = 0;
            while (start < length) {
                const int color = m3ColorOf(tiles_[static_cast<std::size_t>(cellOf(line, start))]);
                int end = start + 1;
                // A tile without a colour never starts a run, and the scan moves on by one cell.
                if (color >= 0) {
                    while (end < length && m3ColorOf(tiles_[static_cast<std::size_t>(cellOf(line, end))]) == color) ++end;
                    if (end - start >= 3) {
                        Run run{horizontal, color, {}};
                        for (int k = start; k < end; ++k) run.cells.push_back(cellOf(line, k));
                        runs.push_back(std::move(run));
                    }
                }
                start = end;
            }
        }
    };
    scan(true, rows_, cols_, [this](int row, int k) { return row * cols_ + k; });
    scan(false, cols_, rows_, [this](int col, int k) { return k * cols_ + col; });
    return runs;
}

// Merges crossing runs into groups with a union-find over run indices. Runs that share a cell also
// share its colour, so the first run's colour holds for the whole group.
std::vector<Match3Game::Group> Match3Game::findGroups() const
{
    std::vector<Run> runs = findRuns();
    if (runs.empty()) return {};
    // Union of runs that share a cell; a cell lies in at most one row run and one column run.
    std::vector<std::size_t> parent(runs.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&parent](std::size_t k) {
        while (parent[k] != k) k = parent[k];
        return k;
    };
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> runOfCell(static_cast<std::size_t>(size_), kNone);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        for (int cell : runs[k].cells) {
            std::size_t& owner = runOfCell[static_cast<std::size_t>(cell)];
            if (owner == kNone) {
                owner = k;
            } else {
                const std::size_t a = root(owner);
                const std::size_t b = root(k);
                // The smaller index becomes the parent, so parents never point upwards and the
                // walk in root ends at the lowest run of the group.
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    std::vector<Group> groups;
    std::vector<std::size_t> groupOfRoot(runs.size(), kNone);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::size_t r = root(k);
        if (groupOfRoot[r] == kNone) {
            groupOfRoot[r] = groups.size();
            groups.push_back(Group{{}, runs[k].color, {}});
        }
        Group& group = groups[groupOfRoot[r]];
        group.cells.insert(group.cells.end(), runs[k].cells.begin(), runs[k].cells.end());
        // The run is moved out here, so its colour and cells have to be read before this.
        group.runs.push_back(std::move(runs[k]));
    }
    // A crossing cell was added once by each run: on a board 8 wide, 0, 1, 2 and 2, 10, 18 become
    // the five cells 0, 1, 2, 10, 18.
    for (Group& group : groups) {
        std::sort(group.cells.begin(), group.cells.end());
        group.cells.erase(std::unique(group.cells.begin(), group.cells.end()), group.cells.end());
    }
    // No two groups share a cell, so their lowest cells differ and the order is fully determined.
    std::sort(groups.begin(), groups.end(), [](const Group& x, const Group& y) { return x.cells.front() < y.cells.front(); });
    return groups;
}

// Whether the board with a and b exchanged has a run of three through the cell: the same answer as a
// full run search after the exchange, without touching the board.
bool Match3Game::makesRunThrough(int cell, int a, int b) const
{
    // Reads the board as if exchanged: a shows b's tile, b shows a's, and other cells their own.
    const auto tileAfter = [&](int i) { return tiles_[static_cast<std::size_t>(i == a ? b : i == b ? a : i)]; };
    const int color = m3ColorOf(tileAfter(cell));
    if (color < 0) return false;
    const int r = rowOf(cell);
    const int c = colOf(cell);
    const auto stretch = [&](int dr, int dc) {
        int n = 0;
        for (int rr = r + dr, cc = c + dc; rr >= 0 && rr < rows_ && cc >= 0 && cc < cols_; rr += dr, cc += dc) {
            if (m3ColorOf(tileAfter(rr * cols_ + cc)) != color) break;
            ++n;
        }
        return n;
    };
    // The cell itself is the 1; one match on each side gives 1 + 1 + 1, enough for a run.
    return 1 + stretch(0, -1) + stretch(0, 1) >= 3 || 1 + stretch(-1, 0) + stretch(1, 0) >= 3;
}

std::optional<Match3SwapKind> Match3Game::swapKind(int a, int b) const
{
    if (a < 0 || a >= size_ || b < 0 || b >= size_ || !adjacent(a, b) || !hasPiece(a) || !hasPiece(b)) return std::nullopt;
    const int ta = m3TypeOf(tiles_[static_cast<std::size_t>(a)]);
    const int tb = m3TypeOf(tiles_[static_cast<std::size_t>(b)]);
    // Tested before matches, so two specials that would also line up count as a combo. A rainbow
    // combines with any piece, other specials only with each other.
    if (ta == kRainbow || tb == kRainbow || (ta >= 1 && tb >= 1)) return Match3SwapKind::combo;
    // Either of the two moved pieces may complete a run, so both ends are tested.
    if (makesRunThrough(a, a, b) || makesRunThrough(b, a, b)) return Match3SwapKind::match;
    return std::nullopt;
}

bool Match3Game::goalDone(const Match3Goal& goal) const
{
    if (goal.type == "score") return score_ >= goal.target.value_or(0);
    if (goal.type == "collect") {
        const int color = goal.color.value_or(-1);
        // A goal with no colour, or one this level does not deal, stays unmet and never indexes
        // collected_.
        if (color < 0 || color >= colors_) return false;
        return collected_[static_cast<std::size_t>(color)] >= goal.count.value_or(0);
    }
    if (goal.type == "jelly") return std::all_of(jelly_.begin(), jelly_.end(), [](int n) { return n == 0; });
    // Any type not named above is judged as an ice goal.
    return std::all_of(ice_.begin(), ice_.end(), [](int n) { return n == 0; });
}

bool Match3Game::goalsMet() const
{
    const auto& goals = spec_->goals;
    // all_of is true for an empty list, so without the first test a level with no goals would
    // count as met at once.
    return !goals.empty() && std::all_of(goals.begin(), goals.end(), [this](const Match3Goal& g) { return goalDone(g); });
}

} // namespace kavo::match3
