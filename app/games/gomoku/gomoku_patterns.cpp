// The gomoku engine's geometry, line-pattern class tables and Zobrist keys, built once per process.
#include "games/gomoku/gomoku_patterns.h"

#include "base/seeded_random.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kavo::gomoku {
namespace {

// Sorts the eight cells around a point on one line into a shape class, so that judging a line
// becomes one table lookup. A 16-bit key is spread into a nine-cell window with an own stone in
// the middle, then judged by its run, by its five points and, failing those, by the classes
// already found for keys with one more own stone. That last step fixes the build order: richer
// keys first. White's table is read off the finished five-or-more table through a colour swap. The
// shared tables and hash keys sit in function-local statics, which the first call fills.
constexpr int kNeighbours = 8;
constexpr int kOwn = 1;
constexpr int kCentre = 4;
// A line that one more stone turns into class c is itself of class kOneStoneBack[c].
constexpr std::array<std::uint8_t, 10> kOneStoneBack{0, 0, 1, 1, 2, 3, 4, 5, 0, 0};

int fieldOf(std::uint32_t key, int neighbour) { return static_cast<int>((key >> (2 * neighbour)) & 3u); }

// The nine-cell window of a key with an own stone in the centre.
std::array<int, 9> windowOf(std::uint32_t key)
{
    std::array<int, 9> window{};
    // Fields 0 to 3 land in cells 0 to 3 and fields 4 to 7 in cells 5 to 8, which leaves cell 4
    // for the centre.
    for (int j = 0; j < kNeighbours; ++j) window[static_cast<std::size_t>(j < 4 ? j : j + 1)] = fieldOf(key, j);
    window[kCentre] = kOwn;
    return window;
}

int runThroughCentre(const std::array<int, 9>& window)
{
    int run = 1;
    for (int i = kCentre - 1; i >= 0 && window[static_cast<std::size_t>(i)] == kOwn; --i) ++run;
    for (int i = kCentre + 1; i < 9 && window[static_cast<std::size_t>(i)] == kOwn; ++i) ++run;
    return run;
}

bool makesFive(int run, bool exact) { return exact ? run == 5 : run >= 5; }

std::uint8_t classify(const PatternTable& table, std::uint32_t key, bool exact)
{
    std::array<int, 9> window = windowOf(key);
    const int run = runThroughCentre(window);
    if (makesFive(run, exact)) return kClassFive;
    // Reached only with exact set, because otherwise a run of six has already returned as a five.
    if (run >= 6) return kClassOverline;
    int fivePoints = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        if (i == kCentre || window[i] != 0) continue;
        window[i] = kOwn;
        if (makesFive(runThroughCentre(window), exact)) ++fivePoints;
        window[i] = 0;
    }
    // Own stones at +1, +2 and +3 with -1 and +4 empty give two five points. A broken shape with
    // two five points gets the same class, as nothing here asks for an unbroken four.
    if (fivePoints >= 2) return kClassOpenFour;
    if (fivePoints == 1) return kClassFour;
    // Own stones at +1 and +2 with the rest empty have no five point, but one more at -1 makes
    // class 7, so kOneStoneBack gives 5, an open three. Overlines map back to 0 and so add no
    // strength.
    std::uint8_t best = kClassNone;
    for (int j = 0; j < kNeighbours; ++j) {
        if (fieldOf(key, j) != 0) continue;
        const std::uint32_t grown = key | (static_cast<std::uint32_t>(kOwn) << (2 * j));
        best = std::max(best, kOneStoneBack[table[grown]]);
    }
    return best;
}

int ownStones(std::uint32_t key)
{
    int count = 0;
    for (int j = 0; j < kNeighbours; ++j) count += fieldOf(key, j) == kOwn ? 1 : 0;
    return count;
}

// A 32-bit draw of the generator behind the Zobrist keys.
std::uint64_t draw32(SeededRandom& random) { return random.nextU64() >> 32; }

template <std::size_t N>
void fillKeys(std::array<std::uint64_t, N>& keys, std::uint64_t salt)
{
    SeededRandom random(20261112u + salt);
    for (auto& key : keys) {
        // Each draw has its own statement, since the order of draws inside one expression would be
        // unspecified and the keys could then differ between compilers.
        const std::uint64_t high = draw32(random) << 32;
        const std::uint64_t low = draw32(random);
        const std::uint64_t middle = static_cast<std::uint64_t>(random.nextInt(std::int64_t{1} << 30)) << 2;
        key = high ^ low ^ middle;
    }
}

} // namespace

const std::array<int, kGomokuPoints>& engineBoardCells()
{
    // Point 0 becomes cell 96, point 15 cell 119 and point 224 cell 432.
    static const std::array<int, kGomokuPoints> cells = [] {
        std::array<int, kGomokuPoints> built{};
        for (int p = 0; p < kGomokuPoints; ++p) built[static_cast<std::size_t>(p)] = engineCellOf(p);
        return built;
    }();
    return cells;
}

PatternTable buildPatternTable(bool exact)
{
    PatternTable table{};
    // Keys with more own stones first, so the class one more stone makes is always known already.
    std::vector<std::uint32_t> keys(table.size());
    for (std::uint32_t k = 0; k < keys.size(); ++k) keys[k] = k;
    std::stable_sort(keys.begin(), keys.end(), [](std::uint32_t a, std::uint32_t b) { return ownStones(a) > ownStones(b); });
    for (const std::uint32_t key : keys) table[key] = classify(table, key, exact);
    return table;
}

// Empty and border fields stay as they are, so key 6 (fields 2, 1) becomes 9 (fields 1, 2), and a
// second swap restores it.
std::uint16_t swapPatternColours(std::uint16_t key)
{
    std::uint16_t swapped = 0;
    for (int j = 0; j < kNeighbours; ++j) {
        int field = fieldOf(key, j);
        if (field == 1 || field == 2) field = 3 - field;
        swapped = static_cast<std::uint16_t>(swapped | (field << (2 * j)));
    }
    return swapped;
}

const PatternTables& gomokuPatternTables()
{
    static const std::unique_ptr<const PatternTables> tables = [] {
        auto built = std::make_unique<PatternTables>();
        built->atLeast = buildPatternTable(false);
        built->exact = buildPatternTable(true);
        // Reads atLeast, so it must come after that table is filled.
        for (std::uint32_t k = 0; k < built->white.size(); ++k) {
            built->white[k] = built->atLeast[swapPatternColours(static_cast<std::uint16_t>(k))];
        }
        return std::unique_ptr<const PatternTables>(std::move(built));
    }();
    return *tables;
}

const ZobristKeys& gomokuZobrist()
{
    static const std::unique_ptr<const ZobristKeys> keys = [] {
        auto built = std::make_unique<ZobristKeys>();
        // The three salts differ, since a shared salt would repeat the same key sequence in two
        // arrays.
        fillKeys(built->point, 2);
        fillKeys(built->stone, 1);
        std::array<std::uint64_t, 1> side{};
        fillKeys(side, 3);
        built->side = side[0];
        return std::unique_ptr<const ZobristKeys>(std::move(built));
    }();
    return *keys;
}

} // namespace kavo::gomoku
