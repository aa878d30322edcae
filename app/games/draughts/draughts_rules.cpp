// The rules records of the four variants and the board-level rule functions.
#include "games/draughts/draughts_rules.h"

#include "base/errors.h"
#include "games/draughts/draughts_geometry.h"

namespace kavo::draughts {
namespace {

// Gives the rest of the game its fixed facts about each variant and its checks on incoming boards.
// DraughtsRules::of hands out one of four constant records, whose endgame tables are put together
// by the small builders at the top. The name and id lookups go both ways through one table whose
// order matches kDraughtsVariants, so an index means the same variant in both. Start boards,
// square names and board checks take their size from the record, and bad input ends in an
// ArgumentError.
DraughtsMaterial kings(int own, int other) { return {{own, 0}, {other, 0}}; }
// Each count reads (kings, men): material({2, 1}, {1, 0}) is two kings and a man against a lone
// king.
DraughtsMaterial material(DraughtsCount own, DraughtsCount other) { return {own, other}; }

// The position of an entry matters: the search pairs the game's endgame counts with these entries
// by index, so a reordering must reach whoever fills those counts.
std::vector<DraughtsEndgameCount> internationalEndgames()
{
    return {
        {{kings(3, 1), material({2, 1}, {1, 0}), material({1, 2}, {1, 0})}, {}, 16, false},
        {{kings(2, 1), material({1, 1}, {1, 0}), kings(1, 1)}, {}, 5, false},
    };
}

std::vector<DraughtsEndgameCount> russianEndgames()
{
    DraughtsEndgameCount manyKings{{}, {}, 15, true};
    // Twelve is the most kings a side can have here, since it starts with three rows of four men.
    for (int k = 3; k <= 12; ++k) manyKings.sides.push_back(kings(k, 1));
    // Classes may overlap and are counted separately. Three kings against one is in the first
    // entry and, with four pieces in all, in the 30-move entry too; the limit reached first draws.
    return {
        manyKings,
        {{}, {2, 3}, 5, true},
        {{}, {4, 5}, 30, true},
        {{}, {6, 7}, 60, true},
    };
}

std::vector<DraughtsEndgameCount> brazilianEndgames()
{
    // All five configurations form one class, so a capture that turns two kings against two into
    // two against one keeps the count running.
    return {{{kings(2, 2), kings(2, 1), material({2, 0}, {1, 1}), kings(1, 1), material({1, 0}, {1, 1})}, {}, 5, false}};
}

struct VariantNames {
    std::string_view name;
    std::string_view gameId;
};
// Must stay in the order of kDraughtsVariants: variantWhere finds a row here and returns the
// variant at the same index there.
constexpr std::array<VariantNames, 4> kNames{{{"international", "draughts_10"},
                                              {"english", "checkers"},
                                              {"russian", "draughts_russian"},
                                              {"brazilian", "draughts_brazilian"}}};

template <class Match>
std::optional<DraughtsVariant> variantWhere(Match match) noexcept
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (match(kNames[i])) return kDraughtsVariants[i];
    }
    return std::nullopt;
}

} // namespace

// The first call builds all four records whichever variant is asked for; the references stay valid
// while the program runs. A value outside the enumerators gets the international record.
const DraughtsRules& DraughtsRules::of(DraughtsVariant variant)
{
    // Built once and never changed: the four variants' constants, each with its board's geometry.
    const auto board = [](int n) { return std::make_shared<const DraughtsGeometry>(n); };
    static const DraughtsRules international{10, 4, true, true, true, DraughtsCrown::passes, 3, internationalEndgames(), 50, kWhite, board(10)};
    // No repetition limit switches off the search's repetition test, and the empty endgame list
    // leaves the 80 plies of quiet king moves as the only counted draw.
    static const DraughtsRules english{8, 3, false, false, false, DraughtsCrown::stops, std::nullopt, {}, 80, kBlack, board(8)};
    static const DraughtsRules russian{8, 3, true, true, false, DraughtsCrown::continues, 3, russianEndgames(), 30, kWhite, board(8)};
    static const DraughtsRules brazilian{8, 3, true, true, true, DraughtsCrown::passes, 3, brazilianEndgames(), 40, kWhite, board(8)};
    switch (variant) {
    case DraughtsVariant::english: return english;
    case DraughtsVariant::russian: return russian;
    case DraughtsVariant::brazilian: return brazilian;
    case DraughtsVariant::international: break;
    }
    return international;
}

std::string_view draughtsVariantName(DraughtsVariant variant) noexcept
{
    return kNames[static_cast<std::size_t>(draughtsVariantIndex(variant))].name;
}

std::optional<DraughtsVariant> draughtsVariantOfName(std::string_view name) noexcept
{
    return variantWhere([name](const VariantNames& names) { return names.name == name; });
}

std::string_view draughtsGameId(DraughtsVariant variant) noexcept
{
    return kNames[static_cast<std::size_t>(draughtsVariantIndex(variant))].gameId;
}

std::optional<DraughtsVariant> draughtsVariantOfGameId(std::string_view id) noexcept
{
    return variantWhere([id](const VariantNames& names) { return names.gameId == id; });
}

DraughtsVariant draughtsVariantForGameId(std::string_view id) noexcept
{
    return draughtsVariantOfGameId(id).value_or(DraughtsVariant::international);
}

int draughtsVariantIndex(DraughtsVariant variant) noexcept
{
    const int index = static_cast<int>(variant);
    // An unlisted value counts as international, which keeps the unchecked lookups in kNames
    // within range.
    return index >= 0 && index < 4 ? index : 0;
}

DraughtsVariant draughtsVariantAt(int index)
{
    if (index < 0 || index > 3) throw ArgumentError("no draughts variant has the index " + std::to_string(index));
    return kDraughtsVariants[static_cast<std::size_t>(index)];
}

DraughtsBoard draughtsStartBoard(DraughtsVariant variant)
{
    const DraughtsRules& rules = DraughtsRules::of(variant);
    const int n = rules.size;
    DraughtsBoard board(static_cast<std::size_t>(n * n), 0);
    for (int square = 0; square < n * n; ++square) {
        const int row = square / n;
        // Light squares have an even row plus column. On the 10x10 board that leaves five squares
        // in each of four rows, 20 men a side, with two empty rows between.
        if ((row + square % n) % 2 == 0) continue;
        if (row < rules.rowsOfMen) board[static_cast<std::size_t>(square)] = kBlack;
        if (row >= n - rules.rowsOfMen) board[static_cast<std::size_t>(square)] = kWhite;
    }
    return board;
}

std::string draughtsSquareName(DraughtsVariant variant, int square)
{
    const int n = DraughtsRules::of(variant).size;
    if (square < 0 || square >= n * n) {
        throw ArgumentError("square " + std::to_string(square) + " is off the " + std::to_string(n) + "x" +
                            std::to_string(n) + " board");
    }
    if (variant == DraughtsVariant::international || variant == DraughtsVariant::english) {
        return std::to_string(DraughtsRules::of(variant).geometry->darkIndex(square) + 1);
    }
    // Rows count from the top but ranks from the bottom: square 56 on 8x8 is row 7, column 0,
    // hence "a1".
    return std::string(1, static_cast<char>('a' + square % n)) + std::to_string(n - square / n);
}

void checkDraughtsBoard(DraughtsVariant variant, const DraughtsBoard& board)
{
    const int n = DraughtsRules::of(variant).size;
    // The length comes first because the loop below reads n * n cells.
    if (board.size() != static_cast<std::size_t>(n * n)) {
        throw ArgumentError("a " + std::string(draughtsVariantName(variant)) + " board has " + std::to_string(n * n) +
                            " cells, not " + std::to_string(board.size()));
    }
    for (int square = 0; square < n * n; ++square) {
        const std::uint8_t cell = board[static_cast<std::size_t>(square)];
        if (cell == 0) continue;
        // Men are 1 and 2, kings the same with bit 4 added. The taken marker 8 is refused too, as
        // it belongs only to a capture under construction.
        if (cell != 1 && cell != 2 && cell != 5 && cell != 6) {
            throw ArgumentError("cell " + std::to_string(square) + " holds " + std::to_string(cell) +
                                ", which is no draughts piece");
        }
        if ((square / n + square % n) % 2 == 0) {
            throw ArgumentError("cell " + std::to_string(square) + " is a light square and cannot hold a piece");
        }
    }
}

void checkDraughtsColour(int colour)
{
    if (colour != kBlack && colour != kWhite) {
        throw ArgumentError("the side to move is 1 (Black) or 2 (White), not " + std::to_string(colour));
    }
}

} // namespace kavo::draughts
